#include "engine/CManagerUpdater.h"

#include <utility>

#include "Vyr3dLogger/Logger.h"
#include "framework/CFrameData.h"
#include "infra/TimeMeas.h"

ILoggerPointer CManagerUpdater::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CManagerUpdater");

CManagerUpdater::CManagerUpdater(std::string description)
    : CProcessor(std::move(description)),
      m_input(std::make_shared<CManagerUpdaterInput>()),
      m_performanceLogger(std::make_shared<CPerformanceLogger>("T2: (Engine to Manager) "))
{
    VYR_INFO(s_logger, "ManagerUpdater constructor completed successfully");
}

CManagerUpdater::~CManagerUpdater()
{
    m_input.reset();
    m_performanceLogger.reset();
    VYR_DEBUG(s_logger, "Destructor completed successfully");
}

void CManagerUpdater::SetEngineCallback(VYR3D_ENGINE_RESULT_CALLBACK callback, void* context)
{
    m_engineCallback = callback;
    m_context = context;
}

EReturnCode CManagerUpdater::GetInput()
{
    m_currentFrameData->FillManagerUpdaterData(m_input);
    m_metadata = m_input->GetMetadata();
    m_metadataSize = m_input->GetMetadataSize();
    m_skeletonCount = m_input->GetSkeletonCount();
    m_silhouetteImage = m_input->GetSilhouetteImage();
    m_warnings = m_input->GetWarnings();
    return RC_OK;
}

EReturnCode CManagerUpdater::Process()
{
    VYR_DEBUG(s_logger, "processing");
    if (m_engineCallback == nullptr) {
        VYR_ERROR(s_logger, "pointer m_engineCallback is null. callback function is null");
        return RC_MISSING_OBJECT;
    }
    const int frameId = static_cast<int>(m_currentFrameId);
    m_performanceLogger->LogTimeStamp(frameId);
    TimeMeasTic("CManagerUpdater::Process", frameId);
    m_engineCallback(m_metadata, m_metadataSize, m_skeletonCount, m_silhouetteImage, m_warnings, m_context);
    TimeMeasToc("CManagerUpdater::Process", frameId);
    VYR_DEBUG(s_logger, "ended");
    TimeMeasToc("TotalDelay::Process", frameId);
    return RC_OK;
}

EReturnCode CManagerUpdater::UpdateWithOutput()
{
    return RC_OK;
}
