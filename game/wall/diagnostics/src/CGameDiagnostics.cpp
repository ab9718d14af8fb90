/*
 * Connects the frame-rate test and the batch statistics to the running game. The test's callbacks
 * look up the level selector and the game by Id at each call instead of keeping pointers, and skip
 * their work or return a fallback when one is absent. Frame times and level changes that arrive
 * before StartFpsTest has created a test are ignored.
 */
#include "walldiagnostics/CGameDiagnostics.h"

#include "shell/CApplication.h"
#include "shell/CApplicationWindow.h"
#include "shell/ProcessState.h"
#include "boards/CBoard.h"
#include "core/CLevelSelector.h"
#include "core/CObjectIdTable.h"
#include "core/ReportingHooks.h"
#include "pipeline/CViewport.h"
#include "wall/CLevelData.h"
#include "walldiagnostics/BatchStatistics.h"
#include "wallgame/CBoardManager.h"
#include "wallgame/CBoardScene.h"
#include "wallgame/CQuillmoorGame.h"

namespace brisko {

namespace {

CLevelSelector* Selector() {
    CBaseClass* o = CObjectIdTable::Global().FindObject("ID_LEVEL_SELECTOR");
    return o && o->IsKindOf("CLevelSelector") ? static_cast<CLevelSelector*>(o) : nullptr;
}

CQuillmoorGame* Game() {
    CBaseClass* o = CObjectIdTable::Global().FindObject("ID_GAME");
    return o && o->IsKindOf("CQuillmoorGame") ? static_cast<CQuillmoorGame*>(o) : nullptr;
}

CBoard* AsBoard(CBaseClass* o) { return o && o->IsKindOf("CBoard") ? static_cast<CBoard*>(o) : nullptr; }

void Quit() {
    CApplication* app = GetProcessApplication();
    if (!app) return;
    app->RequestExit();
}

CFrameRateTest::Services GameServices() {
    CFrameRateTest::Services s;
    s.startReport = [] { StartLevelsProfilingReport(); };
    s.loadDefaultLevel = [] {
        if (CLevelSelector* selector = Selector()) selector->LoadDefaultLevel();
    };
    s.levelCount = [] {
        CLevelSelector* selector = Selector();
        // Without a selector, -1 makes NextLevel end the test instead of advancing.
        return selector ? selector->GetLevelEntryCount() : -1;
    };
    s.levelId = [](int32_t index) {
        CLevelSelector* selector = Selector();
        CLevelSelectorEntry* entry = selector && index < selector->GetLevelEntryCount() ? selector->GetLevelEntryAt(index)
                                                                                        : nullptr;
        return entry ? entry->GetId() : std::string();
    };
    s.runLevel = [](int32_t index) {
        CLevelSelector* selector = Selector();
        CLevelSelectorEntry* entry = selector ? selector->GetLevelEntryAt(index) : nullptr;
        CQuillmoorGame* game = Game();
        CBoardManager* boards = CBoardManager::Get();
        if (!entry || !game || !boards) return;
        // Has to precede the board change, because entering the level's board scene loads the
        // packages of the selected entry.
        selector->SetSelectedLevelEntry(entry);
        // With no board in between, the level board is closed and opened again even when the
        // previous level was played on it.
        boards->ChangeBoard(nullptr);
        game->SetFlowState(0);
        // Sharing the level's scene keeps it entered when the quit question replaces the level
        // board; switching to a different scene would leave it and release the level's packages.
        if (CBoard* quit = AsBoard(game->GetQuitGameConfirmationBoard()))
            if (CBaseClass* scene = game->GetLevelBoardSceneObject()) quit->SetBoardScene(scene);
        boards->ChangeBoard(AsBoard(game->GetLevelBoard()));
        game->SetFlowState(28);
    };
    s.appendProfile = [](const SLevelProfileRecord& record, const std::string& id) { AppendLevelProfile(record, id); };
    s.warn = [](const std::string& text) { Warn(text.c_str()); };
    s.quit = Quit;
    return s;
}

}  // namespace

void CGameDiagnostics::InstallBatchStatistics(CBaseClass* viewport) {
    if (!viewport || !viewport->IsKindOf("CViewport")) return;
    static_cast<CViewport*>(viewport)->SetUserMessageHook([](CFont* font, const CIntRect& rect, int32_t y0) {
        DrawBatchStatistics(font, rect.left, rect.top, y0);
    });
}

void CGameDiagnostics::StartFpsTest() {
    // Replaces an earlier test and drops its samples. A finished test stays here and ignores
    // further calls until then.
    m_test = std::make_unique<CFrameRateTest>(GameServices());
    m_test->Start();
}

void CGameDiagnostics::NextFpsTestLevel() {
    if (m_test) m_test->NextLevel();
}

void CGameDiagnostics::RecordFrameTime(float seconds) {
    if (m_test) m_test->RecordFrameTime(seconds);
}

void InstallGameDiagnostics() {
    // A function-local static lives until the program exits, so the registered pointer stays
    // valid, and repeated calls register the same object.
    static CGameDiagnostics diagnostics;
    SetGameDiagnostics(&diagnostics);
}

}  // namespace brisko
