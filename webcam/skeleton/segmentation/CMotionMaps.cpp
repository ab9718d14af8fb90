/*
 * The luma copies form a queue of five frames; once it is full, each new frame is compared with
 * both of its ends. Allocate has to succeed before the first PrepareMotionMap, which writes
 * through both maps.
 */
#include "segmentation/CMotionMaps.h"

#include <utility>

#include "segmentation/ForegroundKernels.h"

namespace foreground {

bool CMotionMaps::Allocate()
{
    m_motion_now = NewMap();
    m_motion_5_frames = NewMap();
    return m_motion_now != nullptr && m_motion_5_frames != nullptr;
}

int CMotionMaps::PrepareMotionMap(const ImagePtr& luma)
{
    if (m_recent_Y_frames.size() < static_cast<size_t>(kFramesKept)) {
        Clear(m_motion_now);
        Clear(m_motion_5_frames);
        ImagePtr copy = NewMap();
        CopyPixels(luma, copy);
        m_recent_Y_frames.push_front(std::move(copy));
        return 0;
    }
    // The comparison comes before the queue moves: back is still the frame five calls ago and
    // front the previous one.
    const int count = MotionMaps(luma->m_data, m_recent_Y_frames.back()->m_data, m_recent_Y_frames.front()->m_data,
                                 m_motion_5_frames->m_data, m_motion_now->m_data, kPixels);
    // The oldest frame leaves the list; its buffer takes the new copy at the front.
    ImagePtr recycled = std::move(m_recent_Y_frames.back());
    m_recent_Y_frames.pop_back();
    CopyPixels(luma, recycled);
    m_recent_Y_frames.push_front(std::move(recycled));
    return count;
}

} // namespace foreground
