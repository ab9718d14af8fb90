/* Every export called by its plain name from C, without a camera. Returns 0 when every check
 * holds, else the number of the first check that failed. */
#include <stddef.h>

#include "celdra/celdra.h"

static void handler(void) {}

#define CHECK(n, cond) \
    if (!(cond))       \
    return n

int celdra_c_exports_check(void) {
    int a = 0, b = 0, c = 0;
    float f = 0.0f, g = 0.0f;
    unsigned int fps = 30;
    short* s = NULL;
    float* v = NULL;
    unsigned char* m = NULL;
    unsigned short* d = NULL;
    void* p = NULL;
    int* list = NULL;
    char* text = (char*)1;
    char buffer[8] = "x";

    celdra_get_api_version(NULL, &b, NULL);
    CHECK(1, b == 3);
    celdra_get_api_version(&a, &b, &c);
    CHECK(2, a == 2 && c == 11);
    celdra_get_patch_level(&a);
    celdra_get_patch_level(NULL);
    CHECK(3, a == 1);

    /* No manager yet: no camera, handlers register nothing. */
    CHECK(4, celdra_addhandler_newframe(NULL) == CELDRA_ERR_NULL_ARGUMENT);
    CHECK(5, celdra_removehandler_newframe(NULL) == CELDRA_ERR_NULL_ARGUMENT);
    CHECK(6, celdra_addhandler_newframe(handler) == 0 && celdra_removehandler_newframe(handler) == 0);
    CHECK(7, celdra_addhandler_connect(NULL) == 0 && celdra_removehandler_connect(NULL) == 0);
    CHECK(8, celdra_addhandler_disconnect(handler) == 0 && celdra_removehandler_disconnect(handler) == 0);
    CHECK(9, celdra_addhandler_newframe_rgb(NULL) == CELDRA_ERR_NULL_ARGUMENT);
    CHECK(10, celdra_addhandler_newframe_rgb(handler) == CELDRA_ERR_NO_DEVICE);
    CHECK(11, celdra_removehandler_newframe_rgb(handler) == CELDRA_ERR_NO_DEVICE);
    /* Colour events are off: the colour connect handlers are not enabled. */
    CHECK(12, celdra_addhandler_connect_rgb(handler) == CELDRA_ERR_NOT_ENABLED);
    CHECK(13, celdra_removehandler_connect_rgb(handler) == CELDRA_ERR_NOT_ENABLED);
    CHECK(14, celdra_addhandler_disconnect_rgb(handler) == CELDRA_ERR_NOT_ENABLED);
    CHECK(15, celdra_removehandler_disconnect_rgb(handler) == CELDRA_ERR_NOT_ENABLED);
    CHECK(16, celdra_addhandler_connect_rgb(NULL) == 0);

    CHECK(20, celdra_get_phasemap(&s, &a, 0) == CELDRA_ERR_NO_DEVICE);
    CHECK(21, celdra_get_phasemap(NULL, &a, 0) == CELDRA_ERR_NULL_ARGUMENT);
    CHECK(22, celdra_get_vertices(&v, &a, 0) == CELDRA_ERR_NO_DEVICE);
    CHECK(23, celdra_get_vertices_fixed_point(&s, &a, 0) == CELDRA_ERR_NO_DEVICE);
    CHECK(24, celdra_get_movementmap(&m, &a) == CELDRA_ERR_NO_DEVICE);
    CHECK(25, celdra_get_confidencemap(&s, &a) == CELDRA_ERR_NO_DEVICE);
    CHECK(26, celdra_get_depthmap(&d, &a, 0, 0) == CELDRA_ERR_NO_DEVICE);
    CHECK(27, celdra_get_depthmap(NULL, &a, 0, 0) == CELDRA_ERR_NULL_ARGUMENT);
    CHECK(28, celdra_get_rgb_data(&p, &a) == CELDRA_ERR_NO_DEVICE && p == NULL && a == 0);
    CHECK(29, celdra_unlock_buffers() == CELDRA_ERR_NO_DEVICE && celdra_unlock_buffers_rgb() == CELDRA_ERR_NO_DEVICE);
    CHECK(30, celdra_get_dropped_frames() == 0 && celdra_get_dropped_frames_rgb() == 0);
    CHECK(31, celdra_get_dropped_frames_count(&a) == CELDRA_ERR_NO_DEVICE);
    CHECK(32, celdra_get_dropped_frames_count_rgb(NULL) == CELDRA_ERR_NULL_ARGUMENT);
    CHECK(33, celdra_get_time_since_last_measurement(&a) == CELDRA_ERR_NO_DEVICE);
    CHECK(34, celdra_get_time_since_last_measurement_rgb(NULL) == CELDRA_ERR_NULL_ARGUMENT);

    CHECK(40, celdra_enable_camera() == CELDRA_ERR_NO_DEVICE && celdra_disable_camera() == CELDRA_ERR_NO_DEVICE);
    CHECK(41, celdra_enable_camera_rgb() == CELDRA_ERR_NO_DEVICE && celdra_disable_camera_rgb() == CELDRA_ERR_NO_DEVICE);
    CHECK(42, celdra_get_connected() == 0 && celdra_get_connected_rgb() == 0);
    CHECK(43, celdra_get_camera_version(&a) == CELDRA_ERR_NO_DEVICE && celdra_get_camera_version(NULL) == CELDRA_ERR_NULL_ARGUMENT);
    CHECK(44, celdra_get_camera_id(&a) == CELDRA_ERR_NO_DEVICE && celdra_get_camera_type(&a) == CELDRA_ERR_NO_DEVICE);
    /* The firmware array is handed out even without a camera. */
    CHECK(45, celdra_get_firmware_version(&list, &a) == CELDRA_ERR_NO_DEVICE && list != NULL && a == 2);
    celdra_delete_int_array(list);
    celdra_delete_int_array(NULL);
    CHECK(46, celdra_get_firmware_version_string(&text) == CELDRA_ERR_NO_DEVICE && text == NULL);
    celdra_delete_char_array(text);
    CHECK(47, celdra_get_camera_hardware_ids(NULL, &b, NULL) == CELDRA_ERR_NO_DEVICE);
    CHECK(48, celdra_get_camera_hardware_ids_rgb(&a, &b, &c) == CELDRA_ERR_NO_DEVICE);
    CHECK(49, celdra_get_camera_serial_number(buffer, 0) == CELDRA_ERR_NULL_ARGUMENT);
    CHECK(50, celdra_get_camera_serial_number(buffer, sizeof buffer) == CELDRA_ERR_NO_DEVICE);
    CHECK(51, celdra_get_camera_serial_number_length(&a) == CELDRA_ERR_NO_DEVICE);
    CHECK(52, celdra_get_camera_internal_serial_number(buffer, sizeof buffer) == CELDRA_ERR_NO_DEVICE);
    CHECK(53, celdra_get_camera_internal_serial_number_length(NULL) == CELDRA_ERR_NULL_ARGUMENT);
    CHECK(54, celdra_get_camera_customer_id(NULL, 4) == CELDRA_ERR_NULL_ARGUMENT);
    CHECK(55, celdra_get_camera_customer_id_length(&a) == CELDRA_ERR_NO_DEVICE);
    CHECK(56, celdra_get_quenby_calibration_data(&p, &a) == CELDRA_ERR_NO_DEVICE && p == NULL && a == 0);
    CHECK(57, celdra_get_maximum_resolution(&a, &b) == CELDRA_ERR_NO_DEVICE);
    CHECK(58, celdra_get_minimum_range(&f) == CELDRA_ERR_NO_DEVICE && celdra_get_maximum_range(&f) == CELDRA_ERR_NO_DEVICE);
    CHECK(59, celdra_get_minimum_framerate(&a) == CELDRA_ERR_NO_DEVICE && celdra_get_maximum_framerate(&a) == CELDRA_ERR_NO_DEVICE);
    CHECK(60, celdra_get_field_of_view(&f, &g) == CELDRA_ERR_NO_DEVICE && celdra_get_field_of_view(&f, NULL) == CELDRA_ERR_NULL_ARGUMENT);
    CHECK(61, celdra_set_custom_lens_focal_length(4.5f) == CELDRA_ERR_NOT_IMPLEMENTED);
    CHECK(62, celdra_set_selected_columns(&a, &b) == CELDRA_ERR_NO_DEVICE && celdra_get_selected_columns(&a, &b) == CELDRA_ERR_NO_DEVICE);
    CHECK(63, celdra_set_selected_rows(&a, &b) == CELDRA_ERR_NO_DEVICE && celdra_get_selected_rows(&a, &b) == CELDRA_ERR_NO_DEVICE);
    CHECK(64, celdra_get_selected_resolution(&a, &b) == CELDRA_ERR_NO_DEVICE);
    CHECK(65, celdra_get_selected_resolution_rgb(&a, &b) == CELDRA_ERR_NO_DEVICE);
    CHECK(66, celdra_set_framerate(&fps) == CELDRA_ERR_NO_DEVICE && celdra_get_framerate(&a) == CELDRA_ERR_NO_DEVICE);
    CHECK(67, celdra_set_light_intensity(50) == CELDRA_ERR_NO_DEVICE && celdra_get_light_intensity(&a) == CELDRA_ERR_NO_DEVICE);
    CHECK(68, celdra_set_range(&f) == CELDRA_ERR_NO_DEVICE && celdra_get_range(&f) == CELDRA_ERR_NO_DEVICE);
    CHECK(69, celdra_set_optimized_for_ambient_light(1) == CELDRA_ERR_NO_DEVICE);
    CHECK(70, celdra_get_optimized_for_ambient_light(&a) == CELDRA_ERR_NO_DEVICE);

    /* The mains frequency: 50 or 60 for the colour camera; the region stores positive values. */
    CHECK(71, celdra_set_power_line_frequency(55) == CELDRA_ERR_SETTING_OUT_OF_RANGE);
    CHECK(72, celdra_set_power_line_frequency(60) == CELDRA_ERR_NO_DEVICE);
    CHECK(73, celdra_get_power_line_frequency(&a) == 0 && a == 50);
    CHECK(74, celdra_set_region(60) == 60 && celdra_get_region() == 60);
    CHECK(75, celdra_set_region(0) == 0 && celdra_set_region(-50) == -50 && celdra_get_region() == 60);
    CHECK(76, celdra_get_power_line_frequency(&a) == 0 && a == 60 && celdra_get_power_line_frequency(NULL) == CELDRA_ERR_NULL_ARGUMENT);
    CHECK(77, celdra_set_region(50) == 50);

    CHECK(80, celdra_get_available_filters(&list, &a) == CELDRA_ERR_NO_DEVICE && list == NULL && a == 0);
    CHECK(81, celdra_add_filter(1) == CELDRA_ERR_NO_DEVICE && celdra_remove_filter(1) == CELDRA_ERR_NO_DEVICE);
    CHECK(82, celdra_get_active_filters(&list, &a) == CELDRA_ERR_NO_DEVICE);
    CHECK(83, celdra_set_filter_type(1) == CELDRA_ERR_NO_DEVICE && celdra_get_filter_type() == 0);
    celdra_delete_filter_array(NULL);

    /* A running driver without cameras: requests are queued, camera calls find none. */
    celdra_init();
    celdra_init();
    CHECK(90, celdra_addhandler_connect(handler) == 0 && celdra_addhandler_newframe(handler) == 0);
    CHECK(91, celdra_get_connected() == 0 && celdra_enable_camera() == CELDRA_ERR_NO_DEVICE);
    celdra_exit();
    CHECK(92, celdra_get_region() == 50);
    return 0;
}
