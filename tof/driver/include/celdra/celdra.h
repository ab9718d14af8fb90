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
