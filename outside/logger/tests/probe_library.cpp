// A shared library whose class logger is created by a static initialiser at load.
#include "Vyr3dLogger/Logger.h"

namespace {
struct ProbeClass {
    static ILoggerPointer s_logger;
    static void Log(int value) { VYR_INFO(s_logger, "value " << value); }
};
ILoggerPointer ProbeClass::s_logger = LoggerLauncher::GetInstance().CreateLogger(PROBE_NAME ".ProbeClass");
}  // namespace

extern "C" __attribute__((visibility("default"))) void PROBE_FN(int value) { ProbeClass::Log(value); }
