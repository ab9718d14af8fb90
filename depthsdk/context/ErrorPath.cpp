/*
 * Passes an error to the installed services or, without them, writes it as one line to the
 * system's logger, falling back to standard error. A thread's escaped exception is wrapped in an
 * error result and takes the same path.
 */
#include "ErrorPath.h"

#include <cstdio>
#include <string>

#include "mv/Logger.h"
#include "mv/System.h"
#include "mv/UlvoServices.h"

namespace MV {

template <>
std::atomic<UlvoServices*> Installable<UlvoServices>::instance{nullptr};

void reportToErrorPath(const Return<void>& error, bool fatal, const String& context) {
    if (UlvoServices* services = UlvoServices::installed()) {
        services->reportError(error, fatal, context);
        return;
    }
    std::string text = fatal ? "Fatal error" : "Error";
    // With context "Load" a fatal error starts "Fatal error in Load: "; an empty context gives
    // "Fatal error: ".
    if (context.size() != 0) {
        text += std::string(" in ") + context.ptr();
    }
    text += std::string(": ") + error.getDescription().ptr() + "\n";
    System* system = System::installed();
    Logger* logger = system != nullptr ? system->getLogger() : nullptr;
    if (logger != nullptr) {
        logger->log(LogLevel::kError, text.c_str());
    } else {
        std::fputs(text.c_str(), stderr);
    }
}

}  // namespace MV

void reportThreadFailure(const char* threadName, const char* what) {
    const std::string message = std::string("Unhandled exception in thread '") + threadName + "': " + what;
    const MV::Return<void> error(message.c_str(), 256, 0);
    MV::reportToErrorPath(error, false, MV::String(threadName));
    error.ignoreError();
}
