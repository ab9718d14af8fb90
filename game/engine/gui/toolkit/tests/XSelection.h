#pragma once
// Another X client's view of the CLIPBOARD selection: it asks the owner to convert it to text and
// reads the answer. Kept apart from test code (the X headers define macros that clash with
// GoogleTest).
#include <optional>
#include <string>

namespace brisko::test {

class XClipboardReader {
public:
    explicit XClipboardReader(const std::string& display);
    ~XClipboardReader();
    // Asks the selection's owner for its text; Poll then reads the answer once the owner has
    // served the request (the owner's events must be processed in between).
    bool Request();
    // The text when the answer arrived; nothing while waiting or when the owner refused.
    std::optional<std::string> Poll(bool& answered);

private:
    void* m_display = nullptr;
    unsigned long m_window = 0;
};

}  // namespace brisko::test
