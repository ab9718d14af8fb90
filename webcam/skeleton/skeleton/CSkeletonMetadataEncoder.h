#pragma once
// The skeleton engine's three element kinds on top of the general record writer.
#include <cstdint>

#include "CMetadataEncoder.h"
#include "Vyr3dMetadata/VYR3D_SDK_Metadata.h"

class VYR3D_METADATA_ENCODER_API CSkeletonMetadataEncoder : public CMetadataEncoder {
public:
    ~CSkeletonMetadataEncoder() override;

    // Element 500: skeleton id, proximity (3840 = 1.0), joint count, then the joints.
    int32_t AddSkeleton(int32_t skeletonId, int32_t proximity, const VYR3D_Joint_s* joints, int32_t jointCount);
    // Element 502: the first word (255), then heading, attitude and bank as float bits.
    int32_t AddHeadRotation(uint32_t first, uint32_t heading, uint32_t attitude, uint32_t bank);
    // Element 503: the engine state.
    int32_t AddState(int32_t state);
};
