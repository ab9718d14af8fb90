#pragma once
// The calls a V4L2 backend makes on a device file. The system's are the real ones; tests put a
// scripted device in their place.
#include <poll.h>
#include <sys/types.h>

#include <cstddef>

namespace video {

class IDeviceFiles {
public:
    virtual ~IDeviceFiles() = default;
    // As the system calls: -1 with errno set on failure.
    virtual int Open(const char* path, int flags) = 0;
    virtual int Close(int fd) = 0;
    virtual int Ioctl(int fd, unsigned long request, void* argument) = 0;
    virtual void* Mmap(size_t length, int protection, int flags, int fd, off_t offset) = 0;
    virtual int Munmap(void* address, size_t length) = 0;
    virtual int Poll(pollfd* fds, nfds_t count, int timeoutMs) = 0;
};

IDeviceFiles& SystemDeviceFiles();

}  // namespace video
