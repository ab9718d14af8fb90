/* The engine's interface used from C: the polling family over five WAIT frames. */
#include <stdlib.h>
#include <string.h>

#include "engine/VYR3D_SDK_Engine.h"
#include "webcam/AccessValue.h"

/* 0 when every check holds, otherwise the number of the first failed check. */
int engine_interface_c_polling_run(void)
{
    static uint8_t pixels[640 * 480 * 3];
    SImageHeader header;
    uint32_t frameId = 0;
    uint32_t i;
    memset(pixels, 120, sizeof pixels);
    if (VYR3D_SDK_ENGINE_Init(VYR3D_ACCESS_VALUE_DEFAULT) != VYR3D_SUCCESS) {
        return 1;
    }
    for (i = 0; i < 5; ++i) {
        memset(&header, 0, sizeof header);
        header.m_headerSize = 64;
        header.m_width = 640;
        header.m_height = 480;
        header.m_stride = 1920;
        header.m_bitsPerPixel = 24;
        header.m_timeStamp = 2000 + 33 * i;
        header.m_frameId = 40 + i;
        header.m_imageData = pixels;
        if (VYR3D_SDK_ENGINE_Process(&header) != VYR3D_SUCCESS) {
            return 2;
        }
        /* Single-threaded: the frame's result is in the ring when Process returns. */
        if (!VYR3D_SDK_ENGINE_DidUpdate() || VYR3D_SDK_ENGINE_LastFrameId() != 40 + i ||
            VYR3D_SDK_ENGINE_LastUpdateTickCount() != 2000 + 33 * i) {
            return 3;
        }
        if (VYR3D_SDK_ENGINE_ClientState(&frameId) != 0 || frameId != 40 + i || VYR3D_SDK_ENGINE_DidUpdate()) {
            return 4;
        }
        /* A WAIT frame raises no warnings; the slot's capacity is given back before each frame. */
        if (VYR3D_SDK_ENGINE_WarningsCount(&frameId) != 0) {
            return 5;
        }
        if (VYR3D_SDK_ENGINE_JointX(0, &frameId) != -9999) {
            return 6;
        }
    }
    if (VYR3D_SDK_ENGINE_Close() != VYR3D_SUCCESS || VYR3D_SDK_ENGINE_Close() != VYR3D_ERROR_GENERAL) {
        return 7;
    }
    return 0;
}
