#pragma once
// Base of every stage of the skeleton engine: once per frame it fills its input from the
// frame record, does its work and writes its output back.
#include <cstdint>
#include <memory>
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "framework/SkeletonExport.h"
#include "infra/CConfiguration.h"
#include "infra/EReturnCode.h"

class CFrameData;

class VYR3D_SKELETON_API CProcessor {
public:
    explicit CProcessor(std::string description);
    CProcessor(const CProcessor&) = default;
    CProcessor& operator=(const CProcessor&) = default;
    virtual ~CProcessor();

    // -4 with a warning when already initialised.
    virtual EReturnCode Init();
    virtual EReturnCode Terminate();
    virtual EReturnCode Reset();
    virtual EReturnCode Configure(std::shared_ptr<CConfiguration> configuration);
    virtual std::string Description();
    virtual EReturnCode Process() = 0;
    virtual EReturnCode GetInput() = 0;
    virtual EReturnCode UpdateWithOutput() = 0;

    bool IsInitialized() const { return m_initialized; }

    // GetInput, Process and UpdateWithOutput on one frame. A failed GetInput or UpdateWithOutput
    // is returned as it is; otherwise the result of Process, after its output was written back.
    EReturnCode ProcessFrame(std::shared_ptr<CFrameData> frame);

protected:
    uint32_t m_currentFrameId;
    std::shared_ptr<CFrameData> m_currentFrameData;
    std::shared_ptr<CFrameData> m_previousFrameData;   // kept until the next frame arrives
    bool m_initialized;
    std::string m_description;

private:
    static ILoggerPointer s_logger;
};
