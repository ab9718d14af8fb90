// C exports over strings. A null string is answered neutrally; lengths that would corrupt the
// string (negative, or a size past 32 bits) leave it unchanged.
#include <new>

#include "ErrorRecord.h"
#include "mv/String.h"
#include "mv/UlvoC.h"

extern "C" {

MvString* ulvo_createString(void) { return new (std::nothrow) MV::String(); }

void ulvo_destroyString(MvString* string) { delete string; }

char* MvString_ptr(MvString* string) { return string == nullptr ? nullptr : string->ptr(); }

void MvString_resize(MvString* string, uint32_t length) {
    if (string == nullptr || length > MV::String::kMaxLength) {
        return;
    }
    capi::voidGuard([&] { string->resize(length); });
}

void MvString_copyFrom(MvString* string, const char* source, int32_t length) {
    if (string == nullptr || source == nullptr || length < 0) {
        return;
    }
    capi::voidGuard([&] { string->copyFrom(source, length); });
}

uint32_t MvString_size(MvString* string) { return string == nullptr ? 0 : string->size(); }

}  // extern "C"
