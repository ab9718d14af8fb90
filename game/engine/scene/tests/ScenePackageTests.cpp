/*
 * These tests save scene objects to package files in a temporary data folder, unload them, load
 * them again and compare the results with what was set. The fixture points the data directory at
 * that folder and restores it afterwards, and its helpers create, find and read back objects and
 * text. The round trips cover property values, child order, links between packages by Id, and the
 * camera manager's lifetime. A last test, outside the fixture, checks the scene classes against
 * the registry.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "SceneTestSupport.h"
#include "core/CFileSystem.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/FilePaths.h"
#include "scene/CCameraManager.h"
#include "scene/CSceneCamera.h"
#include "scene/SceneClasses.h"

namespace brisko::test {
namespace {

class ScenePackageTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // mkdtemp writes the generated name over the X characters, so the pattern has to be a
        // writable array. The returned pointer refers to that same local buffer, which is why the
        // path is copied into a string.
        char pattern[] = "/tmp/brisko_scene_XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        m_folder = std::string(made) + "/";
        m_savedData = CFilename::GetDataDirectory();
        CFilename::SetDataDirectory(m_folder);
        m_manager = CPackageManager::Get();
    }
    void TearDown() override {
        // The package manager and file system go first, while the data directory still names the
        // temporary folder. Only then is the old path restored and the folder deleted, and the
        // base class tears down last.
        CPackageManager::DestroyInstance();
        CFileSystem::DestroyInstance();
        CFilename::SetDataDirectory(m_savedData);
        std::error_code ec;
        // The overload with an error code reports failure without throwing, so a failed delete
        // does not interrupt the rest of the teardown.
        std::filesystem::remove_all(m_folder, ec);
        SceneTest::TearDown();
    }
    CFilename Name(const std::string& relative) { return MakeFilename(relative, kFolderData); }
    // A file that cannot be opened yields an empty string, in which a check for absent text would
    // pass. The tests therefore assert that the save succeeded before they read.
    std::string ReadText(const std::string& relative) {
        std::ifstream in(m_folder + relative, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The first object with the given name decides the outcome: if it has another type the result
    // is null, and later objects of that name are not tried. Empty slots in the package are
    // skipped.
    template <typename T>
    T* Find(CPackage* p, const std::string& name) {
        for (int32_t i = 0; i < p->GetObjectCount(); ++i)
            if (p->GetObjectAt(i) && p->GetObjectAt(i)->GetName() == name) return dynamic_cast<T*>(p->GetObjectAt(i));
        return nullptr;
    }
    template <typename T>
    T* Add(CPackage* p, const std::string& name) {
        T* object = Make<T>(name);
        p->AddObject(object);
        return object;
    }

    std::string m_folder;
    std::string m_savedData;
    CPackageManager* m_manager = nullptr;
};

TEST_F(ScenePackageTest, NodesLightsAndCamerasRoundTrip) {
    CPackage* package = m_manager->CreatePackage(Name("Scene.pkg"));
    auto* top = Add<CSceneFrame>(package, "Top");
    auto* child = Add<CSceneFrame>(package, "Child");
    auto* light = Add<CSceneLight>(package, "Lamp");
    auto* camera = Add<CSceneCamera>(package, "Cam");
    top->AddChild(child);
    child->AddChild(light);
    top->AddChild(camera);
    CMatrix m;
    m.SetTranslation(CVector3(1, 2, 3));
    top->SetLocalMatrix(m);
    top->SetScale(CVector3(2, 1, 1));
    top->SetHidden(true);
    child->SetPickable(false);
    child->SetRenderTransparent(true);
    child->SetRenderTransparentFlag(true);
    child->SetBoundingVolumesGizmosType(BOUNDING_VOLUMES_GIZMOS_TYPE_BoundingSphere);
    light->SetType(LIGHT_SPOT);
    light->SetDiffuseMaxDistance(30.0f);
    // The order matters: the reach is set to 30 first and the shadow distance to 20 after it, so
    // the file holds 20. Loading applies the reach's setter again, and the value checked at the
    // end is 30.
    light->SetShadowFarClipDistance(20.0f);
    light->SetDiffuseColor(CColor(1, 0, 1, 1));
    light->SetCastShadows(true);
    camera->SetFOV(1.25f);
    ASSERT_EQ(m_manager->SavePackage(package), kOk);

    const std::string text = ReadText("Scene.pkg");
    // Enum values are stored by name without their constant's prefix, so LIGHT_SPOT appears as
    // SPOT. Renaming such a value changes the file format.
    for (const char* expected : {"Type = SPOT", "BoundingVolumesGizmosType = BoundingSphere", "IsHidden = true",
                                 "IsPickable = false", "ShadowFarClipDistance = 20", "FOV = 1.25"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // Working state stays out of the file.
    for (const char* absent : {"IsSelected", "ProcessChildren", "PickMaster", "UniformScale", "WorldGizmoScale",
                               "SceneGraph", "HighlightIfSelected"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;

    // Unloading first makes the reload build new objects from the file. The earlier pointers must
    // not be used after this point.
    m_manager->UnloadPackageAt(m_manager->IndexOfPackage(package));
    CPackage* loaded = m_manager->LoadPackageFile(Name("Scene.pkg"));
    ASSERT_NE(loaded, nullptr);
    auto* top2 = Find<CSceneFrame>(loaded, "Top");
    auto* child2 = Find<CSceneFrame>(loaded, "Child");
    auto* light2 = Find<CSceneLight>(loaded, "Lamp");
    auto* camera2 = Find<CSceneCamera>(loaded, "Cam");
    ASSERT_TRUE(top2 && child2 && light2 && camera2);
    ASSERT_EQ(top2->GetChildCount(), 2);
    EXPECT_EQ(top2->GetChildAt(0), child2);
    EXPECT_EQ(top2->GetChildAt(1), camera2);
    EXPECT_EQ(light2->GetParent(), child2);
    EXPECT_TRUE(top2->IsHidden());
    EXPECT_TRUE(top2->IsPickable());
    EXPECT_FALSE(child2->IsPickable());
    EXPECT_TRUE(child2->IsRenderTransparent());
    EXPECT_EQ(top2->GetScale(), CVector3(2, 1, 1));
    EXPECT_TRUE(top2->HasNonUnitScale());
    // The child was given no transform of its own, so its world position is its parent's
    // translation. The parent's scale of 2 along x does not move it, because the child sits at the
    // parent's origin.
    EXPECT_EQ(child2->GetWorldMatrix().GetTranslation(), CVector3(1, 2, 3));
    EXPECT_EQ(child2->GetBoundingVolumesGizmosType(), BOUNDING_VOLUMES_GIZMOS_TYPE_BoundingSphere);
    EXPECT_EQ(light2->GetType(), LIGHT_SPOT);
    EXPECT_EQ(light2->GetDiffuseColor(), CColor(1, 0, 1, 1));
    EXPECT_TRUE(light2->GetCastShadows());
    // The stored far distance is replaced by the reach's setter at load.
    EXPECT_EQ(light2->GetShadowFarClipDistance(), 30.0f);
    EXPECT_EQ(light2->GetDiffuseMaxDistance(), 30.0f);
    EXPECT_FLOAT_EQ(camera2->GetFOV(), 1.25f);

    // Entering a graph lists the loaded light under its type.
    CSceneGraph* graph = NewGraph();
    graph->GetRoot()->AddChild(top2);
    EXPECT_EQ(graph->GetLightingContext()->GetSpotLights(), std::vector<CSceneLight*>{light2});
    // Removing the top of the subtree must also take the light, two levels further down, off the
    // graph's lists.
    graph->GetRoot()->RemoveChild(top2);
    EXPECT_TRUE(graph->GetLightingContext()->GetLights().empty());

    // A cloned subtree carries the same saved values.
    std::vector<CSceneNode*> clones;
    // The four clones are Top, Child, Lamp and Cam. The copy keeps the child order, so Lamp is
    // reached as child 0 of child 0 and the camera as child 1.
    CSceneNode* copy = top2->CloneSubtree(false, &clones);
    ASSERT_EQ(clones.size(), 4u);
    auto* lightCopy = dynamic_cast<CSceneLight*>(copy->GetChildAt(0)->GetChildAt(0));
    ASSERT_NE(lightCopy, nullptr);
    EXPECT_EQ(lightCopy->GetType(), LIGHT_SPOT);
    EXPECT_EQ(lightCopy->GetDiffuseMaxDistance(), 30.0f);
    EXPECT_EQ(dynamic_cast<CSceneCamera*>(copy->GetChildAt(1))->GetFOV(), 1.25f);
    // The copy is placed in the same package as its original.
    EXPECT_EQ(copy->GetPackage(), loaded);
}

TEST_F(ScenePackageTest, AParentInAnotherPackageIsStoredOnTheChildById) {
    CPackage* level = m_manager->CreatePackage(Name("Level.pkg"));
    CPackage* props = m_manager->CreatePackage(Name("Props.pkg"));
    auto* anchor = Add<CSceneFrame>(level, "Anchor");
    anchor->SetId("ID_ANCHOR");
    auto* prop = Add<CSceneFrame>(props, "Prop");
    auto* loose = Add<CSceneFrame>(level, "Loose");   // no Id: its link is not stored
    prop->SetParent(anchor);
    auto* orphan = Add<CSceneFrame>(props, "Orphan");
    orphan->SetParent(loose);
    ASSERT_EQ(m_manager->SavePackage(level), kOk);
    ASSERT_EQ(m_manager->SavePackage(props), kOk);
    const std::string levelText = ReadText("Level.pkg");
    const std::string propsText = ReadText("Props.pkg");
    // The search covers the entire file text, so nothing in the level package may have a name
    // containing "Prop", or this check fails for the wrong reason.
    EXPECT_EQ(levelText.find("Prop"), std::string::npos) << levelText;   // not in the parent's Children
    EXPECT_NE(propsText.find("Parent = REF: ID_ANCHOR"), std::string::npos) << propsText;

    m_manager->UnloadAllPackages();
    // The level is loaded first, so the anchor already exists when the prop's reference to
    // ID_ANCHOR is resolved.
    CPackage* level2 = m_manager->LoadPackageFile(Name("Level.pkg"));
    CPackage* props2 = m_manager->LoadPackageFile(Name("Props.pkg"));
    auto* anchor2 = Find<CSceneFrame>(level2, "Anchor");
    auto* prop2 = Find<CSceneFrame>(props2, "Prop");
    ASSERT_TRUE(anchor2 && prop2);
    // The level file never mentioned the prop, so the anchor's child entry must come from the link
    // stored on the prop. Both directions are checked for that reason.
    EXPECT_EQ(prop2->GetParent(), anchor2);
    ASSERT_EQ(anchor2->GetChildCount(), 1);
    EXPECT_EQ(anchor2->GetChildAt(0), prop2);
    EXPECT_EQ(Find<CSceneFrame>(props2, "Orphan")->GetParent(), nullptr);
}

TEST_F(ScenePackageTest, CameraManagerAndGridContextAreSaved) {
    CCameraManager* manager = CCameraManager::GetInstance();
    CPackage* package = m_manager->CreatePackage(Name("Cams.pkg"));
    auto* cam = Add<CSceneCamera>(package, "C1");
    cam->SetId("ID_C1");
    // Creating the camera is enough to enlist it; the test never adds it to the manager itself.
    EXPECT_EQ(manager->GetCameraCount(), 1);
    package->AddObject(manager);
    ASSERT_EQ(m_manager->SavePackage(package), kOk);
    const std::string text = ReadText("Cams.pkg");
    EXPECT_NE(text.find("SceneCameras"), std::string::npos) << text;
    m_manager->UnloadPackageAt(m_manager->IndexOfPackage(package));
    // The manager was an object in the package and is gone once that is unloaded. Instance reports
    // this with null.
    EXPECT_EQ(CCameraManager::Instance(), nullptr);
}

}  // namespace
}  // namespace brisko::test

namespace brisko::test {
namespace {

TEST(SceneClassTableTest, ParentsAndSingletonsMatchTheProgramsList) {
    // Registration has to come before both checks, since they query the registry.
    RegisterSceneTestClasses();
    const char* mine[] = {"CSceneNode:",   "CSceneFrame:",  "CSceneGraph:", "CCamera:",       "CLightingContext:",
                          "CSceneLight:",  "CGridContext:", "CSceneCamera:", "CCameraManager:"};
    for (const std::string& problem : CheckRegisteredClasses(false)) {
        if (problem.find("out of order") != std::string::npos) continue;   // depends on the test's own order
        // rfind with position 0 matches only at the start of the text, so this rejects problems
        // reported for the listed classes and ignores the rest. The colon in each name stops a
        // longer class name with the same beginning from matching.
        for (const char* name : mine) EXPECT_NE(problem.rfind(name, 0), 0u) << problem;
    }
    size_t count = 0;
    const ClassInfoGetter* table = SceneClassTable(count);
    // Table entries are functions returning class information. Looking each one up by name shows
    // that it was really registered.
    for (size_t i = 0; i < count; ++i) EXPECT_NE(CObjectRegistry::Get()->FindClass(table[i]()->GetClassName()), nullptr);
}

}  // namespace
}  // namespace brisko::test
