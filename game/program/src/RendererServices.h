#pragma once
// The renderer's side of what the application shell calls, over the renderer classes.
namespace brisko {

// Installs it into the shell's services (once).
void InstallRendererServices();

}  // namespace brisko
