// The toolkit's data files: the checked-in ones equal the generator's output, and every part the
// toolkit cuts from a skin lies inside it and is drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "BuildPaths.h"
#include "UiSkins.h"
#include "core/CFileSystem.h"
#include "core/CFilename.h"
#include "core/ClassRegistration.h"
#include "hud/HudClasses.h"
#include "widgets/WidgetClasses.h"
#include "scene/SceneClasses.h"
#include "platform/gfx/RecordingDevice.h"
#include "sceneobjects/CFont.h"
#include "render/CTexture.h"
#include "render/RenderClasses.h"
#include "render/RenderDevice.h"
#include "toolkit/CBitmapFrame.h"
#include "toolkit/CWindowShared.h"
#include "toolkit/ToolkitClasses.h"

namespace brisko::test {
namespace {

// Generates the toolkit's whole data set into a temporary folder, compares it byte for byte with
// the checked-in files, then loads it through the toolkit and examines each part cut from the
// skins. The fixture registers the engine's classes and writes a new data set for each test.
// ReadBytes returns an empty vector for a file it cannot open, which is why emptiness is tested
// before equality. The skin test swaps the process-wide data directory and render device, so its
// setup and release follow a fixed order.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class UiGenTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCoreClasses();
        RegisterRenderClasses();
        RegisterSceneClasses();
        RegisterToolkitClasses();
        RegisterHudClasses();
        RegisterScreenWidgetClasses();
        char pattern[] = "/tmp/brisko_uigen_XXXXXX";
        // Fails here, before anything is written, if the folder could not be made; mkdtemp fills
        // in the X's of the array in place.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = std::string(pattern) + "/";
        std::string error;
        ASSERT_TRUE(uigen::WriteDataSet(m_dir, error)) << error;
    }
    void TearDown() override {
        // With an error code, a failed removal is ignored instead of throwing out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::string m_dir;
};

TEST_F(UiGenTest, CheckedInFilesEqualTheGeneratorsOutput) {
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir)) {
        if (!entry.is_regular_file()) continue;
        const std::filesystem::path relative = std::filesystem::relative(entry.path(), m_dir);
        const std::vector<uint8_t> shipped = ReadBytes(std::filesystem::path(BRISKO_SOURCE_DATA_DIR) / relative);
        EXPECT_FALSE(shipped.empty()) << relative << " is not checked in";
        EXPECT_TRUE(shipped == ReadBytes(entry.path())) << relative << " differs from the generator's output";
        ++files;
    }
    // The loop only sees files that were generated, so the total, 53, is what catches one that is
    // no longer written.
    EXPECT_EQ(files, 7u + 9u + 1u + 6u + 5u + 3u + 2u + 1u + 5u + 2u + 4u + 1u + 7u)
        << "skins, icon strips, cursor strip, the toolkit's two fonts and the viewport's font of two files "
           "each; HUD textures, effects, font and package; widget pictures, effects, two fonts and package; "
           "the sample board's textures";
}

// True when the rectangle has at least one pixel that is not fully transparent.
bool Drawn(CTexture* texture, const CSkinPart& part) {
    // A failed lock counts as not drawn, which makes the caller's check fail.
    gfx::D3DLOCKED_RECT lr{};
    if (texture->GetD3DTexture()->LockRect(0, &lr, nullptr, 0) != gfx::S_OK) return false;
    bool any = false;
    // The far edges x1 and y1 are exclusive. Pitch is in bytes and may exceed the width times
    // four, so the row is found by byte arithmetic before the cast to 32-bit pixels.
    for (int32_t y = part.y0; y < part.y1 && !any; ++y)
        for (int32_t x = part.x0; x < part.x1 && !any; ++x)
            any = (reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(lr.pBits) + y * lr.Pitch)[x] >> 24) != 0;
    texture->GetD3DTexture()->UnlockRect(0);
    return any;
}

TEST_F(UiGenTest, EverySkinCoversTheRectanglesCutFromIt) {
    RegisterRenderClasses();
    gfx::RecordingDevice device;
    // Set before the shared toolkit state is initialised, because its textures are locked and
    // measured below.
    SetD3DDevice(&device);
    const std::string saved = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(m_dir);
    CWindowShared* shared = CWindowShared::Get();
    ASSERT_EQ(shared->Initialize(), kOk) << shared->GetLastError();
    std::vector<const CSkinPart*> parts;
    // Eleven frames of up to nine parts could give 99; a frame may leave some out, and the 80
    // present are counted below.
    for (CBitmapFrame* frame : {shared->buttonDown, shared->buttonNormal, shared->windowDocked, shared->windowInactive,
                                shared->windowActive, shared->scrollBar, shared->sliderKnobHorizontal,
                                shared->sliderTrackHorizontal, shared->sliderKnobVertical, shared->sliderTrackVertical,
                                shared->listHighlight})
        for (int32_t i = 0; i < 9; ++i)
            if (frame->GetPart(i)) parts.push_back(frame->GetPart(i));
    for (const CSkinPart* p : {&shared->closeHoverInactive, &shared->closeInactive, &shared->closeHoverActive,
                               &shared->closeActive, &shared->secondHoverInactive, &shared->secondInactive,
                               &shared->secondHoverActive, &shared->secondActive, &shared->scrollArrow,
                               &shared->scrollThumbGrip, &shared->checkboxOff, &shared->checkboxOn, &shared->splitter})
        parts.push_back(p);
    for (const CIconStrip& strip : shared->iconStrips)
        for (const auto& p : strip.parts) parts.push_back(p.get());
    // An exact count, 173 in all, so a part that quietly becomes null cannot escape the checks
    // that follow.
    EXPECT_EQ(parts.size(), 80u + 13u + 80u) << "frame parts, single parts, strip icons";
    for (const CSkinPart* p : parts) {
        ASSERT_NE(p->texture, nullptr);
        EXPECT_LE(p->x1, p->texture->GetWidth());
        EXPECT_LE(p->y1, p->texture->GetHeight());
        EXPECT_TRUE(Drawn(p->texture, *p)) << p->x0 << "," << p->y0 << " " << p->x1 << "," << p->y1;
    }
    EXPECT_GT(shared->font9->GetCharacterHeight(), shared->font7->GetCharacterHeight());
    // The toolkit state is released while the device is still set. The device is a local object,
    // so the global pointer to it is cleared before the test returns.
    shared->Uninitialize();
    CFileSystem::DestroyInstance();
    CFilename::SetDataDirectory(saved);
    SetD3DDevice(nullptr);
}

}  // namespace
}  // namespace brisko::test
