#pragma once

namespace brisko {

// Registers the window toolkit's reflected classes with the object registry.
void RegisterToolkitClasses();

}  // namespace brisko
