/*
 * Reads the settings that all gesture elements have in common, the id and the name, and offers the
 * text helpers that derived detectors use for their own children. A derived Init calls the base
 * Init first and goes on only if it returns VORNEX_OK, then walks the same children again for its
 * own tags. The name buffer filled here is what the records point to, so it must outlive them.
 */
#include "vornex/CGestureDetectorBase.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Vyr3dLogger/Logger.h"

ILoggerPointer CGestureDetectorBase::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vornex.CGestureDetectorBase");

namespace vornex {

bool IsCommonChild(const xmlTag_type* child) {
    return std::strcmp(child->name, "Id") == 0 || std::strcmp(child->name, "Name") == 0 ||
           std::strcmp(child->name, "Class") == 0;
}

// Reads a leading base-10 integer and ignores what follows: "12abc" gives 12, and text without
// digits gives 0. On failure value is left as it was.
bool TextToInt(const char* text, int32_t& value) {
    errno = 0;
    const long long v = std::strtoll(text, nullptr, 10);
    // ERANGE catches numbers too large for long long; the comparisons catch those that fit there
    // but not in 32 bits, such as 2147483648.
    if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

// The long form wins whenever it is present; otherwise the text is in the tag itself.
const char* TagText(const xmlTag_type* tag) {
    return tag->longText != nullptr ? tag->longText : tag->text;
}

}  // namespace vornex

CGestureDetectorBase::CGestureDetectorBase() {
    if (!s_logger) {
        s_logger = LoggerLauncher::GetInstance().CreateLogger("Vornex.CGestureDetectorBase");
    }
}

CGestureDetectorBase::~CGestureDetectorBase() = default;

CGestureDetectorBase& CGestureDetectorBase::operator=(const CGestureDetectorBase& other) {
    m_id = other.m_id;
    // Copies the characters, not a pointer, so records from the copy do not depend on the source
    // object.
    std::memcpy(m_name, other.m_name, sizeof m_name);
    return *this;
}

// Unlike IsCommonChild this leaves out Class, which the base Init does not read; callers that
// accept Class must test for it themselves.
bool CGestureDetectorBase::isTagUsedByInit(const xmlTag_type* tag) {
    return std::strcmp(tag->name, "Id") == 0 || std::strcmp(tag->name, "Name") == 0;
}

VORNEX_RESULT CGestureDetectorBase::Init(const xmlTag_type* tag) {
    VYR_TRACE(s_logger, "Started");
    if (tag == nullptr) {
        VYR_ERROR(s_logger, "pointer tag is null");
        return VORNEX_ERROR_NULL_ARGUMENT;
    }
    if (std::strcmp(tag->name, "Gesture") != 0) {
        VYR_ERROR(s_logger, "tag name is not Gesture");
        return VORNEX_ERROR_INVALID_ELEMENT;
    }
    bool idSeen = false;
    bool nameSeen = false;
    // Unknown children are passed over here, because only the derived class knows which further
    // tags it accepts. If Id or Name occurs twice, the last one wins.
    for (const xmlTag_type* child = tag->firstChild; child != nullptr; child = child->nextSibling) {
        if (std::strcmp(child->name, "Id") == 0) {
            const char* text = vornex::TagText(child);
            if (!vornex::TextToInt(text, m_id)) {
                VYR_ERROR(s_logger, "Id value is out of range: " << text);
                return VORNEX_ERROR_OUT_OF_RANGE;
            }
            idSeen = true;
        } else if (std::strcmp(child->name, "Name") == 0) {
            const char* text = vornex::TagText(child);
            // Records point into this buffer: a longer name is refused, not cut.
            if (std::strlen(text) >= sizeof m_name) {
                VYR_ERROR(s_logger, "Name is longer than " << sizeof m_name - 1 << " characters: " << text);
                return VORNEX_ERROR_OUT_OF_RANGE;
            }
            // Clears the rest of a longer name left by an earlier Init.
            std::memset(m_name, 0, sizeof m_name);
            std::strcpy(m_name, text);
            nameSeen = true;
        }
    }
    if (!idSeen) {
        VYR_ERROR(s_logger, "Id tag is missing");
        return VORNEX_ERROR_MISSING_ELEMENT;
    }
    if (!nameSeen) {
        VYR_ERROR(s_logger, "Name tag is missing");
        return VORNEX_ERROR_MISSING_ELEMENT;
    }
    VYR_TRACE(s_logger, "Ended");
    return VORNEX_OK;
}
