// Every class the object browser offers in the program, each created with its Create button in a
// child process beside a loaded level and the package manager then torn down as at the program's
// exit: each child ends with 0, without a crash or an address-checker finding.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "AssetServices.h"
#include "BuildPaths.h"
#include "ProgramClasses.h"
#include "SceneServices.h"
#include "brisko_editor_core_testing/EditorFixture.h"
#include "core/CObjectRegistry.h"
#include "editorbrowsers/CObjectBrowser.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CListBox.h"

namespace brisko::test {
namespace {

class ObjectBrowserClassesTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        for (const std::string& problem : RegisterAllProgramClasses()) ADD_FAILURE() << problem;
        InstallSceneServices();
        InstallAssetServices();
        CFilename::SetDataDirectory(BRISKO_SOURCE_DATA_DIR);
        // The level's objects and managers live in a package of their own, as a loaded level's do.
        level = packages->LoadPackageFile(
            MakeFilename("Quillmoor\\Games\\ZovoVize\\Quillmoor\\Levels\\Warmup.pkg", kFolderData));
        ASSERT_NE(level, nullptr);
        ASSERT_GT(level->GetObjectCount(), 0);
        // What the classes write (fonts made when missing, for one) goes to the test's own folder.
        CFilename::SetDataDirectory(m_dir);
        browser = static_cast<CObjectBrowser*>(CObjectBrowser::CreateInstance());
        ASSERT_EQ(browser->Initialize(), kOk);
        root->AddChild(browser, false);
        browser->SetSize(310, 290);
    }
    void TearDown() override {
        browser->Uninitialize();
        EditorFixture::TearDown();
    }
    // In the child: the class's row chosen, Create, then the teardown of the program's exit.
    void CreateAndQuit(int32_t row) {
        browser->ClassChooser->SetSelection(row, true);
        const int32_t before = browser->Objects->RowCount();
        Warnings().clear();
        browser->OnCreate();
        // Created (one more row), or refused: no row, and a warning said why.
        const int32_t after = browser->Objects->RowCount();
        const bool refused = after == before && !Warnings().empty();
        if (after != before + 1 && !refused) std::_Exit(2);
        CPackageManager::DestroyInstance();
        // Straight out: the leak check has no place in a child that keeps the test's fixture.
        std::_Exit(0);
    }

    CPackage* level = nullptr;
    CObjectBrowser* browser = nullptr;
};

TEST_F(ObjectBrowserClassesTest, EveryOfferedClassIsCreatedOrRefusedAndThePackagesTearDownCleanly) {
    GTEST_FLAG_SET(death_test_style, "fast");
    CListBox* rows = browser->ClassChooser->dropList;
    const auto& classes = CObjectRegistry::Get()->GetClasses();
    // The program's whole class list, as its own browser offers it.
    ASSERT_EQ(rows->RowCount(), static_cast<int32_t>(classes.size()));
    ASSERT_EQ(classes.size(), ProgramClassNames().size());
    for (int32_t row = 0; row < rows->RowCount(); ++row) {
        const std::string name = rows->GetItemText(row);
        EXPECT_EXIT(CreateAndQuit(row), ::testing::ExitedWithCode(0), "") << name;
    }
}

}  // namespace
}  // namespace brisko::test
