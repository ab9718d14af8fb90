#pragma once
// What the edition context asks of the editor workspace, which lives above it: the windows that
// follow the selection, and showing a window by its kind.
#include <string>

namespace brisko {

class CSceneNode;
class CWindow;

class IEditorDesktop {
public:
    // The selection of the edition context changed.
    virtual void OnEditionSelectionChanged() = 0;
    // A node became selected or unselected; false when the workspace has no scene graph browser.
    virtual bool OnNodeSelection(CSceneNode* node, bool selected) = 0;
    // The oldest open window of a unique kind, else a new one; none without that kind.
    virtual CWindow* ShowWindowKind(const std::string& kindName) = 0;

protected:
    ~IEditorDesktop() = default;
};

}  // namespace brisko
