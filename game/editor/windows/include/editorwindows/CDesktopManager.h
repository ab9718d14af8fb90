#pragma once
// The editor workspace: a full-size container window, the table of editor window kinds it can
// open, the windows open now, and links to one window of each main kind.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/CBaseClass.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "editorcore/IEditorDesktop.h"
#include "scene/CIntRect.h"

namespace brisko {

class CDesktopManager;
class CEditionInterface;
class CAssetBrowser;
class CObjectBrowser;
class CPackageBrowser;
class CPropertyWindow;
class CSceneGraphBrowser;
class CSceneNode;
class CWindow;

struct WindowKind {
    // Creates, frames and places one window of the kind; none when it cannot.
    using Creator = std::function<CWindow*()>;
    std::string Name;
    Creator Create;
    bool Unique = false;
    bool Permanent = false;
    // Open windows of the kind, oldest first.
    std::vector<CWindow*> Instances;
};

class CDesktopManager : public CBaseClass, public IEditorDesktop {
    BRISKO_REFLECTED_CLASS(CDesktopManager, CBaseClass)
public:
    CDesktopManager();
    ~CDesktopManager() override;
    Result Initialize() override;
    Result Uninitialize() override;

    // The one workspace, when it exists.
    static CDesktopManager* Instance();

    void RegisterWindowKind(const std::string& name, bool unique, bool permanent, WindowKind::Creator creator);
    WindowKind* FindWindowKind(const std::string& name);
    WindowKind* FindKindOfWindow(CWindow* window);
    // The new window, none when the kind cannot make one.
    CWindow* OpenWindow(WindowKind* kind);
    void OnWindowClosed(CWindow* window);

    void OnEditionSelectionChanged() override;
    bool OnNodeSelection(CSceneNode* node, bool selected) override;
    bool HasAssetBrowser() override { return m_assetBrowser.Get() != nullptr; }
    CWindow* ShowWindowKind(const std::string& kindName) override;
    CBaseClass* GetSelectedAsset() override;
    bool GetSaveButton(bool& enabled, bool& currentHasFile) override;
    void EnableSaveButton(bool enable) override;

    // The linked edition interface, else the running editor's.
    CEditionInterface* GetEditionInterface() const;
    void SetEditionInterface(CEditionInterface* edition);
    void SetEditionInterfaceLink(CBaseClass* edition);
    template <CObjectRef CDesktopManager::*Link>
    CBaseClass* GetLink() const { return (this->*Link).Get(); }
    CPropertyWindow* GetPropertyWindow() const;
    CObjectBrowser* GetObjectBrowser() const;
    CSceneGraphBrowser* GetSceneGraphBrowser() const;
    CAssetBrowser* GetAssetBrowser() const;
    CPackageBrowser* GetPackageBrowser() const;
    CWindow* GetWorkspace() const override { return m_workspace; }
    bool IsOpenWindow(const CWindow* window) const override;
    const std::vector<CWindow*>& GetOpenWindows() const { return m_open; }
    const std::vector<std::unique_ptr<WindowKind>>& GetWindowKinds() const { return m_kinds; }

    // The workspace's free area, below the mode toolbar and above the status panel, in the
    // workspace's coordinates.
    CIntRect FreeArea() const;
    // Keeps every titled floating window of the workspace inside the free area: a window that
    // reaches past it moves in, and shrinks (not below its minimum size) only when it is larger than
    // the area. A window comes back to where it was placed when the area grows again, unless the
    // user moved it since.
    void FitWindows() override;
    // The frame's maximise button: the window fills the free area, or goes back.
    void ToggleMaximised(CWindow* window);
    bool IsMaximised(CWindow* window) const;

private:
    CWindow* CreatePropertyWindow();
    CWindow* CreateObjectBrowser();
    CWindow* CreateViewport();
    CWindow* CreateSceneGraphBrowser();
    CWindow* CreateBookmarksWindow();
    CWindow* CreateRenderPipelineBrowser();
    CWindow* CreatePropertyGraph();
    CWindow* CreateBuildingBlockEditor();
    CWindow* CreateAssetBrowser();
    // Shows the object in the property window's browse bar.
    void InspectObject(CBaseClass* object);
    CWindow* CreatePackageBrowser();
    // Colour, initialisation, closable frame, caption, place, size and minimum size.
    void Frame(CWindow* window, const char* caption, int32_t x, int32_t y, int32_t width, int32_t height,
               int32_t minWidth, int32_t minHeight);

    CObjectRef m_edition;
    CObjectRef m_propertyWindow;
    CObjectRef m_assetBrowser;
    CObjectRef m_objectBrowser;
    CObjectRef m_sceneGraphBrowser;
    CObjectRef m_packageBrowser;
    CObjectRef m_buildingBlockEditor;
    CObjectRef m_propertyGraph;
    CObjectRef m_bookmarks;
    CObjectRef m_renderPipelineBrowser;
    std::vector<std::unique_ptr<WindowKind>> m_kinds;
    CWindow* m_workspace = nullptr;
    std::vector<CWindow*> m_open;
    struct Placement {
        CIntRect home;    // where the window belongs when the area has room
        CIntRect fitted;  // where the last fit put it
        bool maximised = false;
        bool placed = false;  // moved by someone else: kept where it was put
        CIntRect laidOut;     // where the last layout of the panels put it
        bool inLayout = false;
    };
    std::map<CWindow*, Placement> m_placements;
    // The area of the last layout: the panels are laid out again when it changes or a panel joins.
    CIntRect m_laidOutArea;
};

}  // namespace brisko
