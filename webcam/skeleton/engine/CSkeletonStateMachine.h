#pragma once
// The engine's one process-wide object: starts the engine, runs each frame through the current
// skeleton state and moves WAIT -> BACKGROUND -> CALIB -> STEADY as the states complete.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "engine/ISkeletonStateListener.h"
#include "engine/VYR3D_SDK_Engine.h"
#include "framework/SkeletonExport.h"
#include "infra/EReturnCode.h"
#include "osutils/CPerformanceLogger.h"
#include "webcam/EngineRecords.h"
#include "webcam/ImageRecords.h"

class CFrameData;
class CImage;
class CSkeletonState;

class VYR3D_SKELETON_API CSkeletonStateMachine : public ISkeletonStateListener {
public:
    static CSkeletonStateMachine* CreateInstance();
    static CSkeletonStateMachine* GetInstance();
    // Destroys the instance, if any, then the processor registry.
    static void DestroyInstance();

    // The wait after a wrong access value (60 s); returns false when interrupted. Tests shorten
    // it; an empty function restores the real sleep.
    static void SetAccessPenaltySleep(std::function<bool(uint32_t)> sleep);

    void OnSkeletonStateCompleted(ESkeletonStateType completedState) override;
    virtual EReturnCode Init(uint32_t accessValue, VYR3D_ENGINE_RESULT_CALLBACK callback, void* context,
                             const SImageInfo* imageInfo);
    virtual EReturnCode Terminate();

    EReturnCode ProcessFrame(SImageHeader* header, uint8_t* metadata, int32_t* metadataSize, uint8_t* silhouette,
                             SEngineWarnings* warnings);
    EReturnCode ValidateImageFormat(const SImageInfo* imageInfo);
    EReturnCode SetHeadPosition(const VYR3D_IMAGE_PIXEL_s* pixel, int32_t value);

    ESkeletonStateType CurrentState() const { return m_currentState; }

    CSkeletonStateMachine(const CSkeletonStateMachine&) = default;
    CSkeletonStateMachine& operator=(const CSkeletonStateMachine&) = default;

private:
    CSkeletonStateMachine();
    ~CSkeletonStateMachine() override;

    EReturnCode PrepareInput(const SImageHeader* header, std::shared_ptr<CImage>& image);
    EReturnCode CheckFrameFormat(const SImageHeader* header);
    void AnswerWithEmptyRecord(const SImageHeader* header, uint8_t* metadata, const int32_t* metadataSize,
                               uint8_t* silhouette, SEngineWarnings* warnings);
    void CheckAndUpdateTimestamp(uint32_t timestamp);
    void TerminateStates();

    ESkeletonStateType m_currentState = WAIT;
    std::vector<std::shared_ptr<CSkeletonState>> m_states;
    uint32_t m_lastTimestamp = 0xFFFFFFFFu;
    bool m_timestampCheckArmed = true;
    uint32_t m_frameCounter = 0;
    std::shared_ptr<CFrameData> m_currentFrameData;
    std::shared_ptr<CPerformanceLogger> m_performanceLogger;
    SImageInfo m_imageInfo{};   // the format accepted by the last Init
    // The result callback of the last Init, for frames that no state can answer.
    VYR3D_ENGINE_RESULT_CALLBACK m_callback = nullptr;
    void* m_context = nullptr;

    static CSkeletonStateMachine* s_instance;
    static ILoggerPointer s_logger;
};
