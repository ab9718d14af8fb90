#pragma once
// A recording device, the avatar manager with one player whose mask bounds come from a test
// mask, and a webcam tracker double serving that mask, and the option "DoAvatarRendering".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brisko_render_testing/RenderTestUtil.h"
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
        m_options.fixture = this;
        SetGameOptions(&m_options);
        m_tracker.fixture = this;
        SetWebcamTracker(&m_tracker);
    }
    void TearDown() override {
        for (auto it = m_made.rbegin(); it != m_made.rend(); ++it) (*it)->Uninitialize();
        ResetWallTracking();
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

private:
    // A game mask without a tracker object: the fixture's mask, null while it is empty.
    struct FixtureMaskSource : CWebcamTrackerOff {
        const AvatarVisualFixture* fixture = nullptr;
        bool Exists() const override { return false; }
        const uint8_t* GameMask(int32_t& w, int32_t& h) const override {
            w = fixture->maskWidth;
            h = fixture->maskHeight;
            return fixture->mask.empty() ? nullptr : fixture->mask.data();
        }
    };
    FixtureMaskSource m_tracker;
    // "DoAvatarRendering" as the fixture's rendering flag; every other option off.
    struct FixtureOptions : CWallOptionsOff {
        const AvatarVisualFixture* fixture = nullptr;
        bool Option(const std::string& name) const override {
            return name == "DoAvatarRendering" && fixture->rendering;
        }
    };
    FixtureOptions m_options;

protected:
    bool rendering = true;
    std::vector<CBaseClass*> m_made;
};

}  // namespace brisko::test
