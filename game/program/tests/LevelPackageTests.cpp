// The game's shipped level packages, loaded through the package manager without a warning and saved
// unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "AssetServices.h"
#include "BuildPaths.h"
#include "ProgramClasses.h"
#include "SceneServices.h"
#include "brisko_render_testing/RenderTestUtil.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"

namespace brisko::test {
namespace {

// Binary mode keeps line endings as stored, so the comparison covers them too. A file that cannot
// be opened gives an empty string, not an error.
std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class LevelPackageTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        RegisterProgramClasses();
        InstallSceneServices();
        InstallAssetServices();
        UseRecordingDevice();
        CFilename::SetDataDirectory(BRISKO_SOURCE_DATA_DIR);
    }
};

TEST_F(LevelPackageTest, EveryShippedLevelIsSavedBackByteForByte) {
    const std::filesystem::path levels = std::filesystem::path(BRISKO_SOURCE_DATA_DIR) / "Quillmoor/Games/ZovoVize/Quillmoor/Levels";
    size_t count = 0;
    // Looks only at the folder itself, not its subfolders; a missing folder throws and so fails
    // the test.
    for (const auto& entry : std::filesystem::directory_iterator(levels)) {
        if (entry.path().extension() != ".pkg") continue;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        ++count;
        CPackage* package =
            CPackageManager::Get()->LoadPackageFile(MakeFilename("Quillmoor\\Games\\ZovoVize\\Quillmoor\\Levels\\" + name + ".pkg", kFolderData));
        // A failed ASSERT ends the whole test, leaving later levels unchecked, while a failed
        // EXPECT lets the loop go on.
        ASSERT_NE(package, nullptr);
        ASSERT_GT(package->GetObjectCount(), 0);
        EXPECT_FALSE(package->IsReadInPart());
        // The streamed front() is evaluated only when the check fails, so never on an empty list.
        EXPECT_TRUE(Warnings().empty()) << Warnings().front();
        const std::string saved = m_dir + name + ".pkg";
        package->SetFilename(CFilename(saved, name + ".pkg", false));
        // SavePackage is given no path, so the new filename has to be set before this call.
        ASSERT_EQ(CPackageManager::Get()->SavePackage(package), kOk) << (Warnings().empty() ? "" : Warnings().back());
        const std::string shipped = ReadBytes(entry.path());
        const std::string written = ReadBytes(saved);
        // Without this, two unreadable files would compare as equal.
        ASSERT_FALSE(shipped.empty());
        // Comparing inside EXPECT_TRUE makes a failure print the sizes, not both files' contents.
        EXPECT_TRUE(written == shipped) << written.size() << " bytes saved of " << shipped.size() << " in " << saved;
    }
    // With no packages found the loop would check nothing and still pass.
    EXPECT_GE(count, 4u);
}

}  // namespace
}  // namespace brisko::test
