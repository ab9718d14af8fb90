#pragma once
// A private X server for tests: Xvfb on a display number it picks itself, so tests never touch
// the user's display and can run side by side.
#include <string>

namespace win::test {

// The display name (":N"), or empty when the server did not start.
std::string StartXvfb(int& pid, const char* screen = "1280x1024x24");
void StopXvfb(int pid);

}  // namespace win::test
