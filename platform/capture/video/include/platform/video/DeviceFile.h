#pragma once
// The calls through which the camera backend reaches a device file. The system one calls the
// kernel; tests install a scripted device in its place.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>

namespace video {

class DeviceFile {
public:
    virtual ~DeviceFile() = default;
    // A descriptor, or -errno.
    virtual int Open(const std::string& path, int flags) = 0;
    virtual int Close(int fd) = 0;
    // 0, or -errno.
    virtual int Ioctl(int fd, unsigned long request, void* argument) = 0;
    // The mapped bytes, or null.
    virtual void* Map(int fd, size_t length, off_t offset) = 0;
    virtual int Unmap(void* address, size_t length) = 0;
    // 1 when a frame can be taken, 0 after the time-out, -errno.
    virtual int Poll(int fd, int timeoutMs) = 0;
};

using DeviceFilePtr = std::shared_ptr<DeviceFile>;

// The kernel's device files.
DeviceFilePtr SystemDeviceFile();

// The device files that cameras opened from now on use; null restores the system one.
void SetDeviceFile(DeviceFilePtr files);
DeviceFilePtr CurrentDeviceFile();

}  // namespace video
