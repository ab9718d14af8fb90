#pragma once
// Text on the clipboard, behind an interface so code that copies and pastes can be tested
// without a display.
#include <optional>
#include <string>
#include <string_view>

namespace win {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual bool SetText(std::string_view utf8) = 0;
    // Nothing when the clipboard holds no text.
    virtual std::optional<std::string> GetText() const = 0;
};

// The display's clipboard (SDL's video system must be running).
class SystemClipboard final : public Clipboard {
public:
    bool SetText(std::string_view utf8) override;
    std::optional<std::string> GetText() const override;
};

// A clipboard of this process only.
class MemoryClipboard final : public Clipboard {
public:
    bool SetText(std::string_view utf8) override {
        m_text = std::string(utf8);
        return true;
    }
    std::optional<std::string> GetText() const override { return m_text; }

private:
    std::optional<std::string> m_text;
};

}  // namespace win
