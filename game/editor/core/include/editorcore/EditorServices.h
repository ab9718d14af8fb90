#pragma once
// Installs what the rest of the program reaches of the editor: the shell's editor services, the
// viewport windows' editor link and the scene classes' editor link.
namespace brisko {

class CEditionInterface;
class CSceneGraph;

void InstallEditorServices();
// The editor's classes, registered with the object registry.
void RegisterEditorCoreClasses();
// The graph's gizmo pass, when the editor's preferences show gizmos in its current mode (in
// edition unless turned off, in game only when asked).
void RenderEditorGizmos(CSceneGraph* graph);

}  // namespace brisko
