#pragma once
// The single object through which the program switches between playing and editing. It owns the
// edition context, runs the per-frame update of the game's active scene graph in both modes,
// gives the game its game-mode update while playing, creates the viewport windows and keeps the
// file dialogs' last and recent locations.
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "core/CBaseClass.h"
#include "core/CObjectRef.h"
#include "core/CPathParts.h"
#include "core/CVector3.h"
#include "core/ClassMacros.h"
#include "scene/CIntRect.h"

namespace brisko {

class CApplicationSettings;
class CEditionContext;
class CEditorStatusPanel;
class CGame;
class CGridContext;
class CModeToolbar;
class CSceneGraph;
class CViewportWindow;
class CWindow;

struct DialogLocationEntry {
    CPathParts Location;
    std::list<CPathParts> Recent;   // newest first
};

class CEditionInterface : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CEditionInterface, CBaseClass)
public:
    static constexpr size_t kMaxRecentLocations = 5;

    CEditionInterface();
    ~CEditionInterface() override;
    // The instance when there is one.
    static CEditionInterface* Instance();

    Result Initialize() override;
    Result Uninitialize() override;

    void Update(float elapsed);
    void LaunchGame();
    CViewportWindow* CreateViewportWindow();
    void SelectObject(CBaseClass* object);
    void SetHintText(const std::string& text);
    void OnModeChanged(int32_t oldMode, int32_t newMode);
    void UpdateEditButton();
    DialogLocationEntry& GetLocationEntry(const std::string& key);
    void RememberLocation(const std::string& key, const CPathParts& location);
    void AddRecentLocation(const std::string& key, const CPathParts& location);
    // Builds the mode toolbar and the status panel on the desktop window when it exists.
    void CreateWorkspaceWindows();
    // Keeps the toolbar and the status panel along the desktop's edges after a resize.
    void FollowDesktopSize();
    // When the workspace's panels lie over the scene in the main viewport, moves its camera so
    // that the scene shows in the part they leave free (see FrameSceneInSight); done again from
    // the start camera whenever the desktop's size changes, until the user moves the camera or
    // chooses another camera mode.
    void FrameSceneUnderPanels();
    // The places of the desktop and of its own windows (empty when hidden).
    std::vector<CIntRect> WindowPlaces() const;

    CSceneGraph* GetSceneGraph() const;
    void SetSceneGraph(CSceneGraph* graph);
    CBaseClass* GetEditionPreferences() const { return m_preferences.Get(); }
    void SetEditionPreferences(CBaseClass* preferences) { m_preferences.Set(preferences); }
    // The linked preferences, else the default ones; none when neither exists.
    CBaseClass* GetPreferences() const;
    CApplicationSettings* GetApplicationSettings() const;
    void SetApplicationSettings(CApplicationSettings* settings);
    bool GetIsInGameMode() const { return m_inGameMode; }
    void SetIsInGameMode(bool v) { m_inGameMode = v; }
    bool GetIsGamePaused() const { return m_gamePaused; }
    void SetIsGamePaused(bool v) { m_gamePaused = v; }
    bool GetIsGameLaunched() const { return m_gameLaunched; }
    void SetIsGameLaunched(bool v) { m_gameLaunched = v; }

    CModeToolbar* GetModeToolbar() const;
    void SetModeToolbar(CModeToolbar* toolbar);
    CEditorStatusPanel* GetStatusPanel() const;
    void SetStatusPanel(CEditorStatusPanel* panel);
    // The workspace (CDesktopManager) when it exists.
    CBaseClass* GetDesktop() const { return m_desktop.Get(); }
    void SetDesktop(CBaseClass* desktop) { m_desktop.Set(desktop); }
    CWindow* GetEditPanel() const;
    void SetEditPanel(CWindow* panel);
    // The part of the desktop window that the mode toolbar above and the status panel below leave
    // free, in absolute coordinates; empty without a desktop window.
    CIntRect FreeDesktopArea() const;
    CBaseClass* GetDefaultPreferences() const { return m_defaultPreferences; }
    CEditionContext* GetEditionContext() const { return m_context; }
    CGame* GetGame() const;
    void SetGame(CGame* game);
    bool IsFirstFrame() const { return m_firstFrame; }
    bool GetLaunchOnFirstFrame() const { return m_launchOnFirstFrame; }
    void SetLaunchOnFirstFrame(bool v) { m_launchOnFirstFrame = v; }
    int32_t GetManipulationSpace() const { return m_manipulationSpace; }
    // 0 own axes, 1 parent axes, 2 world axes, 3 world axes with the identity as reference;
    // other values are refused (false).
    bool SetManipulationSpace(int32_t space);
    CViewportWindow* GetMainViewportWindow() const;
    // The grid context the viewports made here share (their grids follow its step, origin and
    // visibility).
    CGridContext* GetGridContext() const { return m_gridContext; }
    const std::map<std::string, DialogLocationEntry>& GetDialogLocations() const { return m_locations; }

private:

    CObjectRef m_sceneGraph;
    CObjectRef m_preferences;
    CObjectRef m_settings;
    bool m_inGameMode = false;
    bool m_gamePaused = false;
    bool m_gameLaunched = false;

    CObjectRef m_modeToolbar;
    CObjectRef m_statusPanel;
    CObjectRef m_desktop;
    CObjectRef m_editPanel;
    CBaseClass* m_defaultPreferences = nullptr;
    CEditionContext* m_context = nullptr;
    CGridContext* m_gridContext = nullptr;
    CObjectRef m_game;
    CObjectRef m_mainViewport;
    // The workspace and viewport windows made here, released with the interface.
    CObjectRefArray m_createdWindows;
    bool m_firstFrame = true;
    bool m_launchOnFirstFrame = false;
    // The main viewport's camera as it started and as the scene was last framed in the free part
    // of the viewport; framing stops once the user has moved it or changed its mode.
    bool m_sceneFramePending = false;
    bool m_framingCamera = true;
    bool m_cameraKept = false;
    CVector3 m_startEye, m_startTarget, m_framedEye, m_framedTarget;
    // Where the desktop's windows stood at the last frame.
    std::vector<CIntRect> m_lastPlaces;
    // The free desktop area the desktop's own panels were last kept inside.
    CIntRect m_fittedArea;
    int32_t m_manipulationSpace = 2;
    std::map<std::string, DialogLocationEntry> m_locations;
};

}  // namespace brisko
