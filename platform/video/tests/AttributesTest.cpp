/*
 * Checks the typed attribute store behind a media type, with its error codes and item order, and
 * then the layout and names of the video subtype identifiers.
 */
#include <gtest/gtest.h>

#include "platform/video/Attributes.h"

namespace {

TEST(Attributes, TypedAccessAndOrder) {
    video::MediaType type;
    type.SetGUID(video::kMtMajorType, video::kMediaTypeVideo);
    type.SetPair(video::kMtFrameSize, 640, 480);
    // A negative stride is stored as its unsigned bit pattern, 4294965376, and must come back as
    // -1920 after the cast.
    type.SetUINT32(video::kMtDefaultStride, static_cast<uint32_t>(-1920));
    uint32_t high = 0, low = 0, stride = 0;
    EXPECT_EQ(type.GetPair(video::kMtFrameSize, &high, &low), video::kOk);
    EXPECT_EQ(high, 640u);
    EXPECT_EQ(low, 480u);
    EXPECT_EQ(type.GetUINT32(video::kMtDefaultStride, &stride), video::kOk);
    EXPECT_EQ(static_cast<int32_t>(stride), -1920);
    uint64_t wrong = 0;
    // A key present with another type and a key that is absent must give different errors.
    EXPECT_EQ(type.GetUINT64(video::kMtDefaultStride, &wrong), video::kInvalidType);
    EXPECT_EQ(type.GetUINT32(video::kMtSubtype, &stride), video::kAttributeNotFound);
    video::Guid key;
    video::Value value;
    // Index 1 is the second attribute set, and its pair is held as one 64-bit value. With three
    // attributes, index 3 is just past the end.
    EXPECT_EQ(type.GetItemByIndex(1, &key, &value), video::kOk);
    EXPECT_EQ(key, video::kMtFrameSize);
    EXPECT_EQ(video::TypeOf(value), video::ValueType::UInt64);
    EXPECT_EQ(type.GetItemByIndex(3, &key, &value), video::kInvalidArgument);
    // A short area blob is refused, not read past its end.
    type.SetBlob(video::kMtGeometricAperture, std::vector<uint8_t>(8));
    video::VideoArea area{};
    EXPECT_EQ(type.GetArea(video::kMtGeometricAperture, &area), video::kBufferTooSmall);
}

TEST(Attributes, SubtypesCarryTheirCodeInTheFirstField) {
    // Read from the lowest byte up, 59 55 59 32 is "YUY2" in ASCII.
    EXPECT_EQ(video::kVideoFormatYUY2.data1, 0x32595559u);
    EXPECT_EQ(video::GuidToString(video::kVideoFormatBase), "{00000000-0000-0010-8000-00AA00389B71}");
    EXPECT_STREQ(video::GuidName(video::kVideoFormatRGB24), "MFVideoFormat_RGB24");
    // A subtype without a known name gives null, not an empty string.
    EXPECT_EQ(video::GuidName(video::VideoSubtype(12345)), nullptr);
}

}  // namespace
