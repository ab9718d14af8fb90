/* A client of the installed time-of-flight driver and its two libraries, built with
   `pkg-config --cflags --libs celdra-2-3`. */
#include <stdio.h>

#include <celdra/celdra.h>
#include <dravo/dravo.h>
#include <quenby/quenby.h>

int main(void) {
    int major = 0, minor = 0, build = 0;
    celdra_get_api_version(&major, &minor, &build);
    if (major != 2 || minor != 3) {
        fprintf(stderr, "driver version %d.%d.%d\n", major, minor, build);
        return 1;
    }
    /* A depth calculation on a small frame, released again. */
    dravo_params_t p = {0};
    int32_t handle = 0;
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
    if (generic_init(&handle, &p) != 0 || dravo_release(handle) != 0) {
        fprintf(stderr, "depth calculation refused\n");
        return 2;
    }
    /* Registration without a calibration has nothing to map. */
    float rays[3];
    if (quenby_get_3D_Mapping(rays) != -1) {
        fprintf(stderr, "registration mapped without a calibration\n");
        return 3;
    }
    return 0;
}
