/*
 * Exchanges UTF-8 text with the system clipboard through SDL.
 */
#include "platform/window/Clipboard.h"

#include <SDL2/SDL.h>

namespace win {

bool SystemClipboard::SetText(std::string_view utf8) {
    // SDL needs a terminated string, which a string_view does not promise.
    const std::string text(utf8);
    return SDL_SetClipboardText(text.c_str()) == 0;
}

std::optional<std::string> SystemClipboard::GetText() const {
    if (!SDL_HasClipboardText()) return std::nullopt;
    char* text = SDL_GetClipboardText();
    if (text == nullptr) return std::nullopt;
    std::string result(text);
    // SDL allocated the text and leaves freeing it to the caller.
    SDL_free(text);
    return result;
}

}  // namespace win
