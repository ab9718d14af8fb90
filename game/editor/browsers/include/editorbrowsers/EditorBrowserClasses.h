#pragma once

namespace brisko {

// The browsers' classes (clipboard, buttons bar, action button, object browser), registered with
// the object registry.
void RegisterEditorBrowserClasses();

}  // namespace brisko
