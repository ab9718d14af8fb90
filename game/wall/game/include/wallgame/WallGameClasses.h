#pragma once
// Registers the wall game object, its board manager, board scenes and language manager.
namespace brisko {

void RegisterWallGameClasses();

}  // namespace brisko
