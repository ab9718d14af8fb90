/*
 * Creates directory paths and extracts file names from backslash-separated paths.
 * createDirectoryRecursively returns 0 only if the directory was newly created; one that was
 * already there gives kAlreadyExists.
 */
#include "osutils/FileSystemUtils.h"

#include <cerrno>
#include <iostream>

#include "Vyr3dLogger/Logger.h"
#include "platform/os/Files.h"

namespace {
ILoggerPointer s_fileSystemUtilsLogger = LoggerLauncher::GetInstance().CreateLogger("OSUtils.FileSystemUtils");
}

namespace FileSystemUtils {

int32_t createDirectoryRecursively(const std::string& path) {
    VYR_DEBUG(s_fileSystemUtilsLogger, "Creating directory " << path);
    // Cleared first so that an older error is not reported as this one, and saved straight after
    // the call because logging may change it.
    errno = 0;
    const os::MakeDirResult made = os::CreateDirectoryPath(path);
    const int savedErrno = errno;
    if (made != os::MakeDirResult::Created) {
        // EIO stands in when errno stayed 0, so that such a failure does not return 0.
        const int32_t code =
            made == os::MakeDirResult::AlreadyExists ? kAlreadyExists : (savedErrno != 0 ? savedErrno : EIO);
        VYR_ERROR(s_fileSystemUtilsLogger, "Error " << code << " creating " << path);
        return code;
    }
    // No shell to notify of the new folder on this platform; file managers watch on their own.
    VYR_DEBUG(s_fileSystemUtilsLogger, path << "created successfully");
    return 0;
}

std::string getFileNameWithoutExtension(const std::string& path) {
    const size_t slash = path.rfind('\\');
    const size_t dot = path.rfind('.');
    // A path without a backslash or without a dot gives an empty string.
    if (slash == std::string::npos || dot == std::string::npos) {
        std::cerr << "Error" << "Illegal path: " << path << std::endl;
        return {};
    }
    // A dot before the last backslash belongs to a folder: C:\v1.2\tool gives tool, as does
    // C:\v1.2\tool.exe below.
    if (dot < slash) return path.substr(slash + 1);
    return path.substr(slash + 1, dot - slash - 1);
}

}  // namespace FileSystemUtils
