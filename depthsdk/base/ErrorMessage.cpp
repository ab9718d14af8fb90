#include "mv/ErrorMessage.h"

namespace MV {

ErrorMessage::ErrorMessage() = default;
ErrorMessage::ErrorMessage(const char* t) : text(t) {}
ErrorMessage::ErrorMessage(const String& t) : text(t) {}
ErrorMessage::ErrorMessage(const ErrorMessage& other) = default;
ErrorMessage::~ErrorMessage() = default;
ErrorMessage& ErrorMessage::operator=(const ErrorMessage& other) = default;

ErrorMessage& ErrorMessage::operator<<(String t) {
    text += t;
    return *this;
}

ErrorMessage::operator String() const { return text; }
ErrorMessage::operator const char*() const { return text.ptr(); }

}  // namespace MV
