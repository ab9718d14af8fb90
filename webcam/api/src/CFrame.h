#pragma once
// Frame records in shared pointers with their deleters, and CFrame, the set of up to one
// record per stream that the library hands around.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "kavora/Kavora.h"

struct SSkeletonFrameDeleter {
    void operator()(_SSkeletonFrame* frame) const;
};
struct SWarningsFrameDeleter {
    void operator()(_SWarningsFrame* frame) const;
};
// Owns copies of the gesture names: the gesture library frees its own names with its
// detectors, and a reload of the gestures file must not leave a held frame's names dangling.
struct SGesturesFrameDeleter {
    std::shared_ptr<const std::vector<std::string>> names;
    void operator()(_SGesturesFrame* frame) const;
};

using RawImageFramePtr = std::shared_ptr<_SRawImageFrame>;
using SkeletonFramePtr = std::shared_ptr<_SSkeletonFrame>;
using WarningsFramePtr = std::shared_ptr<_SWarningsFrame>;
using GesturesFramePtr = std::shared_ptr<_SGesturesFrame>;

// Records with the values of a new record (no stream, ids 0xFFFFFFFF, the game's image).
RawImageFramePtr NewRawImageFrame();
SkeletonFramePtr NewSkeletonFrame();
WarningsFramePtr NewWarningsFrame();
// Takes the gesture records (the frame owns them from here on) and gives each its own name copy.
GesturesFramePtr NewGesturesFrame(const std::vector<_SBaseGesture*>& gestures);

class IFrame {
public:
    virtual ~IFrame() = default;
    virtual uint32_t GetBitmaskStream() const = 0;
    virtual RawImageFramePtr GetRawImageFrame() const = 0;
    virtual SkeletonFramePtr GetSkeletonFrame() const = 0;
    virtual WarningsFramePtr GetWarningsFrame() const = 0;
    virtual GesturesFramePtr GetGesturesFrame() const = 0;
    virtual void SetRawImageFrame(RawImageFramePtr frame) = 0;
    virtual void SetSkeletonFrame(SkeletonFramePtr frame) = 0;
    virtual void SetWarningsFrame(WarningsFramePtr frame) = 0;
    virtual void SetGesturesFrame(GesturesFramePtr frame) = 0;
    virtual _EKvStatus ToRawPointers(uint32_t* streamFlags, void** frameAddresses) const = 0;
    virtual _EKvStatus GetFrameId(uint32_t* frameId) const = 0;
};

class CFrame : public IFrame {
public:
    CFrame() = default;
    CFrame(const CFrame&) = default;
    CFrame& operator=(const CFrame&) = default;
    ~CFrame() override = default;

    uint32_t GetBitmaskStream() const override { return m_streamMask; }
    RawImageFramePtr GetRawImageFrame() const override { return m_rawImage; }
    SkeletonFramePtr GetSkeletonFrame() const override { return m_skeleton; }
    WarningsFramePtr GetWarningsFrame() const override { return m_warnings; }
    GesturesFramePtr GetGesturesFrame() const override { return m_gestures; }
    void SetRawImageFrame(RawImageFramePtr frame) override;
    void SetSkeletonFrame(SkeletonFramePtr frame) override;
    void SetWarningsFrame(WarningsFramePtr frame) override;
    void SetGesturesFrame(GesturesFramePtr frame) override;
    // Writes the mask, then one pointer per present part in bit order.
    _EKvStatus ToRawPointers(uint32_t* streamFlags, void** frameAddresses) const override;
    // The id of the lowest present part.
    _EKvStatus GetFrameId(uint32_t* frameId) const override;
    void Reset();

private:
    uint32_t m_streamMask = 0;
    RawImageFramePtr m_rawImage;
    SkeletonFramePtr m_skeleton;
    WarningsFramePtr m_warnings;
    GesturesFramePtr m_gestures;

    static ILoggerPointer s_logger;
};
