/*
 * Checks how an asset follows its file name: the name and reload it triggers, the location
 * reported for its content, and the release order when a package is unloaded. The two small
 * reflected classes record what happens to them, through a reload counter and a list of releases
 * they share. The fixture registers both and points the data directory at a temporary folder, so
 * the files a test writes there are the ones the location lookup finds. Each test ends with the
 * package manager and file system destroyed.
 */
#include <gtest/gtest.h>

#include "brisko_core_testing/TempFolder.h"
#include "TestClasses.h"
#include "core/CAsset.h"
#include "core/CFileSystem.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/FilePaths.h"
#include "core/ReportingHooks.h"

namespace brisko {

// Both classes append here on Uninitialize, so a test must clear it just before the step whose
// order it measures.
std::vector<std::string> g_released;

// An asset kind that counts its reloads and knows where its content lives.
class CCountingAsset : public CAsset {
    BRISKO_REFLECTED_CLASS(CCountingAsset, CAsset)
public:
    CCountingAsset() { BRISKO_CONSTRUCT_CLASS(); }
    Result Reload() override {
        ++reloads;
        return kOk;
    }
    // An absolute name is returned unchanged for every kind. A relative one gets the cache or
    // platform folder put in front, still under the data folder, and any other kind yields the
    // plain path.
    CFilename GetLocationFilename(int32_t kind) const override {
        if (!GetAssetFilename().IsRelative()) return GetAssetFilename();
        const std::string& relative = GetAssetFilename().GetRelativePath();
        if (kind == kAssetFileCache) return MakeFilename(GetLocalCacheFolderName() + relative, kFolderData);
        if (kind == kAssetFilePlatform) return MakeFilename(GetPlatformFolderName() + relative, kFolderData);
        return MakeFilename(relative, kFolderData);
    }
    Result Uninitialize() override {
        // Recorded before the base class runs, so the list shows the order in which the
        // Uninitialize calls begin.
        g_released.push_back("asset");
        return CAsset::Uninitialize();
    }
    int reloads = 0;
};
BRISKO_IMPLEMENT_CLASS(CCountingAsset, CAsset, false)
void CCountingAsset::RegisterProperties(CClassInfo*) {}

class CUser : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CUser, CBaseClass)
public:
    CUser() { BRISKO_CONSTRUCT_CLASS(); }
    Result Uninitialize() override {
        g_released.push_back("user");
        return CBaseClass::Uninitialize();
    }
};
BRISKO_IMPLEMENT_CLASS(CUser, CBaseClass, false)
void CUser::RegisterProperties(CClassInfo*) {}

namespace {

class AssetTest : public ::testing::Test {
protected:
    // Registration must come before a package is loaded, since package text names its classes as
    // strings. The warning hook and data directory outlive a test, so the old values are kept for
    // TearDown.
    void SetUp() override {
        test::RegisterTestClasses();
        CObjectRegistry::Get()->RegisterClass(CCountingAsset::GetClassInfo());
        CObjectRegistry::Get()->RegisterClass(CUser::GetClassInfo());
        m_savedHook = WarningHook;
        WarningHook = nullptr;
        m_savedData = CFilename::GetDataDirectory();
        CFilename::SetDataDirectory(m_tmp.Path());
    }
    void TearDown() override {
        CPackageManager::DestroyInstance();
        CFileSystem::DestroyInstance();
        CFilename::SetDataDirectory(m_savedData);
        WarningHook = m_savedHook;
    }
    test::TempFolder m_tmp;
    ReportHook m_savedHook = nullptr;
    std::string m_savedData;
};

TEST_F(AssetTest, FileNameNamesTheObjectAndReloads) {
    auto* a = static_cast<CCountingAsset*>(CCountingAsset::CreateInstance());
    a->Initialize();
    EXPECT_EQ(a->reloads, 0);
    a->SetAssetFilename(MakeFilename("Models\\Hero.3DO", kFolderData));
    EXPECT_EQ(a->GetName(), "Hero");
    EXPECT_EQ(a->reloads, 1);
    EXPECT_EQ(a->GetStoredPath(), "Models\\Hero.3DO");
    // An empty file name counts as a change too: it clears the object's name and reloads again.
    a->SetAssetFilename(CFilename());
    EXPECT_EQ(a->GetName(), "");
    EXPECT_EQ(a->reloads, 2);

    a->SetAssetFilename(MakeFilename("Models\\Hero.3DO", kFolderData));
    // No file has been written yet, so this is the answer for content that is nowhere on disk.
    EXPECT_EQ(a->GetFileLocation(), 1);
    m_tmp.Write("Models/Hero.3DO", std::string("data"));
    // Only the Platform form moves the content's location; a local-cache copy does not.
    m_tmp.Write("LocalCache/Models/Hero.3DO", std::string("cached"));
    EXPECT_EQ(a->GetFileLocation(), kAssetFileSource);
    m_tmp.Write("Platform/Models/Hero.3DO", std::string("platform"));
    EXPECT_EQ(a->GetFileLocation(), kAssetFilePlatform);
    a->SetAssetFilename(MakeFilename("/abs/Hero.3DO", kFolderAbsolute));
    // With an absolute name the location is 0, and the stored path is the whole path.
    EXPECT_EQ(a->GetFileLocation(), 0);
    EXPECT_EQ(a->GetStoredPath(), "/abs/Hero.3DO");
    a->Uninitialize();
}

TEST_F(AssetTest, LoadedAssetReloadsOnceAndIsReleasedAfterItsUsers) {
    // The asset stands before its user in the text and so gets index 0. After C++ unescaping, the
    // path in the package holds two backslashes.
    m_tmp.Write("A.pkg", std::string("@ x\n"
                                     "CCountingAsset\n(\n\tAssetFilename = \"Models\\\\Hero.3DO\"\n)\n{\n}\n"
                                     "CUser\n(\n\tName = \"U\"\n)\n{\n}\n"));
    CPackageManager* m = CPackageManager::Get();
    CPackage* p = m->LoadPackageFile(MakeFilename("A.pkg", kFolderData));
    ASSERT_EQ(p->GetObjectCount(), 2);
    auto* a = static_cast<CCountingAsset*>(p->GetObjectAt(0)->IsKindOf("CCountingAsset"));
    ASSERT_NE(a, nullptr);
    // Creating the object and setting its file name from the package add up to a single reload.
    EXPECT_EQ(a->reloads, 1);
    EXPECT_EQ(a->GetName(), "Hero");
    g_released.clear();
    // The loaded package sits at index 1 of the manager, not 0.
    m->UnloadPackageAt(1);
    EXPECT_EQ(g_released, (std::vector<std::string>{"user", "asset"}));
}

}  // namespace
}  // namespace brisko
