/* The service interface as a C caller sees it: refusals and the client id sequence. */
#include <stddef.h>

#include "manager/VYR3D_SDK_Service.h"

static VYR3D_ERROR_e OnRecord(void* metadata, int32_t size, void* image, SImageInfo* info, void* user) {
    (void)metadata;
    (void)size;
    (void)image;
    (void)info;
    (void)user;
    return VYR3D_SUCCESS;
}

/* Before any initialisation: every forwarding function answers 1. */
int ServiceRefusesBeforeInit(void) {
    int32_t id = -1;
    if (VYR3D_SDK_SERVICE_SetLoggerConfigurationFileName("Vyr3dManagerLoggerConfig.xml") != 0) return 1;
    if (VYR3D_SDK_SERVICE_Start() != 1) return 2;
    if (VYR3D_SDK_SERVICE_CLIENT_RegisterUnmanaged(OnRecord, NULL, &id) != 1) return 3;
    if (VYR3D_SDK_SERVICE_Pause() != 1) return 4;
    if (VYR3D_SDK_SERVICE_Close() != 1) return 5;
    return 0;
}

/* Initialisation refusals with the configured source (a camera here). */
int ServiceRefusesBadInit(void) {
    SImageInfo info = {640, 480, 1920, 24, 0};
    if (VYR3D_SDK_SERVICE_Init(1, 1, &info, NULL) != 1) return 1;
    if (VYR3D_SDK_SERVICE_Init(1, 3, &info, NULL) != 1) return 2;
    if (VYR3D_SDK_SERVICE_Init(1, VYR3D_RANGE_NEAR, NULL, NULL) != 21) return 3;
    if (VYR3D_SDK_SERVICE_InitFromFile(1, VYR3D_RANGE_NEAR, NULL, NULL) != 21) return 4;
    return 0;
}

/* With a working initialisation from a file: ids from 0, source-type refusals, and again
   after Close. */
int ServiceClientIdsAndSourceRefusals(void) {
    SImageInfo info = {640, 480, 1920, 24, 0};
    int32_t first = -1, second = -1;
    int round;
    for (round = 0; round < 2; ++round) {
        if (VYR3D_SDK_SERVICE_InitFromFile(5, VYR3D_RANGE_NEAR, &info, NULL) != 0) return 10 + round;
        if (VYR3D_SDK_SERVICE_InitFromFile(5, VYR3D_RANGE_NEAR, &info, NULL) != 0) return 20 + round;
        if (VYR3D_SDK_SERVICE_CLIENT_RegisterUnmanaged(OnRecord, NULL, &first) != 0 || first != 0) return 30 + round;
        if (VYR3D_SDK_SERVICE_CLIENT_RegisterUnmanaged(OnRecord, NULL, &second) != 0 || second != 1) return 40 + round;
        if (VYR3D_SDK_SERVICE_SetPowerLineFrequency(1) != 1) return 50 + round;
        if (VYR3D_SDK_SERVICE_CLIENT_UnRegister(0) != 0 || VYR3D_SDK_SERVICE_CLIENT_UnRegister(0) != 1) return 60;
        if (VYR3D_SDK_SERVICE_Close() != 0) return 70 + round;
    }
    return 0;
}
