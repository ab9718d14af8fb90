#include "head/CHeadTrackingAnalyzer.h"

#include "Vorlith/GroundTruthAccess.h"
#include "Vyr3dLogger/Logger.h"

ILoggerPointer CHeadTrackingAnalyzer::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CHeadTrackingAnalyzer");

CHeadTrackingAnalyzer::CHeadTrackingAnalyzer() : CHeadTracking("CHeadTracking") {}

CHeadTrackingAnalyzer::~CHeadTrackingAnalyzer()
{
    if (m_initialized && m_output.is_open()) {
        m_output.flush();
        m_output.close();
    }
}

EReturnCode CHeadTrackingAnalyzer::Init()
{
    const EReturnCode rc = CHeadTracking::Init();
    if (rc != RC_OK) {
        VYR_LOG_AS(s_logger, LogLevel::Error, "CHeadTrackingAnalyzer::Init", "Error calling CHeadTrackingAnalyzer::Init()");
        return rc;
    }
    if (CGroundTruth* truth = CGroundTruth::GetInstance()) {
        m_clipName = groundtruth::FileStem(truth->m_recordingPath);
        m_outputDir = truth->m_logRoot + "/HeadTrackingAnalyzer/";
        groundtruth::MakeFolders(m_outputDir);
        const std::string path = groundtruth::JoinComponent(m_outputDir, m_clipName + "_HeadTrackingAnalysis.txt");
        if (!path.empty()) {
            m_output.open(path, std::ios::out | std::ios::trunc);
        }
        if (!m_output) {
            VYR_LOG_AS(s_logger, LogLevel::Error, "CHeadTrackingAnalyzer::Init", "Cannot create " << m_outputDir << m_clipName
                                                                                 << "_HeadTrackingAnalysis.txt; its lines are skipped");
        }
        m_output << "Frame#\n";
    }
    VYR_LOG_AS(s_logger, LogLevel::Info, "CHeadTrackingAnalyzer::Init", "Init completed successfully");
    return RC_OK;
}

EReturnCode CHeadTrackingAnalyzer::Process()
{
    const EReturnCode rc = CCyclicProcessor::Process();
    if (m_output.is_open()) {
        m_output << m_currentFrameId << '\n';
    }
    return rc;
}
