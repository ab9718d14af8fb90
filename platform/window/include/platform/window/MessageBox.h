#pragma once
// A modal box with a text and an OK button, without a parent window.

namespace win {

enum class MessageBoxIcon { kError, kWarning };

// Shows the box and returns when it closes; false when none could be shown.
bool ShowMessageBox(const char* caption, const char* text, MessageBoxIcon icon);

}  // namespace win
