/* C interface of the time-of-flight camera driver. Every function returns 0 on success or a
 * negative result code; no exception ever leaves the library. */
#ifndef CELDRA_H
#define CELDRA_H

#include <stdint.h>

#include "celdra/celdra_export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes. */
#define CELDRA_OK 0
#define CELDRA_ERR_NOT_IMPLEMENTED (-1)
#define CELDRA_ERR_NO_DEVICE (-2)
#define CELDRA_ERR_COMMUNICATION (-3)
#define CELDRA_ERR_SETTING_OUT_OF_RANGE (-4)
#define CELDRA_ERR_OTHER (-5)
#define CELDRA_ERR_FILTER_NOT_AVAILABLE (-6)
#define CELDRA_ERR_DATA_EXPIRED (-7)
#define CELDRA_ERR_NOT_ENABLED (-8)
#define CELDRA_ERR_BUFFER_TOO_SMALL (-9)
#define CELDRA_ERR_UNKNOWN_KEY (-10)
#define CELDRA_ERR_NULL_ARGUMENT (-11)

/* Log levels. */
#define CELDRA_LOG_CRITICAL 1
#define CELDRA_LOG_ERROR 2
#define CELDRA_LOG_WARNING 3
#define CELDRA_LOG_INFO 4
#define CELDRA_LOG_DEBUG 5
#define CELDRA_LOG_VERBOSE 6

/* Start and end of the driver. */
typedef void (*celdra_handler)(void);
CELDRA_API void celdra_init(void);
CELDRA_API void celdra_exit(void);
CELDRA_API void celdra_get_api_version(int* major, int* minor, int* build);
CELDRA_API void celdra_get_patch_level(int* level);

/* Handlers run on driver threads; registration takes effect on the manager thread. */
CELDRA_API int celdra_addhandler_newframe(celdra_handler handler);
CELDRA_API int celdra_removehandler_newframe(celdra_handler handler);
CELDRA_API int celdra_addhandler_newframe_rgb(celdra_handler handler);
CELDRA_API int celdra_removehandler_newframe_rgb(celdra_handler handler);
CELDRA_API int celdra_addhandler_connect(celdra_handler handler);
CELDRA_API int celdra_removehandler_connect(celdra_handler handler);
CELDRA_API int celdra_addhandler_disconnect(celdra_handler handler);
CELDRA_API int celdra_removehandler_disconnect(celdra_handler handler);
CELDRA_API int celdra_addhandler_connect_rgb(celdra_handler handler);
CELDRA_API int celdra_removehandler_connect_rgb(celdra_handler handler);
CELDRA_API int celdra_addhandler_disconnect_rgb(celdra_handler handler);
CELDRA_API int celdra_removehandler_disconnect_rgb(celdra_handler handler);

/* Arrays the driver hands out. */
CELDRA_API void celdra_delete_int_array(int* array);
CELDRA_API void celdra_delete_char_array(char* array);
CELDRA_API void celdra_delete_filter_array(int* array);

/* Frames; the pointers stay valid until the frame's buffers are released. */
CELDRA_API int celdra_get_phasemap(short** data, int* count, int threshold);
CELDRA_API int celdra_get_vertices(float** data, int* count, int threshold);
CELDRA_API int celdra_get_vertices_fixed_point(short** data, int* count, int threshold);
CELDRA_API int celdra_get_movementmap(unsigned char** data, int* count);
/* Inside a new-frame handler the confidence map lives like the maps above. Called on any other
 * thread it is a copy owned by that thread: valid until the same thread calls
 * celdra_get_confidencemap again, or ends; new frames, region changes, filters and
 * celdra_exit leave it as it is. */
CELDRA_API int celdra_get_confidencemap(short** data, int* count);
CELDRA_API int celdra_get_depthmap(unsigned short** map, int* count, int threshold, int use_vertices);
CELDRA_API int celdra_get_rgb_data(void** data, int* length);
CELDRA_API int celdra_unlock_buffers(void);
CELDRA_API int celdra_unlock_buffers_rgb(void);
CELDRA_API int celdra_get_dropped_frames(void);
CELDRA_API int celdra_get_dropped_frames_count(int* count);
CELDRA_API int celdra_get_dropped_frames_rgb(void);
CELDRA_API int celdra_get_dropped_frames_count_rgb(int* count);
CELDRA_API int celdra_get_time_since_last_measurement(int* microseconds);
CELDRA_API int celdra_get_time_since_last_measurement_rgb(int* microseconds);

/* Camera control and identity. */
CELDRA_API int celdra_enable_camera(void);
CELDRA_API int celdra_disable_camera(void);
CELDRA_API int celdra_enable_camera_rgb(void);
/* With colour events on, called from another thread it waits, without a time limit, until a
 * colour handler still holding its frame (not given back with celdra_unlock_buffers_rgb)
 * returns: such a handler must not wait for it. Called inside a handler it does not wait. */
CELDRA_API int celdra_disable_camera_rgb(void);
CELDRA_API int celdra_get_connected(void);
CELDRA_API int celdra_get_connected_rgb(void);
CELDRA_API int celdra_get_camera_version(int* version);
CELDRA_API int celdra_get_camera_id(int* id);
CELDRA_API int celdra_get_camera_type(int* type);
CELDRA_API int celdra_get_firmware_version(int** versions, int* count);
CELDRA_API int celdra_get_firmware_version_string(char** text);
CELDRA_API int celdra_get_camera_hardware_ids(int* vendor, int* product, int* revision);
CELDRA_API int celdra_get_camera_hardware_ids_rgb(int* vendor, int* product, int* revision);
CELDRA_API int celdra_get_camera_serial_number(char* buffer, unsigned size);
CELDRA_API int celdra_get_camera_serial_number_length(int* length);
CELDRA_API int celdra_get_camera_internal_serial_number(char* buffer, unsigned size);
CELDRA_API int celdra_get_camera_internal_serial_number_length(int* length);
CELDRA_API int celdra_get_camera_customer_id(char* buffer, unsigned size);
CELDRA_API int celdra_get_camera_customer_id_length(int* length);
CELDRA_API int celdra_get_quenby_calibration_data(void** record, int* size);
CELDRA_API int celdra_get_maximum_resolution(int* width, int* height);
CELDRA_API int celdra_get_minimum_range(float* range);
CELDRA_API int celdra_get_maximum_range(float* range);
CELDRA_API int celdra_get_minimum_framerate(int* fps);
CELDRA_API int celdra_get_maximum_framerate(int* fps);
CELDRA_API int celdra_get_field_of_view(float* horizontal, float* vertical);
CELDRA_API int celdra_set_custom_lens_focal_length(float focal_length);
CELDRA_API int celdra_set_selected_columns(int* first, int* last);
CELDRA_API int celdra_get_selected_columns(int* first, int* last);
CELDRA_API int celdra_set_selected_rows(int* first, int* last);
CELDRA_API int celdra_get_selected_rows(int* first, int* last);
CELDRA_API int celdra_get_selected_resolution(int* width, int* height);
CELDRA_API int celdra_get_selected_resolution_rgb(int* width, int* height);
CELDRA_API int celdra_set_framerate(unsigned int* fps);
CELDRA_API int celdra_get_framerate(int* fps);
CELDRA_API int celdra_set_light_intensity(int intensity);
CELDRA_API int celdra_get_light_intensity(int* intensity);
CELDRA_API int celdra_set_range(float* range);
CELDRA_API int celdra_get_range(float* range);
CELDRA_API int celdra_set_optimized_for_ambient_light(int flag);
CELDRA_API int celdra_get_optimized_for_ambient_light(int* flag);
CELDRA_API int celdra_set_power_line_frequency(int hertz);
CELDRA_API int celdra_get_power_line_frequency(int* hertz);
CELDRA_API int celdra_set_region(int value);
CELDRA_API int celdra_get_region(void);
CELDRA_API int celdra_get_available_filters(int** list, int* count);
CELDRA_API int celdra_add_filter(int filter);
CELDRA_API int celdra_remove_filter(int filter);
CELDRA_API int celdra_get_active_filters(int** list, int* count);
CELDRA_API int celdra_set_filter_type(int filter);
CELDRA_API int celdra_get_filter_type(void);

/* Configuration. For a string key `value` is a zero-terminated string, otherwise the address of a
 * 4-byte integer or float. The needed length is reported through `length` even on -9. */
CELDRA_API int celdra_get_property(const char* key, void* destination, uint32_t size, uint32_t* length);
CELDRA_API int celdra_set_property(const char* key, const void* value);

/* Driver log. A null or empty path means standard output; "-", "STDOUT" and "STDERR" name the
 * standard streams, anything else a file opened for appending. */
CELDRA_API int celdra_open_log(int level, const char* path);
CELDRA_API int celdra_close_log(void);
CELDRA_API int celdra_log(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

#ifdef __cplusplus
}
#endif

#endif
