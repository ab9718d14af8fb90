// The hand helper's orbit, the menu ring's band, the tutorial page's drawing order, the camera
// widget's texture size and its mirror-and-convert copy against the one-texel reference.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "WidgetTestSupport.h"
#include "hud/CHudBitmap.h"
#include "widgets/CHudCirclingBitmap.h"
#include "widgets/CHudDepthMap.h"
#include "widgets/CHudHandHelper.h"
#include "widgets/CHudMenuRing.h"
#include "widgets/CTutorialItem.h"
#include "widgets/CameraImageCopy.h"
#include "wall/WallLinks.h"

namespace brisko::test {
namespace {

using HandAndCameraTest = WidgetTest;

// An item that writes its name into a log when drawn.
class LoggingItem : public CHudItem {
public:
    // Records the call instead of drawing, so the log shows both which items were drawn and in
    // what order.
    Result Render2d() override {
        log->push_back(name);
        return kOk;
    }
    // Borrowed from the test and read only in Render2d, so it must be set before the item is drawn
    // and must outlive the last draw.
    std::vector<std::string>* log = nullptr;
    std::string name;
};

// The hand circles at radius 50, starting a quarter turn in and moving 1.2 radians in one second.
// Y is stretched by the arrow's height over its width, 20 / 10 = 2, so at time 0 the hand is at
// about (40, 130).
TEST_F(HandAndCameraTest, HandOrbitsTheArrowStartingBelowIt) {
    auto* helper = Make<CHudHandHelper>();
    auto* arrow = Make<CHudCirclingBitmap>();
    auto* hand = Make<CHudBitmap>();
    helper->SetArrowBitmap(arrow);
    helper->SetHandBitmap(hand);
    arrow->SetPercentageX(40.0f);
    arrow->SetPercentageY(30.0f);
    arrow->SetPercentageWidth(10.0f);
    arrow->SetPercentageHeight(20.0f);
    struct Case {
        float time;
        float x, y;
    } cases[] = {
        {0.0f, 40.0f + 50.0f * std::cos(1.5707964f), 30.0f + 50.0f * 2.0f * std::sin(1.5707964f)},
        {1.0f, 40.0f + 50.0f * std::cos(2.7707964f), 30.0f + 100.0f * std::sin(2.7707964f)},
    };
    for (const Case& c : cases) {
        helper->PlaceHand(c.time);
        EXPECT_NEAR(hand->GetPercentageX(), c.x, 1e-4f) << c.time;
        EXPECT_NEAR(hand->GetPercentageY(), c.y, 1e-4f) << c.time;
    }
    EXPECT_NEAR(hand->GetPercentageY(), 30.0f + 100.0f * std::sin(2.7707964f), 1e-4f);
    // An arrow without a width orbits with ratio 1.
    arrow->SetPercentageWidth(0.0f);
    // At time 0 the sine is 1, so ratio 1 gives 30 + 50 = 80. A division by the zero width would
    // have left no usable number.
    helper->PlaceHand(0.0f);
    EXPECT_NEAR(hand->GetPercentageY(), 80.0f, 1e-4f);
    EXPECT_FALSE(std::isnan(hand->GetPercentageY()));
}

// The band's half thickness is 70 pixels on each axis: 70 / 1280 = 0.0547 and 70 / 720 = 0.0972.
TEST_F(HandAndCameraTest, RingBandFor1280By720) {
    std::vector<SRingVertex> band(CHudMenuRing::kVertexCount);
    CHudMenuRing::BuildBand(70, 1280.0f, 720.0f, band.data());
    const SRingVertex& v0 = band[0];
    // The inner edge is the middle radius less the half thickness, 1.1473 - 0.0547.
    EXPECT_NEAR(v0.x, 1.093f, 5e-4f);
    EXPECT_NEAR(v0.y, 0.0f, 1e-6f);
    EXPECT_EQ(v0.z, 0.9f);
    EXPECT_EQ(v0.w, 1.0f);
    // The texture coordinate follows from the position as x / 2 + 0.5, so 1.093 gives 1.046 and y
    // = 0 gives 0.5.
    EXPECT_NEAR(v0.u, 1.046f, 5e-4f);
    EXPECT_EQ(v0.v, 0.5f);
    // Outer radius of the second vertex's angle (1/25 of a turn): rx + tx, ry + ty.
    const float a1 = 6.2831855f / 25.0f;
    EXPECT_NEAR(band[1].x, (1.1473f + 0.0547f) * std::cos(a1), 5e-4f);
    EXPECT_NEAR(band[1].y, (2.0397f + 0.0972f) * std::sin(a1), 5e-4f);
    // The last segment closes the band at angle 0 again.
    EXPECT_NEAR(band[CHudMenuRing::kVertexCount - 1].x, band[2].x, 1e-4f);
    EXPECT_NEAR(band[CHudMenuRing::kVertexCount - 1].y, 0.0f, 1e-4f);
    auto* ring = Make<CHudMenuRing>();
    EXPECT_FALSE(ring->FindProperty("DrawWireframe")->IsSaved());
    EXPECT_EQ(ring->GetInterSpace(), 70);
}

TEST_F(HandAndCameraTest, TutorialPageDrawsTitleImageDescriptionWhenLinked) {
    std::vector<std::string> log;
    // Builds the item by hand, doing the registering and initialising itself, because the log and
    // name must be filled in on the concrete type.
    auto item = [&](const char* name) {
        auto* i = new LoggingItem();
        CObjectRegistry::Get()->AddLiveObject(i);
        i->Initialize();
        i->log = &log;
        i->name = name;
        m_objects.push_back(i);
        return i;
    };
    auto* page = Make<CTutorialItem>();
    // A page with nothing linked must succeed and draw nothing.
    EXPECT_EQ(page->Render(), kOk);
    EXPECT_TRUE(log.empty());
    page->SetImage(item("image"));
    EXPECT_EQ(page->Render(), kOk);
    page->SetDescription(item("description"));
    page->SetTitle(item("title"));
    page->Render();
    // The first "image" comes from the earlier render with one link. The other three show that the
    // drawing order is fixed, although the title was linked last.
    EXPECT_EQ(log, (std::vector<std::string>{"image", "title", "image", "description"}));
}

TEST_F(HandAndCameraTest, CameraTextureSizeIsTheNextPowerOfTwo) {
    // Sizes that already are powers of two, 512 and 1, must stay as they are; 3 and 1920 go up to
    // the next one.
    const int32_t cases[][2] = {{640, 1024}, {480, 512}, {512, 512}, {1, 1}, {3, 4}, {1920, 2048}};
    for (const auto& c : cases) EXPECT_EQ(CHudDepthMap::TextureSizeFor(c[0]), c[1]) << c[0];
    auto* map = Make<CHudDepthMap>();
    EXPECT_FLOAT_EQ(map->GetDepthMapBackColor().b, 56.0f / 255.0f);
    EXPECT_FLOAT_EQ(map->GetMaximumDepth(), 10.5f);
}

// Only a 24-bit frame of the recorded size with data counts as the current camera frame.
TEST_F(HandAndCameraTest, CameraFrameMustHaveTheRecordedSize) {
    struct Case {
        const char* name;
        int32_t width, height, bitsPerPixel;
        bool hasData, delivered, accepted;
    };
    // Three bytes are enough for every case, since CurrentCameraFrame checks the pointer and the
    // size but does not read the pixels.
    static uint8_t pixel[3] = {1, 2, 3};
    for (const Case& c : {Case{"recorded size", 640, 480, 24, true, true, true},
                          Case{"width alone differs", 320, 480, 24, true, true, false},
                          Case{"height alone differs", 640, 240, 24, true, true, false},
                          Case{"32-bit pixels", 640, 480, 32, true, true, false},
                          Case{"no data", 640, 480, 24, false, true, false},
                          Case{"no frame delivered", 640, 480, 24, true, false, false}}) {
        SCOPED_TRACE(c.name);
        // A tracker that recorded 640 x 480 and holds the case's frame.
        struct CaseFrameTracker : CWebcamTrackerOff {
            const Case* c = nullptr;
            const uint8_t* pixel = nullptr;
            bool RawImageFrame(SRawImageFrame& frame, int32_t& w, int32_t& h) const override {
                frame.width = c->width;
                frame.height = c->height;
                frame.stride = c->width * c->bitsPerPixel / 8;
                frame.bitsPerPixel = c->bitsPerPixel;
                // Pointer and size drop to zero together, so the "no data" case does not tell
                // which of the two checks rejected it.
                frame.dataSize = c->hasData ? 3u : 0u;
                frame.data = c->hasData ? pixel : nullptr;
                w = 640;
                h = 480;
                // The frame is filled in even when it counts as not delivered, so that case can
                // fail only through this return value.
                return c->delivered;
            }
        } tracker;
        tracker.c = &c;
        tracker.pixel = pixel;
        SetWebcamTracker(&tracker);
        SRawImageFrame frame{};
        EXPECT_EQ(CurrentCameraFrame(frame), c.accepted);
    }
    // The last tracker was local to the loop body and is gone by now, so the installed pointer has
    // to be replaced before anything asks for a frame.
    ResetWallTracking();
}

TEST_F(HandAndCameraTest, MirrorCopyMatchesTheReferenceAndLeavesThePaddingAlone) {
    // The source stride is 37 * 3 + 7 = 118 bytes, and a target row holds 64 texels of which 37
    // are written. Mixing up width, stride and pitch therefore shows.
    const int32_t w = 37, h = 5, stride = w * 3 + 7, pitch = 64 * 4;
    std::vector<uint8_t> src(static_cast<size_t>(stride) * h);
    // The step 131 is odd, so the pattern runs through all 256 byte values before repeating and
    // neighbouring channels differ.
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 131 + 7);
    std::vector<uint8_t> fast(static_cast<size_t>(pitch) * 8, 0xAB), slow(fast);
    MirrorRgbToArgb(src.data(), stride, w, h, fast.data(), pitch);
    MirrorRgbToArgbReference(src.data(), stride, w, h, slow.data(), pitch);
    // Compares the whole buffers, padding included. Equality alone would miss an overrun made by
    // both routines, hence the checks for 0xAB below.
    EXPECT_EQ(fast, slow);
    uint32_t texel = 0;
    std::memcpy(&texel, fast.data(), 4);   // texel (0, 0) is source pixel (w - 1, 0)
    const uint8_t* p = src.data() + (w - 1) * 3;
    EXPECT_EQ(texel, 0xFF000000u | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2]);
    EXPECT_EQ(fast[static_cast<size_t>(w) * 4], 0xAB) << "texels beyond the width stay";
    // Byte 256 * 5 = 1280 is the first one of the sixth row; the buffer has eight rows, so an
    // overrun would land inside it.
    EXPECT_EQ(fast[static_cast<size_t>(pitch) * h], 0xAB) << "rows beyond the height stay";
}

}  // namespace
}  // namespace brisko::test
