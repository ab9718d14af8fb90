#pragma once
// What the edition context and its tools ask of the editor workspace, which lives above them: the
// windows that follow the selection, the asset the build modes and the contextual popup place, the
// package browser's Save button, and showing a window by its kind.
#include <string>

namespace brisko {

class CBaseClass;
class CSceneNode;
class CWindow;

class IEditorDesktop {
public:
    // The selection of the edition context changed.
    virtual void OnEditionSelectionChanged() = 0;
    // A node became selected or unselected; false when the workspace has no scene graph browser.
    virtual bool OnNodeSelection(CSceneNode* node, bool selected) = 0;
    // Whether the workspace has an asset browser.
    virtual bool HasAssetBrowser() = 0;
    // The oldest open window of a unique kind, else a new one; none without that kind.
    virtual CWindow* ShowWindowKind(const std::string& kindName) = 0;
    // The asset selected in the asset browser; none without a browser or a selection.
    virtual CBaseClass* GetSelectedAsset() = 0;
    // False when there is no package browser; otherwise its Save button's state and whether the
    // listed current package has a file.
    virtual bool GetSaveButton(bool& enabled, bool& currentHasFile) = 0;
    virtual void EnableSaveButton(bool enable) = 0;
    // The window that holds the workspace's windows, the editor's 3D views among them.
    virtual CWindow* GetWorkspace() const = 0;
    // Keeps the workspace's windows inside the desktop's free area.
    virtual void FitWindows() = 0;
    // Whether the window is one the workspace opened (its panels and views).
    virtual bool IsOpenWindow(const CWindow* window) const = 0;

protected:
    ~IEditorDesktop() = default;
};

}  // namespace brisko
