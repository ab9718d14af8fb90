#include "platform/window/MessageBox.h"

#include <SDL2/SDL.h>

#include <vector>

namespace win {

std::string FitMessageBoxText(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        while (line.size() > kMessageBoxColumns) {
            // A break at the last space of the line's second half, else in the middle of a word.
            size_t cut = line.rfind(' ', kMessageBoxColumns);
            if (cut == std::string::npos || cut < kMessageBoxColumns / 2) cut = kMessageBoxColumns;
            lines.push_back(line.substr(0, cut));
            line.erase(0, line[cut] == ' ' ? cut + 1 : cut);
        }
        lines.push_back(line);
        start = end + 1;
    }
    // A text ending in a line end has no further line.
    if (!text.empty() && text.back() == '\n') lines.pop_back();
    const bool cut = lines.size() > kMessageBoxLines;
    if (cut) lines.resize(kMessageBoxLines - 1);
    std::string shown;
    for (size_t i = 0; i < lines.size(); ++i) shown += (i ? "\n" : "") + lines[i];
    if (cut) shown += "\n[... the message is too long to show here; all of it is on the error stream]";
    return shown;
}

bool ShowMessageBox(const char* caption, const char* text, MessageBoxIcon icon) {
    const Uint32 flags = icon == MessageBoxIcon::kError ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_WARNING;
    const std::string shown = FitMessageBoxText(text ? text : "");
    return SDL_ShowSimpleMessageBox(flags, caption, shown.c_str(), nullptr) == 0;
}

}  // namespace win
