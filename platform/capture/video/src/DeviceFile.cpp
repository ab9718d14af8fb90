/*
 * Puts the system calls on a device node behind a replaceable object, with errors returned as
 * negative errno values instead of through errno. Callers fetch the object from CurrentDeviceFile,
 * which falls back to the kernel one.
 */
#include "platform/video/DeviceFile.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace video {
namespace {

class KernelDeviceFile final : public DeviceFile {
public:
    int Open(const std::string& path, int flags) override {
        const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
        return fd >= 0 ? fd : -errno;
    }
    int Close(int fd) override { return ::close(fd) == 0 ? 0 : -errno; }
    int Ioctl(int fd, unsigned long request, void* argument) override {
        int rc;
        do {
            // A signal can interrupt the call before it is done, so EINTR repeats it.
            rc = ::ioctl(fd, request, argument);
        } while (rc < 0 && errno == EINTR);
        return rc < 0 ? -errno : 0;
    }
    void* Map(int fd, size_t length, off_t offset) override {
        void* address = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, offset);
        return address == MAP_FAILED ? nullptr : address;
    }
    int Unmap(void* address, size_t length) override { return ::munmap(address, length) == 0 ? 0 : -errno; }
    int Poll(int fd, int timeoutMs) override {
        pollfd entry{fd, POLLIN, 0};
        const int rc = ::poll(&entry, 1, timeoutMs);
        // An interrupted wait counts as a timeout; callers poll in a loop anyway.
        if (rc < 0) return errno == EINTR ? 0 : -errno;
        if (rc == 0) return 0;
        // Data still readable wins over an error flag, so the last frames can be fetched before
        // -ENODEV is reported.
        if ((entry.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 && (entry.revents & POLLIN) == 0) return -ENODEV;
        return 1;
    }
};

std::mutex g_mutex;
DeviceFilePtr g_current;

}  // namespace

DeviceFilePtr SystemDeviceFile() {
    static const DeviceFilePtr files = std::make_shared<KernelDeviceFile>();
    return files;
}

void SetDeviceFile(DeviceFilePtr files) {
    std::lock_guard lock(g_mutex);
    // A null pointer brings the kernel object back.
    g_current = std::move(files);
}

DeviceFilePtr CurrentDeviceFile() {
    std::lock_guard lock(g_mutex);
    return g_current ? g_current : SystemDeviceFile();
}

}  // namespace video
