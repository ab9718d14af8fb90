/*
 * Declares a per-frame stage that first gathers one frame's results into a DataToEncode and then
 * packs that snapshot into memory the caller owns. The gathering helpers take the struct by
 * mutable reference, while EncodeSkeletonData takes it const together with the destination
 * pointers, so collecting and writing stay separate steps. The members hold the destination
 * pointers, timestamp and state that belong to the stage itself.
 */
#pragma once
// Writes each frame's metadata record (skeletons, head rotation, engine state) into the
// caller's buffer and copies the silhouette into the caller's image buffer.
#include <cstdint>
#include <memory>
#include <string>

#include "CSkeletonMetadataEncoder.h"
#include "Vyr3dLogger/ILoggerPointer.h"
#include "framework/CCyclicProcessor.h"
#include "framework/SkeletonExport.h"
#include "framework/model/CSkeleton.h"
#include "framework/model/CSkeleton3D.h"
#include "framework/records/SkeletonRecords.h"
#include "osutils/CPerformanceLogger.h"

class VYR3D_SKELETON_API CSkeletonEncoder : public CCyclicProcessor<CSkeletonEncoderInput, CSkeletonEncoderOutput> {
public:
    static constexpr int32_t kJointsPerSkeleton = 20;
    static constexpr int32_t kMaxSkeletons = 5;
    static constexpr int32_t kLoneSkeletonId = 255;
    static constexpr int32_t kMaxSilhouetteBytes = 640 * 480;

    struct DataToEncode {
        // One flat array for all skeletons: 5 skeletons of 20 joints give 100 entries, so an index
        // must stay below 100.
        VYR3D_Joint_s joints[kMaxSkeletons * kJointsPerSkeleton];
        int32_t numJoints = kJointsPerSkeleton;
        int32_t firstJoint = 0;
        int32_t numSkeletons = 0;
        // A borrowed pointer: the struct declares no destructor to release it, so the pixels must
        // outlive this snapshot.
        const uint8_t* silhouette = nullptr;
        int32_t silhouetteWidth = 0;
        int32_t silhouetteHeight = 0;
        float heading = 0.0f;
        float attitude = 0.0f;
        float bank = 0.0f;
        int32_t proximity = -1;

        DataToEncode();
    };

    explicit CSkeletonEncoder(std::string description = "CSkeletonEncoder");
    CSkeletonEncoder(const CSkeletonEncoder&) = default;
    // The default copy shares the performance logger and metadata encoder through their shared
    // pointers and repeats the raw buffer pointers, so a copy is not independent of its source.
    CSkeletonEncoder& operator=(const CSkeletonEncoder&) = default;
    ~CSkeletonEncoder() override;

    EReturnCode GetInput() override;
    EReturnCode UpdateWithOutput() override;

    const CSkeletonEncoderOutput& Output() { return Outputs(); }

    static const char* JointTypeToString(int32_t type);
    // One joint from a 2D point in 640 x 480 pixels and a 3D point, both scaled by 3840.
    static VYR3D_Joint_s ConvertPoint(float x2d, float y2d, const CPoint3D& p3d, int32_t type, int32_t state);

protected:
    EReturnCode DoProcess() override;

private:
    void RetrieveSkeletonDataToEncode(CFrameData& frame, DataToEncode& data);
    void GetSilhouetteData(CFrameData& frame, DataToEncode& data);
    void GetHeadRotationData(CFrameData& frame, DataToEncode& data);
    void GetSkeletonJoints(CFrameData& frame, DataToEncode& data);
    void ConvertSkeletonsToJoints(const CSkeleton* skeleton2d, const CSkeleton3D* skeleton3d, VYR3D_Joint_s* joints);
    void EncodeSkeletonData(const DataToEncode& data, uint8_t* metadata, int32_t& metadataSize, uint32_t timestamp,
                            uint8_t* silhouetteDestination, int32_t& skeletonCount, uint32_t frameId);
    void PrintSkeletonData(const DataToEncode& data, uint32_t frameId, int32_t skeletonIndex);

    uint8_t* m_metadata = nullptr;
    // Signed and passed to EncodeSkeletonData by reference, so the same variable can carry the
    // capacity in and a size out.
    int32_t m_metadataSize = 0;   // the caller's capacity on entry
    uint32_t m_timestamp = 0xFFFFFFFFu;
    int32_t m_skeletonCount = 0;
    uint8_t* m_silhouetteDestination = nullptr;
    ESkeletonStateType m_state = WAIT;
    std::shared_ptr<CPerformanceLogger> m_performanceLogger;
    std::shared_ptr<CSkeletonMetadataEncoder> m_metadataEncoder;

    static ILoggerPointer s_logger;
};
