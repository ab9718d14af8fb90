/*
 * Checks the binary record that CSkeletonEncoder writes for a frame, word by word, in the
 * background, calibration and steady states. ExpectedRecord assembles the wanted words
 * independently of the encoder, while Encoding owns the buffers, the frame and the encoder and
 * returns what was written. A test prepares the frame, calls Run and compares the two word lists.
 * The last tests cover a record too large for its buffer, the copied silhouette and the static
 * conversion helpers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "skeleton_head_testing/ScratchConfig.h"
#include "Vyr3dLogger/LogCapture.h"
#include "Vyr3dMetadata/VYR3D_SDK_Metadata.h"
#include "framework/CFrameData.h"
#include "framework/records/RecordImages.h"
#include "skeleton/CSkeletonEncoder.h"

namespace {

constexpr uint32_t kSerial = 77;
constexpr uint32_t kStamp = 123456;

// The words a record of these skeleton elements is expected to hold.
struct ExpectedRecord {
    // The header is five words: total size in bytes, a word that stays 0, the number of elements,
    // the serial and the time stamp. Size and element count are known only at the end, so Finish
    // fills them in.
    std::vector<uint32_t> words{0, 0, 0, kSerial, kStamp};
    int32_t elements = 0;

    void Skeleton(int32_t id, int32_t proximity, const std::vector<VYR3D_Joint_s>& joints)
    {
        // The second word of an element counts the words after it: id, proximity, joint count and
        // seven per joint. Twenty joints give 3 + 7 * 20 = 143.
        words.insert(words.end(), {500u, static_cast<uint32_t>(3 + 7 * joints.size()), static_cast<uint32_t>(id),
                                   static_cast<uint32_t>(proximity), static_cast<uint32_t>(joints.size())});
        for (const VYR3D_Joint_s& j : joints) {
            for (int32_t v : {j.x, j.y, j.z, j.w, j.h, j.type, j.trackingState}) {
                words.push_back(static_cast<uint32_t>(v));
            }
        }
        ++elements;
    }
    // Call it once, after the last Skeleton: it appends the attitude and state elements and
    // completes the header. With one skeleton of 20 joints the record has 5 + 145 + 6 + 3 = 159
    // words, or 636 bytes.
    std::vector<uint32_t> Finish(float attitude, int32_t state)
    {
        uint32_t bits = 0;
        // The attitude travels as the bit pattern of a float, so it is copied bytewise; a cast
        // would convert 0.25 to 0.
        std::memcpy(&bits, &attitude, 4);
        words.insert(words.end(), {502u, 4u, 255u, 0u, bits, 0u, 503u, 1u, static_cast<uint32_t>(state)});
        elements += 2;
        words[0] = static_cast<uint32_t>(words.size() * 4);
        words[2] = static_cast<uint32_t>(elements);
        return words;
    }
};

// The joints as they stand when nothing has been filled in: raw -9999 and -1, not scaled, with
// tracking state 0. Only the type differs from joint to joint.
std::vector<VYR3D_Joint_s> DefaultJoints()
{
    std::vector<VYR3D_Joint_s> joints;
    for (int32_t j = 0; j < 20; ++j) {
        joints.push_back({-9999, -9999, -9999, -1, -1, j, 0});
    }
    return joints;
}

// Members are initialised in the order they are declared, so the configuration exists before the
// encoder is constructed and outlives it. The frame holds raw addresses of the two buffers, which
// must therefore not be reallocated while it is in use.
struct Encoding {
    ScratchConfig config{{{"Initialization", "UseMultithreadedEngine", "false"}}};
    CSkeletonEncoder encoder;
    std::vector<uint8_t> metadata = std::vector<uint8_t>(4096, 0xCD);
    std::vector<uint8_t> silhouette = std::vector<uint8_t>(640 * 480, 0);
    std::shared_ptr<CFrameData> frame = std::make_shared<CFrameData>(5, kStamp);

    // The capacity is only what the frame is told; the real buffer keeps its 4096 bytes. A test
    // can thus claim too little room and still inspect the whole buffer afterwards.
    explicit Encoding(ESkeletonStateType state, int32_t capacity = 4096)
    {
        VYR3D_SDK_METADATA_InitializeMetadata(metadata.data(), 4096, kSerial, kStamp);
        frame->SetMetadataParams(metadata.data(), capacity, kStamp);
        frame->SetSilhoueteImageAddress(silhouette.data());
        frame->SetCurrentState(state);
    }
    std::vector<uint32_t> Run()
    {
        EXPECT_EQ(encoder.ProcessFrame(frame), RC_OK);
        // The length comes from the size the encoder reports, so a record of the wrong size also
        // fails the comparison.
        std::vector<uint32_t> words(static_cast<size_t>(frame->m_metadataSize) / 4);
        std::memcpy(words.data(), metadata.data(), words.size() * 4);
        return words;
    }
};

TEST(SkeletonEncoder, BackgroundRecordIs636BytesOfPlaceholders)
{
    Encoding e(BACKGROUND);
    ExpectedRecord expected;
    expected.Skeleton(255, -1, DefaultJoints());
    EXPECT_EQ(e.Run(), expected.Finish(0.0f, 1));
    EXPECT_EQ(e.frame->m_metadataSize, 636);
    EXPECT_EQ(e.frame->m_skeletonCount, 1);

    // Read back through the metadata library.
    int32_t version = -1;
    int32_t count = 0;
    ASSERT_EQ(VYR3D_SDK_METADATA_GetMetadataHeader(e.metadata.data(), &version, &count), VYR3D_MD_OK);
    // One skeleton, the attitude and the state. The state is the third element, hence index 2
    // further down.
    EXPECT_EQ(count, 3);
    uint32_t serial = 0;
    VYR3D_MD_TIMESTAMP stamp = 0;
    VYR3D_SDK_METADATA_GetMetadataSerialNum(e.metadata.data(), &serial);
    VYR3D_SDK_METADATA_GetMetadataTimeStamp(e.metadata.data(), &stamp);
    EXPECT_EQ(serial, kSerial);
    EXPECT_EQ(stamp, kStamp);
    int32_t id = 0;
    int32_t proximity = 0;
    int32_t joints = 0;
    VYR3D_Joint_s read[20];
    ASSERT_EQ(VYR3D_SDK_METADATA_GetSkeletonMetaData(e.metadata.data(), 0, &id, &proximity, &joints, read, 20),
              VYR3D_MD_OK);
    EXPECT_EQ(id, 255);
    EXPECT_EQ(joints, 20);
    EXPECT_EQ(read[19].type, 19);
    int32_t state = -1;
    ASSERT_EQ(VYR3D_SDK_METADATA_GetState(e.metadata.data(), 2, &state), VYR3D_MD_OK);
    EXPECT_EQ(state, 1);
}

// Each candidate becomes a skeleton of its own with a single joint of type 3. Picture positions
// are scaled to 3840 in both directions, by 6 across and by 8 down, so (100, 120) becomes (600,
// 960). The size is 5 + 3 * 12 + 9 = 50 words, or 200 bytes.
TEST(SkeletonEncoder, CalibRecordHasOneHeadJointPerCandidate)
{
    Encoding e(CALIB);
    e.frame->m_numberOfHeadCandidates = 3;
    e.frame->m_headCandidatesNum = 3;
    ExpectedRecord expected;
    const float xs[3] = {320.0f, 100.0f, 600.0f};
    for (int i = 0; i < 3; ++i) {
        e.frame->m_headCandidates[i].m_pos = CPointf(xs[i], 120.0f);
        expected.Skeleton(i, -1, {{0, 0, 0, static_cast<int32_t>(xs[i] * 3840.0f / 640.0f), 960, 3, 1}});
    }
    EXPECT_EQ(e.Run(), expected.Finish(0.0f, 2));
    EXPECT_EQ(e.frame->m_metadataSize, 200);
    EXPECT_EQ(e.frame->m_skeletonCount, 3);

    // Listed fewer than confirmed: the missing candidate stops the filling.
    LogCapture capture;
    Encoding short_(CALIB);
    // Two confirmed candidates fix the number of skeletons, but only one is listed. The second
    // skeleton is still written, with its joint left at the defaults and tracking state 0.
    short_.frame->m_numberOfHeadCandidates = 2;
    short_.frame->m_headCandidatesNum = 1;
    short_.frame->m_headCandidates[0].m_pos = CPointf(320.0f, 240.0f);
    ExpectedRecord partial;
    partial.Skeleton(0, -1, {{0, 0, 0, 1920, 1920, 3, 1}});
    partial.Skeleton(1, -1, {{-9999, -9999, -9999, -1, -1, 3, 0}});
    EXPECT_EQ(short_.Run(), partial.Finish(0.0f, 2));
    EXPECT_TRUE(capture.Contains("GetHeadCandidate returned NULL!", LogLevel::Error));
}

TEST(SkeletonEncoder, CalibWithoutCandidatesIsLikeBackground)
{
    Encoding e(CALIB);
    ExpectedRecord expected;
    expected.Skeleton(255, -1, DefaultJoints());
    EXPECT_EQ(e.Run(), expected.Finish(0.0f, 2));
}

// With neither skeleton present the encoder still converts placeholder points for ten joints, so
// the markers appear scaled: -9999 * 3840 = -38396160, -1 * 6 = -6 and -1 * 8 = -8. The other
// joints keep the raw defaults. An attitude of -9999 is sent as 0, and proximity 0.5 becomes 0.5 *
// 3840 = 1920.
TEST(SkeletonEncoder, SteadyWithBothSkeletonsMissing)
{
    Encoding e(STEADY);
    auto head = std::make_shared<CHead>();
    head->m_attitude = -9999.0f;
    e.frame->m_head = head;
    e.frame->m_skeletonProximity = 0.5f;
    auto joints = DefaultJoints();
    for (int32_t j : {0, 1, 2, 3, 4, 5, 7, 8, 9, 11}) {
        joints[static_cast<size_t>(j)] = {-38396160, -38396160, -38396160, -6, -8, j, 1};
    }
    ExpectedRecord expected;
    expected.Skeleton(255, 1920, joints);
    EXPECT_EQ(e.Run(), expected.Finish(0.0f, 3));
}

// A full 2D skeleton with both arms and a 3D skeleton of distinct points.
void FillSkeletons(CFrameData& frame)
{
    auto skeleton = std::make_shared<CSkeleton>();
    auto head = std::make_shared<CHead>();
    head->m_pos = CPointf(320.0f, 100.0f);
    head->m_attitude = 0.25f;
    skeleton->m_head = head;
    skeleton->m_leftArm = std::make_shared<CLimb>(0, 0, std::make_shared<CBone>(CPoint(280, 160), CPoint(240, 220)),
                                                  std::make_shared<CBone>(CPoint(240, 220), CPoint(230, 300)), 0);
    skeleton->m_rightArm = std::make_shared<CLimb>(0, 0, std::make_shared<CBone>(CPoint(360, 160), CPoint(400, 220)),
                                                   std::make_shared<CBone>(CPoint(400, 220), CPoint(410, 300)), 0);
    skeleton->m_shoulderCenter = CPoint(320, 160);
    skeleton->m_spine = CPoint(320, 240);
    skeleton->m_hipCenter = CPoint(320, 320);
    frame.m_skeleton = skeleton;
    frame.m_head = head;
    auto s3d = std::make_shared<CSkeleton3D>();
    for (int j = 0; j < 20; ++j) {
        // Each joint gets its own x, so a joint taken from the wrong index would show in the
        // result.
        s3d->m_joints[j] = CPoint3D(0.1f * static_cast<float>(j), -0.5f, 1.0f);
    }
    frame.m_skeleton3D = s3d;
}

// Only the left palm is removed, while the left elbow stays known in both bones. Elbow 5 and hand
// 7 are nevertheless both sent as untracked, and their 3D points are replaced by the placeholder
// too. The shoulder comes from the upper bone and stays tracked.
TEST(SkeletonEncoder, SteadyArmsTrackedAndAMissingLowerBoneEnd)
{
    Encoding e(STEADY);
    FillSkeletons(*e.frame);
    e.frame->m_skeleton->m_leftArm->m_lower->m_second = CPoint(-1, -1);
    const std::vector<uint32_t> words = e.Run();
    ASSERT_EQ(words.size(), 636u / 4);
    const auto joint = [&](int j) {
        VYR3D_Joint_s out;
        // Skips five header words and the five words that open the skeleton element; from there
        // each joint takes seven words in the order of the struct's fields.
        std::memcpy(&out, &words[5 + 5 + 7 * static_cast<size_t>(j)], sizeof out);
        return out;
    };
    const auto scaled = [](float v) { return static_cast<int32_t>(v * 3840.0f); };
    EXPECT_EQ(joint(3).w, 1920);
    EXPECT_EQ(joint(3).h, 800);
    EXPECT_EQ(joint(3).trackingState, 2);
    EXPECT_EQ(joint(4).w, 1680);   // ShoulderLeft from the upper bone's start
    EXPECT_EQ(joint(4).x, scaled(0.4f));
    EXPECT_EQ(joint(4).trackingState, 2);
    for (int j : {5, 7}) {
        EXPECT_EQ(joint(j).x, -38396160) << j;
        EXPECT_EQ(joint(j).w, -6) << j;
        EXPECT_EQ(joint(j).trackingState, 0) << j;
    }
    EXPECT_EQ(joint(9).w, 2400);   // ElbowRight
    EXPECT_EQ(joint(11).h, 2400);  // HandRight y 300
    EXPECT_EQ(joint(11).trackingState, 2);
    EXPECT_EQ(joint(6).x, -9999);   // wrists keep the raw defaults
    EXPECT_EQ(joint(6).trackingState, 0);
    float attitude = 0.0f;
    // The attitude element starts after the 140 joint words, and its value is the fifth word in
    // it, hence the offset of 4.
    std::memcpy(&attitude, &words[5 + 5 + 140 + 4], 4);
    EXPECT_FLOAT_EQ(attitude, 0.25f);
    EXPECT_EQ(static_cast<int32_t>(words[5 + 3]), -1);   // proximity unknown
}

TEST(SkeletonEncoder, CalibratingFrameSendsTheFullSkeletonWithStateCalib)
{
    Encoding e(CALIB);
    FillSkeletons(*e.frame);
    e.frame->SetCalibrating();
    // The two candidates would give two one-joint skeletons in plain CALIB. The calibrating flag
    // takes precedence, so one skeleton of 20 joints is sent while the state word remains 2.
    e.frame->m_numberOfHeadCandidates = 2;
    const auto words = e.Run();
    ASSERT_EQ(words.size(), 636u / 4);
    EXPECT_EQ(words.back(), 2u);
    EXPECT_EQ(e.frame->m_skeletonCount, 1);
}

// Differs from having both missing: the joints keep the raw, unscaled defaults and an error is
// logged. The attitude comes from the frame's head and is still sent.
TEST(SkeletonEncoder, OneSkeletonMissingKeepsTheDefaults)
{
    LogCapture capture;
    Encoding e(STEADY);
    FillSkeletons(*e.frame);
    e.frame->m_skeleton3D.reset();
    ExpectedRecord expected;
    expected.Skeleton(255, -1, DefaultJoints());
    EXPECT_EQ(e.Run(), expected.Finish(0.25f, 3));
    EXPECT_TRUE(capture.Contains("Skeleton 2d and 3d must exist together. One of them is missing!!!", LogLevel::Error));
}

TEST(SkeletonEncoder, ARecordLargerThanTheBufferIsNotWritten)
{
    LogCapture capture;
    // One byte less than the 636 the background record needs, so this is the closest size that
    // must be refused.
    Encoding e(BACKGROUND, 635);
    const std::vector<uint8_t> before = e.metadata;
    // A record that does not fit is no failure of the call: it returns RC_OK, and the zero size
    // tells the caller that nothing was written.
    EXPECT_EQ(e.encoder.ProcessFrame(e.frame), RC_OK);
    EXPECT_EQ(e.frame->m_metadataSize, 0);
    EXPECT_EQ(e.frame->m_skeletonCount, 0);
    EXPECT_EQ(e.metadata, before);
    EXPECT_TRUE(capture.Contains("does not fit", LogLevel::Error));
}

TEST(SkeletonEncoder, SilhouetteIsCopiedWhenPresentAndBounded)
{
    Encoding e(BACKGROUND);
    // Assigning the same number of bytes reuses the vector's storage, so the address given to the
    // frame in the constructor remains valid.
    e.silhouette.assign(e.silhouette.size(), 7);
    e.Run();
    EXPECT_EQ(e.silhouette[0], 7);   // no silhouette: untouched
    auto silhouette = NewRecordImage(640, 480, 8);
    std::memset(silhouette->m_data, 200, static_cast<size_t>(silhouette->m_size));
    e.frame->m_silVGAImage = silhouette;
    e.Run();
    EXPECT_EQ(e.silhouette.front(), 200);
    EXPECT_EQ(e.silhouette.back(), 200);

    // A larger image is cut at 640 x 480 bytes.
    Encoding big(BACKGROUND);
    // The 16 extra bytes act as a guard: 800 x 600 is 480000 bytes, and a copy going beyond 307200
    // would overwrite the first of them.
    std::vector<uint8_t> guarded(640 * 480 + 16, 1);
    big.frame->SetSilhoueteImageAddress(guarded.data());
    auto large = NewRecordImage(800, 600, 8);
    std::memset(large->m_data, 9, static_cast<size_t>(large->m_size));
    big.frame->m_silVGAImage = large;
    big.Run();
    EXPECT_EQ(guarded[640 * 480 - 1], 9);
    EXPECT_EQ(guarded[640 * 480], 1);
}

TEST(SkeletonEncoder, JointNamesAndConversion)
{
    EXPECT_STREQ(CSkeletonEncoder::JointTypeToString(0), "HipCenter");
    EXPECT_STREQ(CSkeletonEncoder::JointTypeToString(19), "FootRight");
    // Index 20 is one past the last joint and returns a fixed text, so callers always get a
    // printable string here.
    EXPECT_STREQ(CSkeletonEncoder::JointTypeToString(20), "Joint type out of bounds");
    const VYR3D_Joint_s j = CSkeletonEncoder::ConvertPoint(320.0f, 240.0f, CPoint3D(-9999.0f), 3, 2);
    EXPECT_EQ(j.w, 1920);
    EXPECT_EQ(j.h, 1920);
    EXPECT_EQ(j.x, -38396160);
}

} // namespace
