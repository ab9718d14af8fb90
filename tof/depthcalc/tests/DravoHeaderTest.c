/* The public header must compile as C; this caller uses it the way a C driver would. */
#include <stdlib.h>

#include "dravo/dravo.h"

int dravo_c_caller_round_trip(void) {
    dravo_params_t p = {0};
    int32_t handle = 0;
    dravo_filter_t *filters = NULL;
    uint32_t count = 0;
    int ok;
    p.hardware_id = 42;
    p.sample_size = 2;
    p.width = 16;
    p.height = 16;
    p.sampling_count = 1;
    p.plane_size = 256;
    p.roi_width = 16;
    p.roi_height = 16;
    p.focal_length = 5.0f;
    p.sensor_width = 6.4f;
    p.sensor_height = 4.8f;
    p.unambiguous_range = 7.5f;
    if (generic_init(&handle, &p) != 0) return 0;
    ok = dravo_add_filter(handle, DRAVO_FILTER_SMART_AVERAGING) == 0 &&
         generic_get_filters(handle, &filters, &count) == 0 && count == 1 && filters[0] == DRAVO_FILTER_SMART_AVERAGING;
    free(filters);
    ok = ok && dravo_release(handle) == 0 && _errcode == DRAVO_OK;
    return ok;
}
