// The default wall shapes: the pose table, regeneration against the checked-in files, and the
// fit table of every shape against body masks painted from the poses and rebuilt by the avatar.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "AvatarVisualsGen.h"
#include "BattleWallGen.h"
#include "BuildPaths.h"
#include "LevelGen.h"
#include "PlayerPoses.h"
#include "PoseTable.h"
#include "SuccessTextGen.h"
#include "WallEffectsGen.h"
#include "core/CObjectIdTable.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/FilePaths.h"
#include "wallobjects/WallTracks.h"
#include "WallGen.h"
#include "FileText.h"
#include "WallGenSession.h"
#include "core/CFilename.h"
#include "wall/CAvatarManager.h"
#include "wallobjects/WallObjects.h"

namespace brisko::tools {
namespace {

// Generates the wall shapes, effects, packages and levels into a temporary data folder, compares
// them with the checked-in files, and runs the results through the game's own wall and avatar
// classes. The suite's setup makes the folder, copies in the files the generators read, opens one
// session and writes the shape meshes and maps once for all tests. Tests that need those shapes
// first assert s_written. Tests that change or delete inputs work in subfolders of their own, so
// the shared shapes stay intact.
class WallGenTest : public ::testing::Test {
protected:
    // Runs once for the suite rather than before each test, so the shapes are generated a single
    // time and the results are kept in static members.
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/brisko_wallgen_XXXXXX";
        // The archive folder inside a data folder holding the words' plate, pop and effect and the
        // score visuals' effects.
        s_base = std::string(mkdtemp(pattern)) + "/";
        s_dir = s_base + "Quillmoor/";
        std::filesystem::create_directories(s_dir);
        std::filesystem::create_directories(s_base + "Common/Shaders/Effects");
        std::filesystem::copy(std::string(BRISKO_SOURCE_DATA_DIR) + "Common/Objects",
                              s_base + "Common/Objects", std::filesystem::copy_options::recursive);
        std::filesystem::copy(std::string(BRISKO_SOURCE_DATA_DIR) + Native(kSuccessTextEffectFile),
                              s_base + Native(kSuccessTextEffectFile));
        // The score visuals' effects.
        std::filesystem::copy(std::string(BRISKO_SOURCE_DATA_DIR) + "Common/Shaders/Avatar", s_base + "Common/Shaders/Avatar",
                              std::filesystem::copy_options::recursive);
        s_session = new WallGenSession();
        // The maps are generated only if the meshes were written. The outcome is kept rather than
        // asserted here, so tests that do not use the shapes can still run.
        s_written = WriteShapeMeshes(s_dir) && GenerateShapeMaps(s_dir);
    }
    static void TearDownTestSuite() {
        // The session is deleted before its folder is removed.
        delete s_session;
        std::filesystem::remove_all(s_base);
    }
    static std::string MapPath(const SPose& pose) {
        std::string mesh = Native(PoseMeshPath(pose));
        // Replaces the last four characters, a dot and a three-letter extension, with the suffix
        // of the map file that lies beside the mesh.
        return mesh.substr(0, mesh.size() - 4) + "_128_64.pnt";
    }
    static inline std::string s_base, s_dir;
    static inline WallGenSession* s_session = nullptr;
    static inline bool s_written = false;
};

TEST_F(WallGenTest, PoseTableHasADozenPosesInSeveralCategories) {
    const auto& poses = PoseTable();
    EXPECT_EQ(poses.size(), 12u);
    std::map<std::string, int> categories;
    // The map creates a category's count at zero on first sight, so its size is the number of
    // different categories.
    for (const SPose& p : poses) ++categories[p.category];
    EXPECT_GE(categories.size(), 2u);
    ASSERT_NE(FindPose("Tee"), nullptr);
    // One point tells the two poses apart: inside the body for Tee, outside it for Stand.
    EXPECT_TRUE(FindPose("Tee")->Covers(0.7f, 1.42f));
    EXPECT_FALSE(FindPose("Stand")->Covers(0.7f, 1.42f));
}

TEST_F(WallGenTest, RegeneratedShapesMatchTheCheckedInData) {
    ASSERT_TRUE(s_written);
    const std::string source = std::string(BRISKO_SOURCE_DATA_DIR) + "Quillmoor/";
    // Takes the poses that have walls from WallPoses, and checks both files of each, the mesh and
    // the map.
    for (const SPose* wallPose : WallPoses()) {
        const SPose& pose = *wallPose;
        for (const std::string& relative : {Native(PoseMeshPath(pose)), MapPath(pose)}) {
            const std::string made = Slurp(s_dir + relative);
            ASSERT_FALSE(made.empty()) << relative;
            EXPECT_TRUE(made == Slurp(source + relative)) << relative << " differs from the checked-in file";
        }
        // The map has 128 x 64 = 8192 cells of one byte each, and the file holds 32 bytes besides
        // them.
        EXPECT_EQ(std::filesystem::file_size(s_dir + MapPath(pose)), 32u + 8192u);
    }
}

// The shape catalogue over the data folder's shapes, one avatar as player one and a wall with the
// default tuning, for the fit of masks against shapes; all released with the rig. Without a
// tracker every row counts; the legs-up rule is checked in the fit's own tests.
struct FitRig {
    // The old data directory is saved in the initialiser list, before the body replaces it. The
    // directory has to be set before the shape folder is, since shapes are found beneath it. The
    // wall is given pointers to the rig's own game data and tuning, so a rig must outlive all use
    // of its wall.
    explicit FitRig(const std::string& folder) : saved(CFilename::GetDataDirectory()) {
        CFilename::SetDataDirectory(folder);
        shapes->Initialize();
        shapes->SetShapeFolder(kShapeFolder);
        avatars->SetPlayerOne(avatar);
        wall->Initialize();
        wall->SetGameData(&game);
        wall->SetWallShapeGameData(&tuning);
    }
    // The wall goes first, while the game data and tuning it points to still exist. The avatar
    // manager is a shared instance that outlives the rig, so its player is cleared before the
    // avatar is released.
    ~FitRig() {
        wall->Uninitialize();
        avatars->SetPlayerOne(nullptr);
        avatar->Uninitialize();
        shapes->Uninitialize();
        CFilename::SetDataDirectory(saved);
    }
    // The pose's shape with its map read, or null.
    CWallShapeData* Shape(const SPose& pose) {
        CWallShapeData* shape = shapes->FindShape(pose.category, pose.name);
        if (shape) shape->PrepareShape();
        return shape;
    }
    // The shape's fit of a 320 x 240 body mask.
    float Fit(CWallShapeData* shape, const std::vector<uint8_t>& mask) {
        // The shape and the body mask must both be in place before the fit is computed, as the
        // wall takes no mask itself and reads the body from the avatar set as player one.
        wall->SetShape(shape);
        // The view takes a pointer to non-const bytes, hence the cast. The mask must hold 320 x
        // 240 = 76800 bytes, one per pixel.
        avatar->UpdateFromMask(SMaskView{const_cast<uint8_t*>(mask.data()), 320, 240});
        return wall->ComputeShapeFit(counts, grid, 2);
    }

    std::string saved;
    CWallShapeManager* shapes = static_cast<CWallShapeManager*>(CWallShapeManager::CreateInstance());
    CAvatarManager* avatars = CAvatarManager::GetInstance();
    CGameAvatar* avatar = static_cast<CGameAvatar*>(CGameAvatar::CreateInstance());
    CGameData game;
    CWallShapeGameData tuning;
    CWallObject* wall = static_cast<CWallObject*>(CWallObject::CreateInstance());
    // Receive the details of the latest fit; each call to Fit passes the same two objects again.
    SShapeFitCounts counts;
    std::vector<uint8_t> grid;
};

// Every shape against every pose's mask: its own pose scores in the top band.
TEST_F(WallGenTest, FitTableRanksEachShapesOwnPoseFirst) {
    // Without the generated maps each fit below would fail, so the test stops here with one clear
    // cause.
    ASSERT_TRUE(s_written);
    FitRig rig(s_dir);
    const auto& poses = PoseTable();
    for (const SPose& shapePose : poses) {
        CWallShapeData* shape = rig.Shape(shapePose);
        ASSERT_NE(shape, nullptr);
        ASSERT_EQ(shape->GetMap().size(), 8192u) << shapePose.name;
        rig.avatar->UpdateFromMask(SMaskView{nullptr, 0, 0});
        // A mask with no body in it scores 0.3 rather than zero, for each shape alike.
        EXPECT_FLOAT_EQ(rig.Fit(shape, std::vector<uint8_t>(320 * 240, 0)), 0.3f) << shapePose.name;
        float own = 0.0f, bestOther = 0.0f;
        for (const SPose& bodyPose : poses) {
            const float fit = rig.Fit(shape, PaintPoseMask(bodyPose, 320, 240));
            // Both loops take references into the same table, so equal addresses mean the shape's
            // own pose. With twelve poses this makes 144 fits, twelve of them own fits.
            if (&bodyPose == &shapePose) own = fit;
            else bestOther = std::max(bestOther, fit);
        }
        // Two separate demands: the own pose must pass the game's high mark, and it must also beat
        // the best of the other eleven, even if one of those scores well.
        EXPECT_GT(own, rig.game.GetCompletionHigh()) << shapePose.name;
        EXPECT_GT(own, bestOther) << shapePose.name;
        // The same body a metre aside stands on solid wall.
        EXPECT_LT(rig.Fit(shape, PaintPoseMask(shapePose, 320, 240, 1.2f)), rig.game.GetCompletionLow()) << shapePose.name;
    }
}

// The player video's last pose, which its player holds once the video has ended, against its
// shape: the game mask the tracker draws from the video's joints fits it, also a few centimetres
// aside as tracked joints stray; the body a metre aside and another pose's wall do not.
TEST_F(WallGenTest, ThePlayerVideosLastPoseFitsItsShapeAndNotAnotherPosesWall) {
    ASSERT_TRUE(s_written);
    FitRig rig(s_dir);
    ASSERT_EQ(PlayerPoses().size(), 1u);
    const SPose& pose = PlayerPoses().front();
    CWallShapeData* shape = rig.Shape(pose);
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->GetMap().size(), 8192u);
    // A second shape, to show that the video's pose passes its own wall because of its outline and
    // not because the fit is lenient.
    CWallShapeData* other = rig.Shape(*FindPose("ArmsUp"));
    ASSERT_NE(other, nullptr);

    const scenegen::SceneGenerator video(scenegen::PlayerScene());
    // Frames count from zero, so the last one is FrameCount() - 1.
    const std::vector<uint8_t> end = PlayerGameMask(video, video.FrameCount() - 1);
    // Ties the pose table to the video: if the last frame changes and the pose's mask does not,
    // this fails before the fits are looked at.
    EXPECT_EQ(end, pose.mask);
    const CGameData& game = rig.game;
    struct Case {
        const char* what;
        CWallShapeData* shape;
        std::vector<uint8_t> mask;
        // A fit must lie above least and may equal most.
        float least, most;
    };
    // Each row leaves one side wide, with 2 as its upper or -1 as its lower bound, so the game's
    // own marks decide. The shifts are in metres and negative to the left: -0.06 is 6 cm. A stray
    // of that size only has to reach the good mark, while the unshifted mask has to pass the high
    // one.
    const Case cases[] = {
        {"the last frame", shape, end, game.GetCompletionHigh(), 2.0f},
        {"6 cm to the left", shape, ShiftMask(end, -0.06f), game.GetCompletionGood(), 2.0f},
        {"6 cm to the right", shape, ShiftMask(end, 0.06f), game.GetCompletionGood(), 2.0f},
        {"a metre aside", shape, ShiftMask(end, 1.2f), -1.0f, game.GetCompletionLow()},
        {"another pose's wall", other, end, -1.0f, game.GetCompletionLow()},
    };
    for (const Case& c : cases) {
        const float fit = rig.Fit(c.shape, c.mask);
        EXPECT_GT(fit, c.least) << c.what;
        EXPECT_LE(fit, c.most) << c.what;
    }
}

TEST_F(WallGenTest, WallEffectsRegenerateWithEveryTechnique) {
    // Writes into a subfolder, so the effects copied in by the suite's setup are not overwritten.
    const std::string folder = s_dir + "effects/";
    std::string error;
    ASSERT_TRUE(WriteWallEffects(folder, error)) << error;
    for (const char* file : {kWallEffectFile, kWallShapeEffectFile, kWallObjectsPackage}) {
        const std::string made = Slurp(folder + Native(file));
        ASSERT_FALSE(made.empty()) << file;
        EXPECT_TRUE(made == Slurp(std::string(BRISKO_SOURCE_DATA_DIR) + Native(file))) << file << " differs";
    }
    // The comparison above passes when the generator and the checked-in file change together;
    // these searches still fail if a needed name has gone from both.
    const std::string wall = Slurp(folder + Native(kWallEffectFile));
    for (const char* name : {"DefaultTechnique", "TaintedTechnique", "WhiteFlashTechnique", "PausedTechnique",
                             "technique WallEffect", "float Lerper"})
        EXPECT_NE(wall.find(name), std::string::npos) << name;
    EXPECT_NE(Slurp(folder + Native(kWallShapeEffectFile)).find("float FlashLerper"), std::string::npos);
    const std::string package = Slurp(folder + Native(kWallObjectsPackage));
    // The newline after the first id keeps it from being found inside the longer
    // ID_SHADER_EFFECT_WALL_SHAPE.
    for (const char* id : {"ID_SHADER_EFFECT_WALL\n", "ID_SHADER_EFFECT_WALL_SHAPE", "ID_SHADER_GROUP_WALL"})
        EXPECT_NE(package.find(id), std::string::npos) << id;
}

TEST_F(WallGenTest, BattleWallObjectsRegenerateUnderTheirIds) {
    // Over the checked-in meshes and effects.
    const std::string base = s_dir + "battle/";
    const std::string source = BRISKO_SOURCE_DATA_DIR;
    // The generator reads meshes and effects from the base folder it writes to, so both trees are
    // copied there first. The copy also lets a mesh be deleted further down.
    for (const char* folder : {"Common/Shaders/BattleWall", "Quillmoor/Games/ZovoVize/Quillmoor/Objects"}) {
        std::filesystem::create_directories(base + folder);
        std::filesystem::copy(source + folder, base + folder, std::filesystem::copy_options::recursive);
    }
    std::string error;
    ASSERT_TRUE(WriteBattleWallObjects(base, error)) << error;
    const std::string made = Slurp(base + Native(kBattleWallPackage));
    ASSERT_FALSE(made.empty());
    EXPECT_TRUE(made == Slurp(source + Native(kBattleWallPackage))) << kBattleWallPackage << " differs";
    // Ids that begin a longer id in the same list end in a newline, so each must be present in its
    // own right.
    for (const char* id : {"ID_MESH_ASSET_PHOTO_WALL", "ID_MESH_INCOMING_WALL", "ID_SHADER_EFFECT_BATTLE_WALL\n",
                           "ID_SHADER_EFFECT_BATTLE_WALL_TEX_SHAPE", "ID_SHADER_GROUP_BATTLE_WALL\n",
                           "ID_SHADER_GROUP_BATTLE_WALL_WALL"})
        EXPECT_NE(made.find(id), std::string::npos) << id;
    // A missing mesh is named.
    std::filesystem::remove(base + "Quillmoor/Games/ZovoVize/Quillmoor/Objects/Common/Camera/PhotoCamera.3DO");
    // The package from the first run may still be on disk here, so only the result and the message
    // are checked.
    EXPECT_FALSE(WriteBattleWallObjects(base, error));
    EXPECT_NE(error.find("PhotoCamera.3DO"), std::string::npos) << error;
}

TEST_F(WallGenTest, DepthMapSilhouettesRegenerate) {
    const std::string base = s_dir + "silhouettes/";
    const std::string source = BRISKO_SOURCE_DATA_DIR;
    std::filesystem::create_directories(base + "Common/Shaders/Avatar");
    // The generator's input; removing it below is what makes the second run fail.
    std::filesystem::copy(source + "Common/Shaders/Avatar", base + "Common/Shaders/Avatar",
                          std::filesystem::copy_options::recursive);
    std::string error;
    ASSERT_TRUE(WriteDepthMapAvatars(base, error)) << error;
    const std::string made = Slurp(base + Native(kDepthMapAvatarsPackage));
    ASSERT_FALSE(made.empty());
    EXPECT_TRUE(made == Slurp(source + Native(kDepthMapAvatarsPackage))) << kDepthMapAvatarsPackage << " differs";
    // Without the effect nothing is written.
    std::filesystem::remove_all(base + "Common/Shaders/Avatar");
    // The first run left a package, so it has to be deleted before the second run for the last
    // check to prove anything.
    std::filesystem::remove(base + Native(kDepthMapAvatarsPackage));
    EXPECT_FALSE(WriteDepthMapAvatars(base, error));
    EXPECT_FALSE(std::filesystem::exists(base + Native(kDepthMapAvatarsPackage)));
}

TEST_F(WallGenTest, LevelTextFaultsNameTheirLine) {
    std::vector<SLevelText> levels;
    std::string error;
    // A setting ahead of the first level line belongs to no level and is refused.
    EXPECT_FALSE(ParseLevels("bpm 100\n", levels, error));
    EXPECT_NE(error.find("line 1"), std::string::npos);
    // Emptied between calls, so nothing left by an earlier text can count towards the sizes
    // checked at the end.
    levels.clear();
    // The wall line gives a beat and a category but no pose. The fault is on the second line of
    // the text, and the message must say so.
    EXPECT_FALSE(ParseLevels("level A\nshort 4 Easy\n", levels, error));
    EXPECT_NE(error.find("line 2"), std::string::npos);
    levels.clear();
    EXPECT_FALSE(ParseLevels("level A\nbattle 4 Up\n", levels, error));
    levels.clear();
    ASSERT_TRUE(ParseLevels("# c\nlevel A\nbpm 120\nevery 4 2 3 Easy *\nlong 10 1.5 Hard Star\n", levels, error));
    ASSERT_EQ(levels.size(), 1u);
    ASSERT_EQ(levels[0].walls.size(), 4u);
    // The every line yields three walls, the third on beat 8: a start of 4, a step of 2 and a
    // count of 3 give beats 4, 6 and 8. The long line adds the fourth wall, with its length of
    // 1.5.
    EXPECT_EQ(levels[0].walls[2].beat, 8.0f);
    EXPECT_EQ(levels[0].walls[3].length, 1.5f);
}

TEST_F(WallGenTest, LevelsRegenerateAndBuildTheirWalls) {
    ASSERT_TRUE(s_written);
    std::vector<SLevelText> levels;
    std::string error;
    ASSERT_TRUE(ParseLevels(Slurp(BRISKO_LEVELS_TEXT), levels, error)) << error;
    ASSERT_EQ(levels.size(), 5u);
    // The packages go into the suite's shared folder beside the generated shapes, which lets the
    // game classes below load everything from one data directory.
    ASSERT_TRUE(WriteLevelPackages(levels, s_dir, error)) << error;
    const std::string source = std::string(BRISKO_SOURCE_DATA_DIR) + "Quillmoor/";
    // Six files in all: the shape data package and one package for each of the five levels.
    std::vector<std::string> files = {Native(kWallShapeDataPackage)};
    for (const SLevelText& level : levels) files.push_back(Native(std::string(kLevelFolder) + level.name + ".pkg"));
    for (const std::string& relative : files)
        EXPECT_TRUE(Slurp(s_dir + relative) == Slurp(source + relative)) << relative << " differs from the checked-in file";

    // The second level through the game: its record, pulses and walls.
    const std::string saved = CFilename::GetDataDirectory();
    // From here on the game reads the files just generated, not the checked-in ones; the old
    // directory is put back at the end.
    CFilename::SetDataDirectory(s_dir);
    CPackageManager* packages = CPackageManager::Get();
    ASSERT_NE(packages->LoadPackageFile(MakeFilename(kWallShapeDataPackage, kFolderData)), nullptr);
    ASSERT_NE(packages->LoadPackageFile(MakeFilename(std::string(kLevelFolder) + "Tempo.pkg", kFolderData)), nullptr);
    // Loading the package registers its objects by id, so the level's record is found in the
    // global table instead of being returned by the loader.
    auto* data = dynamic_cast<CLevelData*>(CObjectIdTable::Global().FindObject("ID_LEVEL_DATA"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetTrackBPM(), 128.0f);
    EXPECT_EQ(data->GetTrackSpeed(), 12.0f);
    EXPECT_GT(data->GetPulseDataCount(), 100);
    ASSERT_NE(data->GetPulseDataAt(1), nullptr);
    // The pulse with index 1 comes half a beat in: 60 / 128 x 0.5 = 0.234375 s.
    EXPECT_FLOAT_EQ(data->GetPulseDataAt(1)->GetTime(), 60.0f / 128.0f * 0.5f);
    auto* shapes = static_cast<CWallShapeManager*>(CWallShapeManager::CreateInstance());
    shapes->Initialize();
    // The shape folder is set before any wall is made, since each wall is asked for its shape's
    // map below.
    shapes->SetShapeFolder(kShapeFolder);
    auto* manager = static_cast<CWallTrackManager*>(CWallTrackManager::CreateInstance());
    manager->Initialize();
    ASSERT_NE(manager->GetWallTrackData(), nullptr);
    // The track manager is not handed the level's record; it has to find the one from the loaded
    // package by itself.
    EXPECT_EQ(manager->GetLevelData(), data);
    manager->CreateTrackObjects(nullptr, nullptr);
    const auto& walls = manager->GetTrackObjects();
    EXPECT_EQ(walls.size(), 20u);
    int32_t longWalls = 0;
    // Below zero, so a wall at the very start passes. The comparison in the loop lets walls share
    // a time but never go back.
    float last = -1.0f;
    for (CTrackObject* object : walls) {
        auto* wall = dynamic_cast<CWallObject*>(object);
        ASSERT_NE(wall, nullptr);
        const std::vector<int8_t>* map = nullptr;
        ASSERT_TRUE(wall->GetShapeMap(map));
        EXPECT_EQ(map->size(), 8192u);
        EXPECT_GE(wall->GetTrackTimePosition(), last);
        last = wall->GetTrackTimePosition();
        // The position is speed times time: at speed 12, a wall due at 2 s lies at 24.
        EXPECT_FLOAT_EQ(wall->GetTrackPosition(), 12.0f * last);
        // Walls of zero length add no depth check. For the others the depth is speed times length,
        // so a length of 1.5 gives 18.
        if (wall->GetLength() > 0.0f) {
            ++longWalls;
            EXPECT_FLOAT_EQ(wall->GetAdditionalDepth(), 12.0f * wall->GetLength());
        }
    }
    EXPECT_EQ(longWalls, 2);
    // The track manager and its walls go before the shapes, and the packages go last. The level
    // record and the walls must not be used after this.
    manager->Uninitialize();
    shapes->Uninitialize();
    CPackageManager::DestroyInstance();
    CFilename::SetDataDirectory(saved);
}

}  // namespace
}  // namespace brisko::tools

namespace brisko::tools {
namespace {

// Each word drawn with FreeType: centred inside a transparent margin, its letters in the word's
// colour (lighter at the top) inside a dark outline; the pictures regenerate byte for byte.
TEST(SuccessTextPictures, WordsCentredInTheirColoursAndRegenerated) {
    const std::string typeface = WordTypefaceFile();
    ASSERT_FALSE(typeface.empty());
    std::string error;
    // Kept across the loop to compare each word with the one before it. The table must therefore
    // list its words from narrowest to widest as drawn, and a new word has to go in at its place
    // in that order.
    int32_t previousWidth = 0;
    for (const SSuccessWord& word : kSuccessWords) {
        const texgen::Image image = DrawWordPicture(word, typeface, error);
        ASSERT_EQ(image.width, kWordPictureWidth) << error;
        ASSERT_EQ(image.height, kWordPictureHeight);
        // The bounds start inside out, so the first drawn texel sets all four. If nothing is
        // drawn, right stays at -1 and is caught after the loops.
        int32_t left = image.width, right = -1, top = image.height, bottom = -1;
        int32_t fillTexels = 0, outlineTexels = 0;
        float topShade = 0.0f, bottomShade = 0.0f;
        for (int32_t y = 0; y < image.height; ++y)
            for (int32_t x = 0; x < image.width; ++x) {
                const uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
                if ((p >> 24) == 0) continue;
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
                // Half-transparent edge texels widen the bounds but are left out of the colour
                // counts, since their colour may be a blend.
                if ((p >> 24) != 0xFF) continue;
                if ((p & 0xFFFFFFu) == kWordOutline) ++outlineTexels;
                // Opaque letter texels: the word's hue, darker further down.
                const float g = static_cast<float>(p >> 8 & 0xFF) / static_cast<float>(word.fill >> 8 & 0xFF);
                // The shade g is the texel's green as a fraction of the word's own green: with a
                // fill green of 200, a texel of 150 gives 0.75 and counts as letter, while one of
                // 100 gives 0.5 and does not.
                if (g > 0.6f && (p & 0xFFFFFFu) != kWordOutline) {
                    ++fillTexels;
                    // Only the brightest letter texel of the top third and of the bottom third is
                    // kept; the middle third counts towards the fill alone.
                    if (y < image.height / 3) topShade = std::max(topShade, g);
                    if (y > 2 * image.height / 3) bottomShade = std::max(bottomShade, g);
                }
            }
        ASSERT_GE(right, 0) << word.text;
        // Eight clear texels are required on each side. The far edges use width - 9 and height - 9
        // because right and bottom are the last drawn positions, not one past them.
        EXPECT_GE(left, 8) << word.text;
        EXPECT_GE(top, 8) << word.text;
        EXPECT_LE(right, image.width - 9) << word.text;
        EXPECT_LE(bottom, image.height - 9) << word.text;
        // Compares the clear margins on opposite sides; a difference of up to two texels still
        // counts as centred.
        EXPECT_NEAR(left, image.width - 1 - right, 2) << word.text;
        EXPECT_NEAR(top, image.height - 1 - bottom, 2) << word.text;
        EXPECT_GT(fillTexels, 2000) << word.text;
        EXPECT_GT(outlineTexels, 1000) << word.text;
        // The top must be lighter by a clear step, 0.08 of the fill's green, so a flat colour
        // fails.
        EXPECT_GT(topShade, bottomShade + 0.08f) << word.text;
        // Longer words fill more of the width.
        EXPECT_GT(right - left, previousWidth) << word.text;
        previousWidth = right - left;
        const std::vector<uint8_t> png = texgen::EncodePng(image);
        const std::string shipped =
            Slurp(std::string(BRISKO_SOURCE_DATA_DIR) + "Quillmoor/" + Native(kSuccessTextFolder) + word.name + ".png");
        EXPECT_TRUE(std::string(png.begin(), png.end()) == shipped)
            << word.name << ".png differs from the checked-in picture: run brisko-wallgen";
    }
    // A typeface that cannot be opened gives an image without pixels and a message that mentions
    // the typeface.
    EXPECT_TRUE(DrawWordPicture(kSuccessWords[0], "/nonexistent.ttf", error).pixels.empty());
    EXPECT_NE(error.find("typeface"), std::string::npos);
}

}  // namespace
}  // namespace brisko::tools
