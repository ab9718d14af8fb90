#pragma once
// A private X server for tests: Xvfb on a display number it picks itself, so tests never touch
// the user's display and can run side by side.
#include <string>

namespace win::test {

// The display name (":N"), or empty when the server did not start. The server's own output goes
// to a file of its own, removed by StopXvfb.
std::string StartXvfb(int& pid, const char* screen = "1280x1024x24");
void StopXvfb(int pid);
// Empty while the server runs; once it has ended, how it ended and the end of its output.
std::string XvfbEnd(int pid);

}  // namespace win::test
