// A library that reports its own version through the helper it links.
#include <cstddef>

#include "osutils/CVersionUtils.h"

extern "C" __attribute__((visibility("default"))) int PROBE_FN(char* buffer, size_t size) {
    return CVersionUtils::GetVersion(buffer, size);
}
