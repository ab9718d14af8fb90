#pragma once
// Registers the menu screens' classes with the object registry.
namespace brisko {
void RegisterMenuScreenClasses();
}
