#include "FileExists.h"

#include <fstream>
#include <sys/stat.h>

#include "Vyr3dLogger/Logger.h"

namespace {
ILoggerPointer s_fileExistsLogger = LoggerLauncher::GetInstance().CreateLogger("OSUtils.FileSystemUtils");
}

namespace vornex {

bool fileExists(const char* path) {
    if (path == nullptr) {
        return false;
    }
    // An ifstream opens a folder on Linux; a folder is not a file here.
    struct stat info {};
    if (::stat(path, &info) != 0 || S_ISDIR(info.st_mode)) {
        return false;
    }
    std::ifstream stream(path);
    return stream.is_open() && stream.good();
}

}  // namespace vornex
