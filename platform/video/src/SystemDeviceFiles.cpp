#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

#include "platform/video/DeviceFiles.h"

namespace video {

namespace {

class SystemFiles : public IDeviceFiles {
public:
    int Open(const char* path, int flags) override { return ::open(path, flags | O_CLOEXEC); }
    int Close(int fd) override { return ::close(fd); }
    int Ioctl(int fd, unsigned long request, void* argument) override {
        int r;
        do {
            r = ::ioctl(fd, request, argument);
        } while (r < 0 && errno == EINTR);
        return r;
    }
    void* Mmap(size_t length, int protection, int flags, int fd, off_t offset) override {
        return ::mmap(nullptr, length, protection, flags, fd, offset);
    }
    int Munmap(void* address, size_t length) override { return ::munmap(address, length); }
    int Poll(pollfd* fds, nfds_t count, int timeoutMs) override { return ::poll(fds, count, timeoutMs); }
};

}  // namespace

IDeviceFiles& SystemDeviceFiles() {
    static SystemFiles files;
    return files;
}

}  // namespace video
