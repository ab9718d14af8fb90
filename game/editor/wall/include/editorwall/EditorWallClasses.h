#pragma once
// Registers the wall game's editor classes with the object model.

namespace brisko {

void RegisterEditorWallClasses();

}  // namespace brisko
