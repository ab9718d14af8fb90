#pragma once
// The version record each webcam library carries (see vyr3d_version_record in CMake).
#include <cstdint>

constexpr uint32_t kVersionRecordSignature = 0xFEEF04BDu;

struct VyrVersionRecord {
    uint32_t signature;       // kVersionRecordSignature
    uint32_t fileVersionMS;   // major << 16 | minor
    uint32_t fileVersionLS;   // build << 16 | revision
};
static_assert(sizeof(VyrVersionRecord) == 12, "the record is three 32-bit words");

// Defined, hidden, by each module that has a version; absent (null) otherwise.
extern "C" __attribute__((weak, visibility("hidden"))) const VyrVersionRecord vyr3d_module_version_record;
