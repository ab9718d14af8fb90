/*
 * Shows the left and right players' points on a results board and adds a text section about the
 * scored walls to the game state probe. Activation copies the points into the linked HUD texts
 * once and restarts their appearance; updates then advance the flash and the root frame's children
 * until the display time has passed and the board closes itself. The running level, its flash and
 * its music are reached through the board scene, so without a level board scene those parts are
 * skipped. ActivateControls has to run before the updates, because it resets the elapsed time that
 * decides the closing.
 */
#include "levelscreens/CScoreResultsBoard.h"

#include <cstdio>

#include "sound/CSound.h"
#include "sound/CSoundAsset.h"
#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "hud/CSceneFrame2d.h"
#include "levelscreens/LevelScreenServices.h"
#include "wall/CAvatarManager.h"
#include "wall/CFlashManager.h"
#include "wallgame/CBoardManager.h"
#include "wallgame/CBoardScene.h"
#include "walllevel/CLevel.h"
#include "walllevel/CPlayerScore.h"
#include "wallgame/GameStateProbe.h"

namespace brisko {

namespace {

// A null text is skipped, so a board that links just some of its texts can still be filled.
// Sixteen bytes are enough for an int32_t: the longest value, -2147483648, takes 11 characters
// plus the terminator.
void WriteNumber(CHudText* text, int32_t value) {
    if (!text) return;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%i", value);
    text->SetText(buffer);
}

// The paused flash's technique.
constexpr int32_t kResultsPausedTechnique = 2;

// The probe's lines while a level runs: the level's name, each scored wall's shape, fit, grade and points, the left
// player's wall points and total; on the results board also the wall points it shows.
std::string DescribeScoredWalls() {
    // Each lookup needs the one before it. Without a board manager, a current board or a running
    // level the result is an empty string.
    const CBoardManager* boards = CBoardManager::Get();
    CBoard* board = boards ? boards->GetCurrentBoard() : nullptr;
    const CLevel* level = board ? levelscreens::LevelOfScene(board->GetBoardScene()) : nullptr;
    if (!level) return {};
    const auto& walls = level->GetScoredWalls();
    const CLevelData* data = level->GetLevelData();
    std::string out = "level.data=" + (data ? data->GetName() : std::string("none")) + "\n";
    out += "level.walls.scored=" + std::to_string(walls.size()) + "\n";
    for (size_t i = 0; i < walls.size(); ++i) {
        char line[320];
        // snprintf limits a line to 319 characters plus the terminator, whatever the length of the
        // shape name.
        std::snprintf(line, sizeof line, "level.wall.%zu=%s fill=%.3f grade=%s points=%d\n", i,
                      walls[i].shape.c_str(), static_cast<double>(walls[i].fill), walls[i].grade.c_str(),
                      static_cast<int>(walls[i].points));
        out += line;
    }
    CAvatarManager* avatars = CAvatarManager::Get();
    if (const auto* score = avatars ? dynamic_cast<CPlayerScore*>(avatars->GetLeftScore()) : nullptr)
        out += "score.walls=" + std::to_string(score->GetWallsPoints()) +
               " total=" + std::to_string(score->GetScorePoints()) + "\n";
    if (board->IsKindOf("CScoreResultsBoard")) {
        // The class name test above is what makes this static_cast valid, since the current board
        // can be of another class.
        const CHudText* shown = static_cast<CScoreResultsBoard*>(board)->GetLeftPlayerWalls();
        out += "results.walls=" + (shown ? shown->GetText() : std::string("none")) + "\n";
    }
    return out;
}

}  // namespace

BRISKO_IMPLEMENT_CLASS(CScoreResultsBoard, CBoard, false)

void CScoreResultsBoard::RegisterProperties(CClassInfo* ci) {
    using C = CScoreResultsBoard;
    BRISKO_WALL_REGISTER_LINK(CHudText, RightPlayerSquids);
    BRISKO_WALL_REGISTER_LINK(CHudText, LeftPlayerSquids);
    BRISKO_WALL_REGISTER_LINK(CHudText, RightPlayerGems);
    BRISKO_WALL_REGISTER_LINK(CHudText, LeftPlayerGems);
    BRISKO_WALL_REGISTER_LINK(CHudText, RightPlayerWalls);
    BRISKO_WALL_REGISTER_LINK(CHudText, LeftPlayerWalls);
    BRISKO_WALL_REGISTER_LINK(CHudScoreText, RightPlayerScore);
    BRISKO_WALL_REGISTER_LINK(CHudScoreText, LeftPlayerScore);
    BRISKO_WALL_REGISTER_LINK(CLevel, Level);
    BRISKO_WALL_REGISTER_VALUE(float, BackgroundOpacity, 1.0f);
    BRISKO_WALL_REGISTER_VALUE(CColor, BackgroundColor, CColor(0.0f, 0.0f, 0.0f, 1.0f));
    // Left out of saving: Initialize hands this property to the id table under the background
    // object's id instead.
    BRISKO_WALL_REGISTER_LINK(CFreeObject, LevelBackground)->SetSaved(false);
    BRISKO_WALL_REGISTER_VALUE(float, TotalTime, 6.0f);
}

CScoreResultsBoard::~CScoreResultsBoard() {
    // The ten links reset here are the ten registered in RegisterProperties; a link added there
    // belongs in this list as well.
    for (CObjectRef* link : {&m_RightPlayerSquids, &m_LeftPlayerSquids, &m_RightPlayerGems, &m_LeftPlayerGems,
                             &m_RightPlayerWalls, &m_LeftPlayerWalls, &m_RightPlayerScore, &m_LeftPlayerScore,
                             &m_Level, &m_LevelBackground})
        link->Reset();
}

Result CScoreResultsBoard::Initialize() {
    if (Failed(CBoard::Initialize())) return kGenericFailure;
    // Shared by all boards of this class, so initializing a second board, or the same one again,
    // does not add the probe section twice.
    static bool probeAdded = false;
    if (!probeAdded) {
        AddGameStateProbeSection(&DescribeScoredWalls);
        probeAdded = true;
    }
    CObjectIdTable::Global().GetEntry("ID_FREE_OBJECT_BACKGROUND")->AddReference(this, FindProperty("LevelBackground"));
    if (CSceneFrame2d* root = GetBoardRootFrame2d()) {
        root->SetName("ScoreResultsFrame2d");
        root->SetId("ID_SCORE_RESULTS_FRAME_2D");
    }
    return kOk;
}

Result CScoreResultsBoard::Uninitialize() { return Failed(CBoard::Uninitialize()) ? kGenericFailure : kOk; }

// Prepares the whole display in one pass: background stopped, clock at zero, music and flash
// started, items restarted, then the numbers written. Points that change after this call are not
// shown until the next activation.
void CScoreResultsBoard::ActivateControls() {
    levelscreens::SetBackgroundSpeed(GetLevelBackground(), 0.0f);
    ResultsElapsedTime = 0.0f;
    CBaseClass* scene = GetBoardScene();
    if (scene && scene->IsKindOf("CQuillmoorLevelBoardScene")) {
        CSoundAsset* music = static_cast<CQuillmoorLevelBoardScene*>(scene)->GetScoreMusic();
        CSound* sound = music ? music->GetSound() : nullptr;
        // Music that is already playing is left alone, so activating the board again does not
        // restart it.
        if (sound && !sound->GetInstance().IsPlaying()) sound->SetPlay(true);
    }
    if (CFlashManager* flash = levelscreens::FlashManagerOfScene(scene)) {
        // Opacity and colour are handed over before StartFlash, so that the flash begins with this
        // board's values.
        flash->SetPausedFlashIntensity(GetBackgroundOpacity());
        flash->SetPausedFlashColor(GetBackgroundColor());
        flash->StartFlash(kResultsPausedTechnique, 0.5f, 1000.0f, 0.0f);
    }
    // Children that are not HUD items come back from AsHudItem as null, which RestartAppearance
    // ignores.
    if (CSceneFrame2d* root = GetBoardRootFrame2d())
        for (int32_t i = 0; i < root->GetChildCount(); ++i)
            levelscreens::RestartAppearance(levelscreens::AsHudItem(root->GetChildAt(i)));
    // A one-player level has no right player: its column stays off screen.
    const CLevel* level = levelscreens::LevelOfScene(scene);
    // Without a running level the board counts as a two-player one, so the right column stays
    // visible.
    const bool twoPlayers = !level || level->GetLevelGameType() != LEVEL_GAME_TYPE_Single;
    // The casts give the list one element type, as the links are a mix of CHudText and
    // CHudScoreText. The flag is written in both directions, so a column hidden for a one-player
    // level comes back for the next two-player one.
    for (CHudItem* item : {static_cast<CHudItem*>(GetRightPlayerWalls()), static_cast<CHudItem*>(GetRightPlayerGems()),
                           static_cast<CHudItem*>(GetRightPlayerSquids()), static_cast<CHudItem*>(GetRightPlayerScore())})
        if (item) item->SetHidden(!twoPlayers);
    CAvatarManager* avatars = CAvatarManager::Get();
    // A score that is missing or is not a CPlayerScore leaves its column's texts as they were. The
    // total differs from the other numbers: it counts up from 0 to the score in 0.75 s.
    auto fill = [](CPlayerScore* score, CHudText* gems, CHudText* squids, CHudText* walls, CHudScoreText* total) {
        if (!score) return;
        WriteNumber(gems, score->GetGemsPoints());
        WriteNumber(squids, score->GetSquidsPoints());
        WriteNumber(walls, score->GetWallsPoints());
        if (total) total->StartCountUp(0, score->GetScorePoints(), 0.75f);
    };
    if (avatars) {
        fill(dynamic_cast<CPlayerScore*>(avatars->GetLeftScore()), GetLeftPlayerGems(), GetLeftPlayerSquids(),
             GetLeftPlayerWalls(), GetLeftPlayerScore());
        if (twoPlayers)
            fill(dynamic_cast<CPlayerScore*>(avatars->GetRightScore()), GetRightPlayerGems(), GetRightPlayerSquids(),
                 GetRightPlayerWalls(), GetRightPlayerScore());
    }
}

void CScoreResultsBoard::OnUpdate(float dt) {
    if (CFlashManager* flash = levelscreens::FlashManagerOfScene(GetBoardScene())) flash->Update(dt);
    if (CSceneFrame2d* root = GetBoardRootFrame2d())
        for (int32_t i = 0; i < root->GetChildCount(); ++i)
            if (CSceneNode* child = root->GetChildAt(i)) child->Update(dt);
    // Display time runs only after the entry transition. The comparison is strict: with the
    // default of 6 s and frames of 0.125 s, the 48th counted frame reaches exactly 6 and stays,
    // and the 49th closes the board.
    if (GetTransitionState() == BOARD_TRANSITION_STATE_EntryTransitionDone) {
        ResultsElapsedTime += dt;
        if (ResultsElapsedTime > GetTotalTime()) Close(false);
    }
}

// Skipping hidden children is what keeps the right column off screen in a one-player level;
// OnUpdate still advances those items.
Result CScoreResultsBoard::Render() {
    if (CSceneFrame2d* root = GetBoardRootFrame2d())
        for (int32_t i = 0; i < root->GetChildCount(); ++i)
            if (CSceneNode* child = root->GetChildAt(i); child && !child->IsHidden()) child->Render2d();
    return kOk;
}

}  // namespace brisko
