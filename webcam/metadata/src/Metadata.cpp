#include "Vyr3dMetadata/VYR3D_SDK_Metadata.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "records are little-endian words");
static_assert(sizeof(VYR3D_Joint_s) == 28);

namespace {

constexpr int32_t kHeaderWords = 5;
constexpr int32_t kMaxWords = VYR3D_MD_MAX_RECORD_BYTES / 4;

uint32_t Word(const uint8_t* record, int32_t index) {
    uint32_t value;
    std::memcpy(&value, record + static_cast<size_t>(index) * 4, sizeof value);
    return value;
}

// Where each element starts, after the whole record has been checked against its length.
struct Layout {
    int32_t count = 0;
    int32_t words = 0;   // record length in words
};

// The length word must hold the header and fit the buffer, and the elements it counts must
// lie inside it, each with a non-negative word count. Any record that passes can be walked
// without reading past its length.
bool CheckRecord(const uint8_t* record, Layout& layout) {
    const uint32_t length = Word(record, 0);
    if (length < VYR3D_MD_HEADER_BYTES || length > VYR3D_MD_MAX_RECORD_BYTES || length % 4 != 0) {
        return false;
    }
    const int32_t words = static_cast<int32_t>(length / 4);
    const int32_t count = static_cast<int32_t>(Word(record, 2));
    if (count < 0 || count > (words - kHeaderWords) / 2) {
        return false;
    }
    int32_t at = kHeaderWords;
    for (int32_t i = 0; i < count; ++i) {
        if (words - at < 2) {
            return false;
        }
        const int32_t n = static_cast<int32_t>(Word(record, at + 1));
        if (n < 0 || n > words - at - 2) {
            return false;
        }
        at += 2 + n;
    }
    layout.count = count;
    layout.words = words;
    return true;
}

// Word offset of element `index`, or -1.
int32_t FindElement(const uint8_t* record, int32_t index) {
    Layout layout;
    if (!CheckRecord(record, layout) || index < 0 || index >= layout.count) {
        return -1;
    }
    int32_t at = kHeaderWords;
    for (int32_t i = 0; i < index; ++i) {
        at += 2 + static_cast<int32_t>(Word(record, at + 1));
    }
    return at;
}

}  // namespace

extern "C" {

int32_t VYR3D_SDK_METADATA_InitializeMetadata(uint8_t* buffer, int32_t capacity, uint32_t serial,
                                              VYR3D_MD_TIMESTAMP timeStamp) {
    if (buffer == nullptr) {
        return VYR3D_MD_NULL_ARGUMENT;
    }
    if (capacity < VYR3D_MD_HEADER_BYTES) {
        return VYR3D_MD_FAILED;
    }
    std::memset(buffer, 0, static_cast<size_t>(capacity));
    const uint32_t header[kHeaderWords] = {VYR3D_MD_HEADER_BYTES, 0, 0, serial, static_cast<uint32_t>(timeStamp)};
    std::memcpy(buffer, header, sizeof header);
    return VYR3D_MD_OK;
}

int32_t VYR3D_SDK_METADATA_GetMetadataHeader(const uint8_t* record, int32_t* version, int32_t* elementCount) {
    if (elementCount != nullptr) {
        *elementCount = 0;   // a refused record must leave a count that is safe to loop over
    }
    if (record == nullptr || version == nullptr || elementCount == nullptr) {
        return VYR3D_MD_NULL_ARGUMENT;
    }
    Layout layout;
    if (!CheckRecord(record, layout)) {
        return VYR3D_MD_FAILED;
    }
    *version = static_cast<int32_t>(Word(record, 1));
    *elementCount = layout.count;
    return VYR3D_MD_OK;
}

int32_t VYR3D_SDK_METADATA_GetElementHeader(const uint8_t* record, int32_t index, int32_t* elementId,
                                            int32_t* wordCount) {
    if (record == nullptr || elementId == nullptr || wordCount == nullptr) {
        return VYR3D_MD_NULL_ARGUMENT;
    }
    const int32_t at = FindElement(record, index);
    if (at < 0) {
        return VYR3D_MD_FAILED;
    }
    *elementId = static_cast<int32_t>(Word(record, at));
    *wordCount = static_cast<int32_t>(Word(record, at + 1));
    return VYR3D_MD_OK;
}

int32_t VYR3D_SDK_METADATA_GetState(const uint8_t* record, int32_t index, int32_t* state) {
    if (record == nullptr || state == nullptr) {
        return VYR3D_MD_NULL_ARGUMENT;
    }
    const int32_t at = FindElement(record, index);
    if (at < 0 || Word(record, at) != VYR3D_MD_STATE || Word(record, at + 1) < 1) {
        return VYR3D_MD_FAILED;
    }
    *state = static_cast<int32_t>(Word(record, at + 2));
    return VYR3D_MD_OK;
}

int32_t VYR3D_SDK_METADATA_GetMetadataSerialNum(const uint8_t* record, uint32_t* serial) {
    if (record == nullptr || serial == nullptr) {
        return VYR3D_MD_NULL_ARGUMENT;
    }
    Layout layout;
    if (!CheckRecord(record, layout)) {
        return VYR3D_MD_FAILED;
    }
    *serial = Word(record, 3);
    return VYR3D_MD_OK;
}

int32_t VYR3D_SDK_METADATA_GetMetadataTimeStamp(const uint8_t* record, VYR3D_MD_TIMESTAMP* timeStamp) {
    if (record == nullptr || timeStamp == nullptr) {
        return VYR3D_MD_NULL_ARGUMENT;
    }
    Layout layout;
    if (!CheckRecord(record, layout)) {
        return VYR3D_MD_FAILED;
    }
    *timeStamp = Word(record, 4);
    return VYR3D_MD_OK;
}

int32_t VYR3D_SDK_METADATA_GetSkeletonMetaData(const uint8_t* record, int32_t index, int32_t* skeletonId,
                                               int32_t* proximity, int32_t* jointCount, VYR3D_Joint_s* joints,
                                               int32_t maxJoints) {
    if (record == nullptr || skeletonId == nullptr || proximity == nullptr || jointCount == nullptr ||
        (joints == nullptr && maxJoints > 0)) {
        return VYR3D_MD_NULL_ARGUMENT;
    }
    if (maxJoints < 0) {
        return VYR3D_MD_FAILED;
    }
    const int32_t at = FindElement(record, index);
    if (at < 0 || Word(record, at) != VYR3D_MD_SKELETON) {
        return VYR3D_MD_FAILED;
    }
    const int32_t n = static_cast<int32_t>(Word(record, at + 1));
    if (n < 3) {
        return VYR3D_MD_FAILED;
    }
    const int32_t k = static_cast<int32_t>(Word(record, at + 4));
    // The joint count must agree with the element's own size.
    if (k < 0 || k > (kMaxWords / 7) || n != 3 + 7 * k) {
        return VYR3D_MD_FAILED;
    }
    *skeletonId = static_cast<int32_t>(Word(record, at + 2));
    *proximity = static_cast<int32_t>(Word(record, at + 3));
    *jointCount = k;
    const int32_t copied = k < maxJoints ? k : maxJoints;
    if (copied > 0) {
        std::memcpy(joints, record + static_cast<size_t>(at + 5) * 4, static_cast<size_t>(copied) * sizeof(VYR3D_Joint_s));
    }
    return VYR3D_MD_OK;
}

}  // extern "C"
