#pragma once
// Registers the workspace and the editor windows with the object registry.
namespace brisko {

void RegisterEditorWindowClasses();

}  // namespace brisko
