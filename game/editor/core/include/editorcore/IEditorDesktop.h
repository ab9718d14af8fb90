#pragma once
// What the edition context asks of the editor workspace, which lives above it: the windows that
// follow the selection, the asset the build modes place and the package browser's Save button.
namespace brisko {

class CBaseClass;
class CSceneNode;

class IEditorDesktop {
public:
    // The selection of the edition context changed.
    virtual void OnEditionSelectionChanged() = 0;
    // A node became selected or unselected; false when the workspace has no scene graph browser.
    virtual bool OnNodeSelection(CSceneNode* node, bool selected) = 0;
    // The asset selected in the asset browser; none without one.
    virtual CBaseClass* GetSelectedAsset() = 0;
    // False when there is no package browser; otherwise its Save button's state and whether the
    // listed current package has a file.
    virtual bool GetSaveButton(bool& enabled, bool& currentHasFile) = 0;
    virtual void EnableSaveButton(bool enable) = 0;

protected:
    ~IEditorDesktop() = default;
};

}  // namespace brisko
