#pragma once
// The HUD's side of what the application shell calls through the toolkit's services.

namespace brisko {

// The user-interface percentages reach the HUD manager; viewport windows that move or resize
// have the HUD items laid out again.
void InstallHudServices();

}  // namespace brisko
