/*
 * Gives C and C++ callers a handle-based interface to the depth calculator. A handle comes from
 * init with a camera description; a frame is then written into the memory from get_buffer, passed
 * on with swap_buffers, computed by process_frame for one output type and fetched by get_output
 * with that type. update_parameters changes the description of a live handle between frames, and
 * release ends its use. Data comes back through out pointers.
 */
#ifndef DRAVO_DRAVO_H
#define DRAVO_DRAVO_H

/* Flat C interface of the time-of-flight depth-calculation library.
 * Every operation exists twice, as dravo_* and generic_*, with identical behaviour. */

#include <stdint.h>

#include "dravo/DravoExport.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Camera description and raw-frame layout: eighteen consecutive 32-bit fields. */
typedef struct dravo_params_t {
    uint32_t hardware_id;
    /* The magnitude is the sample's size in bytes and must be 1, 2, 4 or 8, while the sign may be
       negative. Buffer sizes therefore need the absolute value: -2 with a count of 100 means 200
       bytes. */
    int32_t sample_size;
    uint32_t width;
    uint32_t height;
    uint32_t data_offset;
    uint32_t trailer_size;
    uint32_t sampling_count;
    uint32_t plane_size;
    /* The region, not the full frame, sets the extent of the output maps: 80 x 60 inside a 160 x
       120 frame gives row-major maps of 4800 pixels. */
    uint32_t roi_x;
    uint32_t roi_y;
    uint32_t roi_width;
    uint32_t roi_height;
    float focal_length;
    float sensor_width;
    float sensor_height;
    float unambiguous_range;
    uint32_t firmware_revision;
    uint32_t flags;
} dravo_params_t;

typedef int32_t dravo_filter_t;

enum {
    DRAVO_FILTER_SMART_AVERAGING = 1
};

enum {
    DRAVO_OK = 0,
    DRAVO_ERROR_INVALID = 1,
    DRAVO_ERROR_NO_HANDLE = 2,
    DRAVO_ERROR_UNSUPPORTED = 3,
    DRAVO_ERROR_INTERNAL = 255
};

/* The values have gaps, so they cannot serve as a dense array index. */
enum {
    DRAVO_OUTPUT_CONFIDENCE = 1,
    DRAVO_OUTPUT_MOVEMENT = 2,
    DRAVO_OUTPUT_VERTICES = 6,
    DRAVO_OUTPUT_PHASE = 7,
    DRAVO_OUTPUT_VERTICES_FLOAT = 8
};

/* Each flag is a separate bit, so they combine with OR: ambient correction plus slope smoothing is
   0x30. */
enum {
    DRAVO_FLAG_LSB_MARK = 0x01,
    DRAVO_FLAG_SATURATION = 0x02,
    DRAVO_FLAG_AMBIENT_CORRECTION = 0x10,
    DRAVO_FLAG_SLOPE_SMOOTHING = 0x20,
    DRAVO_FLAG_RELATIVE_THRESHOLD = 0x80
};

/* Phase markers (32768 phase units make one turn). */
#define DRAVO_PHASE_LOW_CONFIDENCE (-32768)
/* Real phases run from 0 to 32767, where 8192 is a quarter turn, so one test for a negative value
   separates all the markers from measurements. */
#define DRAVO_PHASE_SATURATED (-32767)
#define DRAVO_PHASE_MARKED (-32766)

#define DRAVO_MAX_HANDLES 256

/* Last-error code of the whole process; also read by dravo_get_last_error. */
DRAVO_API extern int32_t _errcode;

/* The prefix is pasted onto each name, so an operation added here is declared for both families
   with one signature. */
#define DRAVO_DECLARE_OPERATIONS(prefix)                                                         \
    DRAVO_API int32_t prefix##init(int32_t *handle_out, const dravo_params_t *params);            \
    DRAVO_API int32_t prefix##release(int32_t handle);                                            \
    DRAVO_API int32_t prefix##update_parameters(int32_t handle, const dravo_params_t *params);    \
    DRAVO_API int32_t prefix##add_filter(int32_t handle, dravo_filter_t filter);                  \
    DRAVO_API int32_t prefix##remove_filter(int32_t handle, dravo_filter_t filter);               \
    DRAVO_API int32_t prefix##get_filters(int32_t handle, dravo_filter_t **filters_out,           \
                                          uint32_t *count_out);                                   \
    DRAVO_API int32_t prefix##process_frame(int32_t handle, int32_t output_type,                  \
                                            int16_t confidence_threshold, int16_t phase_delay,    \
                                            int32_t flag);                                        \
    DRAVO_API int32_t prefix##get_output(int32_t handle, int32_t output_type, void **data_out,    \
                                         int32_t *element_size_out, uint32_t *count_out);         \
    DRAVO_API int32_t prefix##wait(int32_t handle);                                               \
    DRAVO_API int32_t prefix##trywait(int32_t handle);                                            \
    DRAVO_API int32_t prefix##add_callback(int32_t handle, void *callback);                       \
    DRAVO_API int32_t prefix##remove_callback(int32_t handle, void *callback);                    \
    DRAVO_API int32_t prefix##swap_buffers(int32_t handle);                                       \
    DRAVO_API int32_t prefix##get_buffer(int32_t handle, int32_t which, int32_t *sample_size_out,  \
                                         void **buffer_out, uint32_t *count_out);                 \
    DRAVO_API int32_t prefix##get_last_error(void);

/* No semicolon follows, since the macro body already ends with one. */
DRAVO_DECLARE_OPERATIONS(dravo_)
DRAVO_DECLARE_OPERATIONS(generic_)

/* Placeholders kept for callers of older versions: no data, no background model. */
DRAVO_API int32_t dravo_get_data(int32_t handle, int32_t kind, int32_t count, void **data_out);
DRAVO_API int32_t dravo_process_background(int32_t handle);
DRAVO_API int32_t dravo_reset_background(int32_t handle);

#ifdef __cplusplus
}
#endif

#endif
