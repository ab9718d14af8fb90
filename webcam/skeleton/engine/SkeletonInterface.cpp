// The engine's exported functions: the push interface over the state machine and the older
// polling interface with its ring of four result slots.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <utility>

#include "Vyr3dLogger/Logger.h"
#include "Vyr3dMetadata/VYR3D_SDK_Metadata.h"
#include "engine/CSkeletonStateMachine.h"
#include "engine/VYR3D_SDK_Engine.h"
#include "framework/kernels/ColorKernels.h"
#include "osutils/CVersionUtils.h"
#include "platform/os/ExportGuard.h"

namespace {

ILoggerPointer s_skeletonInterfaceLogger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.SkeletonInterface");
ILoggerPointer s_loggerEx = LoggerLauncher::GetInstance().CreateLogger("SkeletonInterfaceEx");

constexpr const char* kNotOpen = "CSkeletonStateMachine not initialized correctly. Please call VYR3D_SDK_ENGINE_Open";
constexpr int32_t kSlotMetadataBytes = 4096;
constexpr int32_t kSlotSilhouetteBytes = 640 * 480;
constexpr size_t kPreOpenValueLimit = 512;   // what the only caller's buffer holds
constexpr int kRingSize = 4;

#define INTERFACE_LOG(level, function, expr) VYR_LOG_AS(s_skeletonInterfaceLogger, level, function, expr)

struct SOpenParams {
    uint32_t accessValue = 0;
    SImageInfo imageInfo{};
    VYR3D_ENGINE_RESULT_CALLBACK callback = nullptr;
    void* context = nullptr;
};

struct SkeletonResult {
    uint8_t metadata[kSlotMetadataBytes];
    int32_t metadataCapacity;
    uint8_t silhouette[kSlotSilhouetteBytes];
    SEngineWarnings warnings;
    VYR3D_Joint_s joints[VYR3D_SKELETON_JOINT_COUNT];
    int32_t state;
    uint32_t frameId;
    uint32_t timestamp;
};

SOpenParams g_openParams;
std::map<std::string, std::string> g_preOpenParams;

SkeletonResult g_ring[kRingSize];
std::atomic<int> g_indexReady{0};
int g_nextSlot = 0;
std::atomic<uint32_t> g_lastFrameId{0};
std::atomic<uint32_t> g_lastUpdateTime{0};
std::atomic<bool> g_didUpdate{false};

void ResetSlot(SkeletonResult& slot)
{
    std::memset(&slot, 0, sizeof slot);
    slot.metadataCapacity = kSlotMetadataBytes;
    slot.warnings.count = VYR3D_MAX_ENGINE_WARNINGS;
    for (int j = 0; j < VYR3D_SKELETON_JOINT_COUNT; ++j) {
        slot.joints[j] = VYR3D_Joint_s{-9999, -9999, -9999, -1, -1, VYR3D_SKELETON_JOINT_COUNT, 0};
    }
}

const bool g_ringReady = [] {
    for (SkeletonResult& slot : g_ring) {
        ResetSlot(slot);
    }
    return true;
}();

void UnpackRecord(SkeletonResult& slot)
{
    int32_t version = 0;
    int32_t elements = 0;
    const int32_t r = VYR3D_SDK_METADATA_GetMetadataHeader(slot.metadata, &version, &elements);
    if (r != 0) {
        std::cout << "ERROR while attempting to execute "
                  << "VYR3D_SDK_METADATA_GetMetadataHeader(( void* )metaData, &version, &numElements )"
                  << ", result was " << r << std::endl;
    }
    for (int32_t j = 0; j < elements; ++j) {
        int32_t id = 0;
        int32_t words = 0;
        if (VYR3D_SDK_METADATA_GetElementHeader(slot.metadata, j, &id, &words) != 0) {
            continue;
        }
        if (id == VYR3D_MD_SKELETON) {
            int32_t skeletonId = 0, proximity = 0, jointCount = 0;
            VYR3D_SDK_METADATA_GetSkeletonMetaData(slot.metadata, j, &skeletonId, &proximity, &jointCount, slot.joints,
                                                   VYR3D_SKELETON_JOINT_COUNT);
        } else if (id == VYR3D_MD_STATE) {
            VYR3D_SDK_METADATA_GetState(slot.metadata, j, &slot.state);
        }
    }
}

VYR3D_ERROR_e OnFrameProcessed(uint8_t* metadata, int32_t, int32_t, uint8_t*, SEngineWarnings*, void*)
{
    int i = 0;
    while (i < kRingSize && g_ring[i].metadata != metadata) {
        ++i;
    }
    if (i == kRingSize) {
        VYR_LOG_AS(s_loggerEx, LogLevel::Fatal, "OnFrameProcessed",
                   "Cannot find correct SkeletonResult because indexReady is " << i);
        return VYR3D_ERROR_GENERAL;
    }
    UnpackRecord(g_ring[i]);
    g_lastFrameId.store(g_ring[i].frameId, std::memory_order_relaxed);
    g_indexReady.store(i, std::memory_order_release);
    g_lastUpdateTime.store(g_ring[i].timestamp, std::memory_order_relaxed);
    g_didUpdate.store(true, std::memory_order_release);
    return VYR3D_SUCCESS;
}

const SkeletonResult& NewestSlot(uint32_t* frameId)
{
    g_didUpdate.load(std::memory_order_acquire);
    const SkeletonResult& slot = g_ring[g_indexReady.load(std::memory_order_acquire)];
    if (frameId != nullptr) {
        *frameId = slot.frameId;
    }
    return slot;
}

int32_t JointField(int32_t joint, uint32_t* frameId, int32_t VYR3D_Joint_s::*field)
{
    if (joint < 0 || joint >= VYR3D_SKELETON_JOINT_COUNT) {
        return -1;
    }
    return NewestSlot(frameId).joints[joint].*field;
}

// No exception leaves an export: one inside is answered with the general error.
template <typename Body>
VYR3D_ERROR_e Guarded(Body&& body) noexcept
{
    return os::GuardedExport(VYR3D_ERROR_GENERAL, std::forward<Body>(body));
}

} // namespace

// Test access to the polling family's ring: puts it back as the library loads it.
VYR3D_SKELETON_API void SkeletonInterfaceResetRing()
{
    for (SkeletonResult& slot : g_ring) {
        ResetSlot(slot);
    }
    g_indexReady = 0;
    g_nextSlot = 0;
    g_lastFrameId = 0;
    g_lastUpdateTime = 0;
    g_didUpdate = false;
}

// Test access: whether `metadata` is the polling family's result callback.
VYR3D_SKELETON_API VYR3D_ERROR_e SkeletonInterfaceOnFrameProcessed(uint8_t* metadata)
{
    return OnFrameProcessed(metadata, 0, 0, nullptr, nullptr, nullptr);
}

extern "C" {

VYR3D_ERROR_e VYR3D_SDK_ENGINE_Open(uint32_t accessValue, SImageInfo* imageInfo, VYR3D_ENGINE_RESULT_CALLBACK callback,
                                    void* context)
{
    return Guarded([&]() -> VYR3D_ERROR_e {
        CSkeletonStateMachine* machine = CSkeletonStateMachine::CreateInstance();
        if (machine == nullptr) {
            INTERFACE_LOG(LogLevel::Error, "VYR3D_SDK_ENGINE_Open", kNotOpen);
            return VYR3D_ERROR_GENERAL;
        }
        const EReturnCode rc = machine->Init(accessValue, callback, context, imageInfo);
        if (rc != RC_OK) {
            INTERFACE_LOG(LogLevel::Error, "VYR3D_SDK_ENGINE_Open",
                          "Failed calling CSkeletonStateMachine::Init. Return code was " << static_cast<int32_t>(rc));
            return VYR3D_ERROR_GENERAL;
        }
        g_openParams.accessValue = accessValue;
        g_openParams.imageInfo = *imageInfo;
        g_openParams.callback = callback;
        g_openParams.context = context;
        return VYR3D_SUCCESS;
    });
}

VYR3D_ERROR_e VYR3D_SDK_ENGINE_ProcessFrame(SImageHeader* image, uint8_t* metadata, int32_t* metadataSize,
                                            uint8_t* outputImage, SEngineWarnings* warnings)
{
    return Guarded([&]() -> VYR3D_ERROR_e {
        CSkeletonStateMachine* machine = CSkeletonStateMachine::GetInstance();
        if (machine == nullptr) {
            INTERFACE_LOG(LogLevel::Error, "VYR3D_SDK_ENGINE_ProcessFrame", kNotOpen);
            return VYR3D_ERROR_GENERAL;
        }
        // A frame the engine fails on is in its logs only.
        machine->ProcessFrame(image, metadata, metadataSize, outputImage, warnings);
        return VYR3D_SUCCESS;
    });
}

VYR3D_ERROR_e VYR3D_SDK_ENGINE_Close(void)
{
    return Guarded([&]() -> VYR3D_ERROR_e {
        if (CSkeletonStateMachine::GetInstance() == nullptr) {
            INTERFACE_LOG(LogLevel::Error, "VYR3D_SDK_ENGINE_Close", kNotOpen);
            return VYR3D_ERROR_GENERAL;
        }
        CSkeletonStateMachine::DestroyInstance();
        return VYR3D_SUCCESS;
    });
}

VYR3D_ERROR_e VYR3D_SDK_ENGINE_Reset(void)
{
    return Guarded([&]() -> VYR3D_ERROR_e {
        VYR3D_ERROR_e result = VYR3D_SDK_ENGINE_Close();
        if (result != VYR3D_SUCCESS) {
            INTERFACE_LOG(LogLevel::Error, "VYR3D_SDK_ENGINE_Reset",
                          "Error closing skeleton engine while trying to reset it");
            return result;
        }
        SOpenParams saved = g_openParams;
        result = VYR3D_SDK_ENGINE_Open(saved.accessValue, &saved.imageInfo, saved.callback, saved.context);
        if (result != VYR3D_SUCCESS) {
            INTERFACE_LOG(LogLevel::Error, "VYR3D_SDK_ENGINE_Reset",
                          "Error opening skeleton engine while trying to reset it");
            return result;
        }
        return VYR3D_SUCCESS;
    });
}

VYR3D_ERROR_e VYR3D_SDK_ENGINE_GetImplVersion(char* buffer, int32_t length)
{
    return Guarded([&]() -> VYR3D_ERROR_e {
        if (buffer == nullptr || length <= 0) {
            return VYR3D_ERROR_GENERAL;
        }
        return CVersionUtils::GetVersion(buffer, static_cast<size_t>(length)) == 0 ? VYR3D_SUCCESS
                                                                                   : VYR3D_ERROR_GENERAL;
    });
}

VYR3D_ERROR_e VYR3D_SDK_ENGINE_SetPreOpenParam(const char** names, const char** values, int32_t count)
{
    return Guarded([&]() -> VYR3D_ERROR_e {
        for (int32_t i = 0; i < count; ++i) {
            if (names[i] == nullptr || values[i] == nullptr) {
                INTERFACE_LOG(LogLevel::Error, "VYR3D_SDK_ENGINE_SetPreOpenParam", "Parameter " << i << " is NULL");
                continue;
            }
            if (std::strlen(values[i]) >= kPreOpenValueLimit) {
                INTERFACE_LOG(
                    LogLevel::Error, "VYR3D_SDK_ENGINE_SetPreOpenParam",
                    "Value of " << names[i] << " is " << kPreOpenValueLimit << " bytes or longer; not stored");
                continue;
            }
            g_preOpenParams[names[i]] = values[i];
        }
        return VYR3D_SUCCESS;
    });
}

VYR3D_ERROR_e VYR3D_SDK_ENGINE_GetPreOpenParam(const char* name, char* value)
{
    return Guarded([&]() -> VYR3D_ERROR_e {
        if (name == nullptr || value == nullptr) {
            return VYR3D_ERROR_GENERAL;
        }
        const std::string& stored = g_preOpenParams[name];
        std::memcpy(value, stored.c_str(), stored.size() + 1);
        return VYR3D_SUCCESS;
    });
}

VYR3D_ERROR_e VYR3D_SDK_ENGINE_SetHeadPosition(const VYR3D_IMAGE_PIXEL_s* pixel, int32_t value)
{
    return Guarded([&]() -> VYR3D_ERROR_e {
        CSkeletonStateMachine* machine = CSkeletonStateMachine::GetInstance();
        if (machine == nullptr) {
            INTERFACE_LOG(LogLevel::Error, "VYR3D_SDK_ENGINE_SetHeadPosition", kNotOpen);
            return VYR3D_ERROR_GENERAL;
        }
        machine->SetHeadPosition(pixel, value);
        return VYR3D_SUCCESS;
    });
}

VYR3D_ERROR_e VYR3D_SDK_ENGINE_Init(uint32_t accessValue)
{
    return Guarded([&]() -> VYR3D_ERROR_e {
        SImageInfo info;
        info.width = 640;
        info.height = 480;
        info.stride = 1920;
        info.bitsPerPixel = 24;
        info.format = 0;
        return VYR3D_SDK_ENGINE_Open(accessValue, &info, &OnFrameProcessed, nullptr);
    });
}

VYR3D_ERROR_e VYR3D_SDK_ENGINE_Process(SImageHeader* image)
{
    return Guarded([&]() -> VYR3D_ERROR_e {
        if (image == nullptr) {
            INTERFACE_LOG(LogLevel::Error, "VYR3D_SDK_ENGINE_Process", "image header is NULL");
            return VYR3D_ERROR_GENERAL;
        }
        const int s = g_nextSlot;
        SkeletonResult& slot = g_ring[s];
        slot.frameId = image->m_frameId;
        slot.timestamp = static_cast<uint32_t>(image->m_timeStamp);
        slot.metadataCapacity = kSlotMetadataBytes;
        slot.warnings.count = VYR3D_MAX_ENGINE_WARNINGS;
        g_nextSlot = (s + 1) % kRingSize;
        return VYR3D_SDK_ENGINE_ProcessFrame(image, slot.metadata, &slot.metadataCapacity, slot.silhouette,
                                             &slot.warnings);
    });
}

void VYR3D_SDK_ENGINE_SignalNewMetaData(uint8_t* metaData, int32_t size)
{
    os::GuardedExport([&] {
        if (metaData == nullptr || size < 0 || size > kSlotMetadataBytes) {
            INTERFACE_LOG(LogLevel::Error, "VYR3D_SDK_ENGINE_SignalNewMetaData",
                          "Record size " << size << " is outside 0.." << kSlotMetadataBytes << "; ignored");
            return;
        }
        const int s = g_nextSlot;
        SkeletonResult& slot = g_ring[s];
        std::memcpy(slot.metadata, metaData, static_cast<size_t>(size));
        const uint32_t frameId = g_lastFrameId.load(std::memory_order_relaxed);
        slot.frameId = frameId;
        g_lastFrameId.store(frameId + 1, std::memory_order_relaxed);
        g_indexReady.store(s, std::memory_order_release);
        g_lastUpdateTime.store(0, std::memory_order_relaxed);
        g_nextSlot = (s + 1) % kRingSize;
        UnpackRecord(slot);
        g_didUpdate.store(true, std::memory_order_release);
    });
}

int32_t VYR3D_SDK_ENGINE_ClientState(uint32_t* frameId)
{
    const SkeletonResult& slot = NewestSlot(frameId);
    g_didUpdate.store(false, std::memory_order_release);
    return slot.state;
}

bool VYR3D_SDK_ENGINE_DidUpdate(void) { return g_didUpdate.load(std::memory_order_acquire); }

uint32_t VYR3D_SDK_ENGINE_LastUpdateTickCount(void)
{
    g_didUpdate.load(std::memory_order_acquire);
    return g_lastUpdateTime.load(std::memory_order_relaxed);
}

uint32_t VYR3D_SDK_ENGINE_LastFrameId(void)
{
    g_didUpdate.load(std::memory_order_acquire);
    return g_lastFrameId.load(std::memory_order_relaxed);
}

int32_t VYR3D_SDK_ENGINE_JointX(int32_t joint, uint32_t* frameId) { return JointField(joint, frameId, &VYR3D_Joint_s::x); }
int32_t VYR3D_SDK_ENGINE_JointY(int32_t joint, uint32_t* frameId) { return JointField(joint, frameId, &VYR3D_Joint_s::y); }
int32_t VYR3D_SDK_ENGINE_JointZ(int32_t joint, uint32_t* frameId) { return JointField(joint, frameId, &VYR3D_Joint_s::z); }
int32_t VYR3D_SDK_ENGINE_JointW(int32_t joint, uint32_t* frameId) { return JointField(joint, frameId, &VYR3D_Joint_s::w); }
int32_t VYR3D_SDK_ENGINE_JointH(int32_t joint, uint32_t* frameId) { return JointField(joint, frameId, &VYR3D_Joint_s::h); }
int32_t VYR3D_SDK_ENGINE_JointConfidence(int32_t joint, uint32_t* frameId)
{
    return JointField(joint, frameId, &VYR3D_Joint_s::trackingState);
}

int32_t VYR3D_SDK_ENGINE_Warning(int32_t index, uint32_t* frameId)
{
    if (index < 0 || index >= VYR3D_MAX_ENGINE_WARNINGS) {
        return -1;
    }
    return NewestSlot(frameId).warnings.warnings[index];
}

int32_t VYR3D_SDK_ENGINE_WarningsCount(uint32_t* frameId) { return NewestSlot(frameId).warnings.count; }

VYR3D_ERROR_e VYR3D_SDK_ENGINE_ConvertYUV420ToRGB(uint8_t* source, uint8_t* destination, int32_t width, int32_t height)
{
    return Guarded([&]() -> VYR3D_ERROR_e {
        ConvertYUV420ToRGB(destination, source, width, height);
        return VYR3D_SUCCESS;
    });
}

} // extern "C"

#undef INTERFACE_LOG
