#include "segmentation/CMotionMaps.h"

#include <utility>

#include "segmentation/ForegroundKernels.h"

namespace foreground {

bool CMotionMaps::Allocate()
{
    m_now = NewMap();
    m_fiveFrames = NewMap();
    return m_now != nullptr && m_fiveFrames != nullptr;
}

int CMotionMaps::Update(const ImagePtr& luma)
{
    if (m_recent.size() < static_cast<size_t>(kFramesKept)) {
        Clear(m_now);
        Clear(m_fiveFrames);
        ImagePtr copy = NewMap();
        CopyPixels(luma, copy);
        m_recent.push_front(std::move(copy));
        return 0;
    }
    const int count = MotionMaps(luma->m_data, m_recent.back()->m_data, m_recent.front()->m_data,
                                 m_fiveFrames->m_data, m_now->m_data, kPixels);
    // The oldest frame leaves the list; its buffer takes the new copy at the front.
    ImagePtr recycled = std::move(m_recent.back());
    m_recent.pop_back();
    CopyPixels(luma, recycled);
    m_recent.push_front(std::move(recycled));
    return count;
}

} // namespace foreground
