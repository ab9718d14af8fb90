#pragma once
// A recording device, the avatar manager with one player whose mask bounds come from a test
// mask, and the tracking hooks serving that mask and "DoAvatarRendering".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderTestUtil.h"
#include "render/CRenderer.h"
#include "wall/CAvatarManager.h"
#include "wall/WallClasses.h"
#include "wallavatar/AvatarVisualClasses.h"
#include "wallobjects/WallObjectHooks.h"

namespace brisko::test {

class AvatarVisualFixture : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        RegisterWallClasses();
        RegisterAvatarVisualClasses();
        if (glDevice) {
            m_gl = UseGlDevice(kPixelWidth, kPixelHeight);
            ASSERT_NE(m_gl, nullptr);
        } else {
            UseRecordingDevice();
        }
        m_renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        m_renderer->Initialize();
        manager = CAvatarManager::GetInstance();
        ASSERT_EQ(manager->Initialize(), kOk);
        avatar = static_cast<CGameAvatar*>(CGameAvatar::CreateInstance());
        avatar->Initialize();
        manager->SetPlayerOne(avatar);
        manager->Update(0.0f);
        GetWallObjectHooks().option = [this](const std::string& name) {
            return name == "DoAvatarRendering" && rendering;
        };
        GetWallTrackingHook().gameMask = [this](int32_t& w, int32_t& h) -> const uint8_t* {
            w = maskWidth;
            h = maskHeight;
            return mask.empty() ? nullptr : mask.data();
        };
    }
    void TearDown() override {
        for (auto it = m_made.rbegin(); it != m_made.rend(); ++it) (*it)->Uninitialize();
        GetWallTrackingHook() = {};
        GetWallObjectHooks() = {};
        manager->Uninitialize();
        avatar->Uninitialize();
        if (m_renderer) m_renderer->Uninitialize();
        RenderFixture::TearDown();
    }
    template <typename T>
    T* Make() {
        auto* o = static_cast<T*>(T::CreateInstance());
        m_made.push_back(o);
        return o;
    }
    // A mask of the size with a filled rectangle, the avatar's points and bounds taken from it.
    void Body(int32_t w, int32_t h, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t value = 255) {
        maskWidth = w;
        maskHeight = h;
        mask.assign(static_cast<size_t>(w) * h, 0);
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) mask[static_cast<size_t>(y) * w + x] = value;
        avatar->UpdateFromMask({mask.data(), w, h});
    }

    static constexpr uint32_t kPixelWidth = 128;
    static constexpr uint32_t kPixelHeight = 96;
    // Set before SetUp: the headless OpenGL device instead of the recording one.
    bool glDevice = false;
    gfx::GlDevice* m_gl = nullptr;
    CAvatarManager* manager = nullptr;
    CGameAvatar* avatar = nullptr;
    CRenderer* m_renderer = nullptr;
    std::vector<uint8_t> mask;
    int32_t maskWidth = 0, maskHeight = 0;
    bool rendering = true;
    std::vector<CBaseClass*> m_made;
};

}  // namespace brisko::test
