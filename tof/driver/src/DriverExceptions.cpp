#include "DriverExceptions.h"

#include "CDriverLog.h"

namespace celdra {

CDriverException::CDriverException(const char* message, int32_t resultCode, bool warning)
    : std::runtime_error(message), m_code(resultCode) {
    if (warning)
        LogWarning("%s\n", message);
    else
        LogError("%s\n", message);
}

int32_t ResultCodeOf(const std::exception_ptr& error) noexcept {
    try {
        std::rethrow_exception(error);
    } catch (const CDriverException& e) {
        return e.ResultCode();
    } catch (...) {
        return -5;
    }
}

}  // namespace celdra
