#include "limbs/CShouldersDetector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Vyr3dLogger/Logger.h"
#include "framework/CFrameData.h"
#include "infra/CConfig.h"
#include "infra/TimeMeas.h"

ILoggerPointer CShouldersDetector::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CShouldersDetector");

// The dumps' logger, named in log configurations; no dump is written to it.
namespace {
[[maybe_unused]] const ILoggerPointer s_shouldersDumpLogger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CShouldersDetectorDumper");
}  // namespace

namespace {

CPoint Clamped(CPoint p)
{
    return CPoint(std::clamp(p.x, 1, kQvgaWidth - 1), std::clamp(p.y, 1, kQvgaHeight - 1));
}

} // namespace

CShouldersDetector::CShouldersDetector(std::string description)
    : CCyclicProcessor<CShouldersDetectorInput, CShouldersDetectorOutput>(std::move(description)),
      m_prevHead(0xFFFFFFFFu, 0xFFFFFFFFu)
{
}

CShouldersDetector::CShouldersDetector(const CShouldersDetector& other)
    : CCyclicProcessor<CShouldersDetectorInput, CShouldersDetectorOutput>(other)
{
    *this = other;
}

CShouldersDetector& CShouldersDetector::operator=(const CShouldersDetector& other)
{
    if (this == &other) {
        return *this;
    }
    CCyclicProcessor<CShouldersDetectorInput, CShouldersDetectorOutput>::operator=(other);
    m_leftShoulder = other.m_leftShoulder;
    m_rightShoulder = other.m_rightShoulder;
    m_shoulderOffset = other.m_shoulderOffset;
    m_childrenMode = other.m_childrenMode;
    m_lastCorrectionFrameId = other.m_lastCorrectionFrameId;
    m_prevLeftShoulder = other.m_prevLeftShoulder;
    m_prevRightShoulder = other.m_prevRightShoulder;
    m_prevHead = other.m_prevHead;
    m_prevShirtMedianY = other.m_prevShirtMedianY;
    // Both objects would free a shared histogram: the copy gets its own.
    delete[] m_medianWork;
    m_medianWork = nullptr;
    m_histogramRows = 0;
    if (other.m_medianWork != nullptr) {
        EnsureHistogram(other.m_histogramRows);
        std::memcpy(m_medianWork, other.m_medianWork, sizeof(int32_t) * other.m_histogramRows);
    }
    return *this;
}

CShouldersDetector::~CShouldersDetector()
{
    delete[] m_medianWork;
    m_medianWork = nullptr;
}

EReturnCode CShouldersDetector::Init()
{
    const EReturnCode rc = CProcessor::Init();
    if (rc != RC_OK) {
        VYR_WARNING(s_logger, "Error calling CProcessor::Init()");
        return rc;
    }
    m_childrenMode = CConfig::GetInstance().GetBoolean(L"/Skeleton/Modes/UseChildrenMode");
    return RC_OK;
}

EReturnCode CShouldersDetector::GetInput()
{
    m_currentFrameData->FillShouldersInput(Inputs());
    return RC_OK;
}

EReturnCode CShouldersDetector::UpdateWithOutput()
{
    m_currentFrameData->UpdateFromShouldersOutput(Outputs());
    return RC_OK;
}

void CShouldersDetector::EnsureHistogram(int rows)
{
    if (m_medianWork == nullptr) {
        m_histogramRows = std::max(rows, 1);
        m_medianWork = new int32_t[m_histogramRows]();
    }
}

void CShouldersDetector::CalcDefaultHumanShoulder(int& x, int& y, bool isLeft)
{
    const CHead& head = *Inputs().m_head;
    const float k = m_childrenMode ? 1.3f : 1.61f;
    const float angle = Inputs().m_shirtAngle;
    const float a = angle == kUnknownShirtAngle ? 0.0f : angle;
    const float s = isLeft ? 1.0f : -1.0f;
    const double t = 0.631 - static_cast<double>(s * a);
    const float halfX = 0.5f * head.m_pos.x;
    const float halfY = 0.5f * head.m_pos.y;
    const float skw = s * k * head.m_halfWidth;
    const float kw = k * head.m_halfWidth;
    x = static_cast<int>(static_cast<double>(halfX) - static_cast<double>(skw) * std::sin(t));
    y = static_cast<int>(static_cast<double>(halfY) + static_cast<double>(kw) * std::cos(t));
    x = std::clamp(x, 1, kQvgaWidth - 1);
    y = std::clamp(y, 1, kQvgaHeight - 1);
}

int32_t CShouldersDetector::CalcShirtMedianY(const CImage& shirtMap, int cx, int cy, int hw, int hh)
{
    const int w = shirtMap.m_width;
    const int h = shirtMap.m_height;
    EnsureHistogram(h);
    const int rows = std::min(h, m_histogramRows);
    std::fill(m_medianWork, m_medianWork + m_histogramRows, 0);
    // The window is kept on the map: a head near a border would otherwise index outside it.
    const int y0 = std::clamp(std::min(cy + hh, rows - 1), 0, rows - 1);
    const int y1 = std::clamp(std::min(y0 + 2 * hh, rows - 1), 0, rows - 1);
    const int x0 = std::clamp(static_cast<int>(std::max(cx - 1.5 * hw, 0.0)), 0, w - 1);
    const int x1 = std::clamp(static_cast<int>(std::min(cx + 1.5 * hw, static_cast<double>(w - 1))), 0, w - 1);
    int total = 0;
    if (shirtMap.m_data != nullptr) {
        for (int y = y0; y <= y1; ++y) {
            const uint8_t* row = shirtMap.m_data + static_cast<size_t>(y) * shirtMap.m_stride;
            int count = 0;
            for (int x = x0; x <= x1; ++x) {
                count += row[x] == 255 ? 1 : 0;
            }
            m_medianWork[y] = count;
            total += count;
        }
    }
    if (total == 0 || y0 > y1) {
        return (y0 + y1) / 2;
    }
    const int half = (total + 1) / 2;
    int running = 0;
    for (int y = y0; y <= y1; ++y) {
        running += m_medianWork[y];
        if (running >= half) {
            return y;
        }
    }
    return y1;
}

EReturnCode CShouldersDetector::CorrectShoulders()
{
    const CShouldersDetectorInput& in = Inputs();
    if (in.m_isLearning) {
        return RC_OK;
    }
    const int carried = static_cast<int>(m_shoulderOffset);
    m_leftShoulder.y += carried;
    m_rightShoulder.y += carried;
    const CImage emptyMap(0, 0, kQvgaWidth, kQvgaHeight, 8, false, false);
    const CImage& map = in.m_shirtMap ? *in.m_shirtMap : emptyMap;
    EnsureHistogram(map.m_height);

    const CHead& head = *in.m_head;
    const float w = head.m_halfWidth;
    const int lo = static_cast<int>(-0.5 * w);
    const int hi = static_cast<int>(0.25 * w);
    if (m_lastCorrectionFrameId != -1) {
        const int s1 = CalcShirtMedianY(map, static_cast<int>(0.5f * m_prevHead.m_pos.x),
                                        static_cast<int>(0.5f * m_prevHead.m_pos.y),
                                        static_cast<int>(m_prevHead.m_halfWidth),
                                        static_cast<int>(m_prevHead.m_halfHeight));
        const int dX = static_cast<int>(0.5f * (head.m_pos.x - m_prevHead.m_pos.x));
        const float dY = 0.5f * (head.m_pos.y - m_prevHead.m_pos.y);
        const int dW = static_cast<int>(w - m_prevHead.m_halfWidth);
        const float dS = static_cast<float>(
            static_cast<double>((m_leftShoulder.y + m_rightShoulder.y) - (m_prevLeftShoulder.y + m_prevRightShoulder.y)) /
            2.0);
        const float dM = static_cast<float>(s1 - m_prevShirtMedianY);
        int m = 0;
        float o = m_shoulderOffset;
        if (static_cast<float>(std::abs(dX)) > 0.25f * w) {
            o = 0.8f * m_shoulderOffset;
        } else if (dY > 0.0f && dS > std::max(dM, 0.0f)) {
            m = static_cast<int>(std::max(1.3f * static_cast<float>(dW) + dM, 0.0f) - dS);
        } else if (dY < 0.0f && dS < std::min(dM, 0.0f)) {
            m = static_cast<int>(std::min(1.3f * static_cast<float>(dW) + dM, 0.0f) - dS);
        }
        if (m == 0 && in.m_faceDetected) {
            o = 0.95f * o;
        }
        float u = static_cast<float>(m) + o;
        if (u < static_cast<float>(lo)) {
            m = static_cast<int>(static_cast<float>(lo) - o);
            u = static_cast<float>(m) + o;
        }
        if (u > static_cast<float>(hi)) {
            m = static_cast<int>(static_cast<float>(hi) - o);
            u = static_cast<float>(m) + o;
        }
        m_leftShoulder.y += m;
        m_rightShoulder.y += m;
        m_shoulderOffset = u;
    }
    // The offset can push the shoulders off the map, whose rows and columns later stages index.
    m_leftShoulder = Clamped(m_leftShoulder);
    m_rightShoulder = Clamped(m_rightShoulder);

    m_prevShirtMedianY = CalcShirtMedianY(map, static_cast<int>(0.5f * head.m_pos.x),
                                          static_cast<int>(0.5f * head.m_pos.y), static_cast<int>(w),
                                          static_cast<int>(head.m_halfHeight));
    m_lastCorrectionFrameId = static_cast<int32_t>(m_currentFrameId);
    m_prevLeftShoulder = m_leftShoulder;
    m_prevRightShoulder = m_rightShoulder;
    m_prevHead = head;
    return RC_OK;
}

EReturnCode CShouldersDetector::DoProcess()
{
    TimeMeasTic("CShouldersDetector::Process", static_cast<int>(m_currentFrameId));
    // Without a head there is nothing to place the shoulders from.
    if (!Inputs().m_head) {
        VYR_ERROR(s_logger, "No head in frame " << m_currentFrameId);
        TimeMeasToc("CShouldersDetector::Process", static_cast<int>(m_currentFrameId));
        return RC_MISSING_OBJECT;
    }
    CalcDefaultHumanShoulder(m_leftShoulder.x, m_leftShoulder.y, true);
    CalcDefaultHumanShoulder(m_rightShoulder.x, m_rightShoulder.y, false);
    CorrectShoulders();
    Outputs().m_leftShoulder = m_leftShoulder;
    Outputs().m_rightShoulder = m_rightShoulder;
    TimeMeasToc("CShouldersDetector::Process", static_cast<int>(m_currentFrameId));
    return RC_OK;
}
