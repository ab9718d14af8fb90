#include "head/CPrimaryHeadRemover.h"

#include <algorithm>
#include <cstring>

#include "Vyr3dLogger/Logger.h"
#include "framework/CFrameData.h"
#include "infra/TimeMeas.h"

ILoggerPointer CPrimaryHeadRemover::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CPrimaryHeadRemover");

CPrimaryHeadRemover::CPrimaryHeadRemover(std::string description)
    : CCyclicProcessor<CPHRInput, CPHROutput>(std::move(description))
{
}

CPrimaryHeadRemover::~CPrimaryHeadRemover() = default;

EReturnCode CPrimaryHeadRemover::GetInput()
{
    m_currentFrameData->FillPHRInput(Inputs());
    return RC_OK;
}

EReturnCode CPrimaryHeadRemover::UpdateWithOutput()
{
    m_currentFrameData->UpdateFromPHROutput(Outputs());
    return RC_OK;
}

void ClearHeadShape(uint8_t* map, int width, int height, float x, float y, float w, int box[4])
{
    const float e = w + 10.0f;
    const int left = static_cast<int>(std::max(0.0f, (x - e) * 0.5f));
    const int right = static_cast<int>(std::min((x + e) * 0.5f, static_cast<float>(width)));
    const int top = static_cast<int>(std::max(0.0f, (y - e) * 0.5f));
    const int bottom = static_cast<int>(std::min((y + e) * 0.5f, static_cast<float>(height)));
    box[0] = left;
    box[1] = right;
    box[2] = top;
    box[3] = bottom;
    if (map == nullptr) {
        return;
    }
    const int end = static_cast<int>(std::min(bottom + (bottom - top) * 0.5, static_cast<double>(height)));
    for (int r = top; r < end; ++r) {
        const float u = std::max(w * 0.5f - static_cast<float>(r - top), 0.0f);
        uint8_t* row = map + static_cast<ptrdiff_t>(r) * width;
        const int first = static_cast<int>(static_cast<float>(left) + u);
        int c = first;
        while (static_cast<float>(c) < static_cast<float>(right) - u) {
            ++c;
        }
        if (c > first) {
            std::memset(row + first, 0, static_cast<size_t>(c - first));
        }
    }
}

EReturnCode CPrimaryHeadRemover::DoProcess()
{
    TimeMeasTic("CPrimaryHeadRemover::Process", static_cast<int>(m_currentFrameId));
    CPHRInput& in = Inputs();
    CPHROutput& out = Outputs();
    out.m_fgdMapA = in.m_fgdMapA;
    out.m_skinConfidenceMap = in.m_skinConfidenceMap;
    // Without a head or its maps there is nothing to clear: report the missing object rather
    // than dereference it.
    if (!in.m_head || !in.m_fgdMapA || !in.m_skinConfidenceMap) {
        VYR_ERROR(s_logger, "No head or map in frame " << m_currentFrameId);
        TimeMeasToc("CPrimaryHeadRemover::Process", static_cast<int>(m_currentFrameId));
        return RC_MISSING_OBJECT;
    }
    const CHead& head = *in.m_head;
    int box[4];
    for (const ImagePtr& map : {in.m_fgdMapA, in.m_skinConfidenceMap}) {
        const bool fits = map->m_data != nullptr && map->m_width == kQvgaWidth && map->m_height == kQvgaHeight &&
                          map->m_stride == kQvgaWidth;
        ClearHeadShape(fits ? map->m_data : nullptr, kQvgaWidth, kQvgaHeight, head.m_pos.x, head.m_pos.y,
                       head.m_halfWidth, box);
    }
    out.m_headRect.left = box[0];
    out.m_headRect.right = box[1];
    out.m_headRect.top = box[2];
    out.m_headRect.bottom = box[3];
    TimeMeasToc("CPrimaryHeadRemover::Process", static_cast<int>(m_currentFrameId));
    return RC_OK;
}
