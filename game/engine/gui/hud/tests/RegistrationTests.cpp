// The reflected classes of the 2D layer: each class's own properties in the Parts' order (the
// order is the binary file format) with the properties that are not saved, typed independently.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brisko_hud_testing/HudTestSupport.h"
#include "core/CClassInfo.h"
#include "core/CPropertyInfo.h"
#include "hud/CHudComponent.h"
#include "hud/CHudGauge.h"
#include "hud/CHudText.h"
#include "hud/CMousePointingDevice.h"

namespace brisko::test {
namespace {

// Compares the reflection data of the HUD classes with tables written out by hand, so that an
// accidental change of a class's registration is noticed. One test walks the rows and compares
// parent, property names, their order and their saved marks; the other looks up single properties
// and checks their editor range, unit and description. Both read the class infos directly and need
// no fixture. A deliberate change to a registered property has to be made in the tables as well.
struct ClassRow {
    CClassInfo* (*info)();
    const char* parent;
    std::vector<std::string> properties;   // a leading '-' marks a property that is not saved
};

// The expected names are typed in and not taken from the classes, since a list derived from the
// registration would agree with any mistake in it.
TEST(HudRegistration, PropertiesInThePartsOrderWithTheirSavedFlags) {
    const ClassRow rows[] = {
        {&CSceneFrame2d::GetClassInfo, "CSceneNode",
         {"PositionX", "PositionY", "PercentageX", "PercentageY", "Width", "Height", "PercentageWidth",
          "PercentageHeight", "HorizontalAlignment", "VerticalAlignment", "EditionColor", "Game"}},
        {&CHudItem::GetClassInfo, "CSceneFrame2d",
         {"IsInitiallyVisible", "Opacity", "ShowDelay", "HideDelay", "AppearDuration", "StayVisibleDuration",
          "DisappearDuration", "InteractsWithCursor", "AlignHover", "-ShowHoveredRectangle", "HoverWidth",
          "HoverHeight", "HoverPercentageWidth", "HoverPercentageHeight", "FadeDuringShowHide", "AutoHide", "TestShow",
          "TestHide", "Components"}},
        {&CHudComponent::GetClassInfo, "CBaseClass", {"LinkWithShowHide"}},
        {&CHudBitmap::GetClassInfo, "CHudItem",
         {"RotationAngle", "-HudShader", "CustomShader", "Texture", "-DynamicTexture", "KeepAspectRatio",
          "ScaleToTexture", "ConvertSizeToPercentage"}},
        {&CHudCursorData::GetClassInfo, "CBaseClass",
         {"DisableClickAnimation", "Radius", "ApplyRatioToRadius", "MouseRatio", "GestureRatio"}},
        {&CHudCursor::GetClassInfo, "CHudBitmap",
         {"PointerTextureAsset", "HudCustomShader", "HudCursorData", "-TargetPositionX", "-TargetPositionY",
          "-CurrentPositionX", "-CurrentPositionY", "SmoothingDuration", "ClickAnimationDuration",
          "ClickAnimationMinSize", "Radius", "DisplayRatio", "TextureRatio", "NotifyHudManager"}},
        {&CHudPointingDevice::GetClassInfo, "CBaseClass",
         {"-Cursor", "-ContextFrame", "PositionMultiplier", "DeactivationTimer"}},
        {&CMousePointingDevice::GetClassInfo, "CHudPointingDevice", {"MouseDeviceClickDelay"}},
        {&CHudManager::GetClassInfo, "CBaseClass",
         {"Cursor", "HudEdition", "HudNode", "SceneRoot2d", "HudShader", "HudGaugeShader", "TextShader", "Game",
          "-ContextFrame"}},
        {&CHudText::GetClassInfo, "CHudItem",
         {"Font", "TextColor", "DefaultScreenWidth", "DefaultScreenHeight", "WidthScale", "HeightScale", "Text",
          "HorizontalAlign", "VerticalAlign", "CustomShader", "AutomaticResize"}},
        {&CHudGauge::GetClassInfo, "CHudItem",
         {"BackgroundMap", "GaugeMap", "GradientMap", "TargetGaugePercentage", "CustomShader", "HudShaderGauge",
          "MovingSpeed"}},
    };
    // Each row holds the function and not its result, so the class info is fetched here, one class
    // at a time. The trace adds the class name to a failure, which the row alone would not show.
    for (const ClassRow& row : rows) {
        CClassInfo* info = row.info();
        SCOPED_TRACE(info->GetClassName());
        // Ends the test on a missing parent, because the next line dereferences it.
        ASSERT_NE(info->GetParent(), nullptr);
        EXPECT_EQ(info->GetParent()->GetClassName(), row.parent);
        // The mark goes only to a property that is both unsaved and of the value category. An
        // unsaved property of another category appears without it, so a name without '-' in the
        // table does not prove that the property is saved.
        std::vector<std::string> actual;
        for (CPropertyInfo* p : info->GetOwnProperties())
            actual.push_back((p->IsSaved() || p->GetCategory() != kCategoryValue ? "" : "-") + p->GetName());
        // Comparing whole lists makes a property that is added, missing, renamed or moved fail,
        // even when the others are right.
        EXPECT_EQ(actual, row.properties);
    }
    EXPECT_TRUE(CHudManager::GetClassInfo()->IsSingleton());
}

TEST(HudRegistration, EditorRangesAndUnits) {
    // Searches only the properties a class declares itself. A row must therefore name the
    // declaring class: Opacity is found on CHudItem, but asking CHudText for it gives null
    // although CHudText derives from CHudItem.
    auto find = [](CClassInfo* info, const char* name) -> CPropertyInfo* {
        for (CPropertyInfo* p : info->GetOwnProperties())
            if (p->GetName() == name) return p;
        return nullptr;
    };
    // A selection, not the full set: a property left out here can change its range without failing
    // this test.
    const struct {
        CClassInfo* info;
        const char* name;
        float minimum, maximum, step;
    } ranges[] = {
        {CHudItem::GetClassInfo(), "Opacity", 0, 1, 0.05f},
        {CHudItem::GetClassInfo(), "ShowDelay", 0, 3, 0.1f},
        {CHudItem::GetClassInfo(), "AppearDuration", 0, 2, 0.05f},
        {CHudItem::GetClassInfo(), "HoverPercentageWidth", 0, 100, 1},
        {CSceneFrame2d::GetClassInfo(), "PercentageX", 0, 100, 1},
        {CHudBitmap::GetClassInfo(), "RotationAngle", -3.14159274f, 3.14159274f, 0.01f},
        {CHudCursor::GetClassInfo(), "TextureRatio", 0, 1, 0.01f},
        {CHudText::GetClassInfo(), "WidthScale", 1, 5, 0.125f},
        {CHudGauge::GetClassInfo(), "TargetGaugePercentage", 0, 1, 0.01f},
        {CHudGauge::GetClassInfo(), "MovingSpeed", 0, 5, 0.01f},
    };
    for (const auto& r : ranges) {
        CPropertyInfo* p = find(r.info, r.name);
        // Stops at an unknown name before the pointer is used, and prints which one it was.
        ASSERT_NE(p, nullptr) << r.name;
        // The comparisons are exact, without a tolerance, so limits and steps must be registered
        // with the same float values as in the table.
        EXPECT_EQ(p->GetMinimum(), r.minimum) << r.name;
        EXPECT_EQ(p->GetMaximum(), r.maximum) << r.name;
        EXPECT_EQ(p->GetStep(), r.step) << r.name;
    }
    // These two lookups are used without a null check. Both names also stand in the table above,
    // where a missing one would already have ended the test.
    EXPECT_EQ(find(CHudBitmap::GetClassInfo(), "RotationAngle")->GetDisplayUnit(), 1);
    EXPECT_EQ(find(CHudCursor::GetClassInfo(), "TextureRatio")->GetDescription(),
              "Ratio cursor size/texture size.\n1.0 means the cursor fills the whole texture area");
}

}  // namespace
}  // namespace brisko::test
