#pragma once
// The scene graph's side of what the application shell calls, over the scene classes.
namespace brisko {

// Installs it into the shell's services (once).
void InstallSceneServices();

}  // namespace brisko
