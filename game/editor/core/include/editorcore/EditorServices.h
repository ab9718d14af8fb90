#pragma once
// Installs what the rest of the program reaches of the editor: the shell's editor services, the
// viewport windows' editor link and the scene classes' editor link.
namespace brisko {

class CEditionInterface;

void InstallEditorServices();
// The editor's classes, registered with the object registry.
void RegisterEditorCoreClasses();

}  // namespace brisko
