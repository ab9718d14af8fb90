#include "platform/window/MessageBox.h"

#include <SDL2/SDL.h>

namespace win {

bool ShowMessageBox(const char* caption, const char* text, MessageBoxIcon icon) {
    const Uint32 flags = icon == MessageBoxIcon::kError ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_WARNING;
    return SDL_ShowSimpleMessageBox(flags, caption, text, nullptr) == 0;
}

}  // namespace win
