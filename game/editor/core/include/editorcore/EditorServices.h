#pragma once
// Installs what the rest of the program reaches of the editor: the shell's editor services, the
// viewport windows' editor link and the scene classes' editor link.
namespace brisko {

class CActionsManager;
class CEditionInterface;
class CSceneGraph;

void InstallEditorServices();
// The editor's classes, registered with the object registry.
void RegisterEditorCoreClasses();
// The graph's gizmo pass, when the editor's preferences show gizmos in its current mode (in
// edition unless turned off, in game only when asked).
// Then the current tool's or the rubber band's drawing over the edition context's viewport.
void RenderEditorGizmos(CSceneGraph* graph);
// The actions list's entries at editor start-up: one per scene-frame class of a short list (the
// classes the registry does not know, or already listed, are left out).
void AddStartupActions(CActionsManager* actions);

}  // namespace brisko
