#include "CMetadataHandler.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "Vyr3dLogger/LogMacros.h"
#include "Vyr3dLogger/LoggerLauncher.h"
#include "Vyr3dMetadata/VYR3D_SDK_Metadata.h"
#include "vornex/CVornexManager.h"

ILoggerPointer CMetadataHandler::s_logger = LoggerLauncher::GetInstance().CreateLogger("Kavora.CMetadataHandler");

namespace {
// A raw image frame together with its own pixels.
struct RawImageCopy {
    _SRawImageFrame record{};
    std::unique_ptr<uint8_t[]> pixels;
};

// The single-precision value nearest 1/3840.
constexpr float kFixedPointScale = 1.0f / 3840.0f;
constexpr int32_t kMaxEngineWarnings = 256;
constexpr int32_t kNoValidState = 4;

int32_t FlagOf(VYR3D_WARNING_e warning) {
    switch (warning) {
    case 24: return 0x01;
    case 23: return 0x02;
    case 20: return 0x10;
    case 21: return 0x20;
    default: return 0;
    }
}
int32_t OwnEntryOf(VYR3D_WARNING_e warning) {
    switch (warning) {
    case 10: return KV_WARNING_10;
    case 12: return KV_WARNING_12;
    case 32: return KV_WARNING_32;
    default: return 0;
    }
}
}  // namespace

CVornexManager& CVornexManagerSingleton::Instance() {
    static CVornexManager manager;   // created once, also when two threads come first together
    return manager;
}

void CMetadataHandler::SetFrameReceivers(IFrameHandler<_SRawImageFrame>* rawImage,
                                         IFrameHandler<_SSkeletonFrame>* skeleton,
                                         IFrameHandler<_SWarningsFrame>* warnings,
                                         IFrameHandler<_SGesturesFrame>* gestures) {
    m_rawImageReceiver = rawImage;
    m_skeletonReceiver = skeleton;
    m_warningsReceiver = warnings;
    m_gesturesReceiver = gestures;
}

VYR3D_ERROR_e CMetadataHandler::OnMetadataReceived(void* metadata, int32_t metadataSize, void* image,
                                                   SImageInfo* imageInfo, void* userData) {
    if (userData == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "userData" << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    return static_cast<CMetadataHandler*>(userData)->HandleMetadata(
        static_cast<const uint8_t*>(metadata), metadataSize, static_cast<uint8_t*>(image), imageInfo);
}

VYR3D_ERROR_e CMetadataHandler::HandleMetadata(const uint8_t* metadata, int32_t, uint8_t* image,
                                               const SImageInfo* imageInfo) {
    const uint32_t started = m_mediator->GetStartedStreams();
    uint32_t frameId = 0;
    uint32_t timestamp = 0;
    VYR3D_ERROR_e result = GetCommonHeaderInfo(metadata, &frameId, &timestamp);
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_logger, "Failed getting common metadata header info");
        return result;
    }
    int32_t kind = 0;
    int32_t words = 0;
    const int32_t header = VYR3D_SDK_METADATA_GetElementHeader(metadata, 0, &kind, &words);
    if (header != VYR3D_MD_OK) {
        VYR_ERROR(s_logger, "Failed VYR3D_SDK_METADATA_GetElementHeader on element 0");
        return static_cast<VYR3D_ERROR_e>(header);
    }
    if (kind == VYR3D_MD_PREVIEW) {
        if (!(started & KV_STREAM_RAW_IMAGE)) return VYR3D_SUCCESS;
        if (imageInfo == nullptr) {
            VYR_ERROR(s_logger, "pointer " << "imageInfo" << " is null");
            return VYR3D_ERROR_NULL_ARGUMENT;
        }
        result = ProcessRawImage(image, imageInfo, frameId, timestamp);
        if (result != VYR3D_SUCCESS) {
            VYR_ERROR(s_logger, "Failed CMetadataHandler ProcessRawImage" << ". Error is: " << static_cast<int>(result));
            return result;
        }
        return VYR3D_SUCCESS;
    }

    VYR3D_Joint_s joints[VYR3D_SKELETON_JOINT_COUNT];
    for (VYR3D_Joint_s& j : joints) j = VYR3D_Joint_s{-9999, -9999, -9999, -1, -1, JointCount, 0};
    float proximity = -1.0f;
    _ESkeletonTrackingState trackingState = KV_SKELETON_NO_BODY;
    VYR3D_ERROR_e skeletonResult = VYR3D_SUCCESS;
    if (started & (KV_STREAM_SKELETON | KV_STREAM_GESTURES)) {
        if (metadata == nullptr) {
            VYR_ERROR(s_logger, "pointer " << "metadata" << " is null");
            return VYR3D_ERROR_NULL_ARGUMENT;
        }
        skeletonResult = ProcessSkeleton(metadata, frameId, timestamp, joints, &proximity, &trackingState);
        if (skeletonResult != VYR3D_SUCCESS) {
            VYR_ERROR(s_logger, "Failed CMetadataHandler ProcessSkeleton" << ". Error is: "
                                                                          << static_cast<int>(skeletonResult));
        }
    }
    if (started & KV_STREAM_WARNINGS) {
        const VYR3D_ERROR_e warnings = ProcessWarnings(frameId, timestamp);
        if (skeletonResult != VYR3D_SUCCESS) {
            VYR_ERROR(s_logger, "Failed processing RawImage or Skeleton");
            return skeletonResult;
        }
        if (warnings != VYR3D_SUCCESS) {
            VYR_ERROR(s_logger, "Failed CMetadataHandler ProcessWarnings");
            return warnings;
        }
    }
    if (!(started & KV_STREAM_GESTURES)) return skeletonResult;
    result = ProcessGestures(frameId, timestamp, joints, proximity, trackingState);
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_logger, "Failed CMetadataHandler ProcessGestures");
        return result;
    }
    return skeletonResult;
}

VYR3D_ERROR_e CMetadataHandler::GetCommonHeaderInfo(const uint8_t* metadata, uint32_t* frameId, uint32_t* timestamp) {
    *frameId = 0;
    *timestamp = 0;
    int32_t result = VYR3D_SDK_METADATA_GetMetadataSerialNum(metadata, frameId);
    if (result != VYR3D_MD_OK) {
        VYR_ERROR(s_logger, "Failed VYR3D_SDK_METADATA_GetMetadataSerialNum");
        return static_cast<VYR3D_ERROR_e>(result);
    }
    VYR3D_MD_TIMESTAMP time = 0;
    result = VYR3D_SDK_METADATA_GetMetadataTimeStamp(metadata, &time);
    if (result != VYR3D_MD_OK) {
        VYR_ERROR(s_logger, "Failed VYR3D_SDK_METADATA_GetMetadataTimeStamp");
        return static_cast<VYR3D_ERROR_e>(result);
    }
    *timestamp = static_cast<uint32_t>(time);
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CMetadataHandler::ProcessRawImage(uint8_t* image, const SImageInfo* imageInfo, uint32_t frameId,
                                                uint32_t timestamp) {
    RawImageFramePtr frame = NewRawImageFrame();
    if (image == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "image" << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    // The service reuses its buffer for later captures while a caller may still hold this
    // frame locked: the frame keeps a copy of the pixels for as long as it lives.
    const size_t bytes = static_cast<size_t>(std::abs(imageInfo->stride)) * imageInfo->height;
    auto copy = std::make_shared<RawImageCopy>();
    copy->pixels.reset(new (std::nothrow) uint8_t[bytes]);
    if (copy->pixels == nullptr) {
        VYR_ERROR(s_logger, "Cannot allocate " << bytes << " bytes for raw image no. " << frameId);
        return VYR3D_ERROR_GENERAL;
    }
    std::memcpy(copy->pixels.get(), image, bytes);
    copy->record = *frame;
    frame = RawImageFramePtr(copy, &copy->record);
    frame->data = copy->pixels.get();
    frame->imageDescriptor.width = imageInfo->width;
    frame->imageDescriptor.height = imageInfo->height;
    frame->imageDescriptor.stride = static_cast<uint32_t>(imageInfo->stride);
    frame->imageDescriptor.bitsPerPixel = imageInfo->bitsPerPixel;
    frame->imageDescriptor.format = imageInfo->format;
    frame->streamType = static_cast<int32_t>(KV_STREAM_RAW_IMAGE);
    frame->frameId = frameId;
    frame->timestamp = timestamp;
    if (m_rawImageReceiver->HandleFrame(frame) != KV_OK) {
        VYR_ERROR(s_logger, "Failed HandleFrame call for raw image no. " << frameId);
        return VYR3D_ERROR_GENERAL;
    }
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CMetadataHandler::ProcessSkeleton(const uint8_t* metadata, uint32_t frameId, uint32_t timestamp,
                                                VYR3D_Joint_s* joints, float* proximity,
                                                _ESkeletonTrackingState* trackingState) {
    int32_t version = 0;
    int32_t elementCount = -1;
    int32_t skeletonId = -1;
    int32_t rawProximity = -1;
    int32_t jointCount = -1;
    int32_t engineState = kNoValidState;
    bool skeletonSeen = false;
    bool stateSeen = false;
    const int32_t header = VYR3D_SDK_METADATA_GetMetadataHeader(metadata, &version, &elementCount);
    if (header != VYR3D_MD_OK) {
        VYR_ERROR(s_logger, "Failed VYR3D_SDK_METADATA_GetMetadataHeader");
        return static_cast<VYR3D_ERROR_e>(header);
    }
    // The scan stops at the element count rather than relying on the reader refusing past it.
    for (int32_t index = 0; index < elementCount; ++index) {
        int32_t kind = 0;
        int32_t words = 0;
        const int32_t result = VYR3D_SDK_METADATA_GetElementHeader(metadata, index, &kind, &words);
        if (result != VYR3D_MD_OK) {
            VYR_ERROR(s_logger, "Failed VYR3D_SDK_METADATA_GetElementHeader on element " << index);
            return static_cast<VYR3D_ERROR_e>(result);
        }
        if (kind == VYR3D_MD_SKELETON) {
            VYR3D_SDK_METADATA_GetSkeletonMetaData(metadata, index, &skeletonId, &rawProximity, &jointCount, joints,
                                                   VYR3D_SKELETON_JOINT_COUNT);
            skeletonSeen = true;
        } else if (kind == VYR3D_MD_STATE) {
            VYR3D_SDK_METADATA_GetState(metadata, index, &engineState);
            stateSeen = true;
        }
    }
    if (!skeletonSeen || !stateSeen) {
        VYR_ERROR(s_logger, "record " << frameId << " lacks a " << (skeletonSeen ? "state" : "skeleton")
                                      << " element");
        return VYR3D_ERROR_GENERAL;
    }
    if (jointCount < 0) return VYR3D_ERROR_GENERAL;

    SkeletonFramePtr frame = NewSkeletonFrame();
    frame->skeletons = new _SSkeleton[1]{};
    frame->count = 1;
    _SSkeleton& skeleton = frame->skeletons[0];
    // The reader copied at most 20 joints; the rest keep the prepared values.
    for (int32_t i = 0; i < VYR3D_SKELETON_JOINT_COUNT; ++i) {
        const VYR3D_Joint_s& in = joints[i];
        skeleton.joints[i] = _SJoint{static_cast<float>(in.x) * kFixedPointScale, static_cast<float>(in.y) * kFixedPointScale,
                                     static_cast<float>(in.z) * kFixedPointScale, static_cast<float>(in.w) * kFixedPointScale,
                                     static_cast<float>(in.h) * kFixedPointScale, in.type, in.trackingState};
    }
    skeleton.skeletonId = skeletonId;
    skeleton.proximity = static_cast<float>(rawProximity) * kFixedPointScale;
    *proximity = skeleton.proximity;
    skeleton.trackingState = From(engineState, joints[Head].trackingState);
    *trackingState = static_cast<_ESkeletonTrackingState>(skeleton.trackingState);
    frame->streamType = static_cast<int32_t>(KV_STREAM_SKELETON);
    frame->frameId = frameId;
    frame->timestamp = timestamp;
    if (!(m_mediator->GetStartedStreams() & KV_STREAM_SKELETON)) return VYR3D_SUCCESS;
    if (m_skeletonReceiver->HandleFrame(frame) != KV_OK) {
        VYR_ERROR(s_logger, "Failed HandleFrame call for skeleton frame no. " << frameId);
        return VYR3D_ERROR_GENERAL;
    }
    return VYR3D_SUCCESS;
}

_ESkeletonTrackingState CMetadataHandler::From(int32_t engineState, int32_t headTrackingState) {
    switch (engineState) {
    case 0:
    case 1: return KV_SKELETON_NO_BODY;
    case 2: return KV_SKELETON_CALIBRATING;
    case 3: return headTrackingState == JointTracked ? KV_SKELETON_TRACKED : KV_SKELETON_NOT_TRACKED;
    default:
        VYR_FATAL(s_logger, "Got invalid VYR3D_JointTrackingState_e jointTrackingState");
        return KV_SKELETON_NOT_TRACKED;
    }
}

VYR3D_ERROR_e CMetadataHandler::ProcessWarnings(uint32_t frameId, uint32_t timestamp) {
    WarningsFramePtr frame = NewWarningsFrame();
    VYR3D_WARNING_e engineWarnings[kMaxEngineWarnings];
    int32_t count = kMaxEngineWarnings;
    if (m_mediator->GetLatestWarnings(engineWarnings, &count) != KV_OK) {
        VYR_ERROR(s_logger, "Failed GetLatestWarnings");
        return VYR3D_ERROR_GENERAL;
    }
    if (count < 0) {
        VYR_ERROR(s_logger, "Invalid number of warnings: " << count);
        return static_cast<VYR3D_ERROR_e>(20);
    }
    if (count > kMaxEngineWarnings) count = kMaxEngineWarnings;
    frame->warnings = new int32_t[static_cast<size_t>(count)];
    const VYR3D_ERROR_e result = ConvertWarnings(engineWarnings, count, &frame->count, frame->warnings);
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_logger, "Failed CMetadataHandler ConvertWarnings");
        return result;
    }
    frame->streamType = static_cast<int32_t>(KV_STREAM_WARNINGS);
    frame->frameId = frameId;
    frame->timestamp = timestamp;
    if (m_warningsReceiver->HandleFrame(frame) != KV_OK) {
        VYR_ERROR(s_logger, "Failed HandleFrame call for warnings frame no. " << frameId);
        return VYR3D_ERROR_GENERAL;
    }
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CMetadataHandler::ConvertWarnings(const VYR3D_WARNING_e* engineWarnings, int32_t count,
                                                int32_t* convertedCount, int32_t* kvWarnings) {
    if (kvWarnings == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "kvWarnings" << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    int32_t written = 0;
    int32_t flags = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t own = OwnEntryOf(engineWarnings[i]);
        if (own != 0) kvWarnings[written++] = own;
        flags |= FlagOf(engineWarnings[i]);
    }
    if ((flags & 0x00FFFFFF) != 0) kvWarnings[written++] = flags;
    *convertedCount = written;
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CMetadataHandler::ProcessGestures(uint32_t frameId, uint32_t timestamp, const VYR3D_Joint_s* joints,
                                                float proximity, _ESkeletonTrackingState trackingState) {
    if (joints == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "joints" << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    std::vector<_SBaseGesture*> gestures;
    if (trackingState == KV_SKELETON_TRACKED) {
        const VORNEX_RESULT result =
            CVornexManagerSingleton::Instance().Detect(frameId, timestamp, joints, proximity, gestures);
        if (result != VORNEX_OK) {
            VYR_WARNING(s_logger, "error " << result
                                           << " when calling CVornexManagerSingleton::Instance().Detect(). Setting an "
                                              "empty gestures frame...");
        }
    }
    GesturesFramePtr frame = NewGesturesFrame(gestures);
    frame->streamType = static_cast<int32_t>(KV_STREAM_GESTURES);
    frame->frameId = frameId;
    frame->timestamp = timestamp;
    if (m_gesturesReceiver->HandleFrame(frame) != KV_OK) {
        VYR_ERROR(s_logger, "Failed HandleFrame call for gesture frame no. " << frameId);
        return VYR3D_ERROR_GENERAL;
    }
    return VYR3D_SUCCESS;
}

_EKvStatus CMetadataHandler::LoadVornex(const char* gesturesFileName) {
    if (CVornexManagerSingleton::Instance().Init(gesturesFileName) != VORNEX_OK) {
        VYR_ERROR(s_logger, "Error loading gesture recognition engine with file "
                                << (gesturesFileName != nullptr ? gesturesFileName : "(null)"));
        return KV_FAILED;
    }
    return KV_OK;
}

_EKvStatus CMetadataHandler::Shutdown() {
    if (CVornexManagerSingleton::Instance().Close() != VORNEX_OK) {
        VYR_ERROR(s_logger, "Error closing gesture recognition engine");
        return KV_FAILED;
    }
    return KV_OK;
}
