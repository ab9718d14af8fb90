#pragma once
// The text type of every SDK interface: an owned, zero-terminated byte buffer whose stored
// size is length + 1. Copies are deep, a move hands the buffer over (the source is left the
// empty text); buffers are always allocated and freed by the library.
#include <cstdint>

#include "mv/Export.h"

namespace MV {

class ULVO_API String {
public:
    // Longest length a String can hold: its size (length + 1) must fit in 32 bits.
    static constexpr uint32_t kMaxLength = 0xFFFFFFFEu;

    String();
    String(const char* text);           // null gives the empty string
    explicit String(unsigned int n);    // length n, bytes before the terminator not set
    String(const String& other);
    String(String&& other);
    ~String();

    String& operator=(const String& other);
    String& operator=(String&& other);
    String& operator+=(const char* text);
    String& operator+=(const String& other);

    void resize(unsigned int n);
    void copyFrom(const char* source, int length);

    char* ptr();
    const char* ptr() const;
    unsigned int size() const;

    char& operator[](unsigned int index);
    const char& operator[](unsigned int index) const;

private:
    void swap(String& other);

    uint32_t m_size;  // length + 1
    char* m_buffer;
};

ULVO_API String operator+(const String& left, const char* right);
ULVO_API String operator+(const String& left, const String& right);
ULVO_API String operator+(const char* left, const String& right);
// Compares the texts as C strings (up to the first zero); the stored sizes are not compared.
ULVO_API bool operator==(const String& a, const String& b);

}  // namespace MV
