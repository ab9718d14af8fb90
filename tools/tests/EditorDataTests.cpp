// The editor's data: the checked-in packages, pictures, building-block list, level editing
// selection and loose sample level equal the generator's output; the list reads back through the structured storage as three records whose
// meshes brisko-meshgen wrote beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "BuildPaths.h"
#include "EditorData.h"
#include "SampleAssets.h"
#include "core/CFileStream.h"
#include "core/CStructuredStorage.h"

namespace brisko::test {
namespace {

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(EditorData, CheckedInFilesEqualTheGeneratorsOutput) {
    editordata::RegisterEditorDataClasses();
    char pattern[] = "/tmp/brisko_editordata_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = std::string(pattern) + "/";
    std::string error;
    ASSERT_TRUE(editordata::WriteEditorData(dir, error)) << error;
    ASSERT_TRUE(editordata::WriteEditorLevelSelection(std::string(BRISKO_SOURCE_DATA_DIR) + "Quillmoor/", dir, error)) << error;
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        const std::filesystem::path relative = std::filesystem::relative(entry.path(), dir);
        const std::string shipped = ReadText(std::filesystem::path(BRISKO_SOURCE_DATA_DIR) / relative);
        EXPECT_FALSE(shipped.empty()) << relative << " is not checked in";
        EXPECT_TRUE(shipped == ReadText(entry.path())) << relative << " differs from the generator's output";
        ++files;
    }
    EXPECT_EQ(files, 8u) << "four packages, the sample level, two pictures, one list";
    const std::string desktop = ReadText(std::filesystem::path(dir) / "Samples/Editor/EditorDesktop.pkg");
    for (const char* text : {"CDesktopManager", "ID_DESKTOP_MANAGER", "CContextualPopup", "ID_CONTEXTUAL_POPUP",
                             "CPropertyGraphData", "ID = PROPERTY_GRAPH_DATA", "MaxDataCount = 1200", "CBookmark",
                             "\"[PROPERTY_GRAPH_DATA]\"", "\"{CDesktopManager}\"", "CBookmarksCollection"})
        EXPECT_NE(desktop.find(text), std::string::npos) << text;
    // The bookmarks come before the collection that lists them.
    EXPECT_LT(desktop.find("\nCBookmark\n"), desktop.find("\nCBookmarksCollection\n"));
    const std::string assets = ReadText(std::filesystem::path(dir) / "Samples/Editor/EditorAssets.pkg");
    for (const char* text : {"CTextureAsset", "Checker.png", "CTextureCubeAsset", "Sky.png"})
        EXPECT_NE(assets.find(text), std::string::npos) << text;
    // The level editing package: the section colours with their two marks, then the two windows.
    // The item managers and the default gem look come with the loaded level and the gem package,
    // under the same Ids; a second definition here would take the Ids from them.
    const std::string level = ReadText(std::filesystem::path(dir) / "Samples/Editor/EditorLevel.pkg");
    for (const char* text : {"ID = ID_TRACK_EDITOR_TIMELINE_BEAT_COLORS", "\nCLevelEditor\nID = ID_LEVEL_EDITOR",
                             "\nCTrackEditor\n"})
        EXPECT_NE(level.find(text), std::string::npos) << text;
    for (const char* id : {"ID_PICKUP_MANAGER", "ID_SPLINE_GEM_MANAGER", "ID_BUMPER_MANAGER", "ID_PICKUP_VISUAL_DEFAULT"})
        EXPECT_EQ(level.find(id), std::string::npos) << id;
    EXPECT_LT(level.find("\nCTrackEditorTimelineBeatColors\n"), level.find("\nCLevelEditor\n"));
    // The level editing list's selection: the game's entries, and a default level on the loose
    // sample, a copy of the game's default level that the archive does not hold.
    const std::string game = ReadText(std::filesystem::path(BRISKO_SOURCE_DATA_DIR) / "Quillmoor" /
                                      "Games/ZovoVize/Quillmoor/LevelSelection.pkg");
    const std::string selection = ReadText(std::filesystem::path(dir) / "Samples/Editor/EditorLevelSelection.pkg");
    auto count = [](const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    // Every entry of the game's, each listed by the selector, and the sample's as the default.
    ASSERT_GT(count(game, "CQuillmoorLevelSelectorEntry\n"), 0u);
    EXPECT_EQ(count(selection, "CQuillmoorLevelSelectorEntry\n"), count(game, "CQuillmoorLevelSelectorEntry\n") + 1);
    // Listed in the selector's entries, in place as the game's own selection holds them.
    EXPECT_EQ(count(selection, "\t\tINPLACE:\n\t\tCQuillmoorLevelSelectorEntry\n"), count(game, "CQuillmoorLevelSelectorEntry\n"))
        << selection;
    EXPECT_EQ(game.find("EditorSampleLevel"), std::string::npos);
    const size_t defaultLevel = selection.find("DefaultLevel = ");
    ASSERT_NE(defaultLevel, std::string::npos);
    EXPECT_EQ(selection.find("ID = ", defaultLevel), selection.find("ID = ID_LEVEL_ENTRY_EDITOR_SAMPLE\n")) << selection;
    EXPECT_NE(selection.find("\"$\\Samples\\Editor\\EditorSampleLevel.pkg\""), std::string::npos) << selection;
    EXPECT_NE(selection.find("Name = \"Editor Sample Level\""), std::string::npos);
    EXPECT_EQ(ReadText(std::filesystem::path(dir) / "Samples/Editor/EditorSampleLevel.pkg"),
              ReadText(std::filesystem::path(BRISKO_SOURCE_DATA_DIR) / "Quillmoor/Games/ZovoVize/Quillmoor/Levels/Warmup.pkg"));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

TEST(EditorData, TheBlockListReadsAsThreeRecordsWithTheirMeshes) {
    const std::filesystem::path list = std::filesystem::path(BRISKO_SOURCE_DATA_DIR) / editordata::kBlockList;
    CFileStream stream;
    ASSERT_FALSE(Failed(stream.Open(list.string(), CFileStream::kRead, false)));
    CStructuredStorage storage(&stream);
    ASSERT_FALSE(storage.IsBinary());
    size_t record = 0;
    for (const tools::BlockShape& block : tools::kEditorBlocks) {
        std::string name;
        float extent[3] = {};
        storage.ReadKey("Name");
        storage.Helper().ReadString(name);
        storage.ReadKey("Extent");
        for (float& e : extent) storage.Helper().ReadFloat(e);
        EXPECT_EQ(name, block.name) << record;
        EXPECT_FLOAT_EQ(extent[0], block.width) << record;
        EXPECT_FLOAT_EQ(extent[1], block.height) << record;
        EXPECT_FLOAT_EQ(extent[2], block.depth) << record;
        const std::filesystem::path mesh = list.parent_path() / (std::string(block.name) + ".3DO");
        EXPECT_TRUE(std::filesystem::is_regular_file(mesh)) << mesh;
        ++record;
    }
    EXPECT_EQ(record, 3u);
    // Nothing but the end of the line follows the last record.
    char c = 0;
    while (!Failed(storage.Helper().ReadChar(c)) && (c == '\n' || c == ' ')) {}
    EXPECT_TRUE(stream.IsEof());
}

}  // namespace
}  // namespace brisko::test
