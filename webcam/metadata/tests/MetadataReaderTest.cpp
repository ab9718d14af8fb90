#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "Vyr3dMetadata/VYR3D_SDK_Metadata.h"

extern "C" int metadata_header_c_initialize(uint8_t* buffer);

namespace {

using Record = std::array<uint8_t, 4096>;

// A record from its words; the length word is whatever the list says.
Record Make(std::initializer_list<uint32_t> words) {
    Record r{};
    std::memcpy(r.data(), std::data(words), words.size() * 4);
    return r;
}

TEST(MetadataReaders, InitializeMakesAnEmptyRecord) {
    Record r;
    r.fill(0xCD);
    ASSERT_EQ(metadata_header_c_initialize(r.data()), 0);
    int32_t version = -1, count = -1;
    ASSERT_EQ(VYR3D_SDK_METADATA_GetMetadataHeader(r.data(), &version, &count), 0);
    EXPECT_EQ(count, 0);
    uint32_t serial = 0;
    VYR3D_MD_TIMESTAMP stamp = 0;
    EXPECT_EQ(VYR3D_SDK_METADATA_GetMetadataSerialNum(r.data(), &serial), 0);
    EXPECT_EQ(VYR3D_SDK_METADATA_GetMetadataTimeStamp(r.data(), &stamp), 0);
    EXPECT_EQ(serial, 5u);
    EXPECT_EQ(stamp, 6u);
    EXPECT_EQ(r[4095], 0);
    EXPECT_EQ(VYR3D_SDK_METADATA_InitializeMetadata(r.data(), 19, 0, 0), 1);
    EXPECT_EQ(VYR3D_SDK_METADATA_InitializeMetadata(nullptr, 4096, 0, 0), 21);
}

// Records every reader must refuse; the header read leaves the count at 0.
TEST(MetadataReaders, MalformedRecordsAreRefused) {
    struct Case {
        const char* name;
        Record record;
    };
    const Case cases[] = {
        {"length below header", Make({19, 0, 0, 1, 2})},
        {"length past 4096", Make({4100, 0, 0, 1, 2})},
        {"length not whole words", Make({22, 0, 0, 1, 2})},
        {"negative count", Make({20, 0, 0xFFFFFFFF, 1, 2})},
        {"count without room", Make({28, 0, 2, 1, 2, 1, 0})},
        {"element past length", Make({28, 0, 1, 1, 2, 503, 1, 3})},
        {"negative word count", Make({32, 0, 1, 1, 2, 503, 0xFFFFFFFF, 3})},
        {"huge word count", Make({32, 0, 1, 1, 2, 503, 0x40000000, 3})},
    };
    for (const Case& c : cases) {
        int32_t version = 0, count = 99;
        EXPECT_EQ(VYR3D_SDK_METADATA_GetMetadataHeader(c.record.data(), &version, &count), 1) << c.name;
        EXPECT_EQ(count, 0) << c.name;
        int32_t id = 0, n = 0, state = 3;
        EXPECT_EQ(VYR3D_SDK_METADATA_GetElementHeader(c.record.data(), 0, &id, &n), 1) << c.name;
        EXPECT_EQ(VYR3D_SDK_METADATA_GetState(c.record.data(), 0, &state), 1) << c.name;
        EXPECT_EQ(state, 3) << c.name;
        uint32_t serial = 0;
        EXPECT_EQ(VYR3D_SDK_METADATA_GetMetadataSerialNum(c.record.data(), &serial), 1) << c.name;
    }
}

TEST(MetadataReaders, IndexesAndKindsAreChecked) {
    // Elements: state 2, then a skeleton claiming 1 joint but sized for none.
    const Record r = Make({20 + 12 + 20, 0, 2, 7, 8, 503, 1, 2, 500, 3, 9, 3840, 1});
    int32_t version = 0, count = 0;
    ASSERT_EQ(VYR3D_SDK_METADATA_GetMetadataHeader(r.data(), &version, &count), 0);
    ASSERT_EQ(count, 2);
    int32_t id = 0, n = 0;
    struct IndexCase {
        int32_t index;
        int32_t expected;
    };
    for (const IndexCase c : {IndexCase{-1, 1}, IndexCase{0, 0}, IndexCase{1, 0}, IndexCase{2, 1}, IndexCase{1000, 1}}) {
        EXPECT_EQ(VYR3D_SDK_METADATA_GetElementHeader(r.data(), c.index, &id, &n), c.expected) << c.index;
    }
    int32_t state = -1;
    EXPECT_EQ(VYR3D_SDK_METADATA_GetState(r.data(), 0, &state), 0);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(VYR3D_SDK_METADATA_GetState(r.data(), 1, &state), 1);   // not a state element
    int32_t sid = 0, prox = 0, k = 0;
    EXPECT_EQ(VYR3D_SDK_METADATA_GetSkeletonMetaData(r.data(), 1, &sid, &prox, &k, nullptr, 0), 1);
    EXPECT_EQ(VYR3D_SDK_METADATA_GetSkeletonMetaData(r.data(), 0, &sid, &prox, &k, nullptr, 0), 1);
    EXPECT_EQ(VYR3D_SDK_METADATA_GetElementHeader(nullptr, 0, &id, &n), 21);
    EXPECT_EQ(VYR3D_SDK_METADATA_GetMetadataHeader(r.data(), nullptr, &count), 21);
}

TEST(MetadataReaders, SkeletonJointsAreCappedByTheCaller) {
    const Record r = Make({20 + 8 + 12 + 56, 0, 1, 0, 0, 500, 17, 2, 100, 2,  //
                           1, 2, 3, 4, 5, 6, 7,                              //
                           8, 9, 10, 11, 12, 13, 14});
    VYR3D_Joint_s joints[2] = {};
    int32_t sid = 0, prox = 0, k = 0;
    ASSERT_EQ(VYR3D_SDK_METADATA_GetSkeletonMetaData(r.data(), 0, &sid, &prox, &k, joints, 1), 0);
    EXPECT_EQ(k, 2);
    EXPECT_EQ(joints[0].trackingState, 7);
    EXPECT_EQ(joints[1].x, 0);   // only one joint was asked for
    EXPECT_EQ(VYR3D_SDK_METADATA_GetSkeletonMetaData(r.data(), 0, &sid, &prox, &k, joints, -1), 1);
}

}  // namespace
