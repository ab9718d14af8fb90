#include "mv/String.h"

#include <cstring>
#include <stdexcept>
#include <utility>

namespace MV {

namespace {

// Size (length + 1) for a length, refusing lengths whose size would wrap to 0.
uint32_t sizeForLength(uint64_t length) {
    if (length > String::kMaxLength) {
        throw std::length_error("MV::String: length exceeds the 32-bit size");
    }
    return static_cast<uint32_t>(length + 1);
}

}  // namespace

String::String() : m_size(1), m_buffer(new char[1]) { m_buffer[0] = 0; }

String::String(const char* text)
    : m_size(text == nullptr ? 1 : sizeForLength(std::strlen(text))), m_buffer(new char[m_size]) {
    if (text == nullptr) {
        m_buffer[0] = 0;
    } else {
        std::memcpy(m_buffer, text, m_size);
    }
}

String::String(unsigned int n) : m_size(sizeForLength(n)), m_buffer(new char[m_size]) { m_buffer[n] = 0; }

// A string without buffer (all-zero storage a C client may hand in) copies as the empty text.
String::String(const String& other)
    : m_size(other.m_buffer == nullptr ? 1 : other.m_size), m_buffer(new char[m_size]) {
    if (other.m_buffer == nullptr) {
        m_buffer[0] = 0;
    } else {
        std::memcpy(m_buffer, other.m_buffer, m_size);
    }
}

String::String(String&& other) : String() { swap(other); }

String::~String() { delete[] m_buffer; }

void String::swap(String& other) {
    if (&other == this) {
        return;
    }
    std::swap(m_size, other.m_size);
    std::swap(m_buffer, other.m_buffer);
}

String& String::operator=(const String& other) {
    String copy(other);
    swap(copy);
    return *this;
}

String& String::operator=(String&& other) {
    String taken(static_cast<String&&>(other));
    swap(taken);
    return *this;
}

void String::resize(unsigned int n) {
    const uint32_t newSize = sizeForLength(n);
    if (newSize > m_size) {
        char* buffer = new char[newSize];
        if (m_buffer != nullptr) {
            std::memcpy(buffer, m_buffer, m_size);
        }
        delete[] m_buffer;
        m_buffer = buffer;
    }
    m_buffer[n] = 0;
    m_size = newSize;
}

void String::copyFrom(const char* source, int length) {
    if (length < 0) {
        throw std::length_error("MV::String: negative length");
    }
    resize(static_cast<unsigned int>(length));
    std::memcpy(m_buffer, source, static_cast<size_t>(length));
    m_buffer[length] = 0;
}

String& String::operator+=(const char* text) {
    const size_t len = std::strlen(text);
    if (len == 0) {
        return *this;  // same text, same size, no allocation
    }
    const uint32_t newSize = sizeForLength(uint64_t{size()} + len);
    // The new text is built completely before the old buffer goes, so appending a text
    // that lies inside this string's own buffer reads only live memory.
    char* buffer = new char[newSize];
    const char* own = m_buffer == nullptr ? "" : m_buffer;
    const size_t head = std::strlen(own);
    std::memcpy(buffer, own, head);
    std::memcpy(buffer + head, text, len);
    buffer[head + len] = 0;
    buffer[newSize - 1] = 0;
    delete[] m_buffer;
    m_buffer = buffer;
    m_size = newSize;
    return *this;
}

String& String::operator+=(const String& other) { return *this += other.ptr(); }

char* String::ptr() { return m_buffer; }
const char* String::ptr() const { return m_buffer == nullptr ? "" : m_buffer; }
unsigned int String::size() const { return m_size == 0 ? 0 : m_size - 1; }
char& String::operator[](unsigned int index) { return m_buffer[index]; }
const char& String::operator[](unsigned int index) const { return m_buffer[index]; }

String operator+(const String& left, const char* right) {
    String result(left);
    result += right;
    return result;
}

String operator+(const String& left, const String& right) {
    String result(left);
    result += right.ptr();
    return result;
}

String operator+(const char* left, const String& right) {
    String result(left);
    result += right.ptr();
    return result;
}

bool operator==(const String& a, const String& b) { return std::strcmp(a.ptr(), b.ptr()) == 0; }

}  // namespace MV
