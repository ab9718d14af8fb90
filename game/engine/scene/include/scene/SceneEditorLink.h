#pragma once
// What the scene classes read of the in-game editor, installed by the editor when it
// starts. With nothing installed no object is highlighted and deselection only clears
// the node's own flag.
#include <cstdint>
#include <functional>

namespace brisko {

class CBaseClass;
class CSceneNode;

struct SceneEditorLink {
    // The object the editor highlights for a while (the one under the mouse) and the
    // time left of that highlight, in seconds.
    std::function<CBaseClass*()> highlightedObject;
    std::function<float()> highlightTime;
    // A selected node left its scene graph: the editor drops it from its selection list
    // and from the scene browser's selection.
    std::function<void(CSceneNode*)> unselect;
    // The preferences' "BoundingVolumesGizmosShow" (0 none, 1 all, 2 per object) and
    // "BoundingVolumesGizmosType"; none shown without them.
    std::function<int32_t()> gizmosShow;
    std::function<int32_t()> gizmosType;
    // The editor interface's game mode: false without an editor interface; else true, with
    // showing set when its IsInGameMode or IsGamePaused is.
    std::function<bool(bool& showing)> gameMode;
};

void SetSceneEditorLink(const SceneEditorLink& link);
const SceneEditorLink& GetSceneEditorLink();

}  // namespace brisko
