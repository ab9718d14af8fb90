// The user settings singleton: one instance by class name, a new one after it is gone.
#include <gtest/gtest.h>

#include "core/CClassInfo.h"
#include "core/CObjectRegistry.h"
#include "editorcore/CUserSettingsManager.h"
#include "editorcore/EditorServices.h"

namespace brisko::test {
namespace {

// Takes one singleton through two lifetimes in the registry that all code in the process shares.
// While the instance lives, creating it again by name must return the same pointer and add no
// second entry to the live objects. Uninitialize must clear both Instance() and that entry before
// a new one is made. The test needs no instance alive at its start, and ends the second one to
// leave that state behind.
TEST(UserSettingsManager, CreatedByNameOnceUntilItIsGone) {
    RegisterEditorCoreClasses();
    CObjectRegistry* registry = CObjectRegistry::Get();
    ASSERT_EQ(CUserSettingsManager::Instance(), nullptr);
    CClassInfo* info = registry->FindClass("CUserSettingsManager");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->IsSingleton());

    CBaseClass* first = registry->CreateObject("CUserSettingsManager");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(registry->CreateObject("CUserSettingsManager"), first);
    EXPECT_EQ(CUserSettingsManager::Instance(), first);
    EXPECT_EQ(registry->GetObjectsOfClass("CUserSettingsManager").Count(), 1u) << "in the live objects once";

    first->Uninitialize();
    EXPECT_EQ(CUserSettingsManager::Instance(), nullptr);
    EXPECT_EQ(registry->GetObjectsOfClass("CUserSettingsManager").Count(), 0u);
    CBaseClass* second = registry->CreateObject("CUserSettingsManager");
    // Not compared with first: an equal address would not show that the old object was handed out
    // again.
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(CUserSettingsManager::Instance(), second);
    second->Uninitialize();
}

}  // namespace
}  // namespace brisko::test
