#pragma once
// The engine's last step for a frame: hands the caller's buffers, now filled, to the result
// callback given at open, with the caller's context pointer.
#include <memory>
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "framework/CProcessor.h"
#include "framework/records/SkeletonRecords.h"
#include "osutils/CPerformanceLogger.h"
#include "webcam/EngineRecords.h"

class VYR3D_SKELETON_API CManagerUpdater : public CProcessor {
public:
    explicit CManagerUpdater(std::string description = "CManagerUpdater");
    // Copies share the input record.
    CManagerUpdater(const CManagerUpdater&) = default;
    CManagerUpdater& operator=(const CManagerUpdater&) = default;
    ~CManagerUpdater() override;

    void SetEngineCallback(VYR3D_ENGINE_RESULT_CALLBACK callback, void* context);

    // Fills the input from the frame record, the caller's warnings record included.
    EReturnCode GetInput() override;
    // Calls the callback; -5 when none was set.
    EReturnCode Process() override;
    EReturnCode UpdateWithOutput() override;

private:
    VYR3D_ENGINE_RESULT_CALLBACK m_engineCallback = nullptr;
    std::shared_ptr<CManagerUpdaterInput> m_input;
    uint8_t* m_metadata = nullptr;   // working copies of the input's fields
    int32_t m_metadataSize = 0;
    int32_t m_skeletonCount = 0;
    uint8_t* m_silhouetteImage = nullptr;
    SEngineWarnings* m_warnings = nullptr;
    void* m_context = nullptr;
    std::shared_ptr<CPerformanceLogger> m_performanceLogger;

    static ILoggerPointer s_logger;
};
