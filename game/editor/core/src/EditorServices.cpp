/*
 * Gives the shell, the viewport, the scene and the scroll bars their hooks into the editor.
 * InstallEditorServices plugs in two static service objects and a few plain functions, which look
 * up the edition interface or its context when called and fall back to a neutral answer without
 * one. RenderEditorGizmos adds the grid, gizmos and tool overlay to the viewport being drawn.
 * RegisterEditorCoreClasses supplies the class table and singleton names, and AddStartupActions
 * fills the list of objects that can be created.
 */
#include "editorcore/EditorServices.h"

#include <algorithm>
#include <cstdlib>

#include "shell/CGame.h"
#include "shell/EngineSingletons.h"
#include "shell/ShellServices.h"
#include "core/CObjectRegistry.h"
#include "core/CPropertyInfo.h"
#include "core/ClassRegistration.h"
#include "editorcore/CActionMode.h"
#include "editorcore/CActionModeBuildGeneric.h"
#include "editorcore/CActionModeBuildMesh.h"
#include "editorcore/CActionModeLinkToParent.h"
#include "editorcore/CActionsManager.h"
#include "editorcore/CBuildingBlock.h"
#include "editorcore/CContextualPopup.h"
#include "editorcore/CEditionContext.h"
#include "editorcore/CEditionInterface.h"
#include "editorcore/CEditorStatusPanel.h"
#include "editorcore/CUserSettingsManager.h"
#include "editorcore/CModeToolbar.h"
#include "editorcore/IEditorDesktop.h"
#include "editortools/CEditionPreferences.h"
#include "editortools/CGrid.h"
#include "editortools/CSnapContext.h"
#include "pipeline/CViewport.h"
#include "scene/CSceneGraph.h"
#include "scene/SceneEditorLink.h"
#include "toolkit/CScrollBar.h"
#include "toolkit/CViewportWindow.h"

namespace brisko {

namespace {

// The class is checked by name before the static cast. Null or an object of another class gives
// null, which the callers treat as nothing to do.
CEditionInterface* AsEdition(CBaseClass* o) {
    return o && o->IsKindOf("CEditionInterface") ? static_cast<CEditionInterface*>(o) : nullptr;
}

// Looked up afresh on each call, so the hooks hold no pointer that could outlive the context.
CEditionContext* Context() {
    CEditionInterface* edition = CEditionInterface::Instance();
    return edition ? edition->GetEditionContext() : nullptr;
}

// A preference as text; false without preferences or without the property.
bool ReadPreference(const char* name, std::string& text) {
    CEditionInterface* edition = CEditionInterface::Instance();
    CBaseClass* preferences = edition ? edition->GetPreferences() : nullptr;
    CPropertyInfo* property = preferences ? preferences->FindProperty(name) : nullptr;
    if (!property) return false;
    // The value passes through its text form, so one lookup by name serves properties of different
    // types.
    property->ToString(preferences, text);
    return true;
}

// The fallback stands in for a missing property only. Text that is not a number goes through atoi
// and gives 0: "12" gives 12, "abc" gives 0 whatever the fallback is.
int32_t ReadIntPreference(const char* name, int32_t fallback) {
    std::string text;
    return ReadPreference(name, text) ? std::atoi(text.c_str()) : fallback;
}

// Only the exact texts "true" and "1" count as true; other text, such as "True", gives false and
// not the fallback.
bool ReadBoolPreference(const char* name, bool fallback) {
    std::string text;
    return ReadPreference(name, text) ? text == "true" || text == "1" : fallback;
}

// The shell passes the edition interface as a CBaseClass, hence the AsEdition call in most
// methods. The save button methods get no such argument and go through the global instance.
class EditorShellServices final : public IEditorServices {
public:
    // A scene graph of another class is handed on as null, the same as passing none.
    void SetSceneGraph(CBaseClass* edition, CBaseClass* sceneGraph) override {
        if (CEditionInterface* e = AsEdition(edition))
            e->SetSceneGraph(sceneGraph && sceneGraph->IsKindOf("CSceneGraph") ? static_cast<CSceneGraph*>(sceneGraph)
                                                                                : nullptr);
    }
    void SetSettings(CBaseClass* edition, CApplicationSettings* settings) override {
        if (CEditionInterface* e = AsEdition(edition)) e->SetApplicationSettings(settings);
    }
    void SetRunGameOnStartup(CBaseClass* edition, bool run) override {
        if (CEditionInterface* e = AsEdition(edition)) e->SetLaunchOnFirstFrame(run);
    }
    void SetGame(CBaseClass* edition, CGame* game) override {
        CEditionInterface* e = AsEdition(edition);
        if (!e) return;
        // Ties the three together: the interface and its main window take the game, even a null
        // one, and a game that exists learns its window. Without a main window yet, only the
        // interface is told.
        e->SetGame(game);
        if (CViewportWindow* window = e->GetMainViewportWindow()) {
            window->SetGame(game);
            if (game) game->SetViewportWindow(window);
        }
    }
    void Update(CBaseClass* edition, float elapsed) override {
        if (CEditionInterface* e = AsEdition(edition)) e->Update(elapsed);
    }
    void ShowStatusText(CBaseClass* edition, const std::string& text) override {
        CEditionInterface* e = AsEdition(edition);
        if (CEditorStatusPanel* panel = e ? e->GetStatusPanel() : nullptr) panel->SetFrameRateText(text);
    }
    CBaseClass* CreateMainViewport(CBaseClass* edition) override {
        CEditionInterface* e = AsEdition(edition);
        if (!e) return nullptr;
        e->CreateWorkspaceWindows();
        // Repeated calls add no duplicates, because classes already listed are skipped; a null
        // manager is accepted.
        AddStartupActions(CActionsManager::Instance());
        return e->CreateViewportWindow();
    }
    // True only with a desktop in place and no game set to launch on the first frame.
    bool StartsOnWorkspace(CBaseClass* edition) override {
        const CEditionInterface* e = AsEdition(edition);
        return e && e->GetDesktop() && !e->GetLaunchOnFirstFrame();
    }
    // The workspace's package browser holds the Save button.
    SaveButtonState GetSaveButtonState() override {
        SaveButtonState s;
        IEditorDesktop* desktop = Desktop();
        // GetSaveButton fills two fields of the state itself. Without a desktop or a button the
        // function ends here and hasButton is not set.
        if (!desktop || !desktop->GetSaveButton(s.enabled, s.selectionHasFile)) return s;
        s.hasButton = true;
        s.hasSelection = true;
        CEditionInterface* edition = CEditionInterface::Instance();
        CBaseClass* preferences = edition ? edition->GetPreferences() : nullptr;
        // The cast below needs this class check. With other preferences hasPreferences is not set,
        // so the caller can tell that allowSaveDuringGame was not read.
        if (preferences && preferences->IsKindOf("CEditionPreferences")) {
            s.hasPreferences = true;
            s.allowSaveDuringGame = static_cast<CEditionPreferences*>(preferences)->GetAllowSaveDuringGame();
        }
        return s;
    }
    void EnableSaveButton(bool enable) override {
        if (IEditorDesktop* desktop = Desktop()) desktop->EnableSaveButton(enable);
    }

private:
    static IEditorDesktop* Desktop() {
        CEditionInterface* edition = CEditionInterface::Instance();
        // dynamic_cast of null gives null, so a missing interface, a missing desktop and a desktop
        // without IEditorDesktop all end the same way.
        return dynamic_cast<IEditorDesktop*>(edition ? edition->GetDesktop() : nullptr);
    }
};

class EditorViewportLink final : public IViewportEditorLink {
public:
    bool IsInGameMode() override {
        CEditionInterface* e = CEditionInterface::Instance();
        return e && e->GetIsInGameMode();
    }
    // False means no preferences, with both outputs untouched. With preferences that lack the
    // properties it returns true, a tolerance of 10 and no menu on move.
    bool GetPreferences(int32_t& tolerance, bool& menuOnMove) override {
        CEditionInterface* e = CEditionInterface::Instance();
        if (!e || !e->GetPreferences()) return false;
        tolerance = ReadIntPreference("ContextualDisplayTolerance", 10);
        std::string text;
        menuOnMove = ReadPreference("DisplayContextualMenuOnCameraMove", text) && (text == "true" || text == "1");
        return true;
    }
    int32_t GetReadoutSpace() override {
        CEditionInterface* e = CEditionInterface::Instance();
        const int32_t space = e ? e->GetManipulationSpace() : 2;
        // Values 1 and 2 pass through and anything else becomes 0, so a 3 reads as 0. Without an
        // interface the answer is 2, the entry the mode toolbar starts on.
        return space == 1 || space == 2 ? space : 0;
    }
    void SetReadoutView(int32_t view) override {
        CEditionInterface* e = CEditionInterface::Instance();
        CEditorStatusPanel* panel = e ? e->GetStatusPanel() : nullptr;
        if (!panel) return;
        switch (view) {
        case READOUT_Position: panel->SetTranslateMode(); break;
        case READOUT_Rotation: panel->SetRotateMode(); break;
        case READOUT_Scale: panel->SetScaleMode(); break;
        // A view outside the three above shows the select readout.
        default: panel->SetSelectMode(); break;
        }
    }
    int32_t GetReadoutView() override {
        CEditionInterface* e = CEditionInterface::Instance();
        CEditorStatusPanel* panel = e ? e->GetStatusPanel() : nullptr;
        return panel ? panel->GetView() : READOUT_Select;
    }
    void SetReadoutTexts(const std::string& x, const std::string& y, const std::string& z) override {
        CEditionInterface* e = CEditionInterface::Instance();
        if (CEditorStatusPanel* panel = e ? e->GetStatusPanel() : nullptr) panel->SetFieldTexts(x, y, z);
    }
    CViewportWindow* GetMainViewportWindow() override {
        CEditionInterface* e = CEditionInterface::Instance();
        return e ? e->GetMainViewportWindow() : nullptr;
    }
    bool HasEditionContext() override { return Context() != nullptr; }
    std::vector<CSceneNode*>& Selection() override {
        static std::vector<CSceneNode*> none;
        CEditionContext* context = Context();
        if (!context) {
            none.clear();
            return none;
        }
        return context->Selection();
    }
    // The pointer leads to a member that the next successful call overwrites; copy the steps to
    // keep them. Null means there is no snap context.
    const CSnapSteps* GetSnapSteps() override {
        CEditionContext* context = Context();
        CSnapContext* snap = context ? context->GetSnapContext() : nullptr;
        if (!snap) return nullptr;
        m_steps.translation = snap->GetTranslationStep();
        m_steps.rotation = snap->GetRotationStep();
        return &m_steps;
    }
    CManipulator* GetManipulator() override {
        CEditionContext* context = Context();
        return context ? context->GetManipulator() : nullptr;
    }
    IViewportEventHandler* GetViewportEventHandler() override {
        CEditionContext* context = Context();
        return context ? context->GetCurrentEventHandler() : nullptr;
    }
    void SetActionMode(int32_t mode) override {
        if (CEditionContext* context = Context()) context->SetMode(mode);
    }
    void OnNodeSelectionChanged(CSceneNode*, bool) override {
        // The viewport changed the list itself: the links that follow dying nodes catch up.
        if (CEditionContext* context = Context()) context->SyncSelectionLinks();
    }

private:
    CSnapSteps m_steps;
};

// The scene may ask this of any node, so nodes outside the selection are dropped before
// SetSelected is reached.
void UnselectNode(CSceneNode* node) {
    CEditionContext* context = Context();
    if (!context) return;
    std::vector<CSceneNode*>& selection = context->Selection();
    if (std::find(selection.begin(), selection.end(), node) == selection.end()) return;
    context->SetSelected(node, false, false);
}

CBaseClass* HighlightedObject() {
    CEditionContext* context = Context();
    return context ? context->HighlightNode : nullptr;
}

float HighlightTime() {
    CEditionContext* context = Context();
    return context ? context->HighlightTime : 0.0f;
}

int32_t GizmosShow() { return ReadIntPreference("BoundingVolumesGizmosShow", 0); }
int32_t GizmosType() { return ReadIntPreference("BoundingVolumesGizmosType", 0); }
// The return value tells whether showing was written. A paused game still counts as showing,
// although the interface may no longer report game mode.
bool GameMode(bool& showing) {
    CEditionInterface* edition = CEditionInterface::Instance();
    if (!edition) return false;
    showing = edition->GetIsInGameMode() || edition->GetIsGamePaused();
    return true;
}
int32_t MouseWheelSpeed() { return ReadIntPreference("MouseWheelSpeed", 10); }

}  // namespace

// The service objects are function statics, so the pointers handed out stay valid until the
// program ends, and a second call installs the same objects again.
void InstallEditorServices() {
    static EditorShellServices shell;
    static EditorViewportLink viewport;
    GetShellServices().editor = &shell;
    SetViewportEditorLink(&viewport);
    SceneEditorLink link;
    link.highlightedObject = &HighlightedObject;
    link.highlightTime = &HighlightTime;
    link.unselect = &UnselectNode;
    link.gizmosShow = &GizmosShow;
    link.gizmosType = &GizmosType;
    link.gameMode = &GameMode;
    SetSceneEditorLink(link);
    CScrollBar::SetWheelSpeedGetter(&MouseWheelSpeed);
}

// Must run while a viewport is being drawn, since the grid and the overlay both depend on
// CViewport::GetCurrent.
void RenderEditorGizmos(CSceneGraph* graph) {
    CEditionInterface* edition = CEditionInterface::Instance();
    if (!graph || !edition) return;
    // The grid of the viewport being drawn, in edition only.
    if (CViewport* viewport = CViewport::GetCurrent();
        viewport && viewport->GetShowsEditorGrid() && !edition->GetIsInGameMode())
        if (auto* grid = dynamic_cast<CGrid*>(viewport->GetEditorGrid()))
            if (!grid->IsHidden() && ReadBoolPreference("ShowGrids", true)) grid->Render();
    // Each mode has its own preference. When the property is missing, gizmos are hidden in game
    // and shown in edition.
    const bool show = edition->GetIsInGameMode() ? ReadBoolPreference("ShowGizmosInGame", false)
                                                 : ReadBoolPreference("ShowGizmosInEdition", true);
    if (show && graph->GetRoot()) CSceneGraph::RenderNode(graph->GetRoot(), RENDER_PASS_Gizmos);
    // The current tool's drawing (drag lines) or the rubber band, over the viewport the context works in.
    CEditionContext* context = edition->GetEditionContext();
    CViewportWindow* window = context ? context->CurrentViewportWindow() : nullptr;
    // With several viewports drawn in turn, this match keeps the overlay to the one the context
    // works in.
    if (!edition->GetIsInGameMode() && window && window->GetViewport() == CViewport::GetCurrent())
        context->DrawOverlay();
}

void AddStartupActions(CActionsManager* actions) {
    // The scene-frame classes the editor offers to create, in menu order.
    static const struct {
        const char* className;
        const char* displayName;
    } kClasses[] = {
        {"CSceneFrame", "Frame"},
        {"CFreeObject", "Free Object"},
        {"CSceneLight", "Light"},
        {"CSceneCamera", "Camera"},
        {"CGrid", "Grid"},
    };
    if (!actions) return;
    CObjectRegistry* registry = CObjectRegistry::Get();
    // The common base that candidates are tested against; if it is not registered, no action is
    // added.
    const CClassInfo* frame = registry->FindClass("CSceneFrame");
    for (const auto& entry : kClasses) {
        const CClassInfo* info = registry->FindClass(entry.className);
        // The list is fetched again for each entry because AddAction may have moved its storage.
        // The match is on the class name, so an action listed under another display name still
        // counts as known.
        const bool known = std::any_of(actions->GetActions().begin(), actions->GetActions().end(),
                                       [&](const ActionEntry& a) { return a.ClassName == entry.className; });
        // Unregistered classes are passed over silently, so the resulting menu depends on which
        // classes were registered before this call.
        if (info && frame && info->IsDerivedFrom(frame) && !known)
            actions->AddAction(ActionEntry{entry.displayName, 0, entry.className});
    }
}

void RegisterEditorCoreClasses() {
    static const ClassInfoGetter table[] = {
        &CActionsManager::GetClassInfo,   &CEditionInterface::GetClassInfo, &CEditionContext::GetClassInfo,
        &CSnapContext::GetClassInfo,
        &CGrid::GetClassInfo,             &CActionMode::GetClassInfo,       &CActionModeLinkToParent::GetClassInfo,
        &CActionModeBuildMesh::GetClassInfo, &CActionModeBuildGeneric::GetClassInfo,
        &CBuildingBlock::GetClassInfo,    &CContextualPopup::GetClassInfo,
        &CUserSettingsManager::GetClassInfo,
    };
    // The count comes from the array itself, so a new class needs only a new row in the table.
    RegisterClassTable(table, sizeof table / sizeof table[0]);
    SubsystemSingletons& singletons = GetSubsystemSingletons();
    // Only class names are stored here; no instance is made.
    singletons.actionsManager = CActionsManager::kClassName;
    singletons.editionInterface = CEditionInterface::kClassName;
}

}  // namespace brisko
