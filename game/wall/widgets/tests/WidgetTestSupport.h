#pragma once
// The 2D-layer fixture with the screen widgets' classes registered, a 2D root laid out over the
// whole test viewport (800 x 600) and helpers to run frames.
#include "brisko_hud_testing/HudTestSupport.h"
#include "hud/CHudItem.h"
#include "hud/CSceneFrame2d.h"
#include "widgets/WidgetClasses.h"

namespace brisko::test {

class WidgetTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        RegisterScreenWidgetClasses();
        root = Make<CSceneFrame2d>();
        root->SetWidth(0);
        root->SetHeight(0);
        root->SetPercentageWidth(100.0f);
        root->SetPercentageHeight(100.0f);
    }
    // A child of the root at a pixel rectangle.
    template <typename T>
    T* MakeAt(int32_t x, int32_t y, int32_t w, int32_t h, CSceneNode* parent = nullptr) {
        T* item = Make<T>();
        item->SetPositionX(x);
        item->SetPositionY(y);
        item->SetWidth(w);
        item->SetHeight(h);
        (parent ? parent : root)->AddChild(item);
        return item;
    }

    // A component of the item; the item uninitialises it.
    template <typename T>
    T* Attach(CHudItem* item) {
        auto* c = static_cast<T*>(T::CreateInstance());
        c->Initialize();
        item->AddComponent(c);
        return c;
    }

    CSceneFrame2d* root = nullptr;
};

}  // namespace brisko::test
