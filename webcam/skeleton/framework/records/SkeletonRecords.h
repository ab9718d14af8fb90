/*
 * Carries data through the last stages of a frame: building the 2D and 3D skeletons, collecting
 * warnings, encoding and handing results to the caller. Other records here serve calibration, the
 * head filters, the sleeve step and the check of the starting pose. Model objects and images are
 * held by shared pointers, so copies of a record see each other's changes to them. The caller's
 * output buffers are plain pointers that no record frees, and they must outlive the record's use.
 */
#pragma once
// Records of the skeleton builders, the warning manager, the encoder and the manager updater,
// and the small records of the skeleton states' own processors.
#include <cstdint>
#include <memory>

#include "framework/SkeletonExport.h"
#include "framework/model/CHead.h"
#include "framework/model/CLimb.h"
#include "framework/model/CLimbMetadata.h"
#include "framework/model/CMFCandidate.h"
#include "framework/model/CSkeleton.h"
#include "framework/model/CSkeleton3D.h"
#include "framework/model/CWarnings.h"
#include "framework/model/HeadCandidate.h"
#include "webcam/EngineRecords.h"
#include "framework/model/SkeletonTypes.h"
#include "framework/records/LimbRecords.h"
#include "framework/records/RecordImages.h"
#include "infra/CBasicElement.h"

// Takes the path finder's arms and palms together with the head. The limb arrays are null until
// filled, so read entry 0 of a side only when that side's count is 1.
class VYR3D_SKELETON_API CS2DBInput : public CBasicElement {
public:
    std::shared_ptr<CHead> m_head;
    bool m_isCalibrationFrame = false;
    bool m_isLearning = false;
    // As many entries per side as the side's count says (at most one).
    std::shared_ptr<CLimb> m_leftLimb[1];
    std::shared_ptr<CLimbMetadata> m_leftMetadata[1];
    std::shared_ptr<CLimb> m_rightLimb[1];
    std::shared_ptr<CLimbMetadata> m_rightMetadata[1];
    // Starts at 0, meaning no arm, whereas the path finder's output starts at -1 for "not run".
    int32_t m_leftCount = 0;
    int32_t m_rightCount = 0;
    std::shared_ptr<CMFCandidate> m_palmCandidates[kNumPalmCandidates];
    int32_t m_palmCount = 0;
    bool m_palmValue = false;
    // Starts at -1 like the path finder's output, while the detectors' inputs start at 1.
    int32_t m_distanceState = -1;
    ImagePtr m_grayVGA;
};

// The constructor creates the skeleton and the silhouette, so both can be written at once. Keeping
// results of two frames needs two constructed records, since a copy shares both objects.
class VYR3D_SKELETON_API CS2DBOutput : public CBasicElement {
public:
    CS2DBOutput();
    std::shared_ptr<CSkeleton> m_skeleton;
    ImagePtr m_silhouetteVGA;   // 640 x 480, 8 bits
};

class VYR3D_SKELETON_API CS3DBInput : public CBasicElement {
public:
    // Shared, not copied: changes to the 2D skeleton after the fill are visible here.
    std::shared_ptr<CSkeleton> m_skeleton;
};

class VYR3D_SKELETON_API CS3DBOutput : public CBasicElement {
public:
    CS3DBOutput();
    std::shared_ptr<CSkeleton3D> m_skeleton3D;
    // A negative value means no estimate, so test for it before treating this as a distance.
    float m_proximity = -1.0f;   // unknown
};

// Collects what the checks need from several stages: images, the head, and the face and search
// counts. Counts start at 0 and flags at false, so an unfilled record reports no face.
class VYR3D_SKELETON_API CWarningManagerInput : public CBasicElement {
public:
    ImagePtr m_yQVGA;
    ImagePtr m_fgdMapB;
    std::shared_ptr<CHead> m_head;
    ImagePtr m_image;   // the caller's image of the frame
    bool m_isCalibrationFrame = false;
    bool m_isLearning = false;
    int32_t m_facesNum = 0;
    int32_t m_searchBlocksNum = 0;
    bool m_faceDetected = false;
    bool m_colorTransformed = false;
};

class VYR3D_SKELETON_API CWarningManagerOutput : public CBasicElement {
public:
    CWarningManagerOutput();
    // Created by the constructor and shared by copies; a new frame needs a fresh set, or its codes
    // add to the old ones.
    std::shared_ptr<CWarnings> m_warnings;
};

// Filled without touching the record's own frame id and time stamp.
class VYR3D_SKELETON_API CSkeletonEncoderInput : public CBasicElement {
public:
    uint8_t* m_metadata = nullptr;   // the caller's buffer, not owned
    // Travels with the pointer above, since the raw buffer carries no length of its own.
    int32_t m_metadataSize = 0;
    int32_t m_skeletonCount = 0;
    uint8_t* m_silhouetteImage = nullptr;   // not owned
    // Code that reads the stamp through a CBasicElement reference gets the base's value, not this
    // one.
    uint32_t m_timestamp = 0;   // handed over with the metadata buffer (hides the base's stamp)
    ESkeletonStateType m_state = WAIT;
    float m_proximity = -1.0f;
    bool m_isCalibrationFrame = false;
};

// Holds only numbers, so a copy is fully independent. The encoded bytes themselves are not kept
// here.
class VYR3D_SKELETON_API CSkeletonEncoderOutput : public CBasicElement {
public:
    int32_t m_metadataSize = 0;   // bytes written
    int32_t m_skeletonCount = 0;
};

// Unlike the other records here, it takes its stamps at construction. It keeps the caller's output
// buffers so that results can be written to them.
class VYR3D_SKELETON_API CManagerUpdaterInput : public CBasicElement {
public:
    CManagerUpdaterInput(uint32_t frameId = kUnstamped, uint32_t timestamp = kUnstamped);

    // The getters are const but return writable pointers: a const record still lets its user
    // change the caller's buffers. Each may return null.
    uint8_t* GetMetadata() const { return m_metadata; }
    int32_t GetMetadataSize() const { return m_metadataSize; }
    int32_t GetSkeletonCount() const { return m_skeletonCount; }
    uint8_t* GetSilhouetteImage() const { return m_silhouetteImage; }
    SEngineWarnings* GetWarnings() const { return m_warnings; }

    uint8_t* m_metadata = nullptr;   // the caller's buffers, not owned
    int32_t m_metadataSize = 0;
    int32_t m_skeletonCount = 0;
    uint8_t* m_silhouetteImage = nullptr;
    // Holds at most 256 codes. Its count is the capacity on entry, so it has to be read before it
    // is overwritten with the number of codes.
    SEngineWarnings* m_warnings = nullptr;
};

class VYR3D_SKELETON_API CSkeletonStatesDemuxInput : public CBasicElement {
public:
    // Defaults to WAIT, so a record that was never filled selects the waiting state.
    ESkeletonStateType m_state = WAIT;
};

class VYR3D_SKELETON_API CHeadFilterInput : public CBasicElement {
public:
    std::shared_ptr<CHead> m_head;
    ImagePtr m_fgdMapB;
};

class VYR3D_SKELETON_API CSteadyStateHeadFilterInput : public CBasicElement {
public:
    std::shared_ptr<CHead> m_head;
};

// Combines the skeleton with skin, shirt and foreground maps; all four pointers are null until
// filled.
class VYR3D_SKELETON_API CSleeveInput : public CBasicElement {
public:
    std::shared_ptr<CSkeleton> m_skeleton;
    ImagePtr m_skinConfidenceMap;
    ImagePtr m_shirtMap;
    ImagePtr m_fgdMapB;
};

// Takes one limb per side directly, without the arrays and counts used by the path finder, so a
// missing arm can only show as a null pointer or an invalid limb.
class VYR3D_SKELETON_API CInitPoseCheckerInput : public CBasicElement {
public:
    std::shared_ptr<CHead> m_head;
    std::shared_ptr<CLimb> m_leftLimb;
    std::shared_ptr<CLimb> m_rightLimb;
    int32_t m_distanceState = -1;
};

class VYR3D_SKELETON_API CCalibrationSkeletonStateInput : public CBasicElement {
public:
    int32_t m_searchWindowIndex = 0;
    int32_t m_searchWindowCount = 0;
    HeadCandidate m_headCandidates[kMaxHeadCandidates];
    // Runs parallel to the candidates: flag i belongs to candidate i. All flags start false, so a
    // listed candidate is not valid until marked.
    bool m_headCandidateValid[kMaxHeadCandidates] = {};
    int32_t m_headCandidatesNum = 0;
    EHeadState m_headState = HEAD_STATE_NONE;
};

class VYR3D_SKELETON_API CCalibrationSkeletonStateOutput : public CBasicElement {
public:
    // Null until a head is assigned, as the record has no constructor to create one.
    std::shared_ptr<CHead> m_head;   // the head calibration found
};

class VYR3D_SKELETON_API CHeadCandidatesFinderInput : public CBasicElement {
public:
    std::shared_ptr<CHead> m_head;
    int32_t m_lastSearchBlock = 0;
    ImagePtr m_grayVGA;
};

// Keeps two counts because listing and confirming are separate: with four heads listed and two
// confirmed, the counts are 4 and 2, and the flags are per entry.
class VYR3D_SKELETON_API CHeadCandidatesFinderOutput : public CBasicElement {
public:
    HeadCandidate m_headCandidates[kMaxHeadCandidates];
    bool m_headCandidateFlags[kMaxHeadCandidates] = {};
    int32_t m_numberOfHeadCandidates = 0;   // confirmed
    // The bound for walking the list, at most kMaxHeadCandidates; the confirmed count is not an
    // index limit.
    int32_t m_headCandidatesNum = 0;        // listed
};
