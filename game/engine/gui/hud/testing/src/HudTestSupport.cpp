/*
 * Implements the fixture around file-level state: two viewport rectangles with flags, and a list
 * of warnings. SetUp points the engine's global hooks at that state, the setters change it during
 * a test, and TearDown puts the hooks back. Objects made by the helpers join one list, which
 * TearDown uninitialises.
 */
#include "brisko_hud_testing/HudTestSupport.h"

#include <algorithm>

#include "core/ClassRegistration.h"
#include "core/ReportingHooks.h"
#include "hud/HudClasses.h"
#include "render/CTexture.h"
#include "render/CTextureAsset.h"
#include "render/RenderClasses.h"
#include "scene/SceneClasses.h"
#include "toolkit/ToolkitClasses.h"

namespace brisko::test {

namespace {
// The flag decides, not the rectangle: a null pointer clears the flag and leaves the old rectangle
// in place, unread.
bool g_hasRendering = false;
CIntRect g_rendering;
bool g_hasFocused = false;
CIntRect g_focused;

void RecordWarning(const char* text) { HudTest::Warnings().push_back(text); }
}  // namespace

// One list for the whole process, which is why SetUp clears it; otherwise a test would find the
// warnings of the one before.
std::vector<std::string>& HudTest::Warnings() {
    static std::vector<std::string> warnings;
    return warnings;
}

void HudTest::SetRenderingViewport(const CIntRect* rect) {
    g_hasRendering = rect != nullptr;
    if (rect) g_rendering = *rect;
}

void HudTest::SetFocusedViewport(const CIntRect* rect) {
    g_hasFocused = rect != nullptr;
    if (rect) g_focused = *rect;
}

void HudTest::SetUp() {
    RegisterCoreClasses();
    RegisterSceneClasses();
    RegisterRenderClasses();
    RegisterToolkitClasses();
    RegisterHudClasses();
    Warnings().clear();
    WarningHook = &RecordWarning;
    // The starting state: an 800 by 600 rendering viewport and no focused one. Tests that need
    // something else call the setters afterwards.
    const CIntRect viewport(0, 0, 800, 600);
    SetRenderingViewport(&viewport);
    SetFocusedViewport(nullptr);
    ViewportSources& hooks = GetViewportSources();
    hooks.renderingViewportRect = [](CIntRect* out) {
        if (g_hasRendering) *out = g_rendering;
        return g_hasRendering;
    };
    hooks.focusedViewportRect = [](CIntRect* out) {
        if (g_hasFocused) *out = g_focused;
        return g_hasFocused;
    };
    hooks.gameViewportRect = [](CBaseClass*, CIntRect*) { return false; };
    hooks.gameViewportWindowRect = [](CBaseClass*, CIntRect*) { return false; };
    CHudManager::Get()->Initialize();
}

void HudTest::TearDown() {
    // Newest first, so an object goes before those made ahead of it. The manager follows once the
    // list is empty.
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it) (*it)->Uninitialize();
    m_objects.clear();
    if (CHudManager* hud = CHudManager::Instance()) hud->Uninitialize();
    GetViewportSources() = ViewportSources{};
    WarningHook = &ReportWarning;
}

CTextureAsset* HudTest::MakeTextureAsset(int32_t width, int32_t height) {
    auto* texture = static_cast<CTexture*>(CTexture::CreateInstance());
    texture->StoreWidth(width);
    texture->StoreHeight(height);
    auto* asset = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
    asset->SetTexture(texture);
    // Just the asset is listed for teardown; the texture is not, so a test must not count on
    // TearDown calling it directly.
    m_objects.push_back(asset);
    return asset;
}

// Position, current position and target all get the same point, so smoothing has no distance left
// to glide. The integer position drops the fraction: x = 10.7 gives 10, while the current position
// stays 10.7.
CHudCursor* HudTest::MakeCursorAt(float x, float y, int32_t size, float radius) {
    auto* cursor = Make<CHudCursor>();
    auto* data = Make<CHudCursorData>();
    data->SetRadius(radius);
    data->SetDeviceKind(0);
    cursor->SetHudCursorData(data);
    cursor->SetWidth(size);
    cursor->SetHeight(size);
    cursor->SetHorizontalAlignment(FRAME_2D_HORIZONTAL_ALIGNMENT_Center);
    cursor->SetVerticalAlignment(FRAME_2D_VERTICAL_ALIGNMENT_Center);
    cursor->SetPositionX(static_cast<int32_t>(x));
    cursor->SetPositionY(static_cast<int32_t>(y));
    cursor->SetCurrentPositionX(x);
    cursor->SetCurrentPositionY(y);
    cursor->SetTargetPositionX(x);
    cursor->SetTargetPositionY(y);
    return cursor;
}

}  // namespace brisko::test
