// Exported driver log.
#include <cstdarg>

#include "CDriverLog.h"
#include "celdra/celdra.h"

using celdra::CDriverLog;

extern "C" CELDRA_API int celdra_open_log(int level, const char* path) {
    // An exception must not cross the C interface, so whatever the call throws becomes an error
    // code here.
    try {
        return CDriverLog::OpenDriverLog(level, path);
    } catch (...) {
        return CELDRA_ERR_OTHER;
    }
}

extern "C" CELDRA_API int celdra_close_log(void) {
    try {
        return CDriverLog::CloseDriverLog();
    } catch (...) {
        return 0;
    }
}

extern "C" CELDRA_API int celdra_log(int level, const char* format, ...) {
    // The null test comes before va_start, so this early return has no va_list to end.
    if (format == nullptr)
        return CELDRA_ERR_NULL_ARGUMENT;
    va_list args;
    va_start(args, format);
    const int n = CDriverLog::WriteUnfiltered(level, format, args);
    va_end(args);
    return n;
}
