// What the program installs into the shell: its classes and the scene's services, as the
// application object reaches them.
#include <gtest/gtest.h>

#include <string>

#include "ProgramClasses.h"
#include "SceneServices.h"
#include "animation/AnimationKinds.h"
#include "app/EngineSingletons.h"
#include "app/ShellServices.h"
#include "core/CObjectRegistry.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "scene/IScenePrimitives.h"

namespace brisko::test {
namespace {

class ProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterProgramClasses();
        InstallSceneServices();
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

}  // namespace
}  // namespace brisko::test
