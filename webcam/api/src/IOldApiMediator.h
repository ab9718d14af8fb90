/*
 * Lists as pure virtual calls what the library asks of the tracking service, so that users such as
 * the metadata handler depend on this interface and not on a concrete mediator.
 */
#pragma once
// The library's link to the tracking service.
#include <cstdint>
#include <cwchar>

#include "kavora/Kavora.h"
#include "manager/VYR3D_SDK_Service.h"

class IOldApiMediator {
public:
    // Has to be spelled out, because declaring the copy constructor suppresses the implicit
    // default one.
    IOldApiMediator() = default;
    IOldApiMediator(const IOldApiMediator&) = default;
    IOldApiMediator& operator=(const IOldApiMediator&) = default;
    virtual ~IOldApiMediator() = default;

    virtual _EKvStatus Initialize(uint32_t accessValue, const _SImageDescriptor* imageDescriptor,
                                  VYR3D_SERVICE_METADATA_CALLBACK callback, void* userData, void* environment) = 0;
    virtual _EKvStatus Shutdown() = 0;
    virtual _EKvStatus StartStreams(uint32_t streamFlags) = 0;
    virtual _EKvStatus StopStreams(uint32_t streamFlags) = 0;
    virtual _EKvStatus SetStreamParam(uint32_t streamFlags, const wchar_t* paramName, const wchar_t* paramValue) = 0;
    virtual _EKvStatus GetLatestWarnings(VYR3D_WARNING_e* warnings, int32_t* count) = 0;
    virtual _EKvStatus ResetEngine() = 0;
    virtual uint32_t GetStartedStreams() = 0;
};
