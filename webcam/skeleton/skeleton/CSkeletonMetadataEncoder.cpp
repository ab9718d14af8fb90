/*
 * Flattens each element into an array of 32-bit words and passes it with its element kind to the
 * inherited AddElement, whose result goes straight back to the caller.
 */
#include "CSkeletonMetadataEncoder.h"

#include <cstring>
#include <vector>

static_assert(sizeof(VYR3D_Joint_s) == 28, "a joint travels as seven words");

CSkeletonMetadataEncoder::~CSkeletonMetadataEncoder() = default;

int32_t CSkeletonMetadataEncoder::AddSkeleton(int32_t skeletonId, int32_t proximity, const VYR3D_Joint_s* joints,
                                              int32_t jointCount) {
    // Checked before the size is computed, because a negative count cast to size_t would ask for
    // an enormous vector.
    if (jointCount < 0 || jointCount > kMaxRecordBytes / static_cast<int32_t>(sizeof(VYR3D_Joint_s))) {
        return kRecordFull;
    }
    // Three header words plus seven per joint: 20 joints take 143 words.
    std::vector<uint32_t> payload(3 + 7 * static_cast<size_t>(jointCount));
    payload[0] = static_cast<uint32_t>(skeletonId);
    payload[1] = static_cast<uint32_t>(proximity);
    payload[2] = static_cast<uint32_t>(jointCount);
    if (jointCount > 0) {
        // Copies the joints bytewise, which relies on the 28-byte layout asserted above; with zero
        // joints the pointer is not read.
        std::memcpy(&payload[3], joints, static_cast<size_t>(jointCount) * sizeof(VYR3D_Joint_s));
    }
    return AddElement(VYR3D_MD_SKELETON, static_cast<int32_t>(payload.size()), payload.data());
}

int32_t CSkeletonMetadataEncoder::AddHeadRotation(uint32_t first, uint32_t heading, uint32_t attitude, uint32_t bank) {
    const uint32_t words[4] = {first, heading, attitude, bank};
    return AddElement(VYR3D_MD_HEAD_ROTATION, 4, words);
}

int32_t CSkeletonMetadataEncoder::AddState(int32_t state) {
    const uint32_t word = static_cast<uint32_t>(state);
    return AddElement(VYR3D_MD_STATE, 1, &word);
}
