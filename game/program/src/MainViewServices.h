#pragma once
// The program's main view: a viewport owned by the game over its scene graph, drawn in the
// place of the main viewport window while there is none.
namespace brisko {

void InstallMainViewServices();

}  // namespace brisko
