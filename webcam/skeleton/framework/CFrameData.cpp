/*
 * Moves data between one camera frame and the input and output records of the processing stages.
 * Fill operations hand the frame's current fields to a stage; Update operations store its results,
 * which later Fill operations pass on. The order of the stage calls therefore matters: a Fill that
 * runs before the matching Update hands over the default or an earlier value. Several fields, such
 * as m_skinConfidenceMap and m_palmCandidates, are replaced by more than one stage, so what they
 * hold depends on how far the frame has come. The lock covers m_skeleton alone.
 */
#include "framework/CFrameData.h"

#include <algorithm>

#include "Vyr3dLogger/Logger.h"

namespace {
// The attribute prevents an unused-variable warning, since nothing here logs through it.
[[maybe_unused]] ILoggerPointer s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CFrameData");
}

CFrameData::CFrameData(uint32_t frameId, uint32_t timestamp) : m_frameId(frameId), m_timestamp(timestamp) {}

// Gives up the frame's shares in images and model objects. The raw metadata, silhouette, warnings
// and index pointers are left alone because the frame does not own them.
CFrameData::~CFrameData() = default;

HeadCandidate* CFrameData::GetHeadCandidate(int32_t index)
{
    // Both upper limits are needed: the count is stored from a stage's output without clamping, so
    // the array size is tested as well. With a count of 2, indexes 0 and 1 give a pointer and
    // index 2 gives null.
    if (index < 0 || index >= m_headCandidatesNum || index >= kMaxHeadCandidates) {
        return nullptr;
    }
    return &m_headCandidates[index];
}

void CFrameData::ResetSkeletons()
{
    {
        // The inner scope ends the lock before the 3D skeleton is dropped, since the lock does not
        // cover that one. A reader that already took a pointer through GetSkeleton keeps its
        // skeleton alive after the reset.
        std::lock_guard<std::mutex> lock(m_skeletonLock);
        m_skeleton.reset();
    }
    m_skeleton3D.reset();
}

void CFrameData::SetMetadataParams(uint8_t* metadata, int32_t size, uint32_t timestamp)
{
    // Keeps the caller's pointer and copies no bytes, so the buffer must outlive the encoder and
    // manager updater records filled from it. The timestamp is held apart from m_timestamp, and it
    // is the one the encoder receives.
    m_metadata = metadata;
    m_metadataSize = size;
    m_metadataTimestamp = timestamp;
}

bool CFrameData::IsLearning() const
{
    // Relies on the order of the enum values: a new state placed below CALIB would count as
    // learning too. In CALIB the result is true until SetCalibrating is called, then false
    // although the state has not changed.
    return m_currentState <= CALIB && !m_calibrating;
}

void CFrameData::SetFrameAndTime(CBasicElement& record) const
{
    record.m_frameId = m_frameId;
    record.m_timestamp = m_timestamp;
}

void CFrameData::SetFrameAndTime(const std::shared_ptr<CBasicElement>& record) const
{
    // A null record is skipped silently. The Fill operations that take shared pointers dereference
    // them and use the reference overload, so they need a non-null record.
    if (record) {
        SetFrameAndTime(*record);
    }
}

// ---- image preparation and flicker

void CFrameData::FillInputImagesPreparatorInput(CInputImagesPreparatorInput& input)
{
    SetFrameAndTime(input);
    input.m_image = m_origRGBImage;
}

void CFrameData::FillFlickerProcessorInput(CFlickerProcessorInput& input)
{
    SetFrameAndTime(input);
    // The same source image that the images preparator gets, so neither of these two Fill
    // operations has to wait for the other stage's Update.
    input.m_image = m_origRGBImage;
}

void CFrameData::UpdateFromInputImagesPreparatorOutput(const CInputImagesPreparatorOutput& output)
{
    m_rgbVGA = output.m_rgbVGA;
    m_rgbQVGA = output.m_rgbQVGA;
    m_grayVGA = output.m_grayVGA;
    m_origGrayVGA = output.m_origGrayVGA;
    m_yQVGA = output.m_yQVGA;
    m_cbQVGA = output.m_cbQVGA;
    m_crQVGA = output.m_crQVGA;
    m_yQQVGA = output.m_yQQVGA;
    m_colorTransformed = output.m_colorTransformed;
}

void CFrameData::UpdateFromFlickerProcessorOutput(const CFlickerProcessorOutput& output)
{
    m_flickerStabilization = output.m_flickerStabilization;
}

// ---- segmentation

void CFrameData::FillFgdExtInput(CForegroundExtractorInput& input)
{
    SetFrameAndTime(input);
    input.m_rgb_QVGA = m_rgbQVGA;
    input.m_Y_VGA = m_grayVGA;
    input.m_Cr_QVGA = m_crQVGA;
    input.m_head = m_head;
    // The extractor's background phase is the general learning flag, so it is true in WAIT and
    // CALIB as well, not just in BACKGROUND.
    input.m_background_phase = IsLearning();
}

void CFrameData::UpdateFromFgdExtOutput(const CForegroundExtractorOutput& output)
{
    // Fixes what the letters stand for in the rest of the frame: A is the backlight map, B the
    // plain foreground and C the dilated one. Swapping two of them would still compile, because
    // the frame's fields share one type, and would feed later stages the wrong map.
    m_fgdMapA = output.m_backLightFgd_QVGA;
    m_fgdMapB = output.m_fgd_QVGA;
    m_fgdMapC = output.m_dilatedFgd_QVGA;
    m_fgdMapQQVGA = output.m_fgd_QQVGA;
    // The output's background_indexes fields are kept under the name m_foregroundIndexes. Just the
    // pointer is copied, so the extractor's array must stay valid and unchanged while the skin and
    // shirt stages read it.
    m_foregroundIndexes = output.m_background_indexes_QVGA;
    m_foregroundIndexesNum = output.m_background_indexes_QVGA_num;
    m_backgroundReady = output.m_background_ready;
}

void CFrameData::FillSkinPreparatorInput(CSkinPreparatorInput& input)
{
    SetFrameAndTime(input);
    input.m_yQVGA = m_yQVGA;
    input.m_cbQVGA = m_cbQVGA;
    input.m_crQVGA = m_crQVGA;
    input.m_fgdMapB = m_fgdMapB;
    input.m_foregroundIndexes = m_foregroundIndexes;
    input.m_foregroundIndexesNum = m_foregroundIndexesNum;
    // The two flags are not interchangeable. On the frame where calibration succeeds this one is
    // true and m_isLearning is false; on the learning frames before it, the values are the other
    // way round.
    input.m_isCalibrationFrame = m_calibrating;
    input.m_isLearning = IsLearning();
}

void CFrameData::UpdateFromSkinPreparatorOutput(const CSkinPreparatorOutput& output)
{
    // The Update operations of the skin, PHR and SHR stages set this map too, and whichever ran
    // last decides what the next Fill passes on.
    m_skinConfidenceMap = output.m_skinConfidenceMap;
}

void CFrameData::FillSkinInput(CSkinDetectorInput& input)
{
    SetFrameAndTime(input);
    input.m_yQVGA = m_yQVGA;
    input.m_cbQVGA = m_cbQVGA;
    input.m_crQVGA = m_crQVGA;
    input.m_head = m_head;
    input.m_isLearning = IsLearning();
    input.m_foregroundIndexes = m_foregroundIndexes;
    input.m_foregroundIndexesNum = m_foregroundIndexesNum;
}

void CFrameData::UpdateFromSkinOutput(const CSkinDetectorOutput& output)
{
    m_skinMap = output.m_skinMap;
    m_dilatedSkinMap = output.m_dilatedSkinMap;
    m_skinConfidenceMap = output.m_skinConfidenceMap;
}

void CFrameData::FillShirtInput(CShirtDetectorInput& input)
{
    SetFrameAndTime(input);
    input.m_yQVGA = m_yQVGA;
    input.m_cbQVGA = m_cbQVGA;
    input.m_crQVGA = m_crQVGA;
    input.m_fgdMapB = m_fgdMapB;
    input.m_foregroundIndexes = m_foregroundIndexes;
    input.m_foregroundIndexesNum = m_foregroundIndexesNum;
    input.m_fgdMapC = m_fgdMapC;
    input.m_skinMap = m_skinMap;
    input.m_dilatedSkinMap = m_dilatedSkinMap;
    input.m_head = m_head;
    // Set by UpdateFromPHROutput, so the shirt stage gets a default rectangle unless the PHR stage
    // has already run on this frame.
    input.m_headRect = m_headRect;
    input.m_isLearning = IsLearning();
}

void CFrameData::UpdateFromShirtOutput(const CShirtDetectorOutput& output)
{
    m_shirtAngle = output.m_shirtAngle;
    m_shirtMap = output.m_shirtMap;
    // The SHR stage takes this map as input and replaces it, so the maps combiner gets the SHR
    // version once that stage has run.
    m_shirtOrSkinMap = output.m_shirtOrSkinMap;
}

void CFrameData::FillPHRInput(CPHRInput& input)
{
    SetFrameAndTime(input);
    input.m_fgdMapA = m_fgdMapA;
    input.m_skinConfidenceMap = m_skinConfidenceMap;
    input.m_head = m_head;
}

void CFrameData::UpdateFromPHROutput(const CPHROutput& output)
{
    // This map and the skin confidence map are the ones FillPHRInput handed out. The frame keeps
    // no earlier version, so running the stage twice on one frame would feed it its own result.
    m_fgdMapA = output.m_fgdMapA;
    m_skinConfidenceMap = output.m_skinConfidenceMap;
    m_headRect = output.m_headRect;
}

void CFrameData::FillSHRInput(CSHRInput& input)
{
    SetFrameAndTime(input);
    input.m_yQVGA = m_yQVGA;
    input.m_fgdMapB = m_fgdMapB;
    input.m_skinMap = m_skinMap;
    input.m_head = m_head;
    input.m_shirtOrSkinMap = m_shirtOrSkinMap;
    input.m_skinConfidenceMap = m_skinConfidenceMap;
}

void CFrameData::UpdateFromSHROutput(const CSHROutput& output)
{
    m_shirtOrSkinMap = output.m_shirtOrSkinMap;
    m_skinConfidenceMap = output.m_skinConfidenceMap;
    m_facesNum = output.m_facesNum;
    // Copies the table flat and whole, kMaxFaces rows of five integers, whatever m_facesNum says.
    // Readers must use m_facesNum to know how many rows count.
    std::copy(&output.m_faces[0][0], &output.m_faces[0][0] + kMaxFaces * 5, &m_faces[0][0]);
}

// ---- head tracking, edges, limbs and palms

void CFrameData::FillHeadTrackingInput(CHeadTrackingInput& input)
{
    SetFrameAndTime(input);
    input.m_colorTransformed = m_colorTransformed;
    input.m_grayVGA = m_grayVGA;
    input.m_origGrayVGA = m_origGrayVGA;
    input.m_yQVGA = m_yQVGA;
    input.m_rgbQVGA = m_rgbQVGA;
    input.m_yQQVGA = m_yQQVGA;
    input.m_headCandidatesNum = m_headCandidatesNum;
    // Bounds the copy alone: a negative count copies nothing and one above kMaxHeadCandidates
    // copies the full array. The record still receives the count as the frame holds it.
    const int32_t count = std::clamp(m_headCandidatesNum, 0, kMaxHeadCandidates);
    std::copy(m_headCandidates, m_headCandidates + count, input.m_headCandidates);
}

void CFrameData::UpdateFromHeadTrackingOutput(const CHeadTrackingOutput& output)
{
    m_head = output.m_head;
    m_faceDetected = output.m_faceDetected;
    m_lastSearchBlock = output.m_lastSearchBlock;
    m_searchBlocksNum = output.m_searchBlocksNum;
    // Overwrites whatever SetHeadState stored before the tracking stage ran.
    m_headState = output.m_headState;
}

void CFrameData::FillSobelNMSInput(CSobelNMSInput& input)
{
    SetFrameAndTime(input);
    input.m_yQVGA = m_yQVGA;
    input.m_crQVGA = m_crQVGA;
    input.m_fgdMapC = m_fgdMapC;
}

void CFrameData::UpdateFromSobelNMSOutput(const CSobelNMSOutput& output)
{
    // The slot order is a contract with FillTubesInput: each even slot holds a plain map and the
    // odd slot after it the Cr partner, so slots 2 and 3 are m_edgeY and m_edgeYCr.
    m_edgeMaps[0] = output.m_edgeX;
    m_edgeMaps[1] = output.m_edgeXCr;
    m_edgeMaps[2] = output.m_edgeY;
    m_edgeMaps[3] = output.m_edgeYCr;
    m_edgeMaps[4] = output.m_edgeF;
    m_edgeMaps[5] = output.m_edgeFCr;
    m_edgeMaps[6] = output.m_edgeB;
    m_edgeMaps[7] = output.m_edgeBCr;
}

void CFrameData::FillTubesInput(CTubesDetectorInput& input)
{
    SetFrameAndTime(input);
    // Must mirror the order in UpdateFromSobelNMSOutput, as the slots carry no label that would
    // reveal a mix-up.
    input.m_edgeX = m_edgeMaps[0];
    input.m_edgeXCr = m_edgeMaps[1];
    input.m_edgeY = m_edgeMaps[2];
    input.m_edgeYCr = m_edgeMaps[3];
    input.m_edgeF = m_edgeMaps[4];
    input.m_edgeFCr = m_edgeMaps[5];
    input.m_edgeB = m_edgeMaps[6];
    input.m_edgeBCr = m_edgeMaps[7];
}

void CFrameData::UpdateFromTubesOutput(const CTubesDetectorOutput& output)
{
    // The length comes from the record's array, so that array must not be longer than m_tubeMaps.
    std::copy(std::begin(output.m_tubeMaps), std::end(output.m_tubeMaps), m_tubeMaps);
}

void CFrameData::FillShouldersInput(CShouldersDetectorInput& input)
{
    SetFrameAndTime(input);
    input.m_head = m_head;
    input.m_faceDetected = m_faceDetected;
    input.m_shirtAngle = m_shirtAngle;
    input.m_shirtMap = m_shirtMap;
    input.m_yQVGA = m_yQVGA;
    input.m_isLearning = IsLearning();
}

void CFrameData::UpdateFromShouldersOutput(const CShouldersDetectorOutput& output)
{
    m_leftShoulder = output.m_leftShoulder;
    m_rightShoulder = output.m_rightShoulder;
}

void CFrameData::FillMapsCombinerInput(CMapsCombinerInput& input)
{
    SetFrameAndTime(input);
    input.m_fgdMapB = m_fgdMapB;
    input.m_shirtOrSkinMap = m_shirtOrSkinMap;
    input.m_skinConfidenceMap = m_skinConfidenceMap;
    input.m_isLearning = IsLearning();
    input.m_leftShoulder = m_leftShoulder;
    input.m_rightShoulder = m_rightShoulder;
    input.m_shirtMap = m_shirtMap;
    input.m_dilatedSkinMap = m_dilatedSkinMap;
    input.m_head = m_head;
    input.m_shirtAngle = m_shirtAngle;
    std::copy(std::begin(m_tubeMaps), std::end(m_tubeMaps), input.m_tubeMaps);
    // Holds the PHR stage's version once that stage has run, while m_fgdMapB still comes straight
    // from the foreground extractor.
    input.m_fgdMapA = m_fgdMapA;
}

void CFrameData::UpdateFromMapsCombinerOutput(const CMapsCombinerOutput& output)
{
    std::copy(std::begin(output.m_combinedMaps), std::end(output.m_combinedMaps), m_combinedMaps);
    std::copy(std::begin(output.m_partitionValues), std::end(output.m_partitionValues), m_partitionValues);
}

void CFrameData::FillPalmDetectorInput(CPalmDetectorInput& input)
{
    SetFrameAndTime(input);
    input.m_fgdMapB = m_fgdMapB;
    input.m_skinConfidenceMap = m_skinConfidenceMap;
    input.m_grayVGA = m_grayVGA;
    // Read through the accessor to take the lock. The pointer is null when no 2D skeleton has been
    // stored on this frame.
    input.m_skeleton = GetSkeleton();
    input.m_head = m_head;
    input.m_isCalibrationFrame = m_calibrating;
}

void CFrameData::UpdateFromPalmDetectorOutput(const CPalmDetectorOutput& output)
{
    m_palmMap = output.m_palmMap;
}

void CFrameData::FillPalmTrackerInput(CPalmTrackerInput& input)
{
    SetFrameAndTime(input);
    input.m_rgbImage = m_rgbVGA;
    input.m_fgdMap = m_fgdMapB;
    input.m_grayImage = m_grayVGA;
}

void CFrameData::UpdateFromPalmTrackerOutput(const CPalmTrackerOutput& output)
{
    // Kept as a byte, while the later Fill operations turn it back into a flag by comparing it
    // with 0.
    m_palmValue = static_cast<uint8_t>(output.m_found);
    std::copy(std::begin(output.m_palms), std::end(output.m_palms), m_palmCandidates);
    m_palmCount = output.m_numPalms;
    m_palmFlag = output.m_wasActive;
}

void CFrameData::FillLPFInput(CLimbPathFinderInput& input)
{
    SetFrameAndTime(input);
    std::copy(std::begin(m_partitionValues), std::end(m_partitionValues), input.m_partitionValues);
    input.m_leftShoulder = m_leftShoulder;
    input.m_rightShoulder = m_rightShoulder;
    input.m_isLearning = IsLearning();
    // The first three combined maps go here and the rest further down, from slot 3 on. Together
    // the two copies cover the whole array, and each map keeps its index.
    std::copy(m_combinedMaps, m_combinedMaps + 3, input.m_combinedMaps);
    input.m_head = m_head;
    input.m_palmMap = m_palmMap;
    input.m_yQVGA = m_yQVGA;
    input.m_palmValue = m_palmValue != 0;
    std::copy(std::begin(m_palmCandidates), std::end(m_palmCandidates), input.m_palmCandidates);
    input.m_palmCount = m_palmCount;
    input.m_palmFlag = m_palmFlag;
    std::copy(m_combinedMaps + 3, m_combinedMaps + kNumCombinedMaps, input.m_combinedMaps + 3);
}

void CFrameData::UpdateFromLPFOutput(const CLimbPathFinderOutput& output)
{
    // The counts are stored even when they are zero, but a side's limb and metadata change only
    // when its count is positive. With a left count of 1 and a right count of 0, the left limb is
    // replaced and the right one stays as it was, so the count must be checked before the limb is
    // used.
    m_leftCount = output.m_leftCount;
    m_rightCount = output.m_rightCount;
    if (output.m_leftCount > 0) {
        m_leftLimb = output.m_leftLimb[0];
        m_leftMetadata = output.m_leftMetadata[0];
    }
    if (output.m_rightCount > 0) {
        m_rightLimb = output.m_rightLimb[0];
        m_rightMetadata = output.m_rightMetadata[0];
    }
    m_currDistanceState = output.m_distanceState;
    // Replaces the palm tracker's candidates, while m_palmCount, m_palmValue and m_palmFlag keep
    // the tracker's values. The 2D skeleton builder therefore gets the path finder's list with the
    // tracker's count.
    std::copy(std::begin(output.m_palmCandidates), std::end(output.m_palmCandidates), m_palmCandidates);
}

// ---- skeleton building, warnings and output

void CFrameData::FillS2DBInput(CS2DBInput& input)
{
    SetFrameAndTime(input);
    input.m_leftCount = m_leftCount;
    input.m_rightCount = m_rightCount;
    // Tests the count rather than the pointer, because a limb may remain from an earlier update
    // while the count says there is none. Only the first slot of each side is filled, even if the
    // count is above 1.
    if (m_leftCount > 0) {
        input.m_leftLimb[0] = m_leftLimb;
        input.m_leftMetadata[0] = m_leftMetadata;
    }
    if (m_rightCount > 0) {
        input.m_rightLimb[0] = m_rightLimb;
        input.m_rightMetadata[0] = m_rightMetadata;
    }
    std::copy(std::begin(m_palmCandidates), std::end(m_palmCandidates), input.m_palmCandidates);
    input.m_palmCount = m_palmCount;
    input.m_palmValue = m_palmValue != 0;
    input.m_head = m_head;
    input.m_isCalibrationFrame = m_calibrating;
    input.m_isLearning = IsLearning();
    input.m_distanceState = m_currDistanceState;
    input.m_grayVGA = m_grayVGA;
}

void CFrameData::UpdateFromS2DBOutput(const CS2DBOutput& output)
{
    {
        // The next frame may be inside GetSkeleton at this moment, so the pointer is swapped under
        // the lock. The silhouette is stored afterwards without it, so seeing the new skeleton
        // does not mean the silhouette is there.
        std::lock_guard<std::mutex> lock(m_skeletonLock);
        m_skeleton = output.m_skeleton;
    }
    m_silVGAImage = output.m_silhouetteVGA;
}

void CFrameData::FillS3DBInput(CS3DBInput& input)
{
    SetFrameAndTime(input);
    input.m_skeleton = GetSkeleton();
}

void CFrameData::UpdateFromS3DBOutput(const CS3DBOutput& output)
{
    m_skeleton3D = output.m_skeleton3D;
    m_skeletonProximity = output.m_proximity;
}

void CFrameData::FillWarningManagerInput(CWarningManagerInput& input)
{
    SetFrameAndTime(input);
    input.m_yQVGA = m_yQVGA;
    input.m_fgdMapB = m_fgdMapB;
    input.m_head = m_head;
    input.m_image = m_origRGBImage;
    input.m_isCalibrationFrame = m_calibrating;
    input.m_isLearning = IsLearning();
    input.m_facesNum = m_facesNum;
    input.m_searchBlocksNum = m_searchBlocksNum;
    input.m_faceDetected = m_faceDetected;
    input.m_colorTransformed = m_colorTransformed;
}

void CFrameData::UpdateFromWarningManagerOutput(const CWarningManagerOutput& output)
{
    m_warnings = output.m_warnings;
}

void CFrameData::FillSkeletonEncoderData(CSkeletonEncoderInput& input)
{
    // No frame id is stamped on this record, and its timestamp is the one given to
    // SetMetadataParams, which must be called first for the buffer to be set.
    input.m_metadata = m_metadata;
    input.m_metadataSize = m_metadataSize;
    input.m_skeletonCount = m_skeletonCount;
    input.m_silhouetteImage = m_silhouetteImageAddress;
    input.m_timestamp = m_metadataTimestamp;
    input.m_state = m_currentState;
    input.m_proximity = m_skeletonProximity;
    input.m_isCalibrationFrame = m_calibrating;
}

void CFrameData::UpdateFromSkeletonEncoderOutput(const CSkeletonEncoderOutput& output)
{
    // Until now the size was the one given by the caller; from here on it is the encoder's.
    // FillManagerUpdaterData must run after this to pass on the encoder's size and skeleton count.
    m_metadataSize = output.m_metadataSize;
    m_skeletonCount = output.m_skeletonCount;
}

void CFrameData::FillManagerUpdaterData(std::shared_ptr<CManagerUpdaterInput> input)
{
    input->m_metadata = m_metadata;
    input->m_metadataSize = m_metadataSize;
    input->m_skeletonCount = m_skeletonCount;
    input->m_silhouetteImage = m_silhouetteImageAddress;
    // A caller that set no warnings record gets none filled, and the null pointer is passed on
    // below.
    if (m_engineWarnings != nullptr) {
        if (!m_warnings) {
            // Zero here replaces the capacity the caller had put in, so the count must be set
            // again before the record is used for another fill.
            m_engineWarnings->count = 0;
        } else {
            // Capacity on entry is the record's count, bounded by its array; a larger set
            // leaves the record as it was.
            int32_t count = std::clamp(m_engineWarnings->count, 0, VYR3D_MAX_ENGINE_WARNINGS);
            // Works on a local count, which is written back only on a zero return. With room for 4
            // and 2 warnings reported, the record's count goes from 4 to 2.
            if (m_warnings->GetWarnings(&count, m_engineWarnings->warnings) == 0) {
                m_engineWarnings->count = count;
            }
        }
    }
    input->m_warnings = m_engineWarnings;
}

// ---- the skeleton states' own processors

void CFrameData::FillSkeletonStatesDemuxInput(std::shared_ptr<CSkeletonStatesDemuxInput> input)
{
    input->m_state = m_currentState;
}

void CFrameData::FillBgStateUpdaterInput(bool& backgroundReady)
{
    backgroundReady = m_backgroundReady;
}

void CFrameData::FillCalibrationSkeletonStateInput(std::shared_ptr<CCalibrationSkeletonStateInput> input)
{
    input->m_searchWindowIndex = m_lastSearchBlock;
    input->m_searchWindowCount = m_searchBlocksNum;
    // Copies the candidate and flag arrays at full length, including slots beyond the count, so
    // the state must limit itself to m_headCandidatesNum.
    std::copy(std::begin(m_headCandidates), std::end(m_headCandidates), input->m_headCandidates);
    std::copy(std::begin(m_headCandidateFlags), std::end(m_headCandidateFlags), input->m_headCandidateValid);
    input->m_headCandidatesNum = m_headCandidatesNum;
    input->m_headState = m_headState;
}

void CFrameData::UpdateFromCalibrationSkeletonStateOutput(std::shared_ptr<CCalibrationSkeletonStateOutput> output)
{
    // A head found by tracking wins over the one from calibration, and a null output or an output
    // without a head changes nothing.
    if (output && !m_head && output->m_head) {
        m_head = output->m_head;
    }
}

void CFrameData::FillHeadFilterInput(std::shared_ptr<CHeadFilterInput> input)
{
    SetFrameAndTime(*input);
    input->m_head = m_head;
    input->m_fgdMapB = m_fgdMapB;
}

void CFrameData::FillHeadCandidatesFinderInput(std::shared_ptr<CHeadCandidatesFinderInput> input)
{
    SetFrameAndTime(*input);
    input->m_head = m_head;
    input->m_lastSearchBlock = m_lastSearchBlock;
    input->m_grayVGA = m_grayVGA;
}

void CFrameData::UpdateFromHeadCandidatesFinderOutput(std::shared_ptr<CHeadCandidatesFinderOutput> output)
{
    // Stored as reported, without clamping, which is why GetHeadCandidate and
    // FillHeadTrackingInput check the range themselves. The second count is kept separately and
    // does not limit access to the array.
    m_headCandidatesNum = output->m_headCandidatesNum;
    m_numberOfHeadCandidates = output->m_numberOfHeadCandidates;
    std::copy(std::begin(output->m_headCandidates), std::end(output->m_headCandidates), m_headCandidates);
    std::copy(std::begin(output->m_headCandidateFlags), std::end(output->m_headCandidateFlags), m_headCandidateFlags);
}

void CFrameData::FillSleeveInput(std::shared_ptr<CSleeveInput> input)
{
    SetFrameAndTime(*input);
    input->m_skeleton = GetSkeleton();
    input->m_skinConfidenceMap = m_skinConfidenceMap;
    input->m_shirtMap = m_shirtMap;
    input->m_fgdMapB = m_fgdMapB;
}

void CFrameData::FillInitPoseCheckerInput(std::shared_ptr<CInitPoseCheckerInput> input)
{
    SetFrameAndTime(*input);
    input->m_head = m_head;
    // The limbs travel without their counts, so either pointer is null when the path finder has
    // reported no limb for that side.
    input->m_leftLimb = m_leftLimb;
    input->m_rightLimb = m_rightLimb;
    input->m_distanceState = m_currDistanceState;
}

void CFrameData::FillSteadyStateHeadFilterInput(std::shared_ptr<CSteadyStateHeadFilterInput> input)
{
    SetFrameAndTime(*input);
    input->m_head = m_head;
}
