/* The exported interface as a C program sees it: the header compiles as C and the calls link
 * against the shared library. Returns 0 when every check holds, else the number of the check. */
#include <string.h>

#include "celdra/celdra.h"

int celdra_c_interface_check(const char* logPath) {
    int32_t level = 0;
    uint32_t length = 0;
    char host[16];
    int32_t three = 3;

    if (celdra_get_property("LOG_LEVEL", &level, sizeof level, &length) != CELDRA_OK || length != 4)
        return 1;
    if (celdra_set_property("LOG_LEVEL", &three) != CELDRA_OK)
        return 2;
    if (celdra_get_property("LOG_LEVEL", &level, sizeof level, NULL) != CELDRA_OK || level != 3)
        return 3;
    if (celdra_set_property("TZ71_HOST", "camera-1") != CELDRA_OK)
        return 4;
    if (celdra_get_property("TZ71_HOST", host, 4, &length) != CELDRA_ERR_BUFFER_TOO_SMALL || length != 9)
        return 5;
    if (celdra_get_property("tz71_host", host, sizeof host, &length) != CELDRA_ERR_UNKNOWN_KEY)
        return 6;
    if (celdra_open_log(CELDRA_LOG_INFO + 1, logPath) != CELDRA_ERR_OTHER)
        return 7;
    if (celdra_open_log(CELDRA_LOG_INFO, logPath) != CELDRA_OK)
        return 8;
    if (celdra_log(CELDRA_LOG_VERBOSE, "from C %d\n", 7) <= 0)
        return 9;
    if (celdra_close_log() != 0 || celdra_log(CELDRA_LOG_ERROR, "dropped\n") != -1)
        return 10;
    return 0;
}
