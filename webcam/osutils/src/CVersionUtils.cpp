/*
 * Formats the version numbers in vyr3d_module_version_record as four numbers joined by dots.
 * GetVersion returns 0 when the whole string fits the caller's buffer and 1 otherwise. The
 * module's file name is looked up for the log messages alone and has no effect on the result.
 */
#include "osutils/CVersionUtils.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "Vyr3dLogger/Logger.h"
#include "osutils/VersionRecord.h"

ILoggerPointer CVersionUtils::s_logger = LoggerLauncher::GetInstance().CreateLogger("AlgUtils.CVersionUtils");

namespace {
// An address inside this module, to find the module's file.
void ModuleAnchor() {}

// dladdr maps the anchor's address to the file it was loaded from, which inside a shared library
// is the library and not the program. Without a name from there, the path of the running
// executable is used, or an empty string if that cannot be read either.
std::string ModuleFileName() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ModuleAnchor), &info) != 0 && info.dli_fname != nullptr &&
        info.dli_fname[0] != '\0') {
        return info.dli_fname;
    }
    char path[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink writes no terminating null, so the string is built from the returned length.
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}
}  // namespace

int CVersionUtils::GetVersion(char* buffer, size_t bufferSize) {
    const std::string path = ModuleFileName();
    VYR_DEBUG(s_logger, "Engine file name is " << path);
    const VyrVersionRecord* record = &vyr3d_module_version_record;
    const size_t size = record != nullptr ? sizeof(VyrVersionRecord) : 0;
    VYR_DEBUG(s_logger, "version info size is " << size);
    if (size == 0) {
        VYR_ERROR(s_logger, "Error " << ENODATA << " when getting version info size (" << size << ") of file " << path);
        return 1;
    }
    VyrVersionRecord info;
    std::memcpy(&info, record, sizeof info);
    if (info.signature != kVersionRecordSignature) {
        VYR_ERROR(s_logger, "Wrong version info signature. Expecting 0xfeef04bd but received " << info.signature);
        return 1;
    }
    if (buffer == nullptr || bufferSize == 0) {
        VYR_ERROR(s_logger, "Length of version is more than " << bufferSize << " supplied. Returning partial version string");
        return 1;
    }
    // Each 32-bit half holds two 16-bit numbers, the high one first: 0x00020005 and 0x0001000A
    // give 2.5.1.10.
    const int length = std::snprintf(buffer, bufferSize, "%u.%u.%u.%u", info.fileVersionMS >> 16,
                                     info.fileVersionMS & 0xFFFFu, info.fileVersionLS >> 16, info.fileVersionLS & 0xFFFFu);
    if (length >= 0 && static_cast<size_t>(length) < bufferSize) return 0;
    VYR_ERROR(s_logger, "Length of version is more than " << bufferSize << " supplied. Returning partial version string");
    return 1;
}
