#include "CFrame.h"

#include "Vyr3dLogger/LogMacros.h"
#include "Vyr3dLogger/LoggerLauncher.h"
#include "vornex/VornexApi.h"

ILoggerPointer CFrame::s_logger = LoggerLauncher::GetInstance().CreateLogger("Kavora.CFrame");

namespace {
constexpr int32_t kNoStream = static_cast<int32_t>(KV_STREAM_NONE);

template <typename T>
void SetNewHead(T& record) {
    record.streamType = kNoStream;
    record.frameId = 0xFFFFFFFFu;
    record.timestamp = 0xFFFFFFFFu;
}
}  // namespace

void SSkeletonFrameDeleter::operator()(_SSkeletonFrame* frame) const {
    if (frame == nullptr) return;
    delete[] frame->skeletons;
    delete frame;
}

void SWarningsFrameDeleter::operator()(_SWarningsFrame* frame) const {
    if (frame == nullptr) return;
    delete[] frame->warnings;
    delete frame;
}

void SGesturesFrameDeleter::operator()(_SGesturesFrame* frame) const {
    if (frame == nullptr) return;
    VORNEX_ReleaseGestures(frame->gestures, frame->count);
    delete[] frame->gestures;
    delete frame;
}

RawImageFramePtr NewRawImageFrame() {
    auto* record = new _SRawImageFrame{};
    SetNewHead(*record);
    record->imageDescriptor = _SImageDescriptor{640, 480, 1920, 24, 0, 0, 921600};
    record->data = nullptr;
    return RawImageFramePtr(record);
}

SkeletonFramePtr NewSkeletonFrame() {
    auto* record = new _SSkeletonFrame{};
    SetNewHead(*record);
    return SkeletonFramePtr(record, SSkeletonFrameDeleter{});
}

WarningsFramePtr NewWarningsFrame() {
    auto* record = new _SWarningsFrame{};
    SetNewHead(*record);
    return WarningsFramePtr(record, SWarningsFrameDeleter{});
}

GesturesFramePtr NewGesturesFrame(const std::vector<_SBaseGesture*>& gestures) {
    auto names = std::make_shared<std::vector<std::string>>();
    names->reserve(gestures.size());
    for (const _SBaseGesture* g : gestures) names->emplace_back(g != nullptr && g->name != nullptr ? g->name : "");
    auto* record = new _SGesturesFrame{};
    SetNewHead(*record);
    GesturesFramePtr frame(record, SGesturesFrameDeleter{names});
    if (!gestures.empty()) {
        record->gestures = new _SBaseGesture*[gestures.size()];
        for (size_t i = 0; i < gestures.size(); ++i) {
            record->gestures[i] = gestures[i];
            if (gestures[i] != nullptr && gestures[i]->name != nullptr) gestures[i]->name = (*names)[i].c_str();
        }
        record->count = static_cast<int32_t>(gestures.size());
    }
    return frame;
}

void CFrame::SetRawImageFrame(RawImageFramePtr frame) {
    m_rawImage = std::move(frame);
    m_streamMask |= KV_STREAM_RAW_IMAGE;
}
void CFrame::SetSkeletonFrame(SkeletonFramePtr frame) {
    m_skeleton = std::move(frame);
    m_streamMask |= KV_STREAM_SKELETON;
}
void CFrame::SetWarningsFrame(WarningsFramePtr frame) {
    m_warnings = std::move(frame);
    m_streamMask |= KV_STREAM_WARNINGS;
}
void CFrame::SetGesturesFrame(GesturesFramePtr frame) {
    m_gestures = std::move(frame);
    m_streamMask |= KV_STREAM_GESTURES;
}

_EKvStatus CFrame::ToRawPointers(uint32_t* streamFlags, void** frameAddresses) const {
    if (frameAddresses == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "frameAddresses" << " is null");
        return KV_INVALID_ARGUMENT;
    }
    if (streamFlags != nullptr) *streamFlags = m_streamMask;
    size_t next = 0;
    if (m_streamMask & KV_STREAM_RAW_IMAGE) frameAddresses[next++] = m_rawImage.get();
    if (m_streamMask & KV_STREAM_SKELETON) frameAddresses[next++] = m_skeleton.get();
    if (m_streamMask & KV_STREAM_WARNINGS) frameAddresses[next++] = m_warnings.get();
    if (m_streamMask & KV_STREAM_GESTURES) frameAddresses[next++] = m_gestures.get();
    return KV_OK;
}

_EKvStatus CFrame::GetFrameId(uint32_t* frameId) const {
    *frameId = 0xFFFFFFFFu;
    auto answer = [&](const auto& part, const char* name) {
        if (!part) {
            VYR_LOG_AS(s_logger, LogLevel::Error, "CFrame::GetFrameId", "pointer " << name << " is null");
            return KV_INVALID_ARGUMENT;
        }
        *frameId = part->frameId;
        return KV_OK;
    };
    if (m_streamMask & KV_STREAM_RAW_IMAGE) return answer(m_rawImage, "GetRawImageFrame().get()");
    if (m_streamMask & KV_STREAM_SKELETON) return answer(m_skeleton, "GetSkeletonFrame().get()");
    if (m_streamMask & KV_STREAM_WARNINGS) return answer(m_warnings, "GetWarningsFrame().get()");
    if (m_streamMask & KV_STREAM_GESTURES) return answer(m_gestures, "GetGesturesFrame().get()");
    return KV_FAILED;
}

void CFrame::Reset() {
    m_rawImage.reset();
    m_skeleton.reset();
    m_warnings.reset();
    m_gestures.reset();
    m_streamMask = 0;
}
