/*
 * Resolves the process-wide ground-truth object from a shared library on the first request and
 * keeps the outcome, success or failure, for later calls. One mutex guards the outcome and the
 * error text, so concurrent first callers wait for a single load attempt.
 */
#include "Vorlith/GroundTruthAccess.h"

#include <mutex>

#include "Vyr3dLogger/Logger.h"
#include "platform/os/DynLib.h"

namespace {

ILoggerPointer s_groundTruthAccessLogger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.GroundTruthAccess");

std::mutex s_mutex;
std::string s_lastError;
bool s_tried = false;
CGroundTruth* s_instance = nullptr;

}  // namespace

CGroundTruth* CGroundTruth::GetInstance()
{
    std::lock_guard<std::mutex> lock(s_mutex);
    if (s_tried) {
        return s_instance;
    }
    // Set before the attempt, so a failed load is neither retried nor logged again.
    s_tried = true;
    os::LibraryHandle lib = os::LoadLibraryPath(groundtruth::kLibraryName);
    if (lib == nullptr) {
        s_lastError = std::string("ground-truth library ") + groundtruth::kLibraryName + " is missing: " + os::LibraryError();
    } else if (auto entry = reinterpret_cast<CGroundTruth* (*)()>(os::FindSymbol(lib, "VorlithGetInstance"))) {
        s_instance = entry();
    } else {
        s_lastError = std::string("ground-truth library ") + groundtruth::kLibraryName + " has no entry VorlithGetInstance";
    }
    if (s_instance == nullptr) {
        // Uses s_lastError directly, since LastLoadError would lock s_mutex a second time.
        VYR_LOG_AS(s_groundTruthAccessLogger, LogLevel::Error, "CGroundTruth::GetInstance", s_lastError);
    }
    return s_instance;
}

namespace groundtruth {

std::string LastLoadError()
{
    std::lock_guard<std::mutex> lock(s_mutex);
    return s_lastError;
}

}  // namespace groundtruth
