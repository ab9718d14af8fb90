#pragma once
// What the edition context and its tools ask of the editor workspace, which lives above them: the
// windows that follow the selection and the asset chosen for placement.
namespace brisko {

class CAsset;
class CSceneNode;

class IEditorDesktop {
public:
    // The selection of the edition context changed.
    virtual void OnEditionSelectionChanged() = 0;
    // A node became selected or unselected; false when the workspace has no scene graph browser.
    virtual bool OnNodeSelection(CSceneNode* node, bool selected) = 0;
    // Whether the workspace has an asset browser.
    virtual bool HasAssetBrowser() = 0;
    // The asset selected in the asset browser; none without a browser or a selection.
    virtual CAsset* GetSelectedAsset() = 0;

protected:
    ~IEditorDesktop() = default;
};

}  // namespace brisko
