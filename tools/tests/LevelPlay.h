#pragma once
// One player on a default level from the built archive: the level hooks quietened, the level's
// packages, the wall shapes and the avatar manager with one avatar whose body mask a test sets
// frame by frame from the pose table.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PoseTable.h"
#include "brisko_wall_testing/ShippedArchive.h"
#include "WallGen.h"
#include "sound/SoundClasses.h"
#include "core/ReportingHooks.h"
#include "platform/sound.h"
#include "wall/CAvatarManager.h"
#include "wall/CGameAvatar.h"
#include "wallavatar/AvatarVisualClasses.h"
#include "wallgems/GemObjectClasses.h"
#include "wallscore/ScoreVisualClasses.h"
#include "walllevel/CLevel.h"
#include "wallobjects/WallShapes.h"

namespace brisko::tools {

// OpenAL Soft's loopback device opened where the sound engine asks for its playback device, so
// the test renders the real mix itself.
class LoopbackForDevice : public sound::Backend {
public:
    sound::Result CheckOutput(sound::OutputType type) override {
        return sound::OpenAlBackend().CheckOutput(type == sound::OutputType::Device ? sound::OutputType::Loopback : type);
    }
    sound::Result OpenOutput(sound::OutputType type, std::unique_ptr<sound::Output>& out) override {
        return sound::OpenAlBackend().OpenOutput(
            type == sound::OutputType::Device ? sound::OutputType::Loopback : type, out);
    }
};

class LevelPlay {
protected:
    // Without a sound device the level runs without its music.
    void BeginPlay() {
        RegisterSoundClasses();
        RegisterLevelClasses();
        RegisterAvatarVisualClasses();
        RegisterScoreVisualClasses();
        RegisterGemObjectClasses();
        m_savedWarn = WarningHook;
        WarningHook = [](const char*) {};
        GetLevelHooks() = LevelHooks();
        GetLevelHooks().option = [](const char* name, bool def) { return std::string(name) == "DoMusic" ? false : def; };
        GetLevelHooks().log = [this](const std::string& line) { lines.push_back(line); };
    }
    void EndPlay() {
        GetLevelHooks() = LevelHooks();
        WarningHook = m_savedWarn;
    }
    const std::vector<uint8_t>& MaskOf(const std::string& pose) {
        auto it = m_masks.find(pose);
        if (it != m_masks.end()) return it->second;
        const SPose* p = FindPose(pose);
        return m_masks[pose] = p ? PaintPoseMask(*p, kWidth, kHeight) : std::vector<uint8_t>(kWidth * kHeight, 0);
    }

    // The level's packages from the archive, its shapes and one player; undone by Finish.
    void Load(test::ShippedArchive& archive, const std::string& level) {
        ASSERT_TRUE(archive.Mounted());
        ASSERT_NE(archive.Load("GameData.pkg"), nullptr);
        ASSERT_NE(archive.Load("WallShapeData.pkg"), nullptr);
        ASSERT_NE(archive.Load("Levels\\" + level + ".pkg"), nullptr);
        shapes = static_cast<CWallShapeManager*>(CWallShapeManager::CreateInstance());
        // Records made before the shape folder was set keep their wrong path (every fill 0).
        ASSERT_TRUE(shapes->GetShapes().empty()) << "an earlier test left shape records";
        shapes->Initialize();
        shapes->SetShapeFolder(kShapeFolder);
        avatars = CAvatarManager::GetInstance();
        avatars->Initialize();
        avatar = static_cast<CGameAvatar*>(CGameAvatar::CreateInstance());
        avatars->SetPlayerOne(avatar);
    }
    void Finish() {
        avatars->SetPlayerOne(nullptr);
        avatar->Uninitialize();
        avatars->Uninitialize();
        shapes->Uninitialize();
    }

    static constexpr int32_t kWidth = 320, kHeight = 240;
    CWallShapeManager* shapes = nullptr;
    CAvatarManager* avatars = nullptr;
    CGameAvatar* avatar = nullptr;
    std::vector<std::string> lines;
    std::map<std::string, std::vector<uint8_t>> m_masks;
    ReportHook m_savedWarn = nullptr;
};

}  // namespace brisko::tools
