// The default levels' decorations from the built archive: every level package loads its
// decorations by class name without a warning, each resolved to a shared type with a mesh and a
// shader group, and along the tracks every animation kind and the pulsation occur.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "LevelDecorations.h"
#include "brisko_wall_testing/ShippedArchive.h"
#include "WallGenSession.h"
#include "sound/SoundClasses.h"
#include "core/CObjectIdTable.h"
#include "core/ReportingHooks.h"
#include "decorations/CDecorationAnimation.h"
#include "decorations/CDecorationObject.h"
#include "decorations/CDecorationType.h"
#include "scene/CSceneNode.h"
#include "wallgems/GemObjectClasses.h"
#include "walllevel/CLevel.h"

namespace brisko::tools {
namespace {

std::vector<std::string>& Warnings() {
    static std::vector<std::string> w;
    return w;
}

TEST(LevelDecorations, DefaultLevelsLoadTheirDecorationsFromTheArchive) {
    WallGenSession session;
    RegisterSoundClasses();
    RegisterLevelClasses();
    RegisterGemObjectClasses();
    const ReportHook saved = WarningHook;
    Warnings().clear();
    WarningHook = [](const char* text) { Warnings().push_back(text); };
    {
        test::ShippedArchive archive;
        ASSERT_TRUE(archive.Mounted());
        // The levels' gems, bumpers and squids link into the gem package, as in the start-up list.
        ASSERT_NE(archive.Load("GemObjects.pkg"), nullptr);
        ASSERT_NE(archive.Load("Decorations.pkg"), nullptr);
        std::set<std::string> kinds;
        bool pulsing = false;
        for (const char* id : kDecorationTypeIds) {
            auto* type = static_cast<CDecorationType*>(CObjectIdTable::Global().FindObject(id));
            ASSERT_NE(type, nullptr) << id;
            pulsing = pulsing || type->GetUsePulsation();
            for (int32_t i = 0; i < type->GetAnimationCount(); ++i) kinds.insert(type->GetAnimationAt(i)->GetClassName());
        }
        for (const char* level : {"Warmup", "Tempo", "Duel", "Tutorial"}) {
            // One level at a time: they share their nodes' Ids.
            CPackageManager* packages = CPackageManager::Get();
            CPackage* package = packages->LoadPackageFile(
                MakeFilename(std::string("Games\\ZovoVize\\Quillmoor\\Levels\\") + level + ".pkg", kFolderData));
            ASSERT_NE(package, nullptr) << level;
            auto* node = static_cast<CSceneNode*>(CObjectIdTable::Global().FindObject("ID_LEVEL_OBJECTS_NODE"));
            ASSERT_NE(node, nullptr) << level;
            int32_t decorations = 0;
            for (int32_t i = 0; i < node->GetChildCount(); ++i) {
                CSceneNode* child = node->GetChildAt(i);
                if (!child || child->GetClassName() != "CDecorationObject") continue;
                auto* d = static_cast<CDecorationObject*>(child);
                ++decorations;
                ASSERT_NE(d->GetDecorationType(), nullptr) << level << " " << d->GetId();
                ASSERT_NE(d->GetMeshInstance(), nullptr) << level << " " << d->GetId();
                EXPECT_NE(d->GetDecorationShaderGroup(), nullptr) << level << " " << d->GetId();
                for (int32_t k = 0; k < d->GetAnimationCount(); ++k) kinds.insert(d->GetAnimationAt(k)->GetClassName());
            }
            EXPECT_GE(decorations, 20) << level;
            packages->UnloadPackageAt(packages->IndexOfPackage(package));
        }
        EXPECT_TRUE(pulsing);
        EXPECT_EQ(kinds, (std::set<std::string>{"CDecorationAnimationColor", "CDecorationAnimationFloat",
                                                "CDecorationAnimationHardSkinned", "CDecorationAnimationPosition",
                                                "CDecorationAnimationRotation"}));
    }
    WarningHook = saved;
    for (const std::string& w : Warnings()) ADD_FAILURE() << "warning: " << w;
}

}  // namespace
}  // namespace brisko::tools
