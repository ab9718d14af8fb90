// The ground-truth library over generated sequences: maps, joint records, names and map files.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "outside_groundtruth_testing/GroundTruthSequence.h"

namespace {

// Copies the four bytes out, because a pointer into a byte record need not be aligned for a direct
// int32_t read.
int32_t IntAt(const uint8_t* p)
{
    int32_t v = 0;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace

// Renders each frame again with the sequence's own generator and compares the library's maps and
// joint records with that truth, pixel by pixel and joint by joint.
TEST(GroundTruth, MapsAndRecordsMatchTheGenerator)
{
    // Two empty frames and three with a pose give frames 0 to 4, so both the absent and the
    // present branch below are meant to run.
    GroundTruthSequence seq("walk01", GroundTruthSequence::Setup({{scenegen::Script::EmptyRoom, 2},
                                                                  {scenegen::Script::HoldPsi, 3}}));
    CGroundTruth& truth = seq.Truth();
    EXPECT_EQ(truth.FrameCount(), 5);
    std::vector<uint8_t> map(CGroundTruth::kMapBytes);
    for (int f = 0; f < 5; ++f) {
        SCOPED_TRACE(f);
        const scenegen::Frame frame = seq.Generator().Render(f);
        for (const auto& [type, bit] : {std::pair{GT_MAP_SILHOUETTE, scenegen::kMaskSilhouette},
                                        std::pair{GT_MAP_SKIN, scenegen::kMaskSkin},
                                        std::pair{GT_MAP_SHIRT, scenegen::kMaskShirt}}) {
            ASSERT_TRUE(truth.ReadGTMapFrameFile(f, type, map.data(), CGroundTruth::kMapBytes));
            int mismatches = 0;
            for (int i = 0; i < CGroundTruth::kMapBytes; ++i) {
                // Map bytes are 0 or 255 while the mask holds one bit per kind, so both sides are
                // reduced to "set or not" before they are compared.
                mismatches += (map[i] != 0) != ((frame.truth.masks[i] & bit) != 0) ? 1 : 0;
            }
            EXPECT_EQ(mismatches, 0);
        }
        const uint8_t* record = truth.FrameRecord(f);
        ASSERT_NE(record, nullptr);
        for (int j = 0; j < CGroundTruth::kJoints; ++j) {
            const scenegen::JointTruth& joint = frame.truth.person.joints[j];
            if (frame.truth.person.present) {
                // A joint takes 12 bytes: x at 0, y at 4, flags from 8. Joint 2 therefore has x at
                // byte 24, y at 28 and its visible flag at 32. The record stores whole numbers,
                // hence the tolerance of 1.
                EXPECT_NEAR(IntAt(record + j * 12), joint.x, 1.0);
                EXPECT_NEAR(IntAt(record + j * 12 + 4), joint.y, 1.0);
                EXPECT_EQ(record[j * 12 + CGroundTruth::kVisibleByte], joint.visible ? 1 : 0);
            } else {
                // With no person in the frame, x reads -1 for every joint.
                EXPECT_EQ(IntAt(record + j * 12), -1);
            }
        }
    }
    // Frames it does not hold, a short buffer and an unknown map type give nothing.
    EXPECT_EQ(truth.FrameRecord(5), nullptr);
    EXPECT_FALSE(truth.ReadGTMapFrameFile(5, GT_MAP_SILHOUETTE, map.data(), CGroundTruth::kMapBytes));
    EXPECT_FALSE(truth.ReadGTMapFrameFile(0, GT_MAP_SILHOUETTE, map.data(), 100));
    // The enum has a fixed underlying type, so 7 is a valid value to pass even though no map type
    // uses it.
    EXPECT_FALSE(truth.ReadGTMapFrameFile(0, static_cast<GT_MAP_TYPE_e>(7), map.data(), CGroundTruth::kMapBytes));
}

// Stores two maps in one file and reads them in the opposite order, so a lookup that ignored the
// frame number, or a second write that replaced the first, would fail.
TEST(GroundTruth, BinaryMapsAppendAndReadBack)
{
    GroundTruthSequence seq("maps", GroundTruthSequence::Setup({{scenegen::Script::EmptyRoom, 1}}));
    CGroundTruth& truth = seq.Truth();
    const std::string path = seq.Dir() + "/x_FNmaps.bff";
    // The read buffer starts at 7, a value in neither map, so a read that reports success without
    // filling it cannot compare equal.
    std::vector<uint8_t> a(76800, 0), b(76800, 1), back(76800, 7);
    a[5] = 1;
    EXPECT_TRUE(truth.WriteUcharArr2BinaryMap(path, a.data(), 76800, 3));
    EXPECT_TRUE(truth.WriteUcharArr2BinaryMap(path, b.data(), 76800, 4));
    ASSERT_TRUE(truth.ReadBinaryMap(path, 4, back.data(), 76800));
    EXPECT_EQ(back, b);
    ASSERT_TRUE(truth.ReadBinaryMap(path, 3, back.data(), 76800));
    EXPECT_EQ(back, a);
    EXPECT_FALSE(truth.ReadBinaryMap(path, 9, back.data(), 76800));
    // A missing parent folder is not created by the write, so the call reports failure.
    EXPECT_FALSE(truth.WriteUcharArr2BinaryMap(seq.Dir() + "/no/such/folder/m.bff", a.data(), 76800, 1));
}

TEST(GroundTruth, PackedSkinMapsHoldOneBitAPixel)
{
    GroundTruthSequence seq("pack01", GroundTruthSequence::Setup({{scenegen::Script::HoldPsi, 2}}));
    CGroundTruth& truth = seq.Truth();
    EXPECT_EQ(truth.WritePackedSkinMaps(), 2);
    // The file name carries the frame number; this is frame 1, the second of the two, and is
    // compared with Render(1).
    std::ifstream in(seq.Dir() + "/GTMaps/GTpack01/GTpack01_GT_1_skin.bmp", std::ios::binary);
    std::vector<uint8_t> packed(CGroundTruth::kPackedMapBytes);
    // A file shorter than kPackedMapBytes sets the stream's fail bit and ends the test here.
    ASSERT_TRUE(in.read(reinterpret_cast<char*>(packed.data()), CGroundTruth::kPackedMapBytes));
    const scenegen::Frame frame = seq.Generator().Render(1);
    int mismatches = 0;
    for (int i = 0; i < CGroundTruth::kMapBytes; ++i) {
        // Eight pixels share a byte, lowest bit first: pixel 13 is bit 5 of byte 1.
        mismatches += ((packed[i >> 3] >> (i & 7)) & 1) != ((frame.truth.masks[i] & scenegen::kMaskSkin) != 0 ? 1 : 0);
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(GroundTruth, NamesAreSingleComponents)
{
    EXPECT_EQ(groundtruth::SequenceName("/data/GT_walk01_GT.txt"), "walk01");
    // Only the last underscore ends the name, so underscores inside it survive.
    EXPECT_EQ(groundtruth::SequenceName("C:\\gt\\GT_a_b_GT.txt"), "a_b");
    // Without a separator the result is empty, even though the file name itself is well formed.
    EXPECT_EQ(groundtruth::SequenceName("GT_walk01_GT.txt"), "");
    // The last underscore is at index 2, inside the three characters that are skipped.
    EXPECT_EQ(groundtruth::SequenceName("/d/ab_x"), "");
    EXPECT_EQ(groundtruth::FileStem("/d/walk_01.avi"), "walk_01");
    EXPECT_EQ(groundtruth::FileStem("c:\\d\\walk_01.avi"), "walk_01");
    EXPECT_EQ(groundtruth::JoinComponent("/out", "a.txt"), "/out/a.txt");
    // Each of these could name something other than one entry directly inside the folder, so the
    // join yields an empty string.
    for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b"}) {
        EXPECT_EQ(groundtruth::JoinComponent("/out", bad), "") << bad;
    }
}
