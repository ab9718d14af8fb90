/*
 * Checks the record writer against its byte layout and against the separate reader functions. A
 * record starts with a 20-byte header: word 0 is the length, word 3 the copy count until
 * SetRecordSerialNum overwrites it, word 4 the time stamp. Elements of 8 bytes plus 4 per word
 * follow. The order of calls is Reset, added elements, CopyTo, then stamps and readers.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "CMetadataEncoder.h"
#include "CSkeletonMetadataEncoder.h"
#include "Vyr3dMetadata/VYR3D_SDK_Metadata.h"

namespace {

using Record = std::array<uint8_t, 4096>;

// i counts words, not bytes; memcpy reads the word without needing alignment or breaking the
// aliasing rules.
uint32_t WordAt(const Record& r, int i) {
    uint32_t v;
    std::memcpy(&v, r.data() + i * 4, 4);
    return v;
}

TEST(MetadataEncoder, ResetThenCopyGivesBareHeaderWithCopyCount) {
    CMetadataEncoder encoder;
    Record a{}, b{};
    // The filler shows where CopyTo stops: byte 20, the first after the header, must still be
    // 0xAB.
    b.fill(0xAB);
    encoder.Reset();
    EXPECT_EQ(encoder.CopyTo(a.data()), 0);
    EXPECT_EQ(WordAt(a, 0), 20u);
    EXPECT_EQ(WordAt(a, 1), 0u);
    EXPECT_EQ(WordAt(a, 2), 0u);
    EXPECT_EQ(WordAt(a, 3), 0u);
    EXPECT_EQ(WordAt(a, 4), 0u);
    // Copy counts differ by one across resets; only `length` bytes are written.
    encoder.Reset();
    // Two resets before one copy show that word 3 counts copies, not resets: the second copy
    // carries 1.
    encoder.Reset();
    encoder.CopyTo(b.data());
    EXPECT_EQ(WordAt(b, 3), 1u);
    EXPECT_EQ(b[20], 0xAB);
}

TEST(MetadataEncoder, ElementSizesAndTheLimit) {
    CMetadataEncoder encoder;
    encoder.Reset();
    EXPECT_EQ(encoder.AddElement(1, 0, nullptr), 0);
    EXPECT_EQ(encoder.GetLength(), 28);
    EXPECT_EQ(encoder.GetElementCount(), 1);

    // Fill to exactly 4096: 4096 - 28 - 8 = 4060 bytes = 1015 words.
    std::vector<uint32_t> words(1016, 7);
    // One word too many: 28 + 8 + 1016 * 4 = 4100. A refused element must leave length and count
    // as they were, so that 1015 words still fit afterwards.
    EXPECT_EQ(encoder.AddElement(9, 1016, words.data()), CMetadataEncoder::kRecordFull);
    EXPECT_EQ(encoder.GetLength(), 28);
    EXPECT_EQ(encoder.GetElementCount(), 1);
    EXPECT_EQ(encoder.AddElement(9, 1015, words.data()), 0);
    EXPECT_EQ(encoder.GetLength(), 4096);
    // Even an element without words needs 8 bytes, and none are left.
    EXPECT_EQ(encoder.AddElement(2, 0, nullptr), CMetadataEncoder::kRecordFull);
    EXPECT_EQ(encoder.AddElement(2, -1, nullptr), CMetadataEncoder::kRecordFull);
    EXPECT_EQ(encoder.GetElementCount(), 2);
}

TEST(MetadataEncoder, RecordStampsNeedAHeader) {
    struct Case {
        uint32_t length;
        int32_t expected;
    };
    // A length of 20 is the smallest that covers both stamped words; below it the calls return 1
    // and must leave them at zero.
    for (const Case c : {Case{19, 1}, Case{20, 0}, Case{0, 1}, Case{4096, 0}}) {
        Record r{};
        std::memcpy(r.data(), &c.length, 4);
        EXPECT_EQ(SetRecordSerialNum(r.data(), 77), c.expected) << c.length;
        EXPECT_EQ(SetRecordTimeStamp(r.data(), 99), c.expected) << c.length;
        EXPECT_EQ(WordAt(r, 3), c.expected == 0 ? 77u : 0u);
        EXPECT_EQ(WordAt(r, 4), c.expected == 0 ? 99u : 0u);
    }
}

// An engine record written by the encoder reads back through the outside readers.
TEST(MetadataEncoder, SkeletonRecordRoundTripsThroughTheReaders) {
    std::vector<VYR3D_Joint_s> joints(20);
    for (int j = 0; j < 20; ++j) {
        // The values differ from joint to joint and some are negative, so swapped joints or lost
        // signs show up in the memcmp.
        joints[j] = VYR3D_Joint_s{j * 100, -j, 38400 + j, 1920, -8, j, 2};
    }
    CSkeletonMetadataEncoder encoder;
    encoder.Reset();
    ASSERT_EQ(encoder.AddSkeleton(4, 3840, joints.data(), 20), 0);
    ASSERT_EQ(encoder.AddHeadRotation(255, std::bit_cast<uint32_t>(0.5f), std::bit_cast<uint32_t>(-1.25f),
                                      std::bit_cast<uint32_t>(3.0f)),
              0);
    ASSERT_EQ(encoder.AddState(3), 0);
    // Header 20, skeleton 8 + 143 * 4 = 580, rotation 8 + 16 = 24, state 8 + 4 = 12. The 143 words
    // are 3 for id, proximity and joint count, and 7 for each of the 20 joints.
    EXPECT_EQ(encoder.GetLength(), 636);

    Record record{};
    encoder.CopyTo(record.data());
    // Stamping works on the copied record, so it has to follow CopyTo, which would write the copy
    // count over the serial number.
    ASSERT_EQ(SetRecordSerialNum(record.data(), 1234), 0);
    ASSERT_EQ(SetRecordTimeStamp(record.data(), 0xFFFFFFF0u), 0);

    int32_t version = -1, count = -1;
    ASSERT_EQ(VYR3D_SDK_METADATA_GetMetadataHeader(record.data(), &version, &count), 0);
    EXPECT_EQ(version, 0);
    EXPECT_EQ(count, 3);
    const int32_t expectedIds[] = {500, 502, 503};
    const int32_t expectedWords[] = {143, 4, 1};
    for (int i = 0; i < 3; ++i) {
        int32_t id = 0, n = 0;
        ASSERT_EQ(VYR3D_SDK_METADATA_GetElementHeader(record.data(), i, &id, &n), 0);
        EXPECT_EQ(id, expectedIds[i]);
        EXPECT_EQ(n, expectedWords[i]);
    }
    int32_t skeletonId = 0, proximity = 0, k = 0;
    // Room for 25 joints against 20 stored: k must report the stored count, not the capacity.
    std::vector<VYR3D_Joint_s> out(25);
    ASSERT_EQ(VYR3D_SDK_METADATA_GetSkeletonMetaData(record.data(), 0, &skeletonId, &proximity, &k, out.data(), 25), 0);
    EXPECT_EQ(skeletonId, 4);
    EXPECT_EQ(proximity, 3840);
    EXPECT_EQ(k, 20);
    EXPECT_EQ(std::memcmp(out.data(), joints.data(), 20 * sizeof(VYR3D_Joint_s)), 0);
    int32_t state = 3;
    EXPECT_EQ(VYR3D_SDK_METADATA_GetState(record.data(), 2, &state), 0);
    EXPECT_EQ(state, 3);
    uint32_t serial = 0;
    EXPECT_EQ(VYR3D_SDK_METADATA_GetMetadataSerialNum(record.data(), &serial), 0);
    EXPECT_EQ(serial, 1234u);
    VYR3D_MD_TIMESTAMP stamp = 0;
    EXPECT_EQ(VYR3D_SDK_METADATA_GetMetadataTimeStamp(record.data(), &stamp), 0);
    EXPECT_EQ(stamp, 0xFFFFFFF0u);
}

// The manager's preview record: one element of id 1 without words.
TEST(MetadataEncoder, PreviewRecordReadsAsOneEmptyElement) {
    CMetadataEncoder encoder;
    encoder.Reset();
    encoder.AddElement(1, 0, nullptr);
    Record record{};
    encoder.CopyTo(record.data());
    // n starts at -1, so the 0 expected below must come from the reader.
    int32_t version = 0, count = 0, id = 0, n = -1;
    ASSERT_EQ(VYR3D_SDK_METADATA_GetMetadataHeader(record.data(), &version, &count), 0);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(VYR3D_SDK_METADATA_GetElementHeader(record.data(), 0, &id, &n), 0);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(WordAt(record, 0), 28u);
}

}  // namespace
