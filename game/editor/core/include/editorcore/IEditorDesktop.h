#pragma once
// What the edition context asks of the editor workspace, which lives above it: the windows that
// follow the selection.
namespace brisko {

class CSceneNode;

class IEditorDesktop {
public:
    // The selection of the edition context changed.
    virtual void OnEditionSelectionChanged() = 0;
    // A node became selected or unselected; false when the workspace has no scene graph browser.
    virtual bool OnNodeSelection(CSceneNode* node, bool selected) = 0;

protected:
    ~IEditorDesktop() = default;
};

}  // namespace brisko
