// Head tracker: the combined window tracker and its validation.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Vyr3dLogger/Logger.h"
#include "head/CHeadTracking.h"
#include "infra/TimeMeas.h"

void CHeadTracking::CreateDistPenalty(int width, int height, int centreX, int centreY, int32_t* out) const
{
    const int h = m_searchHalfWindow;
    const float a = static_cast<float>(static_cast<int>(m_penaltyAmplitude));
    const float s = static_cast<float>(static_cast<int>(m_penaltyScale));
    for (int y = std::max(0, centreY - h); y < std::min(centreY + h, height); ++y) {
        for (int x = std::max(0, centreX - h); x < std::min(centreX + h, width); ++x) {
            const float d2 = static_cast<float>((x - centreX) * (x - centreX) + (y - centreY) * (y - centreY));
            out[y * width + x] = static_cast<int32_t>(a * std::exp(-d2 / s) - a);
        }
    }
}

float CHeadTracking::PeakToSidelobeRatio(SiftTracker& tracker)
{
    const CRect& search = tracker.m_searchRect;
    const int left = std::max(tracker.m_bestPos.x - 4, search.left);
    const int top = std::max(tracker.m_bestPos.y - 4, search.top);
    const int right = std::min(tracker.m_bestPos.x - 4 + 9, search.right);
    const int bottom = std::min(tracker.m_bestPos.y - 4 + 9, search.bottom);
    const int stride = m_lumaQVGA ? m_lumaQVGA->m_stride : tracker.m_imageWidth;
    auto excluded = [&](int x, int y) { return x >= left && x <= right && y >= top && y <= bottom; };
    int64_t sum = 0;
    int64_t count = 0;
    for (int y = search.top; y < search.bottom; ++y) {
        for (int x = search.left; x < search.right; ++x) {
            if (!excluded(x, y)) {
                sum += tracker.m_costMap[static_cast<size_t>(y) * stride + x];
                ++count;
            }
        }
    }
    const int64_t mean = count > 0 ? sum / count : 0;
    int64_t squares = 0;
    for (int y = search.top; y < search.bottom; ++y) {
        for (int x = search.left; x < search.right; ++x) {
            if (!excluded(x, y)) {
                const int64_t d = mean - tracker.m_costMap[static_cast<size_t>(y) * stride + x];
                squares += d * d;
            }
        }
    }
    const int64_t variance = count > 0 ? squares / count : 0;
    const int deviation = static_cast<int>(std::sqrt(static_cast<float>(variance)));
    return static_cast<float>(mean - tracker.m_bestDistance) / static_cast<float>(deviation);
}

CPoint CHeadTracking::SearchAroundDescriptorTarget(SiftTracker& tracker, const ImagePtr& image, int& distance)
{
    CRect rect;
    rect.Set(m_descriptorTracker.m_targetPos.x, m_descriptorTracker.m_targetPos.y, 2 * m_searchHalfWindow,
             2 * m_searchHalfWindow, CRect::kCentreAndSize);
    CPoint position;
    bool onSearch = false, onImage = false;
    tracker.Track(image, rect, position, distance, onSearch, onImage, false);
    return position;
}

int CHeadTracking::BacktrackingDistance()
{
    if (m_previousTarget.x == -1 && m_previousTarget.y == -1) {
        return 0;
    }
    m_backtrackTracker.SetTarget(m_lumaQVGA, m_currentTarget);
    int distance = 0;
    const CPoint q = SearchAroundDescriptorTarget(m_backtrackTracker, m_prevLumaQVGA, distance);
    const double dx = q.x - m_previousTarget.x;
    const double dy = q.y - m_previousTarget.y;
    return static_cast<int>(std::ceil(std::sqrt(dx * dx + dy * dy)));
}

bool CHeadTracking::ValidateTracker(SiftTracker& tracker)
{
    const float psr = PeakToSidelobeRatio(tracker);
    bool pass = (tracker.m_bestDistance < m_maxValidDistance && psr > 3.0f) || psr > 4.0f;
    if (pass) {
        pass = BacktrackingDistance() < 20;
    }
    return pass;
}

void CHeadTracking::SetCombinedTrackerTarget(const CPoint& position, int distance)
{
    m_previousTarget = m_currentTarget;
    m_currentTarget = position;
    m_descriptorTracker.m_targetPos = position;
    m_siftTracker[0].SetTarget(m_lumaQVGA, position);
    const float x = static_cast<float>((m_siftTracker[0].m_roiWidth / 2 + position.x) * 2);
    const float y = static_cast<float>((m_siftTracker[0].m_roiHeight / 2 + position.y) * 2);
    m_head.m_pos = CPointf(x, y);
    m_trackHistory.front() = TrackRecord{static_cast<int32_t>(x), static_cast<int32_t>(y), distance};
}

bool CHeadTracking::RunCombinedTracker(bool& validated)
{
    const int frameId = static_cast<int>(m_currentFrameId);
    TimeMeasTic("CHeadTracking:DescriptorTracker", frameId);
    int d1 = 0;
    const CPoint p1 = SearchAroundDescriptorTarget(m_descriptorTracker, m_lumaQVGA, d1);
    TimeMeasToc("CHeadTracking:DescriptorTracker", frameId);
    validated = ValidateTracker(m_descriptorTracker);
    if (validated) {
        SetCombinedTrackerTarget(p1, d1);
        m_lastUpdateTime = m_currentTimestamp;
        return true;
    }
    int d2 = 0;
    SearchAroundDescriptorTarget(m_siftTracker[0], m_lumaQVGA, d2);
    const int width = m_lumaQVGA->m_width;
    const int height = m_lumaQVGA->m_height;
    if (height <= 1) {
        return false;
    }
    std::fill(m_penalty.begin(), m_penalty.end(), 0);
    CreateDistPenalty(width, height, m_descriptorTracker.m_targetPos.x, m_descriptorTracker.m_targetPos.y, m_penalty.data());
    // Both cost maps are 0 outside the searched rectangle and its 3 x 3 coarse cells, so the
    // scan keeps to that area; row order and the first-minimum rule are unchanged.
    const CRect& searched = m_descriptorTracker.m_searchRect;
    const int y0 = std::max(1, searched.top);
    const int y1 = std::min(height, searched.bottom + 3);
    const int x0 = std::max(1, searched.left);
    const int x1 = std::min(width, searched.right + 3);
    const int32_t* f = m_descriptorTracker.m_costMap.data();
    const int32_t* g = m_siftTracker[0].m_costMap.data();
    int best = 99999;
    int bx = -1, by = -1;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            if (f[i] == 0 && g[i] == 0) {
                continue;
            }
            const int total = f[i] + m_penalty[i] + g[i];
            if (total < best) {
                best = total;
                bx = x;
                by = y;
            }
        }
    }
    if (bx < 0 || by < 0) {
        return false;
    }
    const size_t at = static_cast<size_t>(by) * width + bx;
    SetCombinedTrackerTarget(CPoint(bx, by), std::min(f[at], g[at]));
    return true;
}
