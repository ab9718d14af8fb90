#include "head/HeadTrackingTrace.h"

#include <cstring>

#include "Vyr3dLogger/Logger.h"
#include "framework/CFrameData.h"
#include "head/CHeadTracking.h"

ILoggerPointer HeadTrackingTrace::s_logger = LoggerLauncher::GetInstance().CreateLogger("HeadDetection.HeadTrackingTrace");

HeadTrackingTrace::HeadTrackingTrace(const char* clipPath, const CHeadTracking* tracker) : m_tracker(tracker)
{
    if (clipPath == nullptr) {
        m_clipName = "UnknownClipName";
    } else {
        const std::string path = clipPath;
        const size_t slash = path.find_last_of('\\');
        const size_t dot = path.find_last_of('.');
        if (slash != std::string::npos && dot != std::string::npos && dot > slash) {
            m_clipName = path.substr(slash + 1, dot - slash - 1);
        }
    }
    if (!s_logger) {
        s_logger = LoggerLauncher::GetInstance().CreateLogger("HeadDetection.HeadTrackingTrace");
    }
    if (s_logger->IsEnabled(LogLevel::Info)) {
        PrintHeader();
    }
}

HeadTrackingTrace::~HeadTrackingTrace() = default;

void HeadTrackingTrace::PrintHeader()
{
    VYR_LOG_AS(s_logger, LogLevel::Info, "HeadTrackingTrace::PrintHeader",
               "Frame\tTimestamp\tHeadLocationX\tHeadLocationY\tGTHeadLocationX\tGTHeadLocationY\tHeadSource\t"
               "MinDescDist\tIsTrkRoiBoundary\tHeadSize");
}

void HeadTrackingTrace::PrintData(bool found)
{
    const CHeadTracking& t = *m_tracker;
    const LogLevel level = found ? LogLevel::Debug : LogLevel::Trace;
    const int32_t distance = t.m_trackHistory.empty() ? -1 : t.m_trackHistory.front().distance;
    VYR_LOG_AS(s_logger, level, "HeadTrackingTrace::PrintData",
               t.m_currentFrameId << '\t' << t.m_currentTimestamp << '\t' << t.m_head.m_pos.x << '\t' << t.m_head.m_pos.y
                                  << "\t-1\t-1\t" << t.m_headSource << '\t' << distance << '\t'
                                  << t.m_head.m_halfWidth * 2.0f);
}
