// C export that turns any SDK result into the error record.
#include "ErrorRecord.h"
#include "mv/UlvoC.h"

extern "C" {

MvErrorRecord ulvo_resultToError(const MvResult* result) {
    if (result == nullptr) {
        return capi::errorRecord(capi::kInvalidHandle, 0, capi::kInvalidHandleText);
    }
    return capi::recordGuard([&] { return capi::toErrorRecord(*result); });
}

}  // extern "C"
