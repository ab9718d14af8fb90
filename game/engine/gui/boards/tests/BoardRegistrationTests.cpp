// The reflected classes of the boards and widgets: parents, own properties in registration order
// with the properties that are not saved, editor ranges, the copy mode of the Id-bound links, and
// the program's registration order for the classes listed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardTestSupport.h"
#include "boards/CHudTranslationComponent.h"
#include "boards/CMouseBoard.h"
#include "boards/CToggleBitmap.h"
#include "boards/CTransitionFade.h"
#include "boards/CTransitionScroll.h"
#include "core/CClassInfo.h"
#include "core/CPropertyInfo.h"
#include "core/ClassRegistration.h"
#include "hud/CHighlightedBitmap.h"
#include "hud/CHudBackgroundColor.h"
#include "hud/CHudBitmapLerper.h"
#include "hud/CHudButton.h"
#include "hud/CHudQuad.h"
#include "hud/CHudViewport.h"

namespace brisko::test {
namespace {

// One expected class of the table. The parent and the properties are plain strings, so they are
// compared with the names the class info reports and not with class info pointers.
struct ClassRow {
    // Holds the address of the static getter, so the class info is asked for only when the loop
    // calls it.
    CClassInfo* (*info)();
    const char* parent;
    std::vector<std::string> properties;   // a leading '-' marks a value property that is not saved
};

// Searches only what the class itself registers, so a property inherited from the parent is not
// found and gives null. The callers dereference the result directly, so a name passed here has to
// be one of that class's own properties.
CPropertyInfo* Own(CClassInfo* info, const char* name) {
    for (CPropertyInfo* p : info->GetOwnProperties())
        if (p->GetName() == name) return p;
    return nullptr;
}

// Whole lists are compared, so adding, removing, renaming or moving a property, or changing
// whether a value property is saved, fails the row of its class. A new property goes into its row
// at the position where it is registered.
TEST(BoardRegistration, PropertiesInOrderWithTheirSavedFlags) {
    const ClassRow rows[] = {
        {&CBoard::GetClassInfo, "CBaseClass",
         {"EntryTransition", "ExitTransition", "BoardScene", "-ParentNode3d", "-ParentNode2d", "-LevelSelector",
          "-BoardRootNode3d", "-BoardRootFrame2d", "UseFillColor", "FillColor", "-GameCameraController",
          "-FillColorStep", "-FillColorEffect", "-TransitionState", "-FreezeTransitionState"}},
        {&CBoardTransition::GetClassInfo, "CBaseClass", {"Duration"}},
        {&CTransitionScrollOut::GetClassInfo, "CBoardTransition", {"Direction"}},
        {&CTransitionScrollIn::GetClassInfo, "CBoardTransition", {"Direction"}},
        {&CTransitionFadeOut::GetClassInfo, "CBoardTransition", {"FadeInOut", "TargetColor"}},
        {&CTransitionFadeIn::GetClassInfo, "CBoardTransition", {"FadeInOut", "TargetColor"}},
        {&CHudTranslationComponent::GetClassInfo, "CHudComponent",
         {"StartPositionX", "StartPositionY", "TargetPositionX", "TargetPositionY", "ToTargetDuration",
          "ToStartDuration", "-TestGoToTarget", "-TestGoToStart"}},
        {&CMouseBoard::GetClassInfo, "CBoard", {"CenterMouseCursor"}},
        {&CToggleBitmap::GetClassInfo, "CHudBitmap", {"-Toggle", "Textures"}},
        {&CHudViewport::GetClassInfo, "CHudItem", {"-ViewportSceneGraph"}},
        {&CHudButton::GetClassInfo, "CHudItem",
         {"RotationAngle", "StartScale", "TargetScale", "ScaleSpeed", "ScaleCenterX", "ScaleCenterY", "Texture",
          "SecondTexture", "-HudShader"}},
        {&CHudQuad::GetClassInfo, "CHudItem", {"CustomShader", "RotationAngle"}},
        {&CHudBackgroundColor::GetClassInfo, "CHudItem", {"BackColor"}},
        {&CHudBitmapLerper::GetClassInfo, "CHudBitmap", {"HudLerperShader", "TextureThreshold"}},
        {&CHighlightedBitmap::GetClassInfo, "CHudBitmap", {"-Highlighted", "NormalTexture", "HighlightedTexture"}},
        {&CHighlightedGaugeButton::GetClassInfo, "CHighlightedBitmap",
         {"GradientMap", "GaugeMap", "TimeToAppear", "HudShaderGauge", "TimeToFade", "MaxFadeIn", "FadeInMap"}},
    };
    for (const ClassRow& row : rows) {
        CClassInfo* info = row.info();
        SCOPED_TRACE(info->GetClassName());
        // The next check dereferences the parent, so a null one ends the test here and the rows
        // after it are not compared.
        ASSERT_NE(info->GetParent(), nullptr);
        EXPECT_EQ(info->GetParent()->GetClassName(), row.parent);
        std::vector<std::string> actual;
        // The minus needs both conditions: the property is not saved and its category is
        // kCategoryValue. An unsaved property of another category is listed without a mark, so a
        // bare name in the table does not prove that it is saved. Toggle is an unsaved value and
        // becomes "-Toggle".
        for (CPropertyInfo* p : info->GetOwnProperties())
            actual.push_back((p->IsSaved() || p->GetCategory() != kCategoryValue ? "" : "-") + p->GetName());
        EXPECT_EQ(actual, row.properties);
    }
}

TEST(BoardRegistration, DefaultsRangesAndCopyModes) {
    for (const char* name : {"ParentNode3d", "ParentNode2d", "LevelSelector", "GameCameraController"})
        EXPECT_EQ(Own(CBoard::GetClassInfo(), name)->GetEditorVisibility(), 0) << name << ": not copied by a clone";
    EXPECT_EQ(Own(CBoard::GetClassInfo(), "BoardScene")->GetTypeName(), "CBoardScene");
    EXPECT_EQ(Own(CBoard::GetClassInfo(), "GameCameraController")->GetTypeName(), "CGameCameraController");
    EXPECT_EQ(Own(CHudButton::GetClassInfo(), "HudShader")->GetEditorMode(), 0);
    // The floats are compared exactly, so the literals here must round to the same float as the
    // registered ones.
    EXPECT_EQ(Own(CHudButton::GetClassInfo(), "RotationAngle")->GetMaximum(), 6.283184f);
    EXPECT_EQ(Own(CHudButton::GetClassInfo(), "RotationAngle")->GetStep(), 0.01f);
    EXPECT_EQ(Own(CHudButton::GetClassInfo(), "ScaleSpeed")->GetMaximum(), 100.0f);
    EXPECT_EQ(Own(CHudQuad::GetClassInfo(), "RotationAngle")->GetStep(), 0.1f);
    // The object is read as CreateInstance leaves it, with no call to Initialize. This is a plain
    // TEST without a fixture to clean up, so both objects are uninitialised by hand.
    auto* gauge = static_cast<CHighlightedGaugeButton*>(CHighlightedGaugeButton::CreateInstance());
    EXPECT_EQ(gauge->GetTimeToAppear(), 2.0f);
    EXPECT_EQ(gauge->GetTimeToFade(), 2.0f);
    EXPECT_EQ(gauge->GetMaxFadeIn(), 0.75f);
    gauge->Uninitialize();
    auto* background = static_cast<CHudBackgroundColor*>(CHudBackgroundColor::CreateInstance());
    EXPECT_EQ(background->GetBackColor().a, 0.0f);
    background->Uninitialize();
}

// Each class has the parent and singleton flag of the program's list (module by module the
// registration order is not the list's).
TEST_F(BoardTest, ParentsAndSingletonFlagsFollowTheProgramsList) {
    // The fixture's SetUp has already called RegisterBoardClasses. Messages containing "out of
    // order" are dropped and all others are kept; comparing with an empty vector makes a failure
    // print the remaining messages.
    std::vector<std::string> problems;
    for (const std::string& p : CheckRegisteredClasses(false))
        if (p.find("out of order") == std::string::npos) problems.push_back(p);
    EXPECT_EQ(problems, std::vector<std::string>{});
    size_t count = 0;
    const RegisteredClassEntry* list = RegisteredClassList(count);
    // Each match adds one. A listed name that is missing lowers the sum below 5 and a repeated one
    // raises it. The entry's name is turned into a std::string so that the text is compared and
    // not the pointers.
    size_t found = 0;
    for (size_t i = 0; i < count; ++i)
        for (const char* name : {"CBoard", "CMouseBoard", "CTransitionFadeIn", "CHighlightedGaugeButton", "CHudViewport"})
            found += std::string(list[i].name) == name;
    EXPECT_EQ(found, 5u);
}

}  // namespace
}  // namespace brisko::test
