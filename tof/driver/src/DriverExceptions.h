#pragma once
// Exceptions that carry failures inside the driver. Each one is written to the driver log when it
// is raised; the exported interface turns each class into its result code.
#include <cstdint>
#include <stdexcept>

namespace celdra {

class CDriverException : public std::runtime_error {
public:
    // Logs the message at WARNING when `warning` is set, else at ERROR.
    CDriverException(const char* message, int32_t resultCode, bool warning = false);
    int32_t ResultCode() const { return m_code; }

private:
    int32_t m_code;
};

#define CELDRA_DRIVER_EXCEPTION(Name, Message, Code)                  \
    class Name : public CDriverException {                            \
    public:                                                           \
        static constexpr const char* kMessage = Message;              \
        Name() : CDriverException(Message, Code) {}                   \
    };

// The not-implemented case is the only one logged as a warning.
class NotImplementedException : public CDriverException {
public:
    static constexpr const char* kMessage = "This function is not supported by this camera version.";
    NotImplementedException() : CDriverException(kMessage, -1, true) {}
};

CELDRA_DRIVER_EXCEPTION(NoDeviceException, "", -2)
CELDRA_DRIVER_EXCEPTION(CommunicationException, "Error communicating with the device.", -3)
CELDRA_DRIVER_EXCEPTION(SettingOutOfRangeException, "Invalid setting value.", -4)
CELDRA_DRIVER_EXCEPTION(FilterNotAvailableException, "", -6)
CELDRA_DRIVER_EXCEPTION(DataExpiredException, "", -7)
CELDRA_DRIVER_EXCEPTION(NotEnabledException, "", -8)
CELDRA_DRIVER_EXCEPTION(InvalidCaseException, "An internal bug has occured, please report this to Celdra NV.", -5)
CELDRA_DRIVER_EXCEPTION(UnknownHardwareVersionException, "Hardware version not supported by this driver version.", -5)
CELDRA_DRIVER_EXCEPTION(CriticalComponentInitializationException, "Can't initialize a critical library component.", -5)
CELDRA_DRIVER_EXCEPTION(ThreadCreateException, "Can't create thread.", -5)
CELDRA_DRIVER_EXCEPTION(ThreadJoinException, "Can't join thread.", -5)
CELDRA_DRIVER_EXCEPTION(ThreadSuspendException, "Can't suspend thread.", -5)
CELDRA_DRIVER_EXCEPTION(ThreadResumeException, "Can't resume thread.", -5)
CELDRA_DRIVER_EXCEPTION(ThreadFinalizeException, "Error while finishing thread", -5)
CELDRA_DRIVER_EXCEPTION(SignalCreateException, "Can't create signal.", -5)
CELDRA_DRIVER_EXCEPTION(SignalDestroyException, "Can't destroy signal.", -5)
CELDRA_DRIVER_EXCEPTION(SignalSetException, "Can't set signal.", -5)
CELDRA_DRIVER_EXCEPTION(SignalWaitException, "Can't wait for signal.", -5)

#undef CELDRA_DRIVER_EXCEPTION

// The result code of the exported interface for whatever was thrown: a driver exception gives
// its own code, anything else -5.
int32_t ResultCodeOf(const std::exception_ptr& error) noexcept;

}  // namespace celdra
