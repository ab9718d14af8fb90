// The edition interface: first-frame launch, game-mode updates, recent locations, mode buttons
// and hints, the manipulation space.
#include <utility>
#include <vector>

#include "hud/CHudItem.h"
#include "hud/CHudManager.h"
#include "AssetChoiceDesktop.h"
#include "brisko_editor_core_testing/EditorFixture.h"

#include "app/CApplicationSettings.h"
#include "shell/ShellServices.h"
#include "editorcore/CActionsManager.h"
#include "editorcore/CModeToolbar.h"
#include "editorcore/EditorServices.h"
#include "core/CFilename.h"
#include "editortools/CGrid.h"
#include "scene/CGridContext.h"
#include "toolkit/CButton.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CScrollBar.h"
#include "editortools/CEditionPreferences.h"

namespace brisko::test {
namespace {

using EditionInterfaceTest = EditorFixture;

TEST_F(EditionInterfaceTest, LaunchesOnceOnTheFirstFrameThatHasAGame) {
    CRecordingGame game;
    CHudManager* hud = CHudManager::Get();
    edition->SetLaunchOnFirstFrame(true);
    edition->Update(0.1f);
    EXPECT_TRUE(edition->IsFirstFrame()) << "an update without a game leaves the first frame pending";
    edition->SetGame(&game);
    // Three updates give one start: the first of them uses up the pending first frame, and the
    // other two find it gone.
    for (int i = 0; i < 3; ++i) edition->Update(0.1f);
    EXPECT_EQ(game.starts, 1);
    EXPECT_FALSE(edition->IsFirstFrame());
    EXPECT_TRUE(edition->GetIsInGameMode());
    EXPECT_TRUE(edition->GetIsGameLaunched());
    // The first-frame launch is a launch like any other: HUD items made from here on keep their
    // built state instead of starting hidden.
    EXPECT_TRUE(hud->EditorPlayMode);
    auto* item = static_cast<CHudItem*>(CHudItem::CreateInstance());
    ASSERT_EQ(item->Initialize(), kOk);
    EXPECT_EQ(item->VisibilityState, HUD_STATE_Visible);
    item->Uninitialize();
    // The flag is lowered by hand so that the next check proves LaunchGame raises it itself.
    // Launching also starts the game again although it was already launched, hence two starts.
    hud->EditorPlayMode = false;
    edition->LaunchGame();
    EXPECT_TRUE(hud->EditorPlayMode);
    EXPECT_EQ(game.starts, 2);
    hud->Uninitialize();
    // The game is a local of the test while the interface belongs to the fixture and outlives it.
    // It is unlinked before it goes out of scope, here and in the other tests that set one, or the
    // interface would keep a dangling pointer.
    edition->SetGame(nullptr);
}

TEST_F(EditionInterfaceTest, ANewViewportBecomesTheGamesViewportAndTellsTheGame) {
    CRecordingGame game;
    edition->SetGame(&game);
    CViewportWindow* second = edition->CreateViewportWindow();
    // Exactly one viewport is reported: the window that existed before the game was set is not
    // announced, only the one created afterwards.
    ASSERT_EQ(game.viewportsSeen.size(), 1u);
    EXPECT_EQ(game.viewportsSeen[0], second);
    EXPECT_EQ(game.GetViewportWindow(), second);
    // The interface releases the windows it made; the game's link goes with its window.
    second->Uninitialize();
    EXPECT_EQ(game.GetViewportWindow(), nullptr);
    edition->SetGame(nullptr);
}

TEST_F(EditionInterfaceTest, WithoutTheStartupSettingTheFirstFrameDoesNotLaunch) {
    CRecordingGame game;
    edition->SetGame(&game);
    edition->Update(0.1f);
    // The game is set and a frame passes, yet nothing starts, because launching on the first frame
    // is off unless asked for. Without game mode the game's own update is not called either.
    EXPECT_EQ(game.starts, 0);
    EXPECT_FALSE(edition->GetIsInGameMode());
    EXPECT_TRUE(game.gameModeUpdates.empty());
    edition->SetGame(nullptr);
}

// The program keeps the main viewport among the workspace's windows only when a workspace exists
// and the game does not launch on the first frame.
TEST_F(EditionInterfaceTest, StartsOnTheWorkspaceWithADesktopAndNoLaunchOnTheFirstFrame) {
    // The service table is shared by the whole program and InstallEditorServices changes it. The
    // copy taken here is put back at the end so that later tests find the table as it was.
    const ShellServices saved = GetShellServices();
    InstallEditorServices();
    IEditorServices* services = GetShellServices().editor;
    ASSERT_NE(services, nullptr);
    CAssetChoiceDesktop desktop;
    struct Case {
        bool hasDesktop;
        bool launch;
        bool expected;
    };
    // All four combinations are tried. Only a desktop without a launch gives true; a launch wins
    // over an existing desktop.
    for (const Case& c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false},
                          Case{false, true, false}}) {
        SCOPED_TRACE(std::to_string(c.hasDesktop) + " " + std::to_string(c.launch));
        edition->SetDesktop(c.hasDesktop ? &desktop : nullptr);
        edition->SetLaunchOnFirstFrame(c.launch);
        EXPECT_EQ(services->StartsOnWorkspace(edition), c.expected);
    }
    EXPECT_FALSE(services->StartsOnWorkspace(nullptr));
    // The desktop is a local, so the interface must let go of it before the test returns.
    edition->SetDesktop(nullptr);
    GetShellServices() = saved;
}

// One wheel notch on a 0..100 bar, page 10, at 50, over a 66-pixel track: the editor preferences'
// wheel speed scales the move; 10 without preferences.
TEST_F(EditionInterfaceTest, ScrollBarsTakeTheWheelSpeedOfThePreferencesInUse) {
    auto* bar = static_cast<CScrollBar*>(CScrollBar::CreateInstance());
    bar->SetSize(18, 100);
    root->AddChild(bar, false);
    bar->Initialize();
    auto* preferences = static_cast<CEditionPreferences*>(CEditionPreferences::CreateInstance());
    preferences->Initialize();
    struct Case {
        CEditionPreferences* linked;
        int32_t speed;
        float expected;
    };
    // Were default preferences present, the case with a null link could take its speed from them,
    // and the fallback of 10 would not be tested.
    ASSERT_EQ(edition->GetDefaultPreferences(), nullptr) << "the class is not registered here";
    // One notch moves the bar by speed times 100/66. Speed 3 gives 50 - 4.55 = 45.45, speed 2
    // gives 46.97, and the fallback of 10 gives 34.85. The null case comes last on purpose or by
    // need: it leaves the interface without a link to the preferences released below.
    for (const Case& c : {Case{preferences, 3, 50.0f - 300.0f / 66.0f}, Case{preferences, 2, 50.0f - 200.0f / 66.0f},
                          Case{nullptr, 0, 50.0f - 1000.0f / 66.0f}}) {
        SCOPED_TRACE(c.speed);
        if (c.linked) c.linked->SetMouseWheelSpeed(c.speed);
        edition->SetEditionPreferences(c.linked);
        // Set back for every case, as the notches would otherwise add up.
        bar->position = 50.0f;
        bar->OnMouseWheel(1, 0);
        EXPECT_NEAR(bar->position, c.expected, 1e-3);
    }
    root->RemoveChild(bar);
    bar->Uninitialize();
    preferences->Uninitialize();
}

// After the window grows (or shrinks) the toolbar still spans the desktop's top and the status
// panel its bottom, as when the program starts at that size.
TEST_F(EditionInterfaceTest, ToolbarAndStatusPanelFollowTheDesktopsSize) {
    CModeToolbar* toolbar = edition->GetModeToolbar();
    CEditorStatusPanel* status = edition->GetStatusPanel();
    ASSERT_TRUE(toolbar && status);
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{640, 480}}) {
        root->SetSize(width, height);
        // An update of zero seconds lets the interface lay out its parts for the new size without
        // moving time on.
        edition->Update(0.0f);
        const CIntRect top = toolbar->GetAbsoluteRect(), bottom = status->GetAbsoluteRect();
        EXPECT_EQ((std::vector<int32_t>{top.left, top.top, top.right, top.bottom}),
                  (std::vector<int32_t>{0, 0, width, CModeToolbar::kHeight}));
        // At 1280 by 720 the panel runs from 720 - kHeight down to 720 across the full width. The
        // second size is smaller than the first, so shrinking is covered as well as growing.
        EXPECT_EQ((std::vector<int32_t>{bottom.left, bottom.top, bottom.right, bottom.bottom}),
                  (std::vector<int32_t>{0, height - CEditorStatusPanel::kHeight, width, height}));
    }
}

// With the five startup build modes every toolbar button stays inside a window of 800 across (the
// buttons narrow) and keeps its full width in a wide one.
TEST_F(EditionInterfaceTest, EveryToolbarButtonFitsANarrowWindow) {
    CModeToolbar* toolbar = edition->GetModeToolbar();
    ASSERT_TRUE(toolbar);
    CActionsManager* actions = CActionsManager::Instance();
    // An actions manager may already exist. Only one made here is released at the end; releasing
    // somebody else's would leave its other users without it.
    const bool made = !actions;
    if (made) actions = static_cast<CActionsManager*>(CActionsManager::CreateInstance());
    for (const char* name : {"Frame", "Free Object", "Light", "Camera", "Grid"})
        ASSERT_TRUE(actions->AddAction(ActionEntry{name, 0, "CSceneFrame"}));
    toolbar->RebuildGenericButtons();
    // At least twelve children besides the choice box share the bar. At 64 each they take 768 of
    // the 800 pixels before the box has any room, so they must narrow, while 1280 leaves plenty.
    // The last width, 640, checks that they narrow again after having been at full size.
    for (const auto& [width, full] : {std::pair{800, false}, std::pair{1280, true}, std::pair{640, false}}) {
        root->SetSize(width, 600);
        edition->Update(0.0f);
        SCOPED_TRACE(width);
        for (CWindow* child : toolbar->GetChildren()) {
            const CIntRect r = child->GetAbsoluteRect();
            EXPECT_LE(r.right, width) << child->Text().GetText();
            // The choice box has a width of its own and is held only to the right edge, not to the
            // button width.
            if (full && child != toolbar->Choice) {
                EXPECT_EQ(r.Width(), 64) << child->Text().GetText();
            }
        }
        // Guards the loop above, which would pass without checking anything if the toolbar had no
        // children.
        EXPECT_GE(toolbar->GetChildren().size(), 13u);
    }
    // Entries are removed from the back so that the remaining indices stay valid. The index is
    // signed because it has to reach -1 to end the loop. The rebuild afterwards takes the buttons
    // of the removed entries off the toolbar.
    for (int i = static_cast<int>(actions->GetActions().size()) - 1; i >= 0; --i) actions->RemoveActionAt(i);
    toolbar->RebuildGenericButtons();
    if (made) actions->Uninitialize();
}

TEST_F(EditionInterfaceTest, APausedGameGetsZeroWhileTheSceneGetsRealTime) {
    CRecordingGame game;
    game.SetActiveSceneGraph(graph);
    auto* timed = NewFrame<CTimedFrame>(CVector3(0, 0, 0));
    timed->SetUpdated(true);
    edition->SetGame(&game);
    edition->LaunchGame();
    edition->SetIsGamePaused(true);
    // While paused the game is still updated, but with 0 seconds, and the scene gets the full
    // 0.25. After the pause both get the real 0.5, with nothing of the paused time made up.
    edition->Update(0.25f);
    edition->SetIsGamePaused(false);
    edition->Update(0.5f);
    ASSERT_EQ(game.gameModeUpdates.size(), 2u);
    EXPECT_EQ(game.gameModeUpdates[0], 0.0f);
    EXPECT_EQ(game.gameModeUpdates[1], 0.5f);
    ASSERT_GE(timed->updates.size(), 2u);
    // Read from the end, because only a lower bound is set on how many updates the frame has
    // received by now.
    EXPECT_EQ(timed->updates[timed->updates.size() - 2], 0.25f);
    EXPECT_EQ(timed->updates.back(), 0.5f);
    // Edit mode: the scene still runs, the game's own update does not.
    edition->SetIsInGameMode(false);
    edition->Update(0.125f);
    // Still two: leaving game mode stops the calls to the game altogether, unlike a pause, which
    // passes zero.
    EXPECT_EQ(game.gameModeUpdates.size(), 2u);
    EXPECT_EQ(timed->updates.back(), 0.125f);
    edition->SetGame(nullptr);
}

// The file name is the same for every location, so two of them differ by root and directory alone.
CPathParts Location(const std::string& root, const std::string& directory) {
    CPathParts p;
    p.root = root;
    p.directory = directory;
    p.baseName = "file";
    p.extension = "pkg";
    return p;
}

TEST_F(EditionInterfaceTest, RecentLocationsKeepTheFiveNewestDirectoriesPerKey) {
    const std::string data = CFilename::GetDataDirectory();
    // Six directories go in and five are kept, newest first: Dir5 is at the front, Dir1 at the
    // back and Dir0 has dropped out.
    for (int i = 0; i < 6; ++i) edition->RememberLocation("CPackageBrowser", Location(data, "Dir" + std::to_string(i) + "\\"));
    // A reference, not a copy, so the checks further down see the changes made by later calls for
    // the same key.
    const DialogLocationEntry& entry = edition->GetLocationEntry("CPackageBrowser");
    ASSERT_EQ(entry.Recent.size(), 5u);
    EXPECT_EQ(entry.Recent.front().directory, "Dir5\\");
    EXPECT_EQ(entry.Recent.back().directory, "Dir1\\");
    EXPECT_EQ(entry.Location.directory, "Dir5\\");

    struct Case {
        const char* what;
        std::string root;
        std::string directory;
    };
    // Neither call may change the recent list: the first repeats its newest directory, and the
    // second lies outside the data root. The current location is a separate record and does follow
    // the second call, as the check on its root shows.
    const Case unchanged[] = {{"same directory", data, "Dir5\\"}, {"outside the data root", "/elsewhere/", "Dir9\\"}};
    for (const Case& c : unchanged) {
        edition->RememberLocation("CPackageBrowser", Location(c.root, c.directory));
        EXPECT_EQ(entry.Recent.size(), 5u) << c.what;
        EXPECT_EQ(entry.Recent.front().directory, "Dir5\\") << c.what;
        EXPECT_EQ(entry.Location.root, c.root) << c.what;
    }
    EXPECT_TRUE(edition->GetLocationEntry("CAssetBrowser").Recent.empty());
}

TEST_F(EditionInterfaceTest, ModeChangesMoveTheButtonsHintsAndChoiceLock) {
    CModeToolbar* toolbar = edition->GetModeToolbar();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_TRUE(toolbar->IsButtonDown(EDITION_MODE_Select));
    struct Step {
        int32_t mode;
        const char* hint;
        bool locked;
        int32_t choice;
    };
    // Scaling shows entry 1 in a disabled box and gives the chosen entry back afterwards.
    toolbar->Choice->SetSelection(0, true);
    // The order matters. Scale follows modes that use entry 0, so its switch to 1 is visible, and
    // the step after it shows that 0 comes back.
    const Step steps[] = {
        {EDITION_MODE_Translate, "Use the manipulator to translate objects.", false, 0},
        {EDITION_MODE_Rotate, "Use the manipulator to rotate objects.", false, 0},
        {EDITION_MODE_Scale, "Use the manipulator to scale objects.", true, 1},
        {EDITION_MODE_Select, "Click to select objects.", false, 0},
    };
    int32_t previous = EDITION_MODE_Select;
    for (const Step& s : steps) {
        context->SetMode(s.mode);
        EXPECT_TRUE(toolbar->IsButtonDown(s.mode)) << s.mode;
        // The button of the mode just left must come up, so that only the current mode looks
        // pressed.
        EXPECT_FALSE(toolbar->IsButtonDown(previous)) << s.mode;
        EXPECT_EQ(panel()->HintLabel->Text().GetText(), s.hint);
        EXPECT_EQ(toolbar->IsChoiceLocked(), s.locked) << s.mode;
        EXPECT_EQ(toolbar->Choice->IsEnabled(), !s.locked) << s.mode;
        EXPECT_EQ(toolbar->Choice->GetSelection(), s.choice) << s.mode;
        // The manipulation space follows what the box shows, so it is 1 during Scale although the
        // user chose 0.
        EXPECT_EQ(edition->GetManipulationSpace(), s.choice) << s.mode;
        // Mode 0 shows no handles. The manipulator numbers its modes one below the edition modes,
        // so edition mode 1 is its mode 0; changing the order of either set breaks this match.
        EXPECT_EQ(context->GetManipulator()->mode, s.mode == 0 ? CManipulator::kNoHandles : s.mode - 1);
        previous = s.mode;
    }
    // A generic mode without an entry releases Select and presses nothing.
    context->SetMode(EDITION_MODE_FirstGeneric);
    EXPECT_FALSE(toolbar->IsButtonDown(EDITION_MODE_Select));
    for (int32_t m = 0; m <= EDITION_MODE_LastGeneric; ++m) EXPECT_FALSE(toolbar->IsButtonDown(m)) << m;
    // A build mode is not remembered as a manipulation mode, so the last one is still the Select
    // of the final step.
    EXPECT_EQ(context->GetLastManipulationMode(), EDITION_MODE_Select);
}

TEST_F(EditionInterfaceTest, ActionsEntriesGetAButtonEachAndTheirMode) {
    CModeToolbar* toolbar = edition->GetModeToolbar();
    ASSERT_TRUE(actions->AddAction(ActionEntry{"Frame", 0, "CSceneFrame"}));
    // Adding the entry is enough to make the button; no rebuild is asked for. The entry's index is
    // also the button's slot and the offset from the first generic mode.
    ASSERT_NE(toolbar->GenericButtons[0], nullptr);
    EXPECT_EQ(toolbar->GenericButtons[1], nullptr);
    // Runs the button's handler directly, without going through mouse events.
    toolbar->GenericButtons[0]->onClick();
    EXPECT_EQ(context->GetMode(), EDITION_MODE_FirstGeneric);
    EXPECT_TRUE(toolbar->IsButtonDown(EDITION_MODE_FirstGeneric));
    // Escape drops the build mode and returns to Select.
    context->OnKeyDown(27, 0);
    EXPECT_EQ(context->GetMode(), EDITION_MODE_Select);
    EXPECT_FALSE(toolbar->IsButtonDown(EDITION_MODE_FirstGeneric));
    ASSERT_TRUE(actions->RemoveActionAt(0));
    EXPECT_EQ(toolbar->GenericButtons[0], nullptr);
}

TEST_F(EditionInterfaceTest, ManipulationSpaceOutsideZeroToThreeIsRefused) {
    for (int32_t space : {-1, 4, 7}) {
        EXPECT_FALSE(edition->SetManipulationSpace(space)) << space;
        // A refused value leaves the space alone: it is still 2, the value in force before the
        // loop.
        EXPECT_EQ(edition->GetManipulationSpace(), 2);
    }
    // Ends on 2, so picking entry 0 in the box below is a real change of space.
    for (int32_t space : {0, 1, 3, 2}) EXPECT_TRUE(edition->SetManipulationSpace(space)) << space;
    // The toolbar's choice picks the space and is locked in Scale mode.
    CComboBox* choice = edition->GetModeToolbar()->Choice;
    choice->SetSelection(0, true);
    EXPECT_EQ(edition->GetManipulationSpace(), 0);
    choice->SetSelection(2, true);
}

// Counts the gizmo passes that reach it.
class CGizmoCountingFrame : public CPickTestFrame {
public:
    Result RenderGizmos() override {
        ++gizmos;
        // Passes the call on, so counting does not alter what the frame draws.
        return CPickTestFrame::RenderGizmos();
    }
    int gizmos = 0;
};

TEST_F(EditionInterfaceTest, TheViewportDrawsGizmosInEditionButNotInGame) {
    auto* frame = NewFrame<CGizmoCountingFrame>(CVector3(0, 0, 0));
    CViewport* viewport = window->GetViewport();
    ASSERT_TRUE(viewport);
    auto* settings = static_cast<CApplicationSettings*>(CApplicationSettings::CreateInstance());
    settings->Initialize();
    settings->RegisterOption("DoRendering", true);
    // The settings source is shared by all viewports and kept as a plain link. It is cleared
    // before the settings are released, here and in the tests below, so that no later render reads
    // a dead object.
    CViewport::SetSettingsSource(settings);
    viewport->Render();
    EXPECT_EQ(frame->gizmos, 1) << "edition mode shows gizmos by default";
    edition->SetIsInGameMode(true);
    viewport->Render();
    // The count stays at 1, which shows that the render in between did not reach the frame's
    // gizmos; back in edition the next render makes it 2.
    EXPECT_EQ(frame->gizmos, 1) << "game mode shows none by default";
    edition->SetIsInGameMode(false);
    viewport->Render();
    EXPECT_EQ(frame->gizmos, 2);
    CViewport::SetSettingsSource(nullptr);
    settings->Uninitialize();
}

// Counts the overlay passes of its viewport.
class COverlayCountingGame : public CRecordingGame {
public:
    void RenderOverlay() override { ++overlays; }
    int overlays = 0;
};

TEST_F(EditionInterfaceTest, TheGamesViewportTakesGameModeFromTheEditorNotFromTheRunningGame) {
    COverlayCountingGame game;
    edition->SetGame(&game);
    CViewport* viewport = edition->CreateViewportWindow()->GetViewport();
    ASSERT_TRUE(viewport);
    ASSERT_EQ(viewport->GetOwnerGame(), &game);
    auto* settings = static_cast<CApplicationSettings*>(CApplicationSettings::CreateInstance());
    settings->Initialize();
    settings->RegisterOption("DoRendering", true);
    CViewport::SetSettingsSource(settings);
    CRenderer* renderer = CRenderer::Get();
    ASSERT_TRUE(renderer);
    // The renderer is shared as well, so the pipeline in use is remembered and put back after the
    // steps.
    const ERenderPipeline pipeline = renderer->GetPipeline();
    renderer->SetPipeline(RENDER_PIPELINE_Default);
    const CColor black(0.0f, 0.0f, 0.0f, 1.0f), grey(0.5f, 0.5f, 0.5f, 1.0f);
    // Each step: the editor's flags after it, then the background and overlay it must give.
    const struct {
        const char* step;
        bool launch, inGame, paused;
        CColor background;
        bool overlay;
    } steps[] = {
        {"edit mode before a launch", false, false, false, grey, false},
        {"launched", true, true, false, black, true},
        {"paused in game", false, true, true, black, true},
        {"paused only", false, false, true, black, true},
        // The game still runs: the property window only switched the editor back.
        {"back to edit mode", false, false, false, grey, false},
    };
    for (const auto& s : steps) {
        if (s.launch) edition->LaunchGame();
        // Both flags are set outright after a launch, so a step does not depend on what launching
        // or the step before did to them.
        edition->SetIsInGameMode(s.inGame);
        edition->SetIsGamePaused(s.paused);
        const int before = game.overlays;
        viewport->Render();
        EXPECT_EQ(viewport->GetBackgroundColor(), s.background) << s.step;
        // Compares growth rather than an exact number, so the check holds however many overlay
        // passes one render makes.
        EXPECT_EQ(game.overlays > before, s.overlay) << s.step;
    }
    // Confirms that the last step really had a running game; otherwise its grey background would
    // prove nothing.
    EXPECT_TRUE(game.IsRunning());
    renderer->SetPipeline(pipeline);
    CViewport::SetSettingsSource(nullptr);
    settings->Uninitialize();
    edition->SetGame(nullptr);
}

TEST_F(EditionInterfaceTest, EveryViewportKeepsItsOwnGridFollowingTheSharedContextAndDrawnInEditionOnly) {
    CViewportWindow* second = edition->CreateViewportWindow();
    auto* first = dynamic_cast<CGrid*>(window->GetViewport()->GetEditorGrid());
    auto* other = dynamic_cast<CGrid*>(second->GetViewport()->GetEditorGrid());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(first, other);
    CGridContext* grids = edition->GetGridContext();
    ASSERT_NE(grids, nullptr);
    for (CViewportWindow* w : {window, second}) EXPECT_EQ(w->GetViewport()->GetGridContext(), grids);
    EXPECT_EQ(first->GetStepSize(), grids->GetGridStep());
    // One change to the shared context must reach both grids, without either being told directly.
    grids->SetGridStep(CVector3(2, 1, 2));
    grids->SetShowGrid(false);
    for (CGrid* g : {first, other}) {
        EXPECT_EQ(g->GetStepSize(), CVector3(2, 1, 2));
        EXPECT_TRUE(g->IsHidden());
    }
    // Shown again before rendering, so that it is game mode and not the hidden flag that keeps the
    // grid from being drawn.
    grids->SetShowGrid(true);

    auto* settings = static_cast<CApplicationSettings*>(CApplicationSettings::CreateInstance());
    settings->Initialize();
    settings->RegisterOption("DoRendering", true);
    CViewport::SetSettingsSource(settings);
    edition->SetIsInGameMode(true);
    window->GetViewport()->Render();
    // A grid is rebuilt when it is drawn and is dirty until then, so the dirty flag tells whether
    // a render reached it. After one render in edition the first is clean with a single rebuild,
    // and the second, whose viewport was not rendered, is still dirty.
    EXPECT_TRUE(first->IsDirty()) << "no grid in game";
    edition->SetIsInGameMode(false);
    window->GetViewport()->Render();
    EXPECT_FALSE(first->IsDirty());
    EXPECT_EQ(first->GetRebuildCount(), 1);
    EXPECT_TRUE(other->IsDirty()) << "each viewport draws its own grid";
    CViewport::SetSettingsSource(nullptr);
    settings->Uninitialize();

    // Released with its viewport.
    const size_t live = CObjectRegistry::Get()->GetObjectsOfClass("CGrid").Count();
    second->Uninitialize();
    // Compared with the count taken just before, since the fixture's own viewport still has its
    // grid.
    EXPECT_EQ(CObjectRegistry::Get()->GetObjectsOfClass("CGrid").Count(), live - 1);
}

TEST_F(EditionInterfaceTest, SelectObjectMakesANodeTheOnlySelectionAndIgnoresOtherObjects) {
    CSceneFrame* a = NewFrame(CVector3(0, 0, 0));
    CSceneFrame* b = NewFrame(CVector3(1, 0, 0));
    context->SetSelected(a, true, false);
    edition->SelectObject(b);
    EXPECT_EQ(Selected(), std::vector<CSceneNode*>{b});
    EXPECT_FALSE(a->IsSelected());
    // A package is not a scene node. Selecting it must leave b selected instead of clearing the
    // selection.
    edition->SelectObject(package);
    EXPECT_EQ(Selected(), std::vector<CSceneNode*>{b});
}

}  // namespace
}  // namespace brisko::test
