// The property names, types, order and saved flags of every scene class: the package
// format refers to properties by these names and by their positions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "core/CClassInfo.h"
#include "core/CObjectRegistry.h"

namespace brisko::test {
namespace {

// The expected registration of one property. A row's place in its list is checked as well as its
// contents.
struct Row {
    const char* name;
    const char* type;
    bool saved;
};

struct ClassRows {
    const char* className;
    std::vector<Row> rows;
};

// Each list holds only what the class registers itself, so CSceneCamera shows FOV and none of the
// CSceneFrame properties it inherits. An empty list is a check too: CLightingContext must register
// nothing. Scale is saved while UniformScale, which sets the same three values, is not.
// HierarchyScale is not saved either; its effect is already in LocalMatrix, which is. A property
// added to a class needs a row at the same position here.
const ClassRows kTables[] = {
    {"CSceneNode",
     {{"SceneGraph", "CSceneGraph", false},
      {"Parent", "CSceneNode", true},
      {"Children", "CSceneNode", true},
      {"IsHidden", "Flag", true},
      {"IsSelected", "Flag", false},
      {"IsUpdated", "Flag", true},
      {"IsPickable", "Flag", true},
      {"HighlightIfSelected", "Flag", false},
      {"OccludeShadows", "Flag", true},
      {"IsARoot", "Flag", true},
      {"ProcessChildren", "Bool", false},
      {"PickMaster", "CSceneNode", false},
      {"RenderTransparent", "Bool", true}}},
    {"CSceneFrame",
     {{"LocalMatrix", "CMatrix", true},
      {"SetAsInitialLocalMatrix", "None", false},
      {"ReinitializeLocalMatrix", "None", false},
      {"UseInitialLocalMatrix", "Bool", true},
      {"InitialLocalMatrix", "CMatrix", true},
      {"UniformScale", "Float", false},
      {"Scale", "CVector3", true},
      {"UniformHierarchyScale", "Float", false},
      {"HierarchyScale", "CVector3", false},
      {"BoundingVolumesGizmosType", "EBoundingVolumesGizmosType", true}}},
    {"CSceneGraph", {{"Root", "CSceneNode", false}, {"LightingContext", "CLightingContext", false}}},
    {"CLightingContext", {}},
    {"CSceneLight",
     {{"AmbientColor", "CColor", true},         {"Type", "ELightType", true},
      {"IsActive", "Bool", true},               {"ConeAngle", "Float", true},
      {"ConeFalloff", "Float", true},           {"DiffuseColor", "CColor", true},
      {"DiffuseFactor", "Float", true},         {"DiffuseMaxDistance", "Float", true},
      {"DiffuseFalloff", "Float", true},        {"UseSpecular", "Bool", true},
      {"SpecularColor", "CColor", true},        {"SpecularFactor", "Float", true},
      {"SpecularMaxDistance", "Float", true},   {"SpecularFalloff", "Float", true},
      {"CastShadows", "Bool", true},            {"ShadowOpacity", "Float", true},
      {"ShadowBias", "Float", true},            {"ShadowNearClipDistance", "Float", true},
      {"ShadowFarClipDistance", "Float", true}, {"ShadowFocusFactor", "Float", true},
      {"WorldGizmoScale", "Float", false}}},
    {"CCamera", {{"FOV", "Float", true}}},
    {"CSceneCamera", {{"FOV", "Float", true}}},
    {"CCameraManager", {{"SceneCameras", "CSceneCamera", true}}},
    {"CGridContext",
     {{"GridStep", "CVector3", true},
      {"GridStepOffset", "CVector3", true},
      {"GridOrigin", "CMatrix", true},
      {"ShowGrid", "Bool", true}}},
};

TEST(ScenePropertyTableTest, NamesTypesOrderAndSavedFlags) {
    // Registers the classes before any lookup. Both tests do so, which lets each of them run
    // alone.
    RegisterSceneTestClasses();
    for (const ClassRows& table : kTables) {
        CClassInfo* info = CObjectRegistry::Get()->FindClass(table.className);
        // Stops the test on an unknown class, because info is dereferenced next.
        ASSERT_NE(info, nullptr) << table.className;
        const std::vector<CPropertyInfo*>& own = info->GetOwnProperties();
        // This check has to stop the test: the loop below runs over own and uses the same index in
        // table.rows, so a shorter table would be read past its end.
        ASSERT_EQ(own.size(), table.rows.size()) << table.className;
        for (size_t i = 0; i < own.size(); ++i) {
            // Comparing by index makes the order part of the check: two swapped properties fail at
            // both positions, and the message gives the class and the position.
            EXPECT_EQ(own[i]->GetName(), table.rows[i].name) << table.className << " #" << i;
            EXPECT_EQ(own[i]->GetTypeName(), table.rows[i].type) << table.className << "." << table.rows[i].name;
            EXPECT_EQ(own[i]->IsSaved(), table.rows[i].saved) << table.className << "." << table.rows[i].name;
        }
    }
}

// Covers what the tables leave out: the direct parent of each class and, for chosen properties,
// the filter, range, unit, description or editor visibility.
TEST(ScenePropertyTableTest, ParentsRangesUnitsAndFilters) {
    RegisterSceneTestClasses();
    CObjectRegistry* registry = CObjectRegistry::Get();
    struct Parent {
        const char* name;
        const char* parent;
    } parents[] = {{"CSceneNode", "CBaseClass"},   {"CSceneFrame", "CSceneNode"},     {"CSceneGraph", "CBaseClass"},
                   {"CLightingContext", "CBaseClass"}, {"CSceneLight", "CSceneFrame"}, {"CCamera", "CBaseClass"},
                   {"CSceneCamera", "CSceneFrame"}, {"CCameraManager", "CBaseClass"}, {"CGridContext", "CBaseClass"}};
    for (const Parent& p : parents)
        EXPECT_EQ(registry->FindClass(p.name)->GetParent()->GetClassName(), p.parent) << p.name;

    CPropertyInfo* parent = registry->FindClass("CSceneNode")->FindProperty("Parent");
    // The two directions of the tree link carry different filters, so Parent and Children are
    // checked separately.
    EXPECT_EQ(parent->GetReferenceFilter(), kFilterOtherPackageWithId);
    EXPECT_EQ(registry->FindClass("CSceneNode")->FindProperty("Children")->GetReferenceFilter(), kFilterSamePackage);
    EXPECT_TRUE(registry->FindClass("CSceneNode")->FindProperty("PickMaster")->HasDescription());
    CPropertyInfo* cone = registry->FindClass("CSceneLight")->FindProperty("ConeAngle");
    EXPECT_EQ(cone->GetDisplayUnit(), kUnitDegrees);
    // Degrees are for display only; the limit itself is in radians, about 90 degrees. The
    // comparison allows just a few float steps, so the rounded 1.5708 is required and a more exact
    // half pi would fail.
    EXPECT_FLOAT_EQ(cone->GetMaximum(), 1.5708f);
    CPropertyInfo* bias = registry->FindClass("CSceneLight")->FindProperty("ShadowBias");
    // The range reaches below zero, which the light's default bias of -1/2048, about -0.00049,
    // needs.
    EXPECT_FLOAT_EQ(bias->GetMinimum(), -0.001f);
    EXPECT_FLOAT_EQ(bias->GetStep(), 0.0001f);
    CPropertyInfo* fov = registry->FindClass("CSceneCamera")->FindProperty("FOV");
    EXPECT_EQ(fov->GetDisplayUnit(), kUnitDegrees);
    EXPECT_FLOAT_EQ(fov->GetMaximum(), 6.2831855f);
    // CCamera and CSceneCamera each register their own FOV, so a limit changed in one does not
    // carry over to the other.
    CPropertyInfo* cameraFov = registry->FindClass("CCamera")->FindProperty("FOV");
    EXPECT_FLOAT_EQ(cameraFov->GetMinimum(), 0.2f);
    // The text is compared letter by letter, line break included.
    EXPECT_EQ(cameraFov->GetDescription(), "FOV is two time the angle between\nthe center and the view border.");
    for (const char* hidden : {"IsSelected", "HighlightIfSelected", "IsARoot"})
        EXPECT_EQ(registry->FindClass("CSceneNode")->FindProperty(hidden)->GetEditorVisibility(), 0) << hidden;
}

}  // namespace
}  // namespace brisko::test
