#include <gtest/gtest.h>

#include "Vyr3dLogger/LogCapture.h"
#include "acquisition/CAcquisitionCallbackGuard.h"
#include "acquisition/CImageAcquisitionBase.h"

namespace {

// The base with the sources' part filled in, its protected operations opened for the test.
class TestSource : public CImageAcquisitionBase {
public:
    TestSource() : CImageAcquisitionBase(IMAGE_ACQUISITION_TYPE_CAMERA, true) {}
    VYR3D_ERROR_e Close() override { return VYR3D_SUCCESS; }
    VYR3D_ERROR_e Start() override { return VYR3D_SUCCESS; }
    VYR3D_ERROR_e Stop() override { return VYR3D_SUCCESS; }
    VYR3D_ERROR_e ReadASample(SImageHeader* header) override {
        lastRead = header;
        ++reads;
        return VYR3D_SUCCESS;
    }
    int GetHeight() override { return 0; }
    int GetWidth() override { return 0; }
    int GetBitsPerPixel() override { return 0; }
    int GetImageSize() override { return 0; }
    uint32_t GetFourCC() override { return 0; }

    void SetState(EImageAcquisitionState s) { SetImageAcquisitionState(s); }
    void Number(SImageHeader* h) { OnCapturedImage(h); }
    void Fill(SImageHeader* h) { SetImageHeader(h); }
    SImageHeader& Format() { return *m_videoFormat; }

    SImageHeader* lastRead = reinterpret_cast<SImageHeader*>(1);
    int reads = 0;
};

int32_t CallbackA(SImageHeader*, void*) { return 0; }
int32_t CallbackB(SImageHeader*, void*) { return 1; }
VYR3D_ERROR_e Completion(SPlaybackCompletionParams*) { return VYR3D_SUCCESS; }

TEST(ImageAcquisitionBase, FreshSourceDefaults) {
    TestSource source;
    EXPECT_EQ(source.GetImageAcquisitionState(), IMAGE_ACQUISITION_STATE_NOT_INITIALIZED);
    EXPECT_EQ(source.GetImageAcquisitionType(), IMAGE_ACQUISITION_TYPE_CAMERA);
    const SImageInfo& p = source.GetImageParameters();
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 480);
    EXPECT_EQ(p.stride, 1920);
    EXPECT_EQ(p.bitsPerPixel, 24);
    EXPECT_EQ(p.format, 0u);
    ImageAcquisitionCallback cb = CallbackA;
    void* data = &cb;
    source.GetImageAcquisitionCallback(&cb, &data);
    EXPECT_EQ(cb, nullptr);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(source.Format().m_headerSize, 64u);
}

TEST(ImageAcquisitionBase, WhatEachStateAllows) {
    struct Case {
        EImageAcquisitionState state;
        VYR3D_ERROR_e parameters, callback, completion;
    };
    const Case cases[] = {
        {IMAGE_ACQUISITION_STATE_NOT_INITIALIZED, VYR3D_SUCCESS, VYR3D_ERROR_GENERAL, VYR3D_ERROR_GENERAL},
        {IMAGE_ACQUISITION_STATE_INITIALIZED, VYR3D_ERROR_ACQUISITION, VYR3D_SUCCESS, VYR3D_SUCCESS},
        {IMAGE_ACQUISITION_STATE_STARTED, VYR3D_ERROR_ACQUISITION, VYR3D_SUCCESS, VYR3D_ERROR_GENERAL},
        {IMAGE_ACQUISITION_STATE_PAUSED, VYR3D_ERROR_ACQUISITION, VYR3D_SUCCESS, VYR3D_SUCCESS},
    };
    for (const Case& c : cases) {
        TestSource source;
        source.SetState(c.state);
        SImageInfo info{320, 240, 960, 24, 0};
        EXPECT_EQ(source.SetImageParameters(&info), c.parameters) << c.state;
        EXPECT_EQ(source.GetImageParameters().width, c.parameters == VYR3D_SUCCESS ? 320 : 640);
        EXPECT_EQ(source.SetImageParameters(nullptr), VYR3D_ERROR_NULL_ARGUMENT);
        int user = 0;
        EXPECT_EQ(source.SetImageAcquisitionCallback(CallbackB, &user), c.callback) << c.state;
        ImageAcquisitionCallback cb = nullptr;
        void* data = nullptr;
        source.GetImageAcquisitionCallback(&cb, &data);
        EXPECT_EQ(cb, c.callback == VYR3D_SUCCESS ? CallbackB : nullptr);
        EXPECT_EQ(source.SetCompletionCallback(Completion), c.completion) << c.state;
    }
}

TEST(ImageAcquisitionBase, NumberingAndHeaderCopy) {
    TestSource source;
    source.Format() = SImageHeader{64, 640, 480, -1920, 0, 24, 0, 921600, {}, 0, 0, 0, nullptr};
    source.Format().m_timeStamp = 1234;
    source.Format().m_duration = 333333;
    uint8_t pixels[4];
    SImageHeader client{};
    client.m_reserved[0] = 0xAA;
    client.m_reserved[2] = 0xBB;
    client.m_imageData = pixels;
    for (uint32_t expected = 0; expected < 3; ++expected) {
        source.Fill(&client);
        source.Number(&client);
        EXPECT_EQ(client.m_frameId, expected);
    }
    EXPECT_EQ(client.m_width, 640);
    EXPECT_EQ(client.m_stride, -1920);
    EXPECT_EQ(client.m_sizeImage, 921600u);
    EXPECT_EQ(client.m_timeStamp, 1234);
    EXPECT_EQ(client.m_duration, 333333);
    EXPECT_EQ(client.m_headerSize, 64u);
    EXPECT_EQ(client.m_reserved[0], 0xAAu);
    EXPECT_EQ(client.m_reserved[2], 0xBBu);
    EXPECT_EQ(client.m_imageData, pixels);
    source.Format().m_frameId = 0;   // a reloaded format
    source.Number(&client);
    EXPECT_EQ(client.m_frameId, 0u);
}

TEST(ImageAcquisitionBase, SubtypesToFourCC) {
    struct Case {
        video::Guid subtype;
        int32_t result;
        uint32_t fourCC;
    };
    const Case cases[] = {
        {video::kVideoFormatBase, 0, 0},
        {video::kVideoFormatRGB32, 0, 0},
        {video::kVideoFormatARGB32, 0, 0x41424752},
        {video::kVideoFormatRGB24, 0, 0},
        {video::kVideoFormatRGB555, 0, 0x35353552},
        {video::kVideoFormatRGB565, 0, 0x35363552},
        {video::kVideoFormatRGB8, 0, 0},
        {video::kVideoFormatYUY2, 0, 0x32595559},
        {video::VideoSubtype(200), 0, 200},
        {video::VideoSubtype(100), 1, 0xFFFFFFFF},
        {video::VideoSubtype(199), 1, 0xFFFFFFFF},
    };
    LogCapture capture;
    for (const Case& c : cases) {
        uint32_t fourCC = 12345;
        EXPECT_EQ(CImageAcquisitionBase::ConvertGUID2FOURCC(c.subtype, &fourCC), c.result) << c.subtype.data1;
        EXPECT_EQ(fourCC, c.fourCC) << c.subtype.data1;
    }
    EXPECT_TRUE(capture.Contains("Unsupported video format GUID was read from the camera 100016", LogLevel::Warning));
}

TEST(ImageAcquisitionBase, FrameRateAttributes) {
    video::MediaType type;
    type.SetPair(video::kMtFrameRate, 30, 1);
    type.SetPair(video::kMtFrameRateRangeMin, 5, 1);
    unsigned num = 0, den = 0, maxNum = 77, maxDen = 77;
    EXPECT_EQ(CImageAcquisitionBase::GetFrameRateFromAttributes(&type, &num, &den), VYR3D_SUCCESS);
    EXPECT_EQ(num, 30u);
    EXPECT_EQ(den, 1u);
    EXPECT_EQ(CImageAcquisitionBase::GetFrameRateFromAttributes(&type, nullptr, &den), VYR3D_ERROR_NULL_ARGUMENT);
    EXPECT_EQ(CImageAcquisitionBase::GetFrameRateFromAttributes(&type, &num, nullptr), VYR3D_ERROR_NULL_ARGUMENT);
    EXPECT_EQ(CImageAcquisitionBase::GetFrameRateRange(&type, &num, &den, nullptr, &maxDen), VYR3D_ERROR_NULL_ARGUMENT);
    // The maximum is missing: the minimum has been written all the same.
    EXPECT_EQ(CImageAcquisitionBase::GetFrameRateRange(&type, &num, &den, &maxNum, &maxDen), VYR3D_ERROR_ACQUISITION);
    EXPECT_EQ(num, 5u);
    EXPECT_EQ(maxNum, 77u);
    video::MediaType empty;
    EXPECT_EQ(CImageAcquisitionBase::GetFrameRateFromAttributes(&empty, &num, &den), VYR3D_ERROR_ACQUISITION);
}

TEST(ImageAcquisitionBase, InitReadsTheByteOrderSetting) {
    TestSource source;
    EXPECT_EQ(source.Init(), VYR3D_SUCCESS);
}

TEST(AcquisitionCallbackGuard, PutsTheCallbackBack) {
    TestSource source;
    source.SetState(IMAGE_ACQUISITION_STATE_STARTED);
    int user = 0;
    source.SetImageAcquisitionCallback(CallbackA, &user);
    {
        CAcquisitionCallbackGuard guard(&source);
        source.SetImageAcquisitionCallback(CallbackB, nullptr);
    }
    ImageAcquisitionCallback cb = nullptr;
    void* data = nullptr;
    source.GetImageAcquisitionCallback(&cb, &data);
    EXPECT_EQ(cb, CallbackA);
    EXPECT_EQ(data, &user);
    EXPECT_EQ(source.reads, 1);
    EXPECT_EQ(source.lastRead, nullptr);
    CAcquisitionCallbackGuard unarmed;
    unarmed.Clear();
    EXPECT_EQ(source.reads, 1);
}

}  // namespace
