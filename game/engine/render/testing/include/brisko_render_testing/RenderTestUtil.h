/*
 * The fixture prepares the process for one test, which then picks a device, writes its input files
 * into the scratch folder and draws or loads. ImageFile and CubeFile encode through a recording
 * device of their own, so they work before a device is installed. DrawFrame runs a caller's
 * drawing code and gets its pixels through ReadBackBuffer and ReadSurface, and ComparePictures
 * counts the differences between two such results.
 */
#pragma once
// Shared fixture of the renderer tests: the classes registered, a scratch data folder, the
// warnings collected, and a device (headless OpenGL or the recording fake) installed as the
// process-wide device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/CFileSystem.h"
#include "core/CFilename.h"
#include "core/CObjectRegistry.h"
#include "core/CPackageManager.h"
#include "core/FilePaths.h"
#include "core/ObjectSerialization.h"
#include "core/ReportingHooks.h"
#include "platform/gfx/GlDevice.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/gfx/TextureFile.h"
#include "render/CRenderer.h"
#include "render/RenderClasses.h"
#include "render/RenderDevice.h"

namespace brisko::test {

// A function-level static, so the hook set in SetUp can reach it without capturing the fixture.
inline std::vector<std::string>& Warnings() {
    static std::vector<std::string> w;
    return w;
}

// A 32-bit back buffer of the size with a 24-bit depth and 8-bit stencil buffer.
inline gfx::D3DPRESENT_PARAMETERS DeviceParams(uint32_t width, uint32_t height) {
    gfx::D3DPRESENT_PARAMETERS pp;
    pp.BackBufferWidth = width;
    pp.BackBufferHeight = height;
    pp.BackBufferFormat = gfx::D3DFMT_A8R8G8B8;
    // AutoDepthStencilFormat is used only with this flag on, and the depth clear in DrawFrame
    // needs the buffer it gives.
    pp.EnableAutoDepthStencil = true;
    pp.AutoDepthStencilFormat = gfx::D3DFMT_D24S8;
    return pp;
}

// The data directory and the warning hook outlive a test, so SetUp saves them and TearDown puts
// them back. A derived fixture that overrides these calls the base SetUp first and the base
// TearDown last.
class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCoreClasses();
        RegisterRenderClasses();
        InstallObjectSerialization();
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/brisko_render_XXXXXX";
        const char* made = mkdtemp(pattern);
        m_dir = std::string(made ? made : "/tmp") + "/";
        m_savedData = CFilename::GetDataDirectory();
        CFilename::SetDataDirectory(m_dir);
        m_savedHook = WarningHook;
        Warnings().clear();
        // The vector holds std::string, so each message is copied and outlives the reporter's
        // buffer.
        WarningHook = [](const char* text) { Warnings().push_back(text); };
    }
    // The singletons go first, while the device, the scratch directory and the collecting hook are
    // still in place. The device objects are members and live until the fixture itself is
    // destroyed, after the process-wide pointer has been cleared.
    void TearDown() override {
        CPackageManager::DestroyInstance();
        CFileSystem::DestroyInstance();
        SetD3DDevice(nullptr);
        CFilename::SetDataDirectory(m_savedData);
        WarningHook = m_savedHook;
        // With an error code, a folder that cannot be removed is ignored instead of throwing.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // The fixture keeps ownership; a second call destroys the device made by the first.
    gfx::RecordingDevice* UseRecordingDevice() {
        m_recording = std::make_unique<gfx::RecordingDevice>(Params(64, 64));
        SetD3DDevice(m_recording.get());
        return m_recording.get();
    }
    // Returns null after recording a failure, because fatal assertions cannot be used in a
    // function that returns a value. Callers check the result, as AssetDictionaryTest does with
    // ASSERT_NE.
    gfx::GlDevice* UseGlDevice(uint32_t width = 64, uint32_t height = 64) {
        std::string error;
        auto context = gfx::CreateHeadlessContext(&error);
        if (!context) {
            ADD_FAILURE() << "no headless context: " << error;
            return nullptr;
        }
        m_gl = gfx::GlDevice::Create(std::move(context), Params(width, height), &error);
        if (!m_gl) ADD_FAILURE() << "no device: " << error;
        SetD3DDevice(m_gl.get());
        return m_gl.get();
    }
    static gfx::D3DPRESENT_PARAMETERS Params(uint32_t width, uint32_t height) { return DeviceParams(width, height); }

    // Makes the parent folders first, so "T/A.png" needs no preparation. The stream is a temporary
    // that closes at the end of its statement, so the file is complete on return.
    void WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        std::filesystem::path p(m_dir + relative);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    }
    void WriteFile(const std::string& relative, const std::string& text) const {
        WriteFile(relative, std::vector<uint8_t>(text.begin(), text.end()));
    }
    static CFilename Name(const std::string& relative) { return MakeFilename(relative, kFolderData); }

    // Ends in a slash, because relative names are appended to it directly.
    std::string m_dir;
    std::string m_savedData;
    ReportHook m_savedHook = nullptr;
    std::unique_ptr<gfx::RecordingDevice> m_recording;
    std::unique_ptr<gfx::GlDevice> m_gl;
};

// Image files made in memory: a solid colour in the given file format.
inline std::vector<uint8_t> ImageFile(uint32_t w, uint32_t h, uint32_t argb, gfx::D3DXIMAGE_FILEFORMAT format) {
    // Declared before the texture, so the texture is released before its device.
    gfx::RecordingDevice encoder;
    gfx::Ref<gfx::Texture> t;
    EXPECT_EQ(encoder.CreateTexture(w, h, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED, t.put()), gfx::S_OK);
    gfx::D3DLOCKED_RECT lr{};
    t->LockRect(0, &lr, nullptr, 0);
    // Rows start Pitch bytes apart, which may be more than w * 4, so the row is found in bytes and
    // the pixel within it in 32-bit steps.
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.pBits) + y * uint32_t(lr.Pitch))[x] = argb;
    t->UnlockRect(0);
    gfx::Ref<gfx::D3DXBuffer> file;
    EXPECT_EQ(gfx::D3DXSaveTextureToFileInMemory(file.put(), format, t.get(), nullptr), gfx::S_OK);
    // The bytes are copied out because the buffer is released on return.
    const auto* p = static_cast<const uint8_t*>(file->GetBufferPointer());
    return std::vector<uint8_t>(p, p + file->GetBufferSize());
}

// A cube texture file (DDS) of the given edge.
inline std::vector<uint8_t> CubeFile(uint32_t edge) {
    // No face is filled, so tests should rely on the size and kind of this cube, not on its
    // colours.
    gfx::RecordingDevice encoder;
    gfx::Ref<gfx::CubeTexture> c;
    EXPECT_EQ(encoder.CreateCubeTexture(edge, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED, c.put()), gfx::S_OK);
    gfx::Ref<gfx::D3DXBuffer> file;
    EXPECT_EQ(gfx::D3DXSaveTextureToFileInMemory(file.put(), gfx::D3DXIFF_DDS, c.get(), nullptr), gfx::S_OK);
    const auto* p = static_cast<const uint8_t*>(file->GetBufferPointer());
    return std::vector<uint8_t>(p, p + file->GetBufferSize());
}

// Pixels of a 32-bit surface as 0xAARRGGBB, top row first.
inline std::vector<uint32_t> ReadSurface(gfx::Device& device, gfx::Surface* target) {
    // GetRenderTargetData copies only into a system-memory surface of the same size and format,
    // and that copy can then be locked.
    gfx::Ref<gfx::Surface> copy;
    EXPECT_EQ(device.CreateOffscreenPlainSurface(target->Width(), target->Height(), target->Format(),
                                                 gfx::D3DPOOL_SYSTEMMEM, copy.put()),
              gfx::S_OK);
    EXPECT_EQ(device.GetRenderTargetData(target, copy.get()), gfx::S_OK);
    gfx::D3DLOCKED_RECT lr{};
    EXPECT_EQ(copy->LockRect(&lr, nullptr, 0), gfx::S_OK);
    std::vector<uint32_t> pixels(size_t(target->Width()) * target->Height());
    // Copying row by row drops the pitch padding, so pixel (x, y) ends up at y * width + x. The 4
    // bytes per pixel hold only for 32-bit formats.
    for (uint32_t y = 0; y < target->Height(); ++y)
        std::memcpy(&pixels[size_t(y) * target->Width()], static_cast<uint8_t*>(lr.pBits) + size_t(y) * lr.Pitch,
                    size_t(target->Width()) * 4);
    copy->UnlockRect();
    return pixels;
}

inline std::vector<uint32_t> ReadBackBuffer(gfx::Device& device) {
    gfx::Ref<gfx::Surface> bb;
    EXPECT_EQ(device.GetBackBuffer(bb.put()), gfx::S_OK);
    return ReadSurface(device, bb.get());
}

// Two pictures of the same size compared: how many pixels differ from `background` in the first,
// and how many differ between them by more than `tolerance` levels on a colour channel.
struct PictureDifference {
    // Counted independently: a pixel may add to both, to one or to neither.
    size_t covered = 0, off = 0;
};
inline PictureDifference ComparePictures(const std::vector<uint32_t>& first, const std::vector<uint32_t>& second,
                                         uint32_t background, int tolerance) {
    PictureDifference d;
    for (size_t i = 0; i < first.size() && i < second.size(); ++i) {
        // Compares all 32 bits, alpha included. DrawFrame returns opaque pixels, so for its
        // pictures the background needs alpha 0xFF; 0x00204060 would count every pixel as covered.
        if (first[i] != background) ++d.covered;
        // Blue, green and red; alpha is left out. With a tolerance of 2, 0x10 against 0x12 passes
        // and 0x10 against 0x13 counts.
        for (int shift : {0, 8, 16}) {
            const int a = static_cast<int>((first[i] >> shift) & 0xFF), b = static_cast<int>((second[i] >> shift) & 0xFF);
            if (std::abs(a - b) > tolerance) {
                ++d.off;
                // One channel is enough, so a pixel is counted once even if all three differ.
                break;
            }
        }
    }
    return d;
}

// One frame: the renderer's view and projection set, target and depth cleared to `background`,
// `draw` between BeginScene and EndScene; the back buffer read back with every pixel opaque.
template <typename Draw>
std::vector<uint32_t> DrawFrame(gfx::Device& device, CRenderer& renderer, const CMatrix& view,
                                const CMatrix& projection, uint32_t background, Draw&& draw) {
    renderer.SetViewMatrix(view);
    renderer.SetProjectionMatrix(projection);
    // No rectangles means the whole target. Without the stencil flag the last argument has no
    // effect and the stencil stays as it was.
    device.Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, background, 1.0f, 0);
    device.BeginScene();
    draw();
    device.EndScene();
    std::vector<uint32_t> pixels = ReadBackBuffer(device);
    // Alpha left behind by blending would otherwise make equal colours compare as different.
    for (uint32_t& p : pixels) p |= 0xFF000000u;
    return pixels;
}

}  // namespace brisko::test
