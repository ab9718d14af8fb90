#pragma once
// The X server's pointer button mapping, kept away from test code (X headers define macros
// that clash with GoogleTest).
#include <vector>

struct SDL_Window;

namespace win::test {

std::vector<unsigned char> GetPointerMapping(SDL_Window* window);
bool SetPointerMapping(SDL_Window* window, const std::vector<unsigned char>& map);

}  // namespace win::test
