// The credits file reader over arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "menus/CreditsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const std::string& entry : brisko::ReadCreditEntries(reinterpret_cast<const char*>(data), size))
        (void)brisko::ClassifyCreditEntry(entry);
    return 0;
}
