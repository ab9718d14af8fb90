// Arbitrary camera descriptions through init, update and every output: the kernels must stay
// inside the region and the raw buffers whatever the parameters say.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <cstring>
#include <initializer_list>

#include "dravo/dravo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 * sizeof(dravo_params_t) + 4) return 0;
    dravo_params_t first, second;
    std::memcpy(&first, data, sizeof first);
    std::memcpy(&second, data + sizeof first, sizeof second);
    const uint8_t* tail = data + 2 * sizeof first;
    // Steer towards cameras the library knows, at sizes that keep a run fast; a description
    // already within those bounds (the seeds' real cameras) stays as it is.
    static const uint32_t kIds[] = {41, 42, 43, 44, 61, 62, 63, 71};
    for (dravo_params_t* p : {&first, &second}) {
        if (std::find(std::begin(kIds), std::end(kIds), p->hardware_id) == std::end(kIds))
            p->hardware_id = kIds[p->hardware_id % 8];
        if (p->width < 16 || p->width >= 216) p->width = 16 + p->width % 200;
        if (p->height < 16 || p->height >= 176) p->height = 16 + p->height % 160;
        p->roi_x %= p->width;
        p->roi_y %= p->height;
        if (p->roi_width == 0 || p->roi_width > p->width - p->roi_x)
            p->roi_width = 1 + p->roi_width % (p->width - p->roi_x);
        if (p->roi_height == 0 || p->roi_height > p->height - p->roi_y)
            p->roi_height = 1 + p->roi_height % (p->height - p->roi_y);
        p->plane_size %= 200000;
        p->data_offset %= 100000;
        p->sampling_count %= 3;
    }
    int32_t handle = 0;
    if (dravo_init(&handle, &first) != 0) return 0;
    dravo_add_filter(handle, tail[0] & 1);
    for (int round = 0; round < 2; ++round) {
        int32_t sample_size;
        void* buffer;
        uint32_t count;
        if (dravo_get_buffer(handle, 0, &sample_size, &buffer, &count) == 0 && buffer) {
            const uint32_t bytes = count * static_cast<uint32_t>(sample_size < 0 ? -sample_size : sample_size);
            for (uint32_t i = 0; i < bytes; ++i) static_cast<uint8_t*>(buffer)[i] = tail[i % 4] ^ static_cast<uint8_t>(i);
        }
        dravo_swap_buffers(handle);
        for (int32_t type : {1, 2, 6, 7, 8}) {
            void* out;
            int32_t element;
            uint32_t elements;
            dravo_process_frame(handle, type, static_cast<int16_t>(tail[1]), static_cast<int16_t>(tail[2] * 100), 0);
            dravo_get_output(handle, type, &out, &element, &elements);
        }
        dravo_update_parameters(handle, &second);
    }
    dravo_release(handle);
    return 0;
}
