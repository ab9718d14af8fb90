// Every reader over arbitrary bytes in a 4096-byte record buffer.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Vyr3dMetadata/VYR3D_SDK_Metadata.h"

// Copies the input into a zero-filled record of fixed size, cutting longer input and leaving zeros
// after shorter, then calls the readers on it. Indexes run from -1 to count inclusive, so both
// neighbours of the valid range are tried; a refused header leaves count at 0 and still gives -1
// and 0. Results are ignored, since only crashes or sanitizer reports matter.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::array<uint8_t, VYR3D_MD_MAX_RECORD_BYTES> record{};
    std::memcpy(record.data(), data, size < record.size() ? size : record.size());
    int32_t version = 0, count = 0;
    VYR3D_SDK_METADATA_GetMetadataHeader(record.data(), &version, &count);
    for (int32_t i = -1; i <= count; ++i) {
        int32_t id = 0, words = 0, state = 0, sid = 0, proximity = 0, joints = 0;
        VYR3D_Joint_s out[20];
        VYR3D_SDK_METADATA_GetElementHeader(record.data(), i, &id, &words);
        VYR3D_SDK_METADATA_GetState(record.data(), i, &state);
        VYR3D_SDK_METADATA_GetSkeletonMetaData(record.data(), i, &sid, &proximity, &joints, out, 20);
    }
    uint32_t serial = 0;
    VYR3D_MD_TIMESTAMP stamp = 0;
    VYR3D_SDK_METADATA_GetMetadataSerialNum(record.data(), &serial);
    VYR3D_SDK_METADATA_GetMetadataTimeStamp(record.data(), &stamp);
    return 0;
}
