/*
 * Keeps its own copy of the newest image behind ImageHandle. Update passes the handle's current
 * image to CopyImage, which writes the pixels to Buffer and their size to CopyWidth and
 * CopyHeight. The object owns Buffer and replaces it when an image needs more room, so a reader
 * must go by the copy size and not by the allocated one.
 */
#include "tracking/CSynchronizedUlvoImage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "mv/ImageInfos.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CSynchronizedUlvoImage, CBaseClass, false)

void CSynchronizedUlvoImage::RegisterProperties(CClassInfo*) {}

CSynchronizedUlvoImage::CSynchronizedUlvoImage() {
    BRISKO_CONSTRUCT_CLASS();
    Reset();
}

CSynchronizedUlvoImage::~CSynchronizedUlvoImage() { std::free(Buffer); }

// Drops Buffer without freeing it, so call it only while no buffer is owned, as the constructor
// does.
void CSynchronizedUlvoImage::Reset() {
    UseCopy = true;
    CopyHeight = CopyWidth = AllocatedHeight = AllocatedWidth = 0;
    AllocatedBytes = 0;
    Buffer = nullptr;
}

Result CSynchronizedUlvoImage::Uninitialize() {
    std::free(Buffer);
    Buffer = nullptr;
    CopyHeight = CopyWidth = AllocatedHeight = AllocatedWidth = 0;
    AllocatedBytes = 0;
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

void CSynchronizedUlvoImage::RegisterImageHandle(MV::Device* device, const std::string& path, int32_t user) {
    MV::BindDataHandle(device, ImageHandle, path, user);
}

void CSynchronizedUlvoImage::Update() { CopyImage(ImageHandle.get()); }

void CSynchronizedUlvoImage::CopyImage(const MV::Image& image) {
    const MV::ImageInfos infos = image.getImageInfos();
    // 64-bit size: the SDK's own 32-bit product wraps for large images.
    uint64_t bytes = infos.bytesRAW64();
    const uint8_t* pixels = image.getRAW();
    // A rejected image is handled as an empty one: the copy size becomes 0 x 0 while the old
    // buffer stays for the next image.
    if (bytes > kMaximumBytes || infos.width > INT32_MAX || infos.height > INT32_MAX || (bytes && !pixels)) bytes = 0;
    const int32_t width = bytes ? static_cast<int32_t>(infos.width) : 0;
    const int32_t height = bytes ? static_cast<int32_t>(infos.height) : 0;
    // The capacity is kept in bytes too: another pixel format on the same path may need more
    // bytes without a larger width or height.
    if (height > AllocatedHeight || width > AllocatedWidth || bytes > AllocatedBytes) {
        std::free(Buffer);
        Buffer = nullptr;
        AllocatedBytes = 0;
        if (width != 0 || height != 0) {
            Buffer = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(bytes)));
            // After a failed allocation all three capacities are 0, so the next image with pixels
            // tries again.
            if (!Buffer) bytes = 0;
            AllocatedBytes = Buffer ? bytes : 0;
        }
        AllocatedWidth = Buffer ? width : 0;
        AllocatedHeight = Buffer ? height : 0;
    }
    if (bytes) std::memcpy(Buffer, pixels, static_cast<size_t>(bytes));
    CopyHeight = bytes ? height : 0;
    CopyWidth = bytes ? width : 0;
}

}  // namespace brisko
