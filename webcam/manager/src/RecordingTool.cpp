#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "ManagerInternals.h"
#include "Vyr3dLogger/Logger.h"

namespace {
ILoggerPointer s_recorderLogger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dManager.IRecorder");
const char* const kToolName = "Vyr3dRecordingApp.exe";
const char* const kToolNameDebug = "Vyr3dRecordingAppD.exe";
}  // namespace

bool IsRecordingToolRunning() {
    DIR* proc = opendir("/proc");
    if (proc == nullptr) {
        VYR_LOG_AS(s_recorderLogger, LogLevel::Error, "IsRecordingToolRunning",
                   "Error " << errno << " when calling EnumProcesses");
        return false;
    }
    bool found = false;
    std::string foundName;
    while (dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0') continue;
        char target[4096];
        const std::string link = std::string("/proc/") + entry->d_name + "/exe";
        const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        if (length <= 0) continue;
        target[length] = '\0';
        std::string name(target);
        const size_t slash = name.rfind('/');
        if (slash != std::string::npos) name = name.substr(slash + 1);
        if (name == kToolName || name == kToolNameDebug) {
            found = true;
            foundName = name;
            break;
        }
    }
    closedir(proc);
    if (found) {
        VYR_LOG_AS(s_recorderLogger, LogLevel::Info, "IsRecordingToolRunning", foundName << " was found");
        return true;
    }
    VYR_LOG_AS(s_recorderLogger, LogLevel::Debug, "IsRecordingToolRunning",
               kToolName << " or " << kToolNameDebug << " were not found");
    return false;
}
