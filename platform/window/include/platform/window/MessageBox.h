#pragma once
// A modal box with a text and an OK button, without a parent window.

#include <string>

namespace win {

enum class MessageBoxIcon { kError, kWarning };

// Shows the box and returns when it closes; false when none could be shown. A long text is shown
// as FitMessageBoxText makes it.
bool ShowMessageBox(const char* caption, const char* text, MessageBoxIcon icon);

// The text as a box shows it: lines longer than kMessageBoxColumns break (at a space when one is
// near), and past kMessageBoxLines lines the rest is left out with a closing line that says so. A
// box sized for the whole of a long text cannot be made by the window system.
constexpr std::size_t kMessageBoxColumns = 100;
constexpr std::size_t kMessageBoxLines = 30;
std::string FitMessageBoxText(const std::string& text);

}  // namespace win
