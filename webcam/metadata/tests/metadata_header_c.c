/* The readers' header must compile as C. */
#include "Vyr3dMetadata/VYR3D_SDK_Metadata.h"

int metadata_header_c_initialize(uint8_t* buffer) {
    VYR3D_Joint_s joint = {0, 0, 0, 0, 0, 0, 0};
    (void)joint;
    return VYR3D_SDK_METADATA_InitializeMetadata(buffer, VYR3D_MD_MAX_RECORD_BYTES, 5u, (VYR3D_MD_TIMESTAMP)6);
}
