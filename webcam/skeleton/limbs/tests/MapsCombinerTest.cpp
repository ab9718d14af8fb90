// The maps combiner: the four combinations, the back-light reduction, the tube cleaning and the
// outer shirt map.
#include <gtest/gtest.h>

#include "framework/CCalibrationData.h"
#include "limbs/CMapsCombiner.h"
#include "tests/LimbTestFrames.h"

using namespace limbtest;

namespace {

// Gives each test a stage whose input planes exist and are blank, so a test paints only the pixels
// it is about. The helpers reach straight into the stage's own input and output planes, without a
// frame in between.
struct Combiner {
    CMapsCombiner stage;
    Combiner()
    {
        EXPECT_EQ(stage.Init(), RC_OK);
        CMapsCombinerInput& in = stage.Input();
        in.m_fgdMapB = Plane(Flat(0));
        in.m_shirtOrSkinMap = Plane(Flat(0));
        in.m_skinConfidenceMap = Plane(Flat(0));
        in.m_fgdMapA = Plane(Flat(0));
        in.m_shirtMap = Plane(Flat(0));
        in.m_dilatedSkinMap = Plane(Flat(0));
        in.m_tubeMaps[0] = Plane(Flat(0));
        // In the direction maps 255 stands for no tube, the same value FilterTubes leaves where it
        // clears one; the mask in slot 0 uses 0 for that.
        for (int m = 1; m < 5; ++m) {
            in.m_tubeMaps[m] = Plane(Flat(255));
        }
        in.m_head = std::make_shared<CHead>(1, 1);
        // Both shoulders sit on row 240, one past the last map row, so by default the outer shirt
        // cut has no rows to blank.
        in.m_leftShoulder = CPoint(100, 240);
        in.m_rightShoulder = CPoint(200, 240);
    }
    // Usable as soon as the fixture is built: FourWeightModes writes into slot 2 before it
    // combines anything.
    uint8_t* Out(int slot) { return stage.Output().m_combinedMaps[slot]->m_data; }
    // Writes kQvgaPixels bytes whatever the image's own size, so it must only be given 320x240
    // planes of 8 bits.
    void Fill(const ImagePtr& image, uint8_t v) { std::fill(image->m_data, image->m_data + kQvgaPixels, v); }
    // Marks one tube pixel. The last three direction maps get the distinct values 3, 4 and 5, so
    // TubeAt shows which maps were cleared and which were left.
    void Tube(int x, int y, uint8_t xDir)
    {
        const int i = y * kQvgaWidth + x;
        CMapsCombinerInput& in = stage.Input();
        in.m_tubeMaps[0]->m_data[i] = 255;
        in.m_tubeMaps[1]->m_data[i] = xDir;
        in.m_tubeMaps[2]->m_data[i] = 3;
        in.m_tubeMaps[3]->m_data[i] = 4;
        in.m_tubeMaps[4]->m_data[i] = 5;
    }
    // The tube mask and the four direction maps at a pixel.
    std::vector<int> TubeAt(int x, int y)
    {
        std::vector<int> v;
        for (const ImagePtr& m : stage.Input().m_tubeMaps) {
            v.push_back(m->m_data[y * kQvgaWidth + x]);
        }
        return v;
    }
};

} // namespace

// The test calls the combining method itself and the calibration scope supplies the sleeve state,
// so each table row pins one combination of the two.
TEST(MapsCombiner, FourWeightModes)
{
    const struct {
        bool partition, longSleeve;
        int arm, skinArm, outer;   // -1: not written (keeps 7)
        int w0, w1, w2;
    } cases[] = {
        {true, true, 190, 165, 170, 120, 120, 140},
        {true, false, 190, 165, -1, 120, 120, 140},
        {false, true, 190, 199, -1, 120, 100, 0},
        {false, false, 210, 160, -1, 80, 127, 0},
    };
    for (const auto& c : cases) {
        // One scope per case: its destructor resets the shared calibration instance at the end of
        // the pass, so no case inherits sleeves or partition from the one before.
        CalibrationScope calibration(c.longSleeve, c.partition ? 4 : -1);
        Combiner comb;
        CMapsCombinerInput& in = comb.stage.Input();
        comb.Fill(in.m_fgdMapB, 255);
        comb.Fill(in.m_shirtOrSkinMap, 255);
        comb.Fill(in.m_fgdMapA, 1);
        comb.Fill(in.m_skinConfidenceMap, 200);
        // 7 is none of the expected results, so a slot that still holds it was not written. Only
        // partition with long sleeves writes slot 2, giving 170.
        std::fill(comb.Out(2), comb.Out(2) + kQvgaPixels, 7);
        // The third weight is 0 on a fresh stage, and the two modes without partition must still
        // show 0 after combining.
        EXPECT_EQ(comb.stage.Output().m_partitionValues[2], 0);
        if (c.partition) {
            comb.stage.CombineMapsWithPartition();
        } else {
            comb.stage.CombineMaps();
        }
        EXPECT_EQ(comb.Out(0)[1234], c.arm);
        EXPECT_EQ(comb.Out(1)[1234], c.skinArm);
        EXPECT_EQ(comb.Out(2)[1234], c.outer < 0 ? 7 : c.outer);
        const int32_t* w = comb.stage.Output().m_partitionValues;
        EXPECT_EQ(std::vector<int>(w, w + 3), (std::vector<int>{c.w0, c.w1, c.w2})) << c.partition << c.longSleeve;
    }
    // Skin 255 with F = S = L = 1, short sleeves without partition.
    CalibrationScope calibration(false, -1);
    Combiner comb;
    CMapsCombinerInput& in = comb.stage.Input();
    comb.Fill(in.m_fgdMapB, 255);
    comb.Fill(in.m_shirtOrSkinMap, 255);
    comb.Fill(in.m_fgdMapA, 1);
    comb.Fill(in.m_skinConfidenceMap, 255);
    comb.stage.CombineMaps();
    // The same mode gave 210 at skin 200, so the top skin value raises the sum by 13 and still
    // stays below 255.
    EXPECT_EQ(comb.Out(0)[0], 223);
}

TEST(MapsCombiner, BackLightKeepsOnlyNonSkinNonShirt)
{
    Combiner comb;
    CMapsCombinerInput& in = comb.stage.Input();
    comb.Fill(in.m_fgdMapA, 9);
    in.m_shirtOrSkinMap->m_data[1] = 255;
    in.m_shirtOrSkinMap->m_data[2] = 254;
    in.m_skinConfidenceMap->m_data[3] = 1;
    in.m_fgdMapA->m_data[4] = 0;
    comb.stage.RemoveSkinAndShirtFromBackLightFgd();
    // Pixel 0 survives and becomes 1 instead of 9. Pixel 1 goes because the shirt-or-skin map
    // holds 255, while 254 at pixel 2 does not count. Pixel 3 goes at a skin confidence of only 1,
    // and pixel 4 had no foreground to begin with.
    EXPECT_EQ(std::vector<int>(in.m_fgdMapA->m_data, in.m_fgdMapA->m_data + 5), (std::vector<int>{1, 0, 1, 0, 0}));
}

TEST(MapsCombiner, TubeBandHeadCutAndOffBodyTubes)
{
    CalibrationScope calibration(false, -1);
    Combiner comb;
    CMapsCombinerInput& in = comb.stage.Input();
    // Head positions are in 640x480 coordinates, so this one falls on column 160, row 50 of the
    // map. The band reaches 30 columns to each side, one and a half times the half width of 20.
    in.m_head->m_pos = CPointf(320.0f, 100.0f);
    in.m_head->m_halfWidth = 20.0f;   // band columns 130..190 from row 50
    in.m_shirtAngle = -9999.0f;
    for (int y = 140; y < 240; ++y) {
        std::fill(in.m_shirtMap->m_data + y * kQvgaWidth, in.m_shirtMap->m_data + (y + 1) * kQvgaWidth, 255);
    }
    comb.Fill(in.m_dilatedSkinMap, 0);
    for (int y = 0; y < 140; ++y) {
        std::fill(in.m_dilatedSkinMap->m_data + y * kQvgaWidth, in.m_dilatedSkinMap->m_data + (y + 1) * kQvgaWidth,
                  255);
    }
    in.m_dilatedSkinMap->m_data[150 * kQvgaWidth + 250] = 255;
    comb.Tube(160, 150, 1);   // on the shirt in the band
    comb.Tube(100, 150, 1);   // on the shirt beside the band
    comb.Tube(250, 150, 1);   // on shirt and skin beside the band
    comb.Tube(20, 130, 1);    // on skin only, beside the head
    // Only the planes as they stand when FilterTubes runs matter: the shirt then covers columns 60
    // to 239 from row 140 down, so (300, 150) is on neither map and (100, 150) is still on the
    // shirt.
    comb.Fill(in.m_shirtMap, 0);
    for (int y = 140; y < 240; ++y) {
        std::fill(in.m_shirtMap->m_data + y * kQvgaWidth + 60, in.m_shirtMap->m_data + y * kQvgaWidth + 240, 255);
    }
    comb.Tube(300, 150, 1);   // on neither
    comb.Tube(150, 25, 1);    // cut corner of the head box
    comb.Tube(160, 25, 1);    // head
    comb.Tube(140, 100, 1);   // head box continued downwards
    comb.Tube(140, 130, 1);   // below it
    comb.stage.FilterTubes();
    // A removed tube must vanish from the mask and all four direction maps together, or a later
    // reader would find a direction without a tube.
    const std::vector<int> none = {0, 255, 255, 255, 255};
    const std::vector<int> kept = {255, 1, 3, 4, 5};
    EXPECT_EQ(comb.TubeAt(160, 150), none);
    EXPECT_EQ(comb.TubeAt(100, 150), kept);
    EXPECT_EQ(comb.TubeAt(300, 150), none);
    EXPECT_EQ(comb.TubeAt(150, 25), kept);
    EXPECT_EQ(comb.TubeAt(160, 25), none);
    EXPECT_EQ(comb.TubeAt(140, 100), none);
    // Column 140 is inside the band's 130..190, yet this tube stays: at row 130 there is skin but
    // no shirt, and the head box has already ended.
    EXPECT_EQ(comb.TubeAt(140, 130), kept);
    // Short sleeves: the skin set drops tubes off skin, the sleeve set keeps them.
    const int off = 150 * kQvgaWidth + 100;
    EXPECT_EQ(comb.Out(CMapsCombiner::SLEEVE_TUBES)[off], 1);
    EXPECT_EQ(comb.Out(CMapsCombiner::SKIN_TUBES)[off], 255);
    EXPECT_EQ(comb.Out(CMapsCombiner::SKIN_TUBES + 3)[off], 255);
    // Here the tube lies on skin, so the skin set keeps its direction too.
    EXPECT_EQ(comb.Out(CMapsCombiner::SKIN_TUBES)[130 * kQvgaWidth + 140], 1);
}

// Row 500 halves to 250, below the last map row 239. The tube in the band columns still loses its
// mask and first direction, but 3, 4 and 5 remain, unlike the full clearing in the test above.
TEST(MapsCombiner, HeadBelowTheMapSkipsOnlyTheFirstBandPass)
{
    Combiner comb;
    CMapsCombinerInput& in = comb.stage.Input();
    in.m_head->m_pos = CPointf(320.0f, 500.0f);
    in.m_head->m_halfWidth = 20.0f;
    comb.Fill(in.m_shirtMap, 255);
    comb.Tube(160, 10, 1);
    comb.Tube(100, 10, 1);
    comb.stage.FilterTubes();
    EXPECT_EQ(comb.TubeAt(160, 10), (std::vector<int>{0, 255, 3, 4, 5}));
    EXPECT_EQ(comb.TubeAt(100, 10), (std::vector<int>{255, 1, 3, 4, 5}));
}

TEST(MapsCombiner, OuterShirtMap)
{
    Combiner comb;
    CMapsCombinerInput& in = comb.stage.Input();
    std::vector<uint8_t> src = Flat(0);
    for (int y = 80; y < 240; ++y) {
        std::fill(src.begin() + y * kQvgaWidth + 50, src.begin() + y * kQvgaWidth + 251, 255);
    }
    // Starting from 1, a value absent from the source, makes every 255 below proof that the pixel
    // was copied.
    std::vector<uint8_t> dst = Flat(1);
    const auto at = [&](int x, int y) { return static_cast<int>(dst[y * kQvgaWidth + x]); };
    // A left shoulder at x <= 0 takes the default edge without scanning; the right edge found at
    // 251 lies more than 30 beyond the shoulder, so the shoulder's x is used.
    in.m_leftShoulder = CPoint(-5, 100);
    in.m_rightShoulder = CPoint(200, 90);
    // The blanked part is columns 77 to 200, both included. Row 99 stays although the right
    // shoulder is at row 90, because the left one is at 100.
    comb.stage.CalcOuterShirtMap(77, 300, src.data(), dst.data());
    EXPECT_EQ(at(60, 150), 255);
    EXPECT_EQ(at(77, 150), 0);
    EXPECT_EQ(at(200, 239), 0);
    EXPECT_EQ(at(201, 150), 255);
    EXPECT_EQ(at(100, 99), 255);
    // Empty middle column: no edge qualifies, the defaults stay.
    std::vector<uint8_t> holed = src;
    for (int y = 0; y < 240; ++y) {
        // Column 150 is midway between the shoulders at 100 and 200, which is the column the edge
        // search depends on.
        holed[y * kQvgaWidth + 150] = 0;
    }
    in.m_leftShoulder = CPoint(100, 100);
    in.m_rightShoulder = CPoint(200, 100);
    comb.stage.CalcOuterShirtMap(111, 222, holed.data(), dst.data());
    EXPECT_EQ(at(110, 150), 255);
    EXPECT_EQ(at(111, 150), 0);
    EXPECT_EQ(at(222, 150), 0);
    EXPECT_EQ(at(223, 150), 255);
    // Shoulders off the map are clamped; rows from 240 leave the copy whole.
    in.m_leftShoulder = CPoint(-400, 100);
    in.m_rightShoulder = CPoint(900, 100);
    comb.stage.CalcOuterShirtMap(-400, 900, src.data(), dst.data());
    EXPECT_EQ(at(0, 150), 0);
    EXPECT_EQ(at(319, 150), 0);
    in.m_leftShoulder = CPoint(100, 240);
    comb.stage.CalcOuterShirtMap(100, 200, src.data(), dst.data());
    EXPECT_EQ(dst, src);
}

TEST(MapsCombiner, FrameThroughTheRegistryRecords)
{
    CalibrationScope calibration(true, -1);
    Combiner comb;
    auto frame = Frame(1);
    frame->m_head = std::make_shared<CHead>(1, 1);
    frame->m_head->m_pos = CPointf(320.0f, 100.0f);
    frame->m_head->m_halfWidth = 20.0f;
    frame->m_fgdMapB = Plane(Flat(255));
    frame->m_shirtOrSkinMap = Plane(Flat(0));
    frame->m_skinConfidenceMap = Plane(Flat(0));
    frame->m_fgdMapA = Plane(Flat(0));
    frame->m_shirtMap = Plane(Flat(0));
    frame->m_dilatedSkinMap = Plane(Flat(0));
    for (int m = 0; m < 5; ++m) {
        frame->m_tubeMaps[m] = Plane(Flat(m == 0 ? 0 : 255));
    }
    // ProcessFrame takes its inputs from the frame and puts the combined maps and weights back on
    // it. With foreground alone, long sleeves and no partition, the arm map holds 50.
    EXPECT_EQ(comb.stage.ProcessFrame(frame), RC_OK);
    ASSERT_TRUE(frame->m_combinedMaps[0]);
    EXPECT_EQ(frame->m_combinedMaps[0]->m_data[0], 50);
    EXPECT_EQ(frame->m_partitionValues[1], 100);
    // Without its maps the frame is refused.
    auto empty = Frame(2);
    // The stage has just handled a complete frame, yet those earlier planes do not stand in for
    // the ones this frame lacks.
    EXPECT_EQ(comb.stage.ProcessFrame(empty), RC_MISSING_OBJECT);
}
