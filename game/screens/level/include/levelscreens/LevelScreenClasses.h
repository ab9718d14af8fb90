#pragma once

namespace brisko {

// Registers the level's screens and their tuning record with the class registry.
void RegisterLevelScreenClasses();

}  // namespace brisko
