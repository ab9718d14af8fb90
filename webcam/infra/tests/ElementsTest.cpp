#include <gtest/gtest.h>

#include <memory>

#include "Vyr3dLogger/LogCapture.h"
#include "infra/CConfiguration.h"
#include "infra/CContextManager.h"
#include "infra/CImage.h"

enum EBasicElementType : int32_t { kTypeA = 1, kTypeB = 2, kTypeC = 3 };

namespace {

TEST(CImage, GeometryFromConstruction) {
    const struct {
        int w, h, bpp, stride, size;
    } cases[] = {{640, 480, 24, 1920, 921600}, {640, 480, 12, 960, 460800}, {640, 480, 8, 640, 307200},
                 {3, 5, 4, 1, 5}, {320, 240, 32, 1280, 307200}};
    for (const auto& c : cases) {
        CImage image(7, 9, c.w, c.h, c.bpp, true, true);
        EXPECT_EQ(image.m_stride, c.stride);
        EXPECT_EQ(image.m_size, c.size);
        EXPECT_EQ(image.m_roiLeft, 0);
        EXPECT_EQ(image.m_roiRight, c.w);
        EXPECT_EQ(image.m_roiTop, 0);
        EXPECT_EQ(image.m_roiBottom, c.h);
        EXPECT_EQ(image.m_fourCC, 0u);
        EXPECT_EQ(image.GetFrameId(), 7u);
        EXPECT_EQ(image.GetTimestamp(), 9u);
        ASSERT_NE(image.m_data, nullptr);
        for (int i = 0; i < c.size; ++i) ASSERT_EQ(image.m_data[i], 0) << i;
    }
}

TEST(CImage, WithoutAllocateThereIsNoBufferAndRoiIsStoredAsGiven) {
    CImage image(CBasicElement::kUnstamped, CBasicElement::kUnstamped, 640, 480, 8, false, true);
    EXPECT_EQ(image.m_data, nullptr);
    EXPECT_FALSE(image.m_ownsData);
    EXPECT_EQ(image.GetFrameId(), 0xFFFFFFFFu);
    image.SetROI(-5, 9999, 7, -1);
    EXPECT_EQ(image.m_roiLeft, -5);
    EXPECT_EQ(image.m_roiRight, 9999);
    EXPECT_EQ(image.m_roiTop, 7);
    EXPECT_EQ(image.m_roiBottom, -1);
    EXPECT_EQ(image.Description(), "");
}

TEST(CImage, CopiesShareThePixelsAndFreeThemOnce) {
    auto original = std::make_unique<CImage>(1, 2, 4, 4, 8, true, true);
    original->m_fourCC = CImage::kFourCCRgb3;
    CImage copy(*original);
    EXPECT_EQ(copy.m_data, original->m_data);
    EXPECT_TRUE(copy.m_ownsData);
    EXPECT_EQ(copy.m_fourCC, CImage::kFourCCRgb3);
    original.reset();   // the copy keeps the buffer alive
    copy.m_data[15] = 200;
    CImage target(0, 0, 2, 2, 8, true, false);
    target = copy;      // the target's own buffer is released, not leaked
    EXPECT_EQ(target.m_data, copy.m_data);
    EXPECT_EQ(target.m_width, 4);
    EXPECT_EQ(target.m_data[15], 200);
    target = target;
    EXPECT_EQ(target.m_data[15], 200);
}

TEST(CImage, FailedAllocationLeavesNoBuffer) {
    LogCapture capture;
    CImage image(0, 0, -4, 4, 8, true, true);
    EXPECT_EQ(image.m_data, nullptr);
    EXPECT_TRUE(capture.Contains("CImage::Allocate: Error allocating image with size -16", LogLevel::Error));
}

TEST(CContext, RetreiveOfAnAbsentTypeLeavesAnEmptyEntry) {
    CContext context(0, 0);
    EXPECT_EQ(context.Retreive(kTypeA), nullptr);
    EXPECT_EQ(context.GetElements()->size(), 1u);
    auto element = std::make_shared<CBasicElement>(3, 4);
    context.Update(kTypeA, element);
    EXPECT_EQ(context.Retreive(kTypeA), element);
    context = context;
    EXPECT_EQ(context.GetElements()->size(), 1u);
    CContext copy(context);
    EXPECT_EQ(copy.Retreive(kTypeA), element);   // shared, not copied
}

TEST(CContextManager, UpdateThenRetrieveExchangesByType) {
    CContextManager* manager = CContextManager::GetContextManager();
    ASSERT_EQ(manager, CContextManager::GetContextManager());
    auto shared = manager->GetContext(0);
    EXPECT_EQ(shared->GetFrameId(), 0u);
    EXPECT_EQ(shared->GetTimestamp(), 0xFFFFFFFFu);

    auto a = std::make_shared<CBasicElement>(1, 1);
    auto b = std::make_shared<CBasicElement>(2, 2);
    auto writer = std::make_shared<CContext>(5, 6);
    writer->Update(kTypeA, a);
    writer->Update(kTypeB, b);
    EXPECT_EQ(manager->UpdateData(writer), RC_OK);

    auto reader = std::make_shared<CContext>(7, 8);
    reader->Update(kTypeB, nullptr);
    reader->Update(kTypeC, std::make_shared<CBasicElement>());
    EXPECT_EQ(manager->RetrieveData(reader), RC_OK);
    EXPECT_EQ(reader->Retreive(kTypeB), b);
    EXPECT_EQ(reader->Retreive(kTypeC), nullptr);
    EXPECT_EQ(reader->GetElements()->count(kTypeA), 0u);
    EXPECT_EQ(shared->GetElements()->count(kTypeC), 1u);   // listed now, empty
    EXPECT_EQ(shared->Retreive(kTypeA), a);
    EXPECT_EQ(reader->GetFrameId(), 7u);

    int envObject = 0;
    EXPECT_EQ(GetGlobalEnv(), nullptr);
    SetGlobalEnv(&envObject);
    EXPECT_EQ(GetGlobalEnv(), &envObject);
    SetGlobalEnv(nullptr);
}

TEST(CConfiguration, ReadsFallBackToTheDefaultPerMap) {
    LogCapture capture(LogLevel::Debug);
    CConfiguration config;
    config.m_integers["k"] = 4;
    config.m_floats["k"] = 2.5f;
    config.m_strings["name"] = "value";
    EXPECT_EQ(config.ReadInteger("k", 9), 4);
    EXPECT_FLOAT_EQ(config.ReadFloat("k", 9.0f), 2.5f);
    EXPECT_TRUE(config.ReadBoolean("missing", true));
    EXPECT_EQ(config.ReadString("name", "d"), "value");
    EXPECT_EQ(config.ReadString("other", "d"), "d");
    EXPECT_EQ(config.m_booleans.count("missing"), 0u);
    EXPECT_TRUE(capture.Contains("CConfiguration::ReadInteger: Found key k in configuration. Returning value 4"));
    EXPECT_TRUE(capture.Contains(
        "CConfiguration::ReadBoolean: Cannot find key missing in configuration. Returning default value 1"));
    CConfiguration copy(config);
    copy = copy;
    EXPECT_EQ(copy.ReadInteger("k", 0), 4);
    CConfiguration assigned;
    assigned = config;
    EXPECT_EQ(assigned.ReadString("name", ""), "value");
}

}  // namespace
