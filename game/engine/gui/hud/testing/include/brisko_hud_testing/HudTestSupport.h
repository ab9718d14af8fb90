#pragma once
// A fixture for the 2D layer without a device: the classes registered, a viewport source that
// answers a rectangle the test chooses, warnings recorded, and every object made through it
// uninitialised at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CBaseClass.h"
#include "hud/CHudCursor.h"
#include "hud/CHudManager.h"
#include "hud/HudViewHooks.h"

namespace brisko {
class CTexture;
class CTextureAsset;
}  // namespace brisko

namespace brisko::test {

class HudTest : public ::testing::Test {
public:
    static std::vector<std::string>& Warnings();

protected:
    void SetUp() override;
    void TearDown() override;

    template <typename T>
    T* Make() {
        auto* object = static_cast<T*>(T::CreateInstance());
        object->Initialize();
        m_objects.push_back(object);
        return object;
    }
    // A texture asset whose texture object claims the given size (no device needed).
    CTextureAsset* MakeTextureAsset(int32_t width, int32_t height);
    // The viewport answered as the one being rendered; none makes every source answer false.
    static void SetRenderingViewport(const CIntRect* rect);
    static void SetFocusedViewport(const CIntRect* rect);
    // A cursor of the given size whose centre sits at (x, y) in the context frame, driven by the device.
    CHudCursor* MakeCursorAt(float x, float y, int32_t size, float radius);

    std::vector<CBaseClass*> m_objects;
};

}  // namespace brisko::test
