/*
 * Drives the tracking service through a table of function pointers and keeps the state those calls
 * depend on: the client id from registration, the mask of started streams and whether the service
 * runs. Initialize comes first, because starting and stopping streams use the client id it
 * obtains. Starting widens the mask and registers the element kinds the whole mask needs; stopping
 * narrows it and removes only the kinds that have become unneeded. Service failures are logged and
 * reduced to a few library status codes.
 */
#include "COldApiMediator.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "Vyr3dLogger/LogMacros.h"
#include "Vyr3dLogger/LoggerLauncher.h"

ILoggerPointer COldApiMediator::s_logger = LoggerLauncher::GetInstance().CreateLogger("Kavora.COldApiMediator");

namespace {
// Limit for a converted parameter name or value, in bytes and without the terminator; the buffers
// are one byte larger.
constexpr size_t kParamBytes = 256;

// Makes wide text printable for the log even when the regular conversion has just failed: a
// character such as 233 becomes '?', and a null pointer gives an empty string.
std::string Narrow(const wchar_t* text) {
    std::string out;
    for (const wchar_t* c = text; c != nullptr && *c != 0; ++c) out.push_back(*c < 128 ? static_cast<char>(*c) : '?');
    return out;
}

// The parameter buffers come from new[], while a shared_ptr<char> would by default release them
// with plain delete.
struct CArrayDeleter {
    void operator()(char* buffer) const { delete[] buffer; }
};
}  // namespace

// Returns from the function that uses it, so nothing after it runs. The function name must be a
// string literal, since it is joined to the message at compile time, and the do/while form lets it
// stand as the single statement of an if.
#define KV_SERVICE_FAILED(function, code)                                                             \
    do {                                                                                              \
        VYR_ERROR(s_logger, "Failed calling " function ". Return code was " << static_cast<int>(code)); \
        return TranslateErrorCode(code);                                                              \
    } while (0)

SServiceCalls RealServiceCalls() {
    return SServiceCalls{VYR3D_SDK_SERVICE_Init,
                         VYR3D_SDK_SERVICE_CLIENT_RegisterUnmanaged,
                         VYR3D_SDK_SERVICE_Close,
                         VYR3D_SDK_SERVICE_CLIENT_EnableGestures,
                         VYR3D_SDK_SERVICE_Start,
                         VYR3D_SDK_SERVICE_CLIENT_RemoveGestures,
                         VYR3D_SDK_SERVICE_Stop,
                         VYR3D_SDK_SERVICE_CLIENT_SetParams,
                         VYR3D_SDK_SERVICE_CLIENT_GetLatestWarnings,
                         VYR3D_SDK_SERVICE_Reset};
}

COldApiMediator::COldApiMediator(const SServiceCalls& service) : m_service(service) {}

// Written by hand because std::atomic cannot be copied; the mask is loaded and stored as a plain
// value. The copy keeps the same client id and does not register again.
COldApiMediator::COldApiMediator(const COldApiMediator& other)
    : IOldApiMediator(other),
      m_service(other.m_service),
      m_startedStreams(other.m_startedStreams.load()),
      m_clientId(other.m_clientId),
      m_managerStarted(other.m_managerStarted) {}

COldApiMediator& COldApiMediator::operator=(const COldApiMediator& other) {
    m_service = other.m_service;
    m_startedStreams = other.m_startedStreams.load();
    m_clientId = other.m_clientId;
    m_managerStarted = other.m_managerStarted;
    return *this;
}

// Only the "not initialized" error keeps a meaning of its own for callers; every other failure
// becomes KV_FAILED, and the exact code is found only in the log.
_EKvStatus COldApiMediator::TranslateErrorCode(VYR3D_ERROR_e error) {
    if (error == VYR3D_SUCCESS) return KV_OK;
    if (error == VYR3D_ERROR_NOT_INITIALIZED) return KV_WRONG_STATE;
    return KV_FAILED;
}

void COldApiMediator::ConvertImageDescriptorToImageInfo(const _SImageDescriptor* descriptor, SImageInfo* imageInfo) {
    // Width and height are narrowed to 16 bits, so only values up to 65535 arrive unchanged.
    imageInfo->width = static_cast<uint16_t>(descriptor->width);
    imageInfo->height = static_cast<uint16_t>(descriptor->height);
    imageInfo->stride = static_cast<int32_t>(descriptor->stride);
    imageInfo->bitsPerPixel = descriptor->bitsPerPixel;
    imageInfo->format = descriptor->format;
}

namespace {
// Kinds of a mask of 0 to 15 (0: none).
int32_t AppendKinds(uint32_t mask, tagVYR3D_MD_GESTURE_e* kinds) {
    int32_t count = 0;
    if (mask & KV_STREAM_RAW_IMAGE) kinds[count++] = VYR3D_MD_PREVIEW;
    // The skeleton set already contains both kinds that warnings and gestures need, so the else
    // keeps a kind from being listed twice. Raw image with gestures gives three kinds, raw image
    // with skeleton gives four, and no mask gives more, which is why callers use arrays of four.
    if (mask & KV_STREAM_SKELETON) {
        kinds[count++] = VYR3D_MD_SKELETON;
        kinds[count++] = VYR3D_MD_HEAD_ROTATION;
        kinds[count++] = VYR3D_MD_STATE;
    } else if (mask & (KV_STREAM_WARNINGS | KV_STREAM_GESTURES)) {
        kinds[count++] = VYR3D_MD_SKELETON;
        kinds[count++] = VYR3D_MD_STATE;
    }
    return count;
}
}  // namespace

_EKvStatus COldApiMediator::FillGesturesByStreamType(uint32_t streamFlags, tagVYR3D_MD_GESTURE_e* kinds,
                                                     int32_t& count) {
    // The range admits any non-empty combination of the four stream bits. On refusal neither kinds
    // nor count is written.
    if (streamFlags < 1 || streamFlags > 15) {
        VYR_ERROR(s_logger, "Unknown stream type " << streamFlags);
        return KV_INVALID_ARGUMENT;
    }
    count = AppendKinds(streamFlags, kinds);
    VYR_DEBUG(s_logger, "Filled " << count << " gestures:");
    for (int32_t i = 0; i < count; ++i) VYR_DEBUG(s_logger, "gesture: " << static_cast<int>(kinds[i]));
    return KV_OK;
}

_EKvStatus COldApiMediator::Initialize(uint32_t accessValue, const _SImageDescriptor* imageDescriptor,
                                       VYR3D_SERVICE_METADATA_CALLBACK callback, void* userData, void* environment) {
    if (imageDescriptor == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "imageDescriptor" << " is null");
        return KV_INVALID_ARGUMENT;
    }
    SImageInfo info;
    ConvertImageDescriptorToImageInfo(imageDescriptor, &info);
    VYR3D_ERROR_e result = m_service.init(accessValue, VYR3D_RANGE_NEAR, &info, environment);
    if (result != VYR3D_SUCCESS) KV_SERVICE_FAILED("VYR3D_SDK_SERVICE_Init", result);
    // The id written here identifies this client in the later calls that enable and remove kinds.
    result = m_service.registerUnmanaged(callback, userData, &m_clientId);
    if (result != VYR3D_SUCCESS) KV_SERVICE_FAILED("VYR3D_SDK_SERVICE_CLIENT_RegisterUnmanaged", result);
    return KV_OK;
}

_EKvStatus COldApiMediator::Shutdown() {
    // The state is cleared before the service call, so a failing close still leaves no stream
    // marked as started.
    m_clientId = 0;
    m_managerStarted = false;
    m_startedStreams = 0;
    const VYR3D_ERROR_e result = m_service.close();
    if (result != VYR3D_SUCCESS) KV_SERVICE_FAILED("VYR3D_SDK_SERVICE_Close", result);
    return KV_OK;
}

_EKvStatus COldApiMediator::StartStreams(uint32_t streamFlags) {
    VYR_TRACE(s_logger, "starting stream " << streamFlags);
    m_startedStreams |= streamFlags;
    tagVYR3D_MD_GESTURE_e kinds[4];
    int32_t count = 0;
    // The kinds come from the accumulated mask, not just from the new flags: starting gestures
    // while the raw image runs registers preview, skeleton and state together.
    const _EKvStatus filled = FillGesturesByStreamType(m_startedStreams, kinds, count);
    if (filled != KV_OK) {
        VYR_ERROR(s_logger, "Failed filling gestures for stream type " << streamFlags);
        return filled;
    }
    VYR_DEBUG(s_logger, "Enabling gestures");
    VYR3D_ERROR_e result = m_service.enableGestures(m_clientId, count, kinds);
    if (result != VYR3D_SUCCESS) KV_SERVICE_FAILED("VYR3D_SDK_SERVICE_CLIENT_EnableGestures", result);
    // The service is started once for all streams, after the kinds are registered; later calls
    // only change the registration. The flag is set only on success, so a failed start is tried
    // again by the next call.
    if (!m_managerStarted) {
        result = m_service.start();
        if (result != VYR3D_SUCCESS) KV_SERVICE_FAILED("VYR3D_SDK_SERVICE_Start", result);
        m_managerStarted = true;
    }
    VYR_TRACE(s_logger, "started successfully. stream " << streamFlags);
    return KV_OK;
}

_EKvStatus COldApiMediator::StopStreams(uint32_t streamFlags) {
    VYR_TRACE(s_logger, "stopping stream " << streamFlags);
    tagVYR3D_MD_GESTURE_e requested[4];
    int32_t requestedCount = 0;
    // The list built here is not used further down; the call serves as the range check on
    // streamFlags, made before any state changes.
    const _EKvStatus filled = FillGesturesByStreamType(streamFlags, requested, requestedCount);
    if (filled != KV_OK) {
        VYR_ERROR(s_logger, "Failed filling gestures for stream type " << streamFlags);
        return filled;
    }
    const uint32_t before = m_startedStreams;
    const uint32_t notStarted = streamFlags & ~before;
    if (notStarted == 0) {
        VYR_DEBUG(s_logger, "Stopping streams " << streamFlags);
    } else {
        VYR_WARNING(s_logger, "Stopping stream " << notStarted << " that has not been started");
    }
    // Only the started streams of the mask stop, and only kinds that no remaining stream needs
    // leave the registration; removing all the mask's kinds would cut a running stream off.
    const uint32_t remaining = before & ~streamFlags;
    // The new mask is in place before the service is called, so delivery threads reading it see
    // the streams as stopped at once.
    m_startedStreams = remaining;
    tagVYR3D_MD_GESTURE_e had[4];
    tagVYR3D_MD_GESTURE_e still[4];
    const int32_t hadCount = AppendKinds(before, had);
    const int32_t stillCount = AppendKinds(remaining, still);
    tagVYR3D_MD_GESTURE_e removed[4];
    int32_t removedCount = 0;
    // With skeleton and gestures running, stopping skeleton compares skeleton, head rotation and
    // state with the still needed skeleton and state, and so removes head rotation alone. Stopping
    // gestures instead removes nothing, and the service call is skipped.
    for (int32_t i = 0; i < hadCount; ++i) {
        bool needed = false;
        for (int32_t j = 0; j < stillCount; ++j) needed = needed || still[j] == had[i];
        if (!needed) removed[removedCount++] = had[i];
    }
    if (removedCount > 0) {
        VYR_DEBUG(s_logger, "Removing gestures");
        const VYR3D_ERROR_e result = m_service.removeGestures(m_clientId, removedCount, removed);
        if (result != VYR3D_SUCCESS) KV_SERVICE_FAILED("VYR3D_SDK_SERVICE_CLIENT_RemoveGestures", result);
    }
    // The service itself stops only with the last stream. If that fails, m_managerStarted stays
    // true.
    if (remaining == 0) {
        const VYR3D_ERROR_e result = m_service.stop();
        if (result != VYR3D_SUCCESS) KV_SERVICE_FAILED("VYR3D_SDK_SERVICE_Stop", result);
        m_managerStarted = false;
    }
    VYR_TRACE(s_logger, "stopped successfully. stream " << streamFlags);
    return KV_OK;
}

// The stream flags are ignored: the parameter goes to the service without reference to a stream.
_EKvStatus COldApiMediator::SetStreamParam(uint32_t, const wchar_t* paramName, const wchar_t* paramValue) {
    if (paramName == nullptr || paramValue == nullptr) {
        VYR_ERROR(s_logger, "pointer " << (paramName == nullptr ? "paramName" : "paramValue") << " is null");
        return KV_INVALID_ARGUMENT;
    }
    std::shared_ptr<char> name(new char[kParamBytes + 1](), CArrayDeleter{});
    std::shared_ptr<char> value(new char[kParamBytes + 1](), CArrayDeleter{});
    // wcstombs writes at most 256 bytes and adds no terminator when it fills them all, so longer
    // text is cut and the extra byte ends the string. It returns -1 for a character the current C
    // locale cannot represent.
    if (std::wcstombs(name.get(), paramName, kParamBytes) == static_cast<size_t>(-1)) {
        VYR_ERROR(s_logger, "Error converting paramName: " << Narrow(paramName));
        return KV_FAILED;
    }
    if (std::wcstombs(value.get(), paramValue, kParamBytes) == static_cast<size_t>(-1)) {
        VYR_ERROR(s_logger, "Error converting paramValue: " << Narrow(paramValue));
        return KV_FAILED;
    }
    name.get()[kParamBytes] = 0;
    value.get()[kParamBytes] = 0;
    const char* names[1] = {name.get()};
    const char* values[1] = {value.get()};
    const VYR3D_ERROR_e result = m_service.setParams(names, values, 1);
    if (result != VYR3D_SUCCESS) KV_SERVICE_FAILED("VYR3D_SDK_SERVICE_CLIENT_SetParams", result);
    return KV_OK;
}

_EKvStatus COldApiMediator::GetLatestWarnings(VYR3D_WARNING_e* warnings, int32_t* count) {
    const VYR3D_ERROR_e result = m_service.getLatestWarnings(warnings, count);
    if (result != VYR3D_SUCCESS) KV_SERVICE_FAILED("VYR3D_SDK_SERVICE_CLIENT_GetLatestWarnings", result);
    return KV_OK;
}

_EKvStatus COldApiMediator::ResetEngine() {
    const VYR3D_ERROR_e result = m_service.reset();
    if (result != VYR3D_SUCCESS) KV_SERVICE_FAILED("VYR3D_SDK_SERVICE_Reset", result);
    return KV_OK;
}

#undef KV_SERVICE_FAILED
