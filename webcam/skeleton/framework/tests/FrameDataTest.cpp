/*
 * Drives a CFrameData record through the exchanges of a frame's processing: a Fill call copies
 * fields of the record into a stage's input, and an Update call takes a stage's output into the
 * record. The stages themselves do not run; the tests build the outputs by hand and compare fields
 * on both sides. Many checks compare pointers, since images, limbs and heads are shared and not
 * duplicated. Order matters within a test, as what one Update stores is what a later Fill hands
 * on.
 */
#include <gtest/gtest.h>

#include "framework/CFrameData.h"

namespace {

// Builds the record the tests start from. Id 42 and timestamp 1000 are the values to look for when
// a stage input should carry the record's stamps.
std::shared_ptr<CFrameData> Frame(ESkeletonStateType state = WAIT)
{
    auto f = std::make_shared<CFrameData>(42, 1000);
    f->SetCurrentState(state);
    return f;
}

} // namespace

TEST(FrameData, FreshRecord)
{
    const auto f = Frame();
    EXPECT_FALSE(f->IsHeadValid());
    // Here -1 stands for a value not yet known, which keeps it apart from a real 0; the proximity
    // and the head rectangle's height start the same way.
    EXPECT_EQ(f->GetCurrDistanceState(), -1);
    EXPECT_EQ(f->GetSkeleton(), nullptr);
    EXPECT_EQ(f->m_currentState, WAIT);
    EXPECT_EQ(f->GetHeadState(), HEAD_STATE_NONE);
    EXPECT_FLOAT_EQ(f->m_skeletonProximity, -1.0f);
    EXPECT_EQ(f->m_headRect.height, -1);
    EXPECT_EQ(f->GetHeadCandidatesNum(), 0);
}

TEST(FrameData, HeadCandidateIndexBounds)
{
    auto f = Frame();
    auto out = std::make_shared<CHeadCandidatesFinderOutput>();
    // The two counters differ on purpose. Index 1 is accepted below although
    // m_numberOfHeadCandidates is 1, so the index is bounded by m_headCandidatesNum, while
    // GetNumberOfHeadCandidates returns the other counter.
    out->m_headCandidatesNum = 2;
    out->m_numberOfHeadCandidates = 1;
    out->m_headCandidates[0].m_pos = CPointf(1.0f, 2.0f);
    out->m_headCandidates[1].m_pos = CPointf(3.0f, 4.0f);
    out->m_headCandidateFlags[1] = true;
    f->UpdateFromHeadCandidatesFinderOutput(out);
    EXPECT_EQ(f->GetHeadCandidate(-1), nullptr);
    // An index equal to the count is the first one out of range and gives null, just as a negative
    // one does.
    EXPECT_EQ(f->GetHeadCandidate(2), nullptr);
    ASSERT_NE(f->GetHeadCandidate(1), nullptr);
    EXPECT_FLOAT_EQ(f->GetHeadCandidate(1)->m_pos.x, 3.0f);
    EXPECT_EQ(f->GetNumberOfHeadCandidates(), 1);
    EXPECT_TRUE(f->m_headCandidateFlags[1]);

    // The head tracker receives only the listed candidates.
    CHeadTrackingInput input;
    // The 77 marks slots of the input so that a write shows. With two candidates listed, slot 1 is
    // overwritten with that candidate's distance, still -1, whereas slot 2 keeps 77 even though
    // the record holds 5 there.
    input.m_headCandidates[1].m_distance = 77.0f;
    input.m_headCandidates[2].m_distance = 77.0f;
    f->m_headCandidates[2].m_distance = 5.0f;
    f->FillHeadTrackingInput(input);
    EXPECT_EQ(input.m_headCandidatesNum, 2);
    EXPECT_FLOAT_EQ(input.m_headCandidates[1].m_distance, -1.0f);
    EXPECT_FLOAT_EQ(input.m_headCandidates[2].m_distance, 77.0f);
    EXPECT_EQ(input.GetFrameId(), 42u);
    EXPECT_EQ(input.GetTimestamp(), 1000u);
}

// Learning is on in WAIT and BACKGROUND, and in CALIB as long as the frame is not marked as
// calibrating; in STEADY it is off either way. The skin preparator and the foreground extractor
// must get the same answer, or one would learn from frames the other rejects.
TEST(FrameData, LearningFlagByStateAndCalibration)
{
    struct Case {
        ESkeletonStateType state;
        bool calibrating;
        bool learning;
    } cases[] = {{WAIT, false, true},  {BACKGROUND, false, true}, {CALIB, false, true},
                 {CALIB, true, false}, {STEADY, false, false},    {STEADY, true, false}};
    for (const Case& c : cases) {
        auto f = Frame(c.state);
        if (c.calibrating) {
            // The mark can be set but takes no argument, so the false cases rely on a new record
            // for each row.
            f->SetCalibrating();
        }
        CSkinPreparatorInput skin;
        f->FillSkinPreparatorInput(skin);
        EXPECT_EQ(skin.m_isLearning, c.learning) << c.state;
        EXPECT_EQ(skin.m_isCalibrationFrame, c.calibrating);
        CForegroundExtractorInput fgd;
        f->FillFgdExtInput(fgd);
        EXPECT_EQ(fgd.m_background_phase, c.learning);
    }
}

TEST(FrameData, LimbUpdatesOnlyForFoundArms)
{
    auto f = Frame();
    CLimbPathFinderOutput fresh;
    // A default output describes no arms, so the limb pointer stays null and the count stays -1.
    f->UpdateFromLPFOutput(fresh);
    EXPECT_EQ(f->m_leftLimb, nullptr);
    EXPECT_EQ(f->m_leftCount, -1);

    CLimbPathFinderOutput out;
    // A count of 0 leaves the left limb and its metadata null, and a count of 1 takes entry 0 of
    // the right arrays. The distance state and the palm candidates are taken over from the same
    // output.
    out.m_leftCount = 0;
    out.m_rightCount = 1;
    out.m_distanceState = 2;
    out.m_palmCandidates[0] = std::make_shared<CMFCandidate>();
    f->UpdateFromLPFOutput(out);
    EXPECT_EQ(f->m_leftLimb, nullptr);
    EXPECT_EQ(f->m_leftMetadata, nullptr);
    EXPECT_EQ(f->m_rightLimb, out.m_rightLimb[0]);
    EXPECT_EQ(f->m_rightMetadata, out.m_rightMetadata[0]);
    EXPECT_EQ(f->GetCurrDistanceState(), 2);
    EXPECT_EQ(f->m_palmCandidates[0], out.m_palmCandidates[0]);

    CS2DBInput s2db;
    f->FillS2DBInput(s2db);
    // The record holds one limb for each side, and it lands in slot 0 of the input's array; the
    // arm that was not found arrives as null.
    EXPECT_EQ(s2db.m_leftLimb[0], nullptr);
    EXPECT_EQ(s2db.m_rightLimb[0], out.m_rightLimb[0]);
    EXPECT_EQ(s2db.m_distanceState, 2);
}

TEST(FrameData, CalibrationHeadOnlyWhenNoneAndSkeletonReset)
{
    auto f = Frame(CALIB);
    auto found = std::make_shared<CCalibrationSkeletonStateOutput>();
    found->m_head = std::make_shared<CHead>(1, 1);
    // A null output is accepted and leaves the record without a head.
    f->UpdateFromCalibrationSkeletonStateOutput(nullptr);
    EXPECT_FALSE(f->IsHeadValid());
    f->UpdateFromCalibrationSkeletonStateOutput(found);
    EXPECT_EQ(f->GetHead(), found->m_head);
    auto other = std::make_shared<CCalibrationSkeletonStateOutput>();
    other->m_head = std::make_shared<CHead>(2, 2);
    // The second head is a different object, so a replacement would show in the pointer
    // comparison. The head stored first wins, and later calibration outputs do not displace it.
    f->UpdateFromCalibrationSkeletonStateOutput(other);
    EXPECT_EQ(f->GetHead(), found->m_head);

    CS2DBOutput s2;
    CS3DBOutput s3;
    f->UpdateFromS2DBOutput(s2);
    f->UpdateFromS3DBOutput(s3);
    EXPECT_EQ(f->GetSkeleton(), s2.m_skeleton);
    EXPECT_EQ(f->GetSilVGAImage(), s2.m_silhouetteVGA);
    // One call drops both the 2D and the 3D skeleton, so neither can be left behind without the
    // other.
    f->ResetSkeletons();
    EXPECT_EQ(f->GetSkeleton(), nullptr);
    EXPECT_EQ(f->GetSkeleton3D(), nullptr);
}

TEST(FrameData, ManagerUpdaterWritesTheWarningsRecord)
{
    uint8_t metadata[64] = {};
    uint8_t silhouette[16] = {};
    SEngineWarnings warnings{};
    // The count has two roles: before the fill it gives the room in the record, afterwards the
    // number of warnings written. Here 256 becomes 0, which also shows that an old count does not
    // survive a frame without warnings.
    warnings.count = 256;
    warnings.warnings[0] = 99;

    auto f = Frame(STEADY);
    // The record and the input pass on the addresses of these local buffers, which therefore have
    // to outlive both.
    f->SetMetadataParams(metadata, 64, 1000);
    f->SetSilhoueteImageAddress(silhouette);
    f->SetEngineWarnings(&warnings);
    auto input = std::make_shared<CManagerUpdaterInput>();
    f->FillManagerUpdaterData(input);
    EXPECT_EQ(warnings.count, 0); // no warning set on this frame
    EXPECT_EQ(input->GetWarnings(), &warnings);
    EXPECT_EQ(input->GetMetadata(), metadata);
    EXPECT_EQ(input->GetMetadataSize(), 64);
    EXPECT_EQ(input->GetSilhouetteImage(), silhouette);
    // This fill does not stamp the input: its id has all bits set and is not the record's 42.
    EXPECT_EQ(input->GetFrameId(), 0xFFFFFFFFu);

    CWarningManagerOutput out;
    // Added as 24 then 12 but expected as 12 then 24, so the order in the record is not the order
    // of adding.
    out.m_warnings->AddWarning(24);
    out.m_warnings->AddWarning(12);
    f->UpdateFromWarningManagerOutput(out);
    // The earlier fill left 0 here. Without restoring the count there would be no room for the two
    // warnings.
    warnings.count = 256;
    f->FillManagerUpdaterData(input);
    EXPECT_EQ(warnings.count, 2);
    EXPECT_EQ(warnings.warnings[0], 12);
    EXPECT_EQ(warnings.warnings[1], 24);

    // More warnings than the record's capacity leave it as it was.
    warnings.count = 1;
    // With room for one and two warnings waiting, nothing is written, not even the first: both the
    // count and the 5 stay.
    warnings.warnings[0] = 5;
    f->FillManagerUpdaterData(input);
    EXPECT_EQ(warnings.count, 1);
    EXPECT_EQ(warnings.warnings[0], 5);
}

TEST(FrameData, EncoderExchangeKeepsTheRecordStamps)
{
    uint8_t metadata[8] = {};
    auto f = Frame(CALIB);
    f->SetMetadataParams(metadata, 4096, 777);
    f->SetCalibrating();
    f->m_skeletonProximity = 2.5f;
    CSkeletonEncoderInput in;
    // Stamps 3 and 4 are put on the input beforehand and must survive the fill, unlike the head
    // tracker's input, which receives 42 and 1000. The 777 given with the metadata travels in the
    // separate m_timestamp field.
    in.SetFrameId(3);
    in.SetTimestamp(4);
    f->FillSkeletonEncoderData(in);
    EXPECT_EQ(in.GetFrameId(), 3u);
    EXPECT_EQ(in.GetTimestamp(), 4u);
    EXPECT_EQ(in.m_timestamp, 777u);
    EXPECT_EQ(in.m_metadataSize, 4096);
    EXPECT_EQ(in.m_state, CALIB);
    EXPECT_TRUE(in.m_isCalibrationFrame);
    EXPECT_FLOAT_EQ(in.m_proximity, 2.5f);
    CSkeletonEncoderOutput out;
    out.m_metadataSize = 300;
    out.m_skeletonCount = 1;
    f->UpdateFromSkeletonEncoderOutput(out);
    // The size changes meaning on the way back: 4096 went in with the buffer, and the encoder's
    // 300 replaces it.
    EXPECT_EQ(f->m_metadataSize, 300);
    EXPECT_EQ(f->m_skeletonCount, 1);
}

TEST(FrameData, StageExchangesShareWhatTheyCarry)
{
    auto f = Frame(BACKGROUND);
    auto original = std::make_shared<CImage>(42, 1000, 640, 480, 24, true, true);
    f->SetOrigRGBImage(original);
    CInputImagesPreparatorInput prepIn;
    f->FillInputImagesPreparatorInput(prepIn);
    EXPECT_EQ(prepIn.m_image, original);
    CInputImagesPreparatorOutput prepOut;
    prepOut.m_colorTransformed = true;
    f->UpdateFromInputImagesPreparatorOutput(prepOut);
    EXPECT_EQ(f->m_yQVGA, prepOut.m_yQVGA);
    EXPECT_EQ(f->GetYQQVGAImage(), prepOut.m_yQQVGA);
    EXPECT_TRUE(f->m_colorTransformed);

    CForegroundExtractorOutput fgd;
    fgd.m_background_indexes_QVGA_num = 3;
    fgd.m_background_ready = true;
    f->UpdateFromFgdExtOutput(fgd);
    EXPECT_EQ(f->m_foregroundIndexes, fgd.m_background_indexes_QVGA); // the pointer, not a copy
    // Starts as false so that the true can only have come from the record.
    bool ready = false;
    f->FillBgStateUpdaterInput(ready);
    EXPECT_TRUE(ready);

    CSobelNMSOutput edges;
    f->UpdateFromSobelNMSOutput(edges);
    CTubesDetectorInput tubesIn;
    f->FillTubesInput(tubesIn);
    EXPECT_EQ(tubesIn.m_edgeYCr, edges.m_edgeYCr);
    EXPECT_EQ(tubesIn.m_edgeBCr, edges.m_edgeBCr);
    // No limb path output has been taken in, so the record's own distance state is still -1, yet
    // the tubes input shows 1: the unknown value is not handed on.
    EXPECT_EQ(tubesIn.m_distanceState, 1);

    CMapsCombinerOutput maps;
    maps.m_partitionValues[2] = 9;
    f->UpdateFromMapsCombinerOutput(maps);
    CLimbPathFinderInput lpf;
    f->FillLPFInput(lpf);
    for (int i = 0; i < kNumCombinedMaps; ++i) {
        EXPECT_EQ(lpf.m_combinedMaps[i], maps.m_combinedMaps[i]);
    }
    EXPECT_EQ(lpf.m_partitionValues[2], 9);

    CPalmTrackerOutput palms;
    palms.m_found = true;
    palms.m_numPalms = 2;
    f->UpdateFromPalmTrackerOutput(palms);
    // Two palms are reported and the value is 1, so it follows from the found flag and is not the
    // palm count.
    EXPECT_EQ(f->m_palmValue, 1);
    EXPECT_EQ(f->m_palmCandidates[1], palms.m_palms[1]);

    CSHROutput shr;
    shr.m_facesNum = 10;
    // With 10 faces, row 9 is the last one; a copy loop that ended one short would miss it.
    shr.m_faces[9][4] = 17;
    f->UpdateFromSHROutput(shr);
    EXPECT_EQ(f->m_faces[9][4], 17);

    auto demux = std::make_shared<CSkeletonStatesDemuxInput>();
    demux->SetFrameId(1);
    // The demux input keeps the id 1 it came with, whereas the sleeve input below is stamped with
    // the record's 42.
    f->FillSkeletonStatesDemuxInput(demux);
    EXPECT_EQ(demux->m_state, BACKGROUND);
    EXPECT_EQ(demux->GetFrameId(), 1u);
    auto sleeve = std::make_shared<CSleeveInput>();
    f->FillSleeveInput(sleeve);
    EXPECT_EQ(sleeve->GetFrameId(), 42u);
}
