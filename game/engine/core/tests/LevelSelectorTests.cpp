/*
 * Checks how package lists load and unload their files and how the level selector swaps one
 * level's packages for another's. The fixture writes four small package files to a temporary data
 * directory, and lists refer to them by name. A list entry records whether this list loaded the
 * package or found it loaded, and unloading follows that record. The package manager is shared, so
 * the tests ask it which packages are present.
 */
#include <gtest/gtest.h>

#include "brisko_core_testing/TempFolder.h"
#include "TestClasses.h"
#include "core/CFileSystem.h"
#include "core/CLevelSelector.h"
#include "core/CPackage.h"
#include "core/CPackageList.h"
#include "core/CPackageManager.h"
#include "core/FilePaths.h"
#include "core/ReportingHooks.h"

namespace brisko {
namespace {

class LevelSelectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::RegisterTestClasses();
        m_savedHook = WarningHook;
        WarningHook = nullptr;
        m_savedData = CFilename::GetDataDirectory();
        CFilename::SetDataDirectory(m_tmp.Path());
        // Each file is a text package with a single CTestNode named after the file.
        for (const char* name : {"S1", "S2", "Shared", "G1"})
            m_tmp.Write(std::string(name) + ".pkg",
                        std::string("@ x\nCTestNode\n(\n\tName = \"") + name + "\"\n)\n{\n}\n");
        m_manager = CPackageManager::Get();
    }
    void TearDown() override {
        // Objects go before the manager is destroyed, since the lists may still refer to packages
        // it holds.
        for (CBaseClass* o : m_owned) o->Uninitialize();
        CPackageManager::DestroyInstance();
        CFileSystem::DestroyInstance();
        CFilename::SetDataDirectory(m_savedData);
        WarningHook = m_savedHook;
    }
    template <typename T>
    T* Make() {
        T* o = static_cast<T*>(T::CreateInstance());
        o->Initialize();
        // Inserting at the front makes TearDown run newest first: the selector, then its entries,
        // then the lists they use.
        m_owned.insert(m_owned.begin(), o);
        return o;
    }
    CPackageList* List(std::initializer_list<const char*> names) {
        auto* l = Make<CPackageList>();
        for (const char* n : names) l->AddFilename(MakeFilename(std::string(n) + ".pkg", kFolderData));
        return l;
    }
    // The manager is searched by full path, so the name is resolved against the data directory
    // first.
    bool Loaded(const char* name) {
        return m_manager->FindPackage(MakeFilename(std::string(name) + ".pkg", kFolderData).GetFullPath()) != nullptr;
    }

    test::TempFolder m_tmp;
    CPackageManager* m_manager = nullptr;
    std::vector<CBaseClass*> m_owned;
    ReportHook m_savedHook = nullptr;
    std::string m_savedData;
};

TEST_F(LevelSelectorTest, ListUnloadsOnlyWhatItLoaded) {
    CPackageList* never = List({"S1"});
    // Unloading a list that was never loaded does nothing and creates no entries.
    never->UnloadPackages();
    EXPECT_FALSE(never->IsLoaded());
    EXPECT_TRUE(never->GetEntries().empty());

    m_manager->LoadPackageFile(MakeFilename("Shared.pkg", kFolderData));
    CPackageList* list = List({"S1", "Shared", "S1"});
    list->LoadPackages();
    EXPECT_TRUE(list->IsLoaded());
    ASSERT_EQ(list->GetEntries().size(), 3u);
    EXPECT_EQ(list->GetEntries()[0].state, CPackageList::kLoadedHere);
    EXPECT_EQ(list->GetEntries()[1].state, CPackageList::kAlreadyLoaded);
    EXPECT_EQ(list->GetEntries()[2].state, CPackageList::kAlreadyLoaded);   // listed twice, loaded once
    // S1 and Shared make two. The third is a package the manager holds besides those of the test,
    // and it is also the one left at the end of the next test.
    EXPECT_EQ(m_manager->GetPackageCount(), 3);
    list->UnloadPackages();
    EXPECT_FALSE(Loaded("S1"));
    // Shared was in memory before the list was loaded, so the list leaves it there.
    EXPECT_TRUE(Loaded("Shared"));
    EXPECT_EQ(list->GetEntries()[0].state, CPackageList::kUnloaded);
    EXPECT_EQ(list->GetEntries()[1].state, CPackageList::kLeftLoaded);
}

TEST_F(LevelSelectorTest, OneLevelAtATimeAndSharedPackagesReload) {
    auto* one = Make<CLevelSelectorEntry>();
    one->SetScene(List({"S1", "Shared"}));
    one->SetGameplay(List({"G1"}));
    auto* two = Make<CLevelSelectorEntry>();
    two->SetScene(List({"S2", "Shared"}));
    auto* selector = Make<CLevelSelector>();
    selector->AddLevelEntry(one);
    selector->AddLevelEntry(two);
    selector->SetDefaultLevel(one);
    int calls = 0;
    selector->SetLevelLoadedListener([&] { ++calls; });

    selector->LoadDefaultLevel();
    // The second request for the level that is already current must not notify the listener again.
    selector->LoadDefaultLevel();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Loaded("S1") && Loaded("Shared") && Loaded("G1"));

    // Selecting only marks the entry; the packages change in LoadSelectedLevel.
    selector->SetSelectedLevelEntry(two);
    selector->LoadSelectedLevel();
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(Loaded("S1") || Loaded("G1"));
    EXPECT_TRUE(Loaded("S2") && Loaded("Shared"));
    // Released before the load: the shared package was loaded anew by the second level.
    EXPECT_EQ(two->GetScene()->GetEntries()[1].state, CPackageList::kLoadedHere);

    selector->ReleaseLevelPackages();
    EXPECT_EQ(selector->GetCurrentItem(), nullptr);
    EXPECT_EQ(m_manager->GetPackageCount(), 1);
}

}  // namespace
}  // namespace brisko
