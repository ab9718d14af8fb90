/*
 * Carries data between the stages that follow segmentation, from head tracking to finding the
 * arms. An input record holds references to images and model objects made elsewhere, so its
 * pointers are null until it is filled. Output records with a constructor create their own result
 * objects, which a stage can then write into. Array sizes are shared constants, so that the output
 * of one stage and the input of a later one have matching lengths. Since copying a record copies
 * pointers, a write to an image through one copy shows in the others.
 */
#pragma once
// Input and output records of head tracking, edge extraction, tubes, shoulders, maps
// combination, palm detection and tracking and the limb path finder. Copies share their
// images and model objects.
#include <cstdint>
#include <memory>

#include "framework/SkeletonExport.h"
#include "framework/model/CHead.h"
#include "framework/model/CLimb.h"
#include "framework/model/CLimbMetadata.h"
#include "framework/model/CMFCandidate.h"
#include "framework/model/CSkeleton.h"
#include "framework/model/HeadCandidate.h"
#include "framework/model/SkeletonTypes.h"
#include "framework/records/RecordImages.h"
#include "infra/CBasicElement.h"
#include "osutils/CPoint.h"

// Capacity of the candidate arrays; a separate count in each record says how many entries are in
// use.
constexpr int kMaxHeadCandidates = 5;
// Equals the number of edge map members in the edge output and tubes input, which are single named
// members rather than an array.
constexpr int kNumEdgeMaps = 8;
// Sizes both the tubes detector's output and the combiner's input, so the two arrays change
// together.
constexpr int kNumTubeMaps = 5;
// The shirt angle of a frame whose shirt was not found.
constexpr float kUnknownShirtAngle = -9999.0f;
// Shared by the combiner's output and the path finder's input, as is the number of partition
// values below.
constexpr int kNumCombinedMaps = 11;
constexpr int kNumPartitionValues = 3;
constexpr int kNumPalmCandidates = 2;   // left, then right

// The gray images are named for VGA, the others for QVGA and QQVGA, so coordinates must be scaled
// between them: x = 100 in QVGA is x = 200 in VGA.
class VYR3D_SKELETON_API CHeadTrackingInput : public CBasicElement {
public:
    bool m_colorTransformed = false;
    ImagePtr m_grayVGA;
    ImagePtr m_origGrayVGA;
    ImagePtr m_yQVGA;
    ImagePtr m_rgbQVGA;
    ImagePtr m_yQQVGA;
    HeadCandidate m_headCandidates[kMaxHeadCandidates];
    // Entries of the array from this index on keep their defaults, with a distance of -1, and are
    // not candidates.
    int32_t m_headCandidatesNum = 0;
};

// Has no constructor of its own, so the head is null until one is assigned. Check the pointer as
// well as the state.
class VYR3D_SKELETON_API CHeadTrackingOutput : public CBasicElement {
public:
    std::shared_ptr<CHead> m_head;
    bool m_faceDetected = false;
    int32_t m_searchBlocksNum = 0;
    int32_t m_lastSearchBlock = 0;
    // The default tells "tracker has not run" apart from "tracker ran and accepted no head", which
    // is 1.
    EHeadState m_headState = HEAD_STATE_NONE;
};

class VYR3D_SKELETON_API CSobelNMSInput : public CBasicElement {
public:
    int32_t m_distanceState = 1;
    ImagePtr m_yQVGA;
    ImagePtr m_crQVGA;
    ImagePtr m_fgdMapC;
};

// The eight thin edge maps: X, Y, F, B, each from the Y plane and then from the Cr plane.
class VYR3D_SKELETON_API CSobelNMSOutput : public CBasicElement {
public:
    // Creates all eight maps, so the pointers are valid before the first frame.
    CSobelNMSOutput();
    ImagePtr m_edgeX;
    ImagePtr m_edgeXCr;
    ImagePtr m_edgeY;
    ImagePtr m_edgeYCr;
    ImagePtr m_edgeF;
    ImagePtr m_edgeFCr;
    ImagePtr m_edgeB;
    ImagePtr m_edgeBCr;
};

// Names its maps as the edge output does, so each one can be handed over by sharing the pointer
// without copying pixels.
class VYR3D_SKELETON_API CTubesDetectorInput : public CBasicElement {
public:
    int32_t m_distanceState = 1;
    ImagePtr m_edgeX;
    ImagePtr m_edgeXCr;
    ImagePtr m_edgeY;
    ImagePtr m_edgeYCr;
    ImagePtr m_edgeF;
    ImagePtr m_edgeFCr;
    ImagePtr m_edgeB;
    ImagePtr m_edgeBCr;
};

class VYR3D_SKELETON_API CTubesDetectorOutput : public CBasicElement {
public:
    CTubesDetectorOutput();
    ImagePtr m_tubeMaps[kNumTubeMaps];
};

class VYR3D_SKELETON_API CShouldersDetectorInput : public CBasicElement {
public:
    std::shared_ptr<CHead> m_head;
    bool m_faceDetected = false;
    // The marker lies far outside any angle in degrees; compare with the constant before using the
    // value in geometry.
    float m_shirtAngle = kUnknownShirtAngle;
    ImagePtr m_shirtMap;
    ImagePtr m_yQVGA;
    bool m_isLearning = false;
};

// Shoulder points are stored by value, so unlike the images they are not shared between copies of
// the record.
class VYR3D_SKELETON_API CShouldersDetectorOutput : public CBasicElement {
public:
    CPoint m_leftShoulder;   // QVGA pixels
    CPoint m_rightShoulder;
};

// Gathers foreground, skin, shirt and tube maps with the head and shoulders. Nothing is created
// here, so each pointer must be filled before use.
class VYR3D_SKELETON_API CMapsCombinerInput : public CBasicElement {
public:
    ImagePtr m_fgdMapB;
    ImagePtr m_shirtOrSkinMap;
    ImagePtr m_skinConfidenceMap;
    ImagePtr m_fgdMapA;
    bool m_isLearning = false;
    CPoint m_leftShoulder;
    CPoint m_rightShoulder;
    ImagePtr m_shirtMap;
    ImagePtr m_dilatedSkinMap;
    std::shared_ptr<CHead> m_head;
    float m_shirtAngle = kUnknownShirtAngle;
    ImagePtr m_tubeMaps[kNumTubeMaps];
};

class VYR3D_SKELETON_API CMapsCombinerOutput : public CBasicElement {
public:
    CMapsCombinerOutput();
    ImagePtr m_combinedMaps[kNumCombinedMaps];
    // Stored by value and zeroed, so a copy of the record has its own three numbers while it still
    // shares the eleven maps.
    int32_t m_partitionValues[kNumPartitionValues] = {};
};

class VYR3D_SKELETON_API CPalmDetectorInput : public CBasicElement {
public:
    ImagePtr m_fgdMapB;
    ImagePtr m_skinConfidenceMap;
    ImagePtr m_grayVGA;
    // The skeleton brings a head of its own, separate from the head pointer below; the two need
    // not be the same object.
    std::shared_ptr<CSkeleton> m_skeleton;
    std::shared_ptr<CHead> m_head;
    bool m_isCalibrationFrame = false;
    int32_t m_distanceState = 1;
};

class VYR3D_SKELETON_API CPalmDetectorOutput : public CBasicElement {
public:
    CPalmDetectorOutput();
    ImagePtr m_palmMap;
};

class VYR3D_SKELETON_API CPalmTrackerInput : public CBasicElement {
public:
    ImagePtr m_rgbImage;
    ImagePtr m_fgdMap;
    ImagePtr m_grayImage;
};

// Both candidates exist from construction on, so a non-null entry does not mean that a palm was
// found; the flag and the count carry that.
class VYR3D_SKELETON_API CPalmTrackerOutput : public CBasicElement {
public:
    CPalmTrackerOutput();
    bool m_found = false;
    std::shared_ptr<CMFCandidate> m_palms[kNumPalmCandidates];
    int32_t m_numPalms = 0;
    bool m_wasActive = false;
};

// Brings together the combiner's maps and values, the shoulders, the palm map and the tracked
// palms. The partition values start at zero, the pointers at null.
class VYR3D_SKELETON_API CLimbPathFinderInput : public CBasicElement {
public:
    int32_t m_partitionValues[kNumPartitionValues] = {};
    CPoint m_leftShoulder;
    CPoint m_rightShoulder;
    bool m_isLearning = false;
    ImagePtr m_combinedMaps[kNumCombinedMaps];
    ImagePtr m_palmMap;
    ImagePtr m_yQVGA;
    std::shared_ptr<CHead> m_head;
    bool m_palmValue = false;
    std::shared_ptr<CMFCandidate> m_palmCandidates[kNumPalmCandidates];
    int32_t m_palmCount = 0;
    bool m_palmFlag = false;
};

// A side holds at most one arm: each arm member is an array of one entry, and the side's
// count says how many entries are valid (-1 before the path finder ran).
class VYR3D_SKELETON_API CLimbPathFinderOutput : public CBasicElement {
public:
    CLimbPathFinderOutput();
    std::shared_ptr<CLimb> m_leftLimb[1];
    std::shared_ptr<CLimbMetadata> m_leftMetadata[1];
    std::shared_ptr<CLimb> m_rightLimb[1];
    std::shared_ptr<CLimbMetadata> m_rightMetadata[1];
    // The limb objects exist even when the count is -1 or 0, so test the count, not the pointer.
    // With a count of 1 only entry 0 is valid.
    int32_t m_leftCount = -1;
    int32_t m_rightCount = -1;
    int32_t m_distanceState = -1;
    // Not created by the constructor: both entries are null until assigned, unlike the palms in
    // the palm tracker's output.
    std::shared_ptr<CMFCandidate> m_palmCandidates[kNumPalmCandidates];
};
