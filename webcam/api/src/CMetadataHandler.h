/*
 * Declares the step between the tracking service's callback and the four stream receivers: a
 * record comes in as raw bytes, and finished frames leave as shared pointers through the
 * IFrameHandler interfaces. The handler holds the mediator and the receivers as plain pointers
 * that it does not own, so they have to outlive it. They start out null and are filled in by the
 * two setters.
 */
#pragma once
// Turns the service's metadata records into frame records of the four streams.
#include <cstdint>

#include "CFrame.h"
#include "IFrameHandler.h"
#include "IOldApiMediator.h"
#include "Vyr3dLogger/ILoggerPointer.h"
#include "webcam/SkeletonLayout.h"

class CVornexManager;

// The process-wide gesture recogniser, created safely on first use.
struct CVornexManagerSingleton {
    static CVornexManager& Instance();
};

// Copying duplicates the pointers only, so a copy reports to the same mediator and receivers as
// its source.
class CMetadataHandler {
public:
    CMetadataHandler() = default;
    CMetadataHandler(const CMetadataHandler&) = default;
    CMetadataHandler& operator=(const CMetadataHandler&) = default;
    virtual ~CMetadataHandler() = default;

    void SetOldApiMediator(IOldApiMediator* mediator) { m_mediator = mediator; }
    void SetFrameReceivers(IFrameHandler<_SRawImageFrame>* rawImage, IFrameHandler<_SSkeletonFrame>* skeleton,
                           IFrameHandler<_SWarningsFrame>* warnings, IFrameHandler<_SGesturesFrame>* gestures);

    // Being static, it has no object of its own; userData is the one parameter through which an
    // instance can be handed in.
    static VYR3D_ERROR_e OnMetadataReceived(void* metadata, int32_t metadataSize, void* image, SImageInfo* imageInfo,
                                            void* userData);
    VYR3D_ERROR_e HandleMetadata(const uint8_t* metadata, int32_t metadataSize, uint8_t* image,
                                 const SImageInfo* imageInfo);
    _EKvStatus LoadVornex(const char* gesturesFileName);
    _EKvStatus Shutdown();

    static VYR3D_ERROR_e ConvertWarnings(const VYR3D_WARNING_e* engineWarnings, int32_t count, int32_t* convertedCount,
                                         int32_t* kvWarnings);
    static _ESkeletonTrackingState From(int32_t engineState, int32_t headTrackingState);

protected:
    VYR3D_ERROR_e GetCommonHeaderInfo(const uint8_t* metadata, uint32_t* frameId, uint32_t* timestamp);
    VYR3D_ERROR_e ProcessRawImage(uint8_t* image, const SImageInfo* imageInfo, uint32_t frameId, uint32_t timestamp);
    // The joints, proximity and tracking state behind the last three pointers are the same kinds
    // of value that ProcessGestures takes as input.
    VYR3D_ERROR_e ProcessSkeleton(const uint8_t* metadata, uint32_t frameId, uint32_t timestamp,
                                  VYR3D_Joint_s* joints, float* proximity, _ESkeletonTrackingState* trackingState);
    VYR3D_ERROR_e ProcessWarnings(uint32_t frameId, uint32_t timestamp);
    VYR3D_ERROR_e ProcessGestures(uint32_t frameId, uint32_t timestamp, const VYR3D_Joint_s* joints, float proximity,
                                  _ESkeletonTrackingState trackingState);

private:
    IOldApiMediator* m_mediator = nullptr;
    // IFrameHandler has a protected destructor, so the receivers cannot be deleted through these
    // pointers.
    IFrameHandler<_SRawImageFrame>* m_rawImageReceiver = nullptr;
    IFrameHandler<_SSkeletonFrame>* m_skeletonReceiver = nullptr;
    IFrameHandler<_SWarningsFrame>* m_warningsReceiver = nullptr;
    IFrameHandler<_SGesturesFrame>* m_gesturesReceiver = nullptr;

    static ILoggerPointer s_logger;
};
