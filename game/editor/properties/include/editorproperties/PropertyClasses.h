#pragma once
// Registers the property window's classes and the edition preferences with the class registry.
namespace brisko {
void RegisterEditorPropertyClasses();
}  // namespace brisko
