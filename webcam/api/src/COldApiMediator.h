#pragma once
// The mediator over the service's C interface: registration, element kinds per stream,
// start and stop of the service, and the translation of its results.
#include <atomic>
#include <cstdint>

#include "IOldApiMediator.h"
#include "Vyr3dLogger/ILoggerPointer.h"

// The service functions the mediator calls; the real service's unless a caller gives others.
struct SServiceCalls {
    decltype(&VYR3D_SDK_SERVICE_Init) init;
    decltype(&VYR3D_SDK_SERVICE_CLIENT_RegisterUnmanaged) registerUnmanaged;
    decltype(&VYR3D_SDK_SERVICE_Close) close;
    decltype(&VYR3D_SDK_SERVICE_CLIENT_EnableGestures) enableGestures;
    decltype(&VYR3D_SDK_SERVICE_Start) start;
    decltype(&VYR3D_SDK_SERVICE_CLIENT_RemoveGestures) removeGestures;
    decltype(&VYR3D_SDK_SERVICE_Stop) stop;
    decltype(&VYR3D_SDK_SERVICE_CLIENT_SetParams) setParams;
    decltype(&VYR3D_SDK_SERVICE_CLIENT_GetLatestWarnings) getLatestWarnings;
    decltype(&VYR3D_SDK_SERVICE_Reset) reset;
};
SServiceCalls RealServiceCalls();

class COldApiMediator : public IOldApiMediator {
public:
    explicit COldApiMediator(const SServiceCalls& service = RealServiceCalls());
    COldApiMediator(const COldApiMediator& other);
    COldApiMediator& operator=(const COldApiMediator& other);

    _EKvStatus Initialize(uint32_t accessValue, const _SImageDescriptor* imageDescriptor,
                          VYR3D_SERVICE_METADATA_CALLBACK callback, void* userData, void* environment) override;
    _EKvStatus Shutdown() override;
    _EKvStatus StartStreams(uint32_t streamFlags) override;
    _EKvStatus StopStreams(uint32_t streamFlags) override;
    _EKvStatus SetStreamParam(uint32_t streamFlags, const wchar_t* paramName, const wchar_t* paramValue) override;
    _EKvStatus GetLatestWarnings(VYR3D_WARNING_e* warnings, int32_t* count) override;
    _EKvStatus ResetEngine() override;
    uint32_t GetStartedStreams() override { return m_startedStreams.load(); }

    static _EKvStatus TranslateErrorCode(VYR3D_ERROR_e error);
    // The element kinds the streams of a mask need, in the service's order (at most four).
    static _EKvStatus FillGesturesByStreamType(uint32_t streamFlags, tagVYR3D_MD_GESTURE_e* kinds, int32_t& count);
    static void ConvertImageDescriptorToImageInfo(const _SImageDescriptor* descriptor, SImageInfo* imageInfo);

private:
    SServiceCalls m_service;
    // Read by the service's delivery threads for every record.
    std::atomic<uint32_t> m_startedStreams{0};
    int32_t m_clientId = 0;
    bool m_managerStarted = false;

    static ILoggerPointer s_logger;
};
