/*
 * Holds the data of one camera frame while the stages work on it, from the original image to the
 * skeletons, the warnings and the encoded metadata. The caller sets the image, state and output
 * buffers; the stages then exchange results through the Fill and Update operations, or read the
 * public fields directly. Initial values matter, because a stage that did not run leaves them in
 * place for those that follow. The 2D skeleton has its own lock because two frames' work can
 * overlap on it; the other fields have none and rely on the stages running in order.
 */
#pragma once
// The blackboard of one camera frame. Every stage copies what it needs into its input record
// (a Fill operation) and its results back (an Update operation). Images and model objects are
// shared, never copied.
#include <cstdint>
#include <memory>
#include <mutex>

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
#include "framework/records/SegmentationRecords.h"
#include "framework/records/SkeletonRecords.h"
#include "infra/CBasicElement.h"
#include "osutils/CPoint.h"
#include "osutils/CRect.h"

// Members held by shared pointer live at least as long as the frame, whereas raw pointers are
// borrowed and must be kept valid by whoever set them.
class VYR3D_SKELETON_API CFrameData {
public:
    CFrameData(uint32_t frameId, uint32_t timestamp);
    // Copying is ruled out by the mutex, and a copy would also borrow the same output buffers.
    // Frames are passed around by shared pointer instead.
    CFrameData(const CFrameData&) = delete;
    CFrameData& operator=(const CFrameData&) = delete;
    virtual ~CFrameData();

    uint32_t GetFrameId() const { return m_frameId; }
    uint32_t GetTimestamp() const { return m_timestamp; }

    void SetOrigRGBImage(ImagePtr image) { m_origRGBImage = std::move(image); }
    void SetCurrentState(ESkeletonStateType state) { m_currentState = state; }
    // No method sets the flag back to false, so it holds for the rest of this frame and turns
    // IsLearning off.
    void SetCalibrating() { m_calibrating = true; }
    void SetHeadState(EHeadState state) { m_headState = state; }
    EHeadState GetHeadState() const { return m_headState; }

    // Tells only that a head object is present and checks nothing about its contents.
    bool IsHeadValid() const { return static_cast<bool>(m_head); }
    std::shared_ptr<CHead> GetHead() const { return m_head; }
    // Gives the bare array without a range check; entries from GetHeadCandidatesNum() on are not
    // current candidates.
    HeadCandidate* GetHeadCandidates() { return m_headCandidates; }
    // Null unless 0 <= index < GetHeadCandidatesNum().
    HeadCandidate* GetHeadCandidate(int32_t index);
    int32_t GetHeadCandidatesNum() const { return m_headCandidatesNum; }
    int32_t GetNumberOfHeadCandidates() const { return m_numberOfHeadCandidates; }

    // The next frame's first stage reads this frame's 2D skeleton while the worker may still be
    // building it.
    std::shared_ptr<CSkeleton> GetSkeleton() const
    {
        // The lock covers the copying of the pointer, not the skeleton behind it. The returned
        // pointer keeps that object alive even if the frame is reset or given a new skeleton right
        // after.
        std::lock_guard<std::mutex> lock(m_skeletonLock);
        return m_skeleton;
    }
    // Read without a lock, so it must not overlap UpdateFromS3DBOutput or ResetSkeletons on
    // another thread.
    std::shared_ptr<CSkeleton3D> GetSkeleton3D() const { return m_skeleton3D; }
    void ResetSkeletons();
    ImagePtr GetSilVGAImage() const { return m_silVGAImage; }
    ImagePtr GetYQQVGAImage() const { return m_yQQVGA; }
    // Gives -1 until the limb path finder's output has been stored.
    int32_t GetCurrDistanceState() const { return m_currDistanceState; }

    void SetMetadataParams(uint8_t* metadata, int32_t size, uint32_t timestamp);
    // The address is borrowed and handed on to the encoder and the manager updater as it is.
    void SetSilhoueteImageAddress(uint8_t* address) { m_silhouetteImageAddress = address; }
    // The record's count must hold its capacity before FillManagerUpdaterData runs. Null is
    // allowed and means that no warnings are written.
    void SetEngineWarnings(SEngineWarnings* warnings) { m_engineWarnings = warnings; }

    // True in WAIT, BACKGROUND and CALIB unless this is the frame on which calibration succeeded.
    bool IsLearning() const;

    // ---- fill and update operations, one pair per stage
    void FillInputImagesPreparatorInput(CInputImagesPreparatorInput& input);
    void FillFlickerProcessorInput(CFlickerProcessorInput& input);
    void UpdateFromInputImagesPreparatorOutput(const CInputImagesPreparatorOutput& output);
    void UpdateFromFlickerProcessorOutput(const CFlickerProcessorOutput& output);
    void FillFgdExtInput(CForegroundExtractorInput& input);
    void UpdateFromFgdExtOutput(const CForegroundExtractorOutput& output);
    void FillSkinPreparatorInput(CSkinPreparatorInput& input);
    void UpdateFromSkinPreparatorOutput(const CSkinPreparatorOutput& output);
    void FillSkinInput(CSkinDetectorInput& input);
    void UpdateFromSkinOutput(const CSkinDetectorOutput& output);
    void FillShirtInput(CShirtDetectorInput& input);
    void UpdateFromShirtOutput(const CShirtDetectorOutput& output);
    void FillPHRInput(CPHRInput& input);
    void UpdateFromPHROutput(const CPHROutput& output);
    void FillSHRInput(CSHRInput& input);
    void UpdateFromSHROutput(const CSHROutput& output);
    void FillHeadTrackingInput(CHeadTrackingInput& input);
    void UpdateFromHeadTrackingOutput(const CHeadTrackingOutput& output);
    void FillSobelNMSInput(CSobelNMSInput& input);
    void UpdateFromSobelNMSOutput(const CSobelNMSOutput& output);
    void FillTubesInput(CTubesDetectorInput& input);
    void UpdateFromTubesOutput(const CTubesDetectorOutput& output);
    void FillShouldersInput(CShouldersDetectorInput& input);
    void UpdateFromShouldersOutput(const CShouldersDetectorOutput& output);
    void FillMapsCombinerInput(CMapsCombinerInput& input);
    void UpdateFromMapsCombinerOutput(const CMapsCombinerOutput& output);
    void FillPalmDetectorInput(CPalmDetectorInput& input);
    void UpdateFromPalmDetectorOutput(const CPalmDetectorOutput& output);
    void FillPalmTrackerInput(CPalmTrackerInput& input);
    void UpdateFromPalmTrackerOutput(const CPalmTrackerOutput& output);
    void FillLPFInput(CLimbPathFinderInput& input);
    // Limbs and metadata of a side only when its count is positive.
    void UpdateFromLPFOutput(const CLimbPathFinderOutput& output);
    void FillS2DBInput(CS2DBInput& input);
    void UpdateFromS2DBOutput(const CS2DBOutput& output);
    void FillS3DBInput(CS3DBInput& input);
    void UpdateFromS3DBOutput(const CS3DBOutput& output);
    void FillWarningManagerInput(CWarningManagerInput& input);
    void UpdateFromWarningManagerOutput(const CWarningManagerOutput& output);
    void FillSkeletonEncoderData(CSkeletonEncoderInput& input);
    void UpdateFromSkeletonEncoderOutput(const CSkeletonEncoderOutput& output);
    // Also writes the frame's warnings into the caller's warnings record.
    void FillManagerUpdaterData(std::shared_ptr<CManagerUpdaterInput> input);
    void FillSkeletonStatesDemuxInput(std::shared_ptr<CSkeletonStatesDemuxInput> input);
    // Writes a single flag through the reference instead of filling a record.
    void FillBgStateUpdaterInput(bool& backgroundReady);
    void FillCalibrationSkeletonStateInput(std::shared_ptr<CCalibrationSkeletonStateInput> input);
    // Takes the output's head only when the frame has none.
    void UpdateFromCalibrationSkeletonStateOutput(std::shared_ptr<CCalibrationSkeletonStateOutput> output);
    void FillHeadFilterInput(std::shared_ptr<CHeadFilterInput> input);
    void FillHeadCandidatesFinderInput(std::shared_ptr<CHeadCandidatesFinderInput> input);
    void UpdateFromHeadCandidatesFinderOutput(std::shared_ptr<CHeadCandidatesFinderOutput> output);
    void FillSleeveInput(std::shared_ptr<CSleeveInput> input);
    void FillInitPoseCheckerInput(std::shared_ptr<CInitPoseCheckerInput> input);
    void FillSteadyStateHeadFilterInput(std::shared_ptr<CSteadyStateHeadFilterInput> input);

protected:
    // Stamps a record with this frame's id and timestamp, so that a stage's input can be matched
    // to its frame.
    void SetFrameAndTime(CBasicElement& record) const;
    void SetFrameAndTime(const std::shared_ptr<CBasicElement>& record) const;

public:
    // Fields are public: the engine's stages and states read them directly where no accessor exists.
    uint32_t m_frameId;
    uint32_t m_timestamp;
    ImagePtr m_origRGBImage;
    ImagePtr m_rgbVGA;
    ImagePtr m_grayVGA;
    ImagePtr m_origGrayVGA;
    ImagePtr m_rgbQVGA;
    ImagePtr m_yQVGA;
    ImagePtr m_cbQVGA;
    ImagePtr m_crQVGA;
    ImagePtr m_yQQVGA;
    // Set by the foreground extractor and then replaced by the PHR stage.
    ImagePtr m_fgdMapA;
    ImagePtr m_fgdMapB;
    ImagePtr m_fgdMapC;
    ImagePtr m_fgdMapQQVGA;
    // Passed from stage to stage and rewritten on the way, so a reader gets the version of the
    // last stage that ran.
    ImagePtr m_skinConfidenceMap;
    ImagePtr m_skinMap;
    ImagePtr m_dilatedSkinMap;
    ImagePtr m_shirtMap;
    ImagePtr m_shirtOrSkinMap;
    // Indexed by position: UpdateFromSobelNMSOutput and FillTubesInput must agree on what each
    // slot holds.
    ImagePtr m_edgeMaps[kNumEdgeMaps];
    ImagePtr m_tubeMaps[kNumTubeMaps];
    ImagePtr m_combinedMaps[kNumCombinedMaps];
    ImagePtr m_palmMap;
    ImagePtr m_silVGAImage;
    // Marks the one frame on which calibration succeeded, not the whole calibration phase.
    bool m_calibrating = false;
    bool m_flickerStabilization = false;
    bool m_colorTransformed = false;
    int32_t* m_foregroundIndexes = nullptr;   // the extractor's list, not owned
    int32_t m_foregroundIndexesNum = 0;
    bool m_backgroundReady = false;
    HeadCandidate m_headCandidates[kMaxHeadCandidates];
    // Runs parallel to m_headCandidates: the flag at an index belongs to the candidate at the same
    // index.
    bool m_headCandidateFlags[kMaxHeadCandidates] = {};
    // The count that limits GetHeadCandidate; the count below it is only stored and returned.
    int32_t m_headCandidatesNum = 0;
    int32_t m_numberOfHeadCandidates = 0;
    std::shared_ptr<CHead> m_head;
    bool m_faceDetected = false;
    int32_t m_searchBlocksNum = 0;
    int32_t m_lastSearchBlock = 0;
    EHeadState m_headState = HEAD_STATE_NONE;
    // Keeps this start value until the shirt stage reports an angle, and the shoulders and maps
    // combiner stages receive it unchanged if that stage has not run.
    float m_shirtAngle = -9999.0f;
    CRect m_headRect;
    // Five integers per face, of which the first m_facesNum rows are meaningful.
    int32_t m_faces[kMaxFaces][5] = {};
    int32_t m_facesNum = 0;
    int32_t m_partitionValues[kNumPartitionValues] = {};
    CPoint m_leftShoulder;
    CPoint m_rightShoulder;
    std::shared_ptr<CLimb> m_leftLimb;
    std::shared_ptr<CLimbMetadata> m_leftMetadata;
    std::shared_ptr<CLimb> m_rightLimb;
    std::shared_ptr<CLimbMetadata> m_rightMetadata;
    // Starts at -1, which differs from a reported 0 but is treated the same by the tests for a
    // positive count.
    int32_t m_leftCount = -1;
    int32_t m_rightCount = -1;
    int32_t m_currDistanceState = -1;
    mutable std::mutex m_skeletonLock;   // guards m_skeleton
    std::shared_ptr<CSkeleton> m_skeleton;
    std::shared_ptr<CSkeleton3D> m_skeleton3D;
    // The encoder is given -1 when the 3D stage has not run on this frame.
    float m_skeletonProximity = -1.0f;
    uint8_t m_palmValue = 0;
    // Written by the palm tracker and again by the limb path finder, while the count below comes
    // from the tracker alone.
    std::shared_ptr<CMFCandidate> m_palmCandidates[kNumPalmCandidates];
    int32_t m_palmCount = 0;
    bool m_palmFlag = false;
    std::shared_ptr<CWarnings> m_warnings;
    uint8_t* m_metadata = nullptr;   // the caller's buffers, not owned
    // Holds the buffer size given by the caller until the encoder's output replaces it.
    int32_t m_metadataSize = 0;
    int32_t m_skeletonCount = 0;
    uint8_t* m_silhouetteImageAddress = nullptr;
    uint32_t m_metadataTimestamp = 0;
    // A new frame starts in WAIT, so IsLearning is true until another state is set or calibration
    // succeeds.
    ESkeletonStateType m_currentState = WAIT;
    SEngineWarnings* m_engineWarnings = nullptr;
};
