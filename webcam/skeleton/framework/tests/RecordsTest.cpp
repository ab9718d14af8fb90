/*
 * Checks the records that carry data between stages: the images they create, their default values
 * and what a copy shares. Images and model objects are held by pointer, so a write through a copy
 * is seen in the original, while plain points are independent. The foreground extractor records
 * stand apart, because some of their copy operations are ruled out at compile time.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "framework/CFrameData.h"

TEST(Records, PreparatorOutputCreatesItsImagesAndResetsRgb)
{
    CInputImagesPreparatorOutput out;
    EXPECT_EQ(out.GetFrameId(), 0xFFFFFFFFu);
    // m_rgbVGA starts as a second pointer to the record's own buffer. It may be pointed at another
    // image, and ResetRgb_VGA brings it back.
    EXPECT_EQ(out.m_rgbVGA, out.m_rgbVGABuffer);
    struct Size {
        const ImagePtr& image;
        int w, h, bpp;
    } sizes[] = {{out.m_grayVGA, 640, 480, 8}, {out.m_origGrayVGA, 640, 480, 8}, {out.m_yQVGA, 320, 240, 8},
                 {out.m_cbQVGA, 320, 240, 8},  {out.m_crQVGA, 320, 240, 8},      {out.m_yQQVGA, 160, 120, 8},
                 {out.m_rgbQVGA, 320, 240, 24}, {out.m_rgbVGABuffer, 640, 480, 24}};
    for (const Size& s : sizes) {
        ASSERT_TRUE(s.image);
        EXPECT_EQ(s.image->m_width, s.w);
        EXPECT_EQ(s.image->m_height, s.h);
        EXPECT_EQ(s.image->m_bitsPerPixel, s.bpp);
        EXPECT_EQ(s.image->GetFrameId(), 0xFFFFFFFFu);
        ASSERT_NE(s.image->m_data, nullptr);
        // Reading the last byte checks that the data extends to m_size and that its end starts at
        // zero.
        EXPECT_EQ(s.image->m_data[s.image->m_size - 1], 0);
    }
    out.m_rgbVGA = std::make_shared<CImage>(1, 1, 640, 480, 24, false, false);
    out.ResetRgb_VGA();
    EXPECT_EQ(out.m_rgbVGA, out.m_rgbVGABuffer);
}

TEST(Records, CopiesShareImagesAndModelObjects)
{
    CSkinDetectorOutput skin;
    CSkinDetectorOutput skinCopy(skin);
    EXPECT_EQ(skinCopy.m_skinMap, skin.m_skinMap);
    skinCopy.m_dilatedSkinMap->m_data[5] = 200;
    EXPECT_EQ(skin.m_dilatedSkinMap->m_data[5], 200);

    CLimbPathFinderOutput lpf;
    EXPECT_EQ(lpf.m_leftCount, -1);
    EXPECT_EQ(lpf.m_rightCount, -1);
    CLimbPathFinderOutput lpfCopy(lpf);
    // The limbs in the array are shared as well: the point written through the copy is read back
    // through the original.
    lpfCopy.m_leftLimb[0]->m_upper->m_first = CPoint(3, 4);
    EXPECT_EQ(lpf.m_leftLimb[0]->m_upper->m_first.x, 3);

    CS2DBOutput s2db;
    CS2DBOutput s2dbCopy = s2db;
    EXPECT_EQ(s2dbCopy.m_skeleton, s2db.m_skeleton);
    EXPECT_EQ(s2db.m_silhouetteVGA->m_size, 640 * 480);

    CShouldersDetectorOutput shoulders;
    shoulders.m_leftShoulder = CPoint(10, 20);
    CShouldersDetectorOutput shouldersCopy(shoulders);
    // The shoulder is a plain point inside the record, so the original keeps 10.
    shouldersCopy.m_leftShoulder.x = 11;
    EXPECT_EQ(shoulders.m_leftShoulder.x, 10);

    uint8_t buffer[4] = {};
    SEngineWarnings warnings{};
    CManagerUpdaterInput mu(3, 4);
    // The record holds only the addresses of these locals. A copy points to the same memory, which
    // must stay alive as long as either record uses it.
    mu.m_metadata = buffer;
    mu.m_warnings = &warnings;
    CManagerUpdaterInput muCopy(mu);
    EXPECT_EQ(muCopy.GetMetadata(), buffer);
    EXPECT_EQ(muCopy.GetWarnings(), &warnings);
    EXPECT_EQ(muCopy.GetFrameId(), 3u);
}

TEST(Records, DefaultsOfTheLaterStages)
{
    CShirtDetectorOutput shirt;
    EXPECT_FLOAT_EQ(shirt.m_shirtAngle, -9999.0f);
    CS3DBOutput s3db;
    EXPECT_FLOAT_EQ(s3db.m_proximity, -1.0f);
    for (const auto& joint : s3db.m_skeleton3D->m_joints) {
        EXPECT_FALSE(joint != -1.0f);
    }
    CSobelNMSInput sobel;
    EXPECT_EQ(sobel.m_distanceState, 1);
    CSobelNMSOutput edges;
    EXPECT_NE(edges.m_edgeX, edges.m_edgeBCr);
    CTubesDetectorOutput tubes;
    CMapsCombinerOutput maps;
    // Tests high indices, so the arrays must be filled at least up to elements 4 and 10.
    EXPECT_TRUE(tubes.m_tubeMaps[4] && maps.m_combinedMaps[10]);
    CPalmTrackerOutput palms;
    EXPECT_EQ(palms.m_palms[1]->GetFrameId(), 0xFFFFFFFFu);
    CWarningManagerOutput wm;
    ASSERT_TRUE(wm.m_warnings);
    EXPECT_TRUE(wm.m_warnings->Codes().empty());
    CPHROutput phr;
    EXPECT_EQ(phr.m_headRect.width, -1);
    // This map has no image until one is assigned, unlike the images that other records create for
    // themselves.
    EXPECT_FALSE(phr.m_fgdMapA);
    static_assert(!std::is_copy_constructible_v<CForegroundExtractorOutput>);
    static_assert(!std::is_copy_assignable_v<CForegroundExtractorInput>);
    // Fixes the size in bytes, so a change of layout that alters it stops the build.
    static_assert(sizeof(SEngineWarnings) == 1028);
}

TEST(Records, ForegroundOutputOwnsItsIndexList)
{
    auto out = std::make_unique<CForegroundExtractorOutput>();
    ASSERT_NE(out->m_background_indexes_QVGA, nullptr);
    // The write goes to the last element, so a list allocated one entry short would be overrun
    // here.
    out->m_background_indexes_QVGA[kQvgaPixels - 1] = 76799; // room for every QVGA pixel
    out.reset(); // freed here (the address sanitizer reports a leak otherwise)
}
