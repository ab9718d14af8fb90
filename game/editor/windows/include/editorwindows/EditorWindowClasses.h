#pragma once

namespace brisko {

// Registers the workspace and the asset classes of the editor windows.
void RegisterEditorWindowClasses();

}  // namespace brisko
