/*
 * Builds the text that lists show for an object: the converter's text followed by the address,
 * which tells apart objects of the same name.
 */
#include "editorbrowsers/ObjectLabel.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "core/Converters.h"

namespace brisko {

std::string ObjectListLabel(CBaseClass* object) {
    std::string text;
    ObjectPointerConverter()->ToString(&object, text, 0);
    // Eight digits would cut a 64-bit address.
    char address[32];
    // With 64-bit pointers 0x1A2B is padded to sixteen digits, " (0x0000000000001A2B)", which
    // takes 22 of the 32 characters with the terminator.
    std::snprintf(address, sizeof address, " (0x%0*" PRIXPTR ")", static_cast<int>(2 * sizeof(void*)),
                  reinterpret_cast<uintptr_t>(object));
    return text + address;
}

}  // namespace brisko
