#pragma once
// The text of an error, put together piece by piece with operator<<.
#include <sstream>

#include "mv/Export.h"
#include "mv/String.h"

namespace MV {

class ULVO_API ErrorMessage {
public:
    ErrorMessage();
    ErrorMessage(const char* text);  // null gives the empty text
    ErrorMessage(const String& text);
    ErrorMessage(const ErrorMessage& other);
    ~ErrorMessage();

    ErrorMessage& operator=(const ErrorMessage& other);

    ErrorMessage& operator<<(String text);

    // Any value a standard text stream can insert, formatted right after the current text.
    template <typename V>
    ErrorMessage& operator<<(const V& value) {
        std::ostringstream stream;
        stream << text.ptr() << value;
        text = String(stream.str().c_str());
        return *this;
    }

    operator String() const;
    operator const char*() const;

private:
    String text;
};

}  // namespace MV
