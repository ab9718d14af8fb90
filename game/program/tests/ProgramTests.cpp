// What the program installs into the shell: its classes and the scene's services, as the
// application object reaches them.
#include <gtest/gtest.h>

#include <string>

#include "BuildPaths.h"
#include "ProgramClasses.h"
#include "RendererServices.h"
#include "SceneServices.h"
#include "animation/AnimationKinds.h"
#include "shell/EngineSingletons.h"
#include "shell/ShellServices.h"
#include "shell/CGame.h"
#include "boards/CMouseBoard.h"
#include "core/CFilename.h"
#include "core/CObjectRegistry.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/FilePaths.h"
#include "core/ObjectSerialization.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/CFogTuning.h"
#include "render/GameVisualTuning.h"
#include "render/CRenderStates.h"
#include "render/CRenderer.h"
#include "render/CVisualTuning.h"
#include "render/DeviceRenderStates.h"
#include "render/RenderDevice.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "scene/IScenePrimitives.h"
#include "wall/CFlashManager.h"
#include "walllevel/CLevel.h"

namespace brisko::test {
namespace {

class ProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterProgramClasses();
        InstallSceneServices();
        InstallRendererServices();
    }
};

// The singletons and assets the shell and packages make by class name.
TEST_F(ProgramTest, MeshAndPrimitiveClassesAreCreatableByName) {
    for (const char* name : {"CDrawPrimitives", "CMesh", "CMeshInstance", "CBone", "CFont", "CMeshAsset",
                             "CSceneGraph", "CSceneNode"}) {
        SCOPED_TRACE(name);
        CBaseClass* object = CObjectRegistry::Get()->CreateObject(name);
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->IsKindOf(name));
        object->Uninitialize();
    }
}

// Level packages name the pickup, spline gem, bumper, invasion and debris classes.
// The classes the lower libraries make or tell apart by name are installed with the program's
// classes by the libraries that define them.
TEST_F(ProgramTest, ClassesTakenByNameAreInstalled) {
    const SubsystemSingletons& s = GetSubsystemSingletons();
    for (const std::string* name : {&s.assetLoaderContext, &s.platform, &s.assetDictionary, &s.textureLoader,
                                    &s.particleEngine, &s.renderStates, &s.drawPrimitives, &s.renderer}) {
        ASSERT_FALSE(name->empty());
        EXPECT_NE(CObjectRegistry::Get()->FindClass(*name), nullptr) << *name;
    }
    EXPECT_EQ(CMouseBoard::RemoteDeviceClass(), "CUlvoRemotePointingDevice");
    EXPECT_EQ(CLevel::BatchManagerClass(), "CBatchBufferManager");
    const struct {
        const char* name;
        EFlashRule rule;
    } rules[] = {{"CDecorationObject", EFlashRule::Decoration}, {"CWallObject", EFlashRule::Wall},
                 {"CBattleWall", EFlashRule::Wall},             {"CPickupManager", EFlashRule::PickupManager},
                 {"CMeshInstance", EFlashRule::MeshInstance},   {"CFreeObject", EFlashRule::None}};
    for (const auto& r : rules) EXPECT_EQ(FlashRuleOf(r.name, false), r.rule) << r.name;
}

TEST_F(ProgramTest, GemObjectClassesAreCreatableByName) {
    for (const char* name : {"CPickupVisual", "CPickupData", "CPickupManager", "CSplineGemData", "CSplineGemManager",
                             "CBumperTouchData", "CBumperManager", "CInvasionGroup", "CInvasionObjectManager",
                             "CPhysicalObjectsManager"}) {
        SCOPED_TRACE(name);
        CBaseClass* object = CObjectRegistry::Get()->CreateObject(name);
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->IsKindOf(name));
        object->Uninitialize();
    }
}

// The device step creates primitive drawing by name; it serves the scene until released.
TEST_F(ProgramTest, PrimitiveDrawingSingletonServesTheSceneUntilReleased) {
    CDrawPrimitives::SetBasicShadersEnabled(false);   // no device here
    CBaseClass* made = CreateAndInitializeSingleton("CDrawPrimitives");
    CDrawPrimitives::SetBasicShadersEnabled(true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made, CDrawPrimitives::Get());
    EXPECT_TRUE(made->IsInitialized());
    EXPECT_EQ(GetScenePrimitives(), static_cast<IScenePrimitives*>(CDrawPrimitives::Get()));
    ReleaseSingleton("CDrawPrimitives");
    EXPECT_EQ(FindSingleton("CDrawPrimitives"), nullptr);
    EXPECT_EQ(GetScenePrimitives(), nullptr);
}

TEST_F(ProgramTest, SceneServicesRegisterAndUnregisterTheChannelTypes) {
    ISceneServices* scene = GetShellServices().scene;
    ASSERT_NE(scene, nullptr);
    const EAnimationKind kinds[] = {EAnimationKind::Color, EAnimationKind::Quaternion, EAnimationKind::PosRotScale,
                                    EAnimationKind::Message};
    scene->RegisterAnimationChannelTypes();
    for (EAnimationKind kind : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        EXPECT_NE(GetAnimationChannelType(kind), nullptr);
        EXPECT_NE(GetAnimationKeyType(kind), nullptr);
    }
    scene->UnregisterAnimationChannelTypes();
    for (EAnimationKind kind : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        EXPECT_EQ(GetAnimationChannelType(kind), nullptr);
    }
}

// After a device reset the shell asks for the render states back: the device shadow returns to
// the Direct3D defaults, then the logical states to theirs, both sent even where the device
// already held them.
TEST_F(ProgramTest, RenderStateResetServiceResetsBothCaches) {
    gfx::D3DPRESENT_PARAMETERS pp;
    pp.BackBufferWidth = pp.BackBufferHeight = 16;
    gfx::RecordingDevice device(pp);
    IRendererServices* services = GetShellServices().renderer;
    ASSERT_NE(services, nullptr);
    services->SetDevice(&device);
    CBaseClass* states = CreateAndInitializeSingleton("CRenderStates");
    ASSERT_NE(states, nullptr);
    auto* cache = static_cast<CRenderStates*>(states);
    cache->SetState(CRenderStates::kZWriteEnable, 0);
    cache->Flush();
    SetDeviceRenderState(gfx::D3DRS_FOGENABLE, 1);
    device.ClearCalls();
    services->ResetRenderStates(states);
    EXPECT_EQ(device.CountOf("SetRenderState"), DeviceStateShadow::kRenderStateCount + 9);
    EXPECT_EQ(GetDeviceStateShadow().Get(gfx::D3DRS_FOGENABLE), 0u);
    EXPECT_EQ(cache->GetValue(CRenderStates::kZWriteEnable), 1u);
    EXPECT_EQ(device.Calls().back(), "SetRenderState(14, 1)");   // the cache's last state comes last
    ReleaseSingleton("CRenderStates");
    services->SetDevice(nullptr);
}

// The shipped tuning package binds the three tunings to each other and hands CameraFOV to the
// game, which ignores 0.
TEST_F(ProgramTest, ShippedTuningPackageBindsItsIdsAndReachesTheGame) {
    InstallObjectSerialization();
    const std::string saved = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(std::string(BRISKO_SOURCE_DIR) + "/data/Quillmoor/");
    auto* renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
    ASSERT_EQ(renderer->Initialize(), kOk);
    auto* game = static_cast<CGame*>(CGame::CreateInstance());
    ASSERT_EQ(game->Initialize(), kOk);
    game->SetId("ID_GAME");
    CPackage* package =
        CPackageManager::Get()->LoadPackageFile(MakeFilename("Games\\ZovoVize\\Quillmoor\\VisualTuning.pkg", kFolderData));
    ASSERT_NE(package, nullptr);
    auto* visual = static_cast<CVisualTuning*>(renderer->GetVisualTuning());
    ASSERT_NE(visual, nullptr);
    EXPECT_TRUE(visual->IsKindOf("CVisualTuning"));
    ASSERT_NE(visual->GetFogTuning(), nullptr);
    EXPECT_EQ(visual->GetFogTuning()->GetMaximumDepthAttenuation(), 250.0f);
    ASSERT_NE(visual->GetGameVisualTuning(), nullptr);
    EXPECT_TRUE(visual->GetGameVisualTuning()->IsKindOf("CStandardRenderPipelineTuning"));
    EXPECT_EQ(static_cast<CGameSpecificVisualTuning*>(visual->GetGameVisualTuning())->GetVisualTuning(), visual);
    EXPECT_EQ(visual->GetGame(), game);
    EXPECT_FLOAT_EQ(game->GetStoredFov(), 0.785398f);
    visual->SetCameraFOV(0.0f);
    EXPECT_FLOAT_EQ(game->GetStoredFov(), 0.785398f);
    visual->SetCameraFOV(1.0f);
    EXPECT_FLOAT_EQ(game->GetStoredFov(), 1.0f);
    CPackageManager::Get()->UnloadPackageAt(CPackageManager::Get()->IndexOfPackage(package));
    game->Uninitialize();
    renderer->Uninitialize();
    CPackageManager::DestroyInstance();
    CFilename::SetDataDirectory(saved);
}

}  // namespace
}  // namespace brisko::test

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

namespace brisko::test {
namespace {

// The start-up lists of the data set: the game's, the level editing list, which adds the editor's
// packages to the game's, and the sample game's, which puts the sample scene before the game's.
const char* const kStartupLists[] = {"Quillmoor/Games/ZovoVize/Quillmoor/Startup.lst", "Samples/Editor/EditorLevel.lst",
                                     "Samples/Scene/SampleStartup.lst"};

// The object ids the packages of a start-up list define, in load order, each with its package;
// fails when the list or one of its packages is missing.
::testing::AssertionResult ReadListedIds(const std::string& listFile, std::vector<std::pair<std::string, std::string>>& ids,
                                         int& packages) {
    const std::string data = std::string(BRISKO_SOURCE_DIR) + "/data/";
    // The source folders of the data set: the game's, then the editor's samples.
    const std::string roots[] = {data + "Quillmoor/", data};
    std::ifstream list(data + listFile);
    if (!list.is_open()) return ::testing::AssertionFailure() << listFile;
    packages = 0;
    for (std::string line; std::getline(list, line);) {
        const size_t open = line.find('"'), close = line.rfind('"');
        if (open == std::string::npos || close <= open) continue;
        std::string path = line.substr(open + 1, close - open - 1);
        for (char& c : path)
            if (c == '\\') c = '/';
        std::ifstream package;
        for (const std::string& root : roots)
            if (!package.is_open()) package.open(root + path);
        if (!package.is_open()) return ::testing::AssertionFailure() << path << " of " << listFile;
        ++packages;
        for (std::string text; std::getline(package, text);) {
            if (text.rfind("ID = ", 0) != 0) continue;
            const std::string id = text.substr(5);
            if (id.rfind("_ID_LOCAL", 0) != 0) ids.emplace_back(id, path);
        }
    }
    return ::testing::AssertionSuccess();
}

// Every object id of the packages a start-up list loads is defined once, and every listed package
// is there: a later definition would take the id from the earlier object.
TEST(ShippedPackages, StartupPackagesDefineEachIdOnce) {
    for (const char* listFile : kStartupLists) {
        std::vector<std::pair<std::string, std::string>> ids;
        int packages = 0;
        ASSERT_TRUE(ReadListedIds(listFile, ids, packages));
        std::map<std::string, std::string> firstFile;
        for (const auto& [id, path] : ids) {
            const auto [it, added] = firstFile.emplace(id, path);
            EXPECT_TRUE(added) << id << " in " << path << ", first in " << it->second << " (" << listFile << ")";
        }
        EXPECT_GE(packages, 2) << listFile;
    }
}

// The shaders the renderer and the particle engine link by id are defined by every start-up list,
// the game's own included, which loads no sample package.
TEST(ShippedPackages, StartupPackagesDefineTheShadersTheEngineLinksById) {
    const char* const linked[] = {"ID_SHADER_BASIC_MESH", "ID_SHADER_BASIC_MESH_DEFERRED", "ID_SHADER_PARTICLE_ADDITIVE",
                                  "ID_SHADER_PARTICLE_TRAIL_ADDITIVE"};
    for (const char* listFile : kStartupLists) {
        std::vector<std::pair<std::string, std::string>> ids;
        int packages = 0;
        ASSERT_TRUE(ReadListedIds(listFile, ids, packages));
        for (const char* id : linked)
            EXPECT_TRUE(std::any_of(ids.begin(), ids.end(), [&](const auto& entry) { return entry.first == id; }))
                << id << " in " << listFile;
    }
}

}  // namespace
}  // namespace brisko::test
