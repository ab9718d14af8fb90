/*
 * Turns a plain text description of levels into saved level packages and tutorial pictures. The
 * parser fills a list of level records, and the two writers each walk that list on their own,
 * agreeing on picture file names through one shared function. Beats in the text become seconds
 * only when the packages are written. Objects that a package refers to but does not own are kept
 * in lists outside the level loop and released after the package manager is destroyed.
 */
#include "LevelGen.h"
#include "LevelDecorations.h"
#include "LevelGemObjectsGen.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "PoseTable.h"
#include "SuccessTextGen.h"
#include "WallEffectsGen.h"
#include "TextureGen.h"

#include "animation/CFreeObject.h"
#include "sound/CSoundAsset.h"
#include "core/CAsset.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/FilePaths.h"
#include "platform/os/Random.h"
#include "wall/CLevelData.h"
#include "render/CTextureAsset.h"
#include "walllevel/CPlayerScore.h"
#include "walllevel/CTutorial.h"
#include "wallavatar/CVisualAvatarDepthMap.h"
#include "wallscore/CPassedWallScoreVisualization.h"
#include "wallscore/CShortWallScoreVisualization.h"
#include "wallobjects/WallTracks.h"

namespace brisko::tools {

// Reads one line at a time, the first word choosing how the rest is read. Levels are appended to
// the list as they are met, so after a failure it still holds what was read before the bad line.
// Words left over at the end of a line are ignored.
bool ParseLevels(const std::string& text, std::vector<SLevelText>& levels, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        std::string key;
        // Blank lines and those starting with # are skipped, but they have been counted already,
        // so the number in an error message matches the text file.
        if (!(words >> key) || key[0] == '#') continue;
        // Always returns false, so a caller can record the message and leave in one statement.
        auto fail = [&] {
            error = "line " + std::to_string(number) + ": " + line;
            return false;
        };
        if (key == "level") {
            levels.emplace_back();
            if (!(words >> levels.back().name)) return fail();
            continue;
        }
        // Settings and walls belong to the latest level line, so one that comes before any level
        // is an error.
        if (levels.empty()) return fail();
        SLevelText& level = levels.back();
        SWallLine wall;
        wall.kind = key;
        bool ok = true;
        if (key == "bpm") ok = static_cast<bool>(words >> level.bpm);
        else if (key == "speed") ok = static_cast<bool>(words >> level.speed);
        else if (key == "length") ok = static_cast<bool>(words >> level.length);
        else if (key == "seed") ok = static_cast<bool>(words >> level.seed);
        else if (key == "short" || key == "snapshot") ok = static_cast<bool>(words >> wall.beat >> wall.category >> wall.shape);
        else if (key == "long") ok = static_cast<bool>(words >> wall.beat >> wall.length >> wall.category >> wall.shape);
        else if (key == "tutorial") {
            STutorialLine step;
            // The pose is looked up while parsing, so an unknown name is reported with its line
            // instead of turning up when the pictures are painted.
            ok = static_cast<bool>(words >> step.beat >> step.pose) && FindPose(step.pose) != nullptr;
            if (ok) {
                level.tutorial.push_back(step);
                continue;
            }
        } else if (key == "battle") ok = static_cast<bool>(words >> wall.beat >> wall.side) && (wall.side == "Left" || wall.side == "Right");
        else if (key == "every") {
            float first = 0, step = 0;
            int count = 0;
            // Expands into count short walls at equal steps: first 4, step 8 and count 3 give
            // beats 4, 12 and 20. A count of 0 is valid and adds none.
            ok = static_cast<bool>(words >> first >> step >> count >> wall.category >> wall.shape) && count >= 0;
            wall.kind = "short";
            for (int i = 0; ok && i < count; ++i) {
                wall.beat = first + step * static_cast<float>(i);
                level.walls.push_back(wall);
            }
            // The repeated walls are in the list already; going on would add the last one again.
            if (ok) continue;
        } else ok = false;
        if (!ok) return fail();
        // The four settings were stored in the level itself, so only wall lines get this far with
        // something to add.
        if (key != "bpm" && key != "speed" && key != "length" && key != "seed") level.walls.push_back(wall);
    }
    return true;
}

namespace {

// Creates, initialises and files an object in the package. The Id is set after Initialize, and an
// empty one leaves the object's Id as it is.
template <typename T>
T* Make(CPackage* package, const std::string& id) {
    auto* object = static_cast<T*>(T::CreateInstance());
    object->Initialize();
    if (!id.empty()) object->SetId(id);
    package->AddObject(object);
    return object;
}

}  // namespace

namespace {

// The score visuals under the level's scene: over each side's silhouette (in the game packages,
// named here by stand-ins carrying their Ids) the passed wall's mistakes, and the coming wall's
// preview. Their effects are loaded from the data folder.
bool AddScoreVisuals(CPackage* package, CSceneNode* scene, const std::vector<CBaseClass*>& silhouettes,
                     std::vector<std::unique_ptr<CBaseClass>>& effectAssets, std::string& error) {
    const char* sides[][2] = {{"LEFT", "Left"}, {"RIGHT", "Right"}};
    for (size_t i = 0; i < 2; ++i) {
        const std::string side = sides[i][0], name = std::string("PassedWall") + sides[i][1];
        CShaderEffect* effect = LoadDataEffect(kPassedWallEffectFile, ("ID_SHADER_EFFECT_PASSED_WALL_" + side).c_str(),
                                               (name + "Shader").c_str(), effectAssets);
        // The colour call doubles as the load check: when it returns false, the effect is reported
        // as not loading.
        if (!SetEffectColor(effect, CColor(1.0f, 0.0f, 0.0f, 1.0f))) {
            error = std::string("the effect ") + kPassedWallEffectFile + " does not load";
            return false;
        }
        package->AddObject(effect);
        auto* visual = static_cast<CPassedWallScoreVisualization*>(CPassedWallScoreVisualization::CreateInstance());
        visual->Initialize();
        visual->SetId("ID_PASSED_WALL_SCORE_VISUAL_" + side);
        visual->SetName(name);
        visual->SetShaderEffect(effect);
        visual->SetVisualAvatarDepthMap(static_cast<CVisualAvatarDepthMap*>(silhouettes[i]));
        package->AddObject(visual);
        scene->AddChild(visual);
    }
    CShaderEffect* effect =
        LoadDataEffect(kShortWallEffectFile, "ID_SHADER_EFFECT_SHORT_WALL", "ShortWallShader", effectAssets);
    if (!SetEffectColor(effect, CColor(1.0f, 1.0f, 1.0f, 1.0f))) {
        error = std::string("the effect ") + kShortWallEffectFile + " does not load";
        return false;
    }
    package->AddObject(effect);
    auto* preview = static_cast<CShortWallScoreVisualization*>(CShortWallScoreVisualization::CreateInstance());
    preview->Initialize();
    preview->SetId("ID_SHORT_WALL_SCORE_VISUAL");
    preview->SetName("ShortWall");
    preview->SetShaderEffect(effect);
    package->AddObject(preview);
    scene->AddChild(preview);
    return true;
}

}  // namespace

// Writes the wall shape package first, then one package per level, and stops at the first failure.
// Failures inside the loop use break rather than return, so that the releases and the restored
// data directory at the end are reached on every path. Packages saved before the failure stay
// written.
bool WriteLevelPackages(const std::vector<SLevelText>& levels, const std::string& dataRoot, std::string& error) {
    const std::string saved = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(dataRoot);
    bool ok = true;
    CPackageManager* manager = CPackageManager::Get();
    std::vector<std::unique_ptr<CBaseClass>> effectAssets;
    {
        CPackage* package = manager->CreatePackage(MakeFilename(kWallShapeDataPackage, kFolderData));
        Make<CWallShapeGameData>(package, "ID_WALL_SHAPE_GAME_DATA");
        if (Failed(manager->SavePackage(package))) {
            error = std::string("cannot save ") + kWallShapeDataPackage;
            ok = false;
        }
    }
    std::vector<CBaseClass*> silhouettes;
    for (const char* id : {"ID_VISUAL_AVATAR_DEPTH_MAP", "ID_VISUAL_AVATAR_TWO_DEPTH_MAP"}) {
        silhouettes.push_back(CVisualAvatarDepthMap::CreateInstance());
        silhouettes.back()->SetId(id);
    }
    const std::vector<CBaseClass*> decorationTypes = DecorationTypeStandIns();
    std::vector<CBaseClass*> decorationAnimations;
    for (const SLevelText& level : levels) {
        // Also skips every level when the wall shape package could not be saved.
        if (!ok) break;
        const std::string path = std::string(kLevelFolder) + level.name + ".pkg";
        CPackage* package = manager->CreatePackage(MakeFilename(path, kFolderData));
        const std::string prefix = "ID_" + level.name + "_";
        auto* data = Make<CLevelData>(package, "ID_LEVEL_DATA");
        data->SetName(level.name);
        data->SetTrackBPM(level.bpm);
        data->SetTrackSpeed(level.speed);
        data->SetTrackLength(level.length);
        // The pulse curve: a beat's peak, then rest half a beat later.
        os::Rand15 random(level.seed);
        const float beat = 60.0f / level.bpm;
        int32_t point = 0;
        // Each beat adds two points. At 120 bpm they fall at 0, 0.25, 0.5 and 0.75 seconds, the
        // first and third being peaks. Bpm must be positive, since the beat is the loop's step.
        for (float t = 0.0f; t <= level.length; t += beat) {
            // The remainder runs from 0 to 100, so a peak lies between 0.15 and 0.25. The
            // generator is seeded from the level, so the same text gives the same curve.
            const float peak = 0.15f + 0.1f * static_cast<float>(random.Next() % 101) / 100.0f;
            for (const auto& [time, value] : {std::pair{t, peak}, std::pair{t + beat * 0.5f, 0.0f}}) {
                auto* pulse = Make<CPulseData>(package, prefix + "PULSE_" + std::to_string(point++));
                pulse->SetTime(time);
                pulse->SetValue(value);
                data->AddPulseData(pulse);
            }
        }
        // The level's nodes: shown track objects, walls held by a stop, authored objects; and the
        // background the level carries along.
        auto* scene = Make<CSceneNode>(package, "ID_LEVEL_SCENE");
        Make<CSceneNode>(package, "ID_WALL_TRANSPARENT_SCENE");
        AddLevelDecorations(package, Make<CSceneNode>(package, "ID_LEVEL_OBJECTS_NODE"), data, level, decorationTypes,
                            decorationAnimations);
        Make<CFreeObject>(package, "ID_FREE_OBJECT_BACKGROUND");
        // The words of praise and their manager.
        if (!AddSuccessTexts(package, dataRoot, effectAssets, error)) {
            ok = false;
            break;
        }
        // The score effects are looked up from the folder above dataRoot, which must therefore end
        // with a slash. The directory is put back before the result is tested, because the names
        // made afterwards are relative to dataRoot again.
        CFilename::SetDataDirectory(dataRoot + "../");
        const bool visuals = AddScoreVisuals(package, scene, silhouettes, effectAssets, error);
        CFilename::SetDataDirectory(dataRoot);
        if (!visuals) {
            ok = false;
            break;
        }
        // The level's sound set: its music, streamed, and the effect sounds.
        auto sound = [&](const char* id, const std::string& file, bool streamed) {
            auto* asset = static_cast<CSoundAsset*>(CSoundAsset::CreateInstance());
            asset->StoreAssetFilename(MakeFilename(std::string(kLevelSoundFolder) + file, kFolderData));
            // The name is derived from the stored file name, so the file name has to be set first.
            asset->SetName(CAsset::NameForFile(asset->GetAssetFilename()));
            asset->StoreIsStreamed(streamed);
            asset->SetId(id);
            package->AddObject(asset);
        };
        // The music file is found by the level's name: a level called Dawn needs Dawn.ogg in the
        // sound folder.
        sound(kLevelMusicId, level.name + ".ogg", true);
        for (const SLevelSound& effect : kLevelEffectSounds) sound(effect.id, effect.file, false);
        // A level without tutorial lines gets no tutorial manager at all.
        if (!level.tutorial.empty()) {
            auto* tutorials = Make<CTutorialManager>(package, "ID_TUTORIAL_MANAGER");
            for (size_t i = 0; i < level.tutorial.size(); ++i) {
                auto* picture = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
                // Must use the same name function and index as WriteTutorialPictures, or the
                // package would refer to a picture that is not written.
                picture->StoreAssetFilename(
                    MakeFilename(std::string(kTutorialFolder) + TutorialPictureName(level.name, i), kFolderData));
                picture->SetName(CAsset::NameForFile(picture->GetAssetFilename()));
                picture->SetId(prefix + "TUTORIAL_PICTURE_" + std::to_string(i));
                package->AddObject(picture);
                auto* step = Make<CTutorialData>(package, prefix + "TUTORIAL_" + std::to_string(i));
                // Converts beats to seconds: beat 8 at 120 bpm starts at 4 seconds. Walls are
                // converted in the same way below.
                step->SetStartTime(level.tutorial[i].beat * beat);
                step->SetTexture(picture);
                tutorials->AddTutorialData(step);
            }
        }
        auto* track = Make<CWallTrackData>(package, "ID_WALL_TRACK_DATA");
        int32_t index = 0;
        for (const SWallLine& line : level.walls) {
            // Ids follow the order of the lines in the text, not the order in time, which is only
            // settled by the sort below.
            const std::string id = prefix + "WALL_" + std::to_string(index++);
            CWallData* record = nullptr;
            if (line.kind == "battle") {
                auto* battle = Make<CBattleWallData>(package, id);
                // Any side other than Right counts as left; the parser admits only those two
                // words.
                battle->SetTakingPictureSide(line.side == "Right" ? BASE_WALL_DATA_SIDE_Right : BASE_WALL_DATA_SIDE_Left);
                record = battle;
            } else if (line.kind == "long") {
                auto* wall = Make<CLongWallTrackData>(package, id);
                wall->SetLength(line.length);
                wall->SetCategory(line.category);
                wall->SetShapeName(line.shape);
                record = wall;
            } else {
                // Takes both short and snapshot lines, and the walls of an every line, which the
                // parser has already renamed to short.
                auto* wall = Make<CShortWallTrackData>(package, id);
                wall->SetCategory(line.category);
                wall->SetShapeName(line.shape);
                wall->SetSnapshot(line.kind == "snapshot");
                record = wall;
            }
            record->SetTime(line.beat * beat);
            track->AddWallData(record);
        }
        // The text may list walls in any order, and an every line can overlap others, so the track
        // is sorted once all of them are added.
        track->SortWalls();
        AddLevelGemObjects(package, scene, level, silhouettes);
        if (Failed(manager->SavePackage(package))) {
            error = "cannot save " + path;
            ok = false;
        }
    }
    CPackageManager::DestroyInstance();
    for (CBaseClass* silhouette : silhouettes) silhouette->Uninitialize();
    for (CBaseClass* type : decorationTypes) type->Uninitialize();
    for (CBaseClass* animation : decorationAnimations) animation->Uninitialize();
    effectAssets.clear();
    CFilename::SetDataDirectory(saved);
    return ok;
}

bool ReadLevelsFile(const std::string& path, std::vector<SLevelText>& levels, std::string& error) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // Tested after the copy, which also catches a file that did not open. An empty file is no
    // error: it parses to no levels.
    if (!in) {
        error = "cannot read the file";
        return false;
    }
    return ParseLevels(text.str(), levels, error);
}

// Steps count from 0, so the first picture of a level called Intro is Intro_0.png.
std::string TutorialPictureName(const std::string& level, size_t step) {
    return level + "_" + std::to_string(step) + ".png";
}

// Paints one picture per tutorial step and skips levels without any. The first missing pose or
// failed write ends the run, and pictures already written stay on disk.
bool WriteTutorialPictures(const std::vector<SLevelText>& levels, const std::string& dataRoot, std::string& error) {
    constexpr int32_t kWidth = 256, kHeight = 256;
    std::string folder = dataRoot + kTutorialFolder;
    // The folder constant is written with backslashes; the standard file functions get forward
    // slashes, which work on every platform.
    for (char& c : folder)
        if (c == '\\') c = '/';
    for (const SLevelText& level : levels) {
        if (level.tutorial.empty()) continue;
        std::filesystem::create_directories(folder);
        for (size_t i = 0; i < level.tutorial.size(); ++i) {
            const SPose* pose = FindPose(level.tutorial[i].pose);
            // The parser checks poses too, but a list of levels can also reach this function
            // without having been parsed.
            if (!pose) {
                error = "no pose " + level.tutorial[i].pose;
                return false;
            }
            const std::vector<uint8_t> mask = PaintPoseMask(*pose, kWidth, kHeight);
            texgen::Image picture{kWidth, kHeight, std::vector<uint32_t>(mask.size())};
            // The mask has one byte per pixel, and any value other than zero selects the figure's
            // colour, so the picture has exactly two colours.
            for (size_t p = 0; p < mask.size(); ++p) picture.pixels[p] = mask[p] ? 0xFFF2E6C8u : 0xFF1E2A44u;
            if (!texgen::WritePngFile(folder + TutorialPictureName(level.name, i), picture, error)) return false;
        }
    }
    return true;
}

}  // namespace brisko::tools
