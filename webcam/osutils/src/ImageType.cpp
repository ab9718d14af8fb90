/*
 * Allocates, resizes and frees image_type headers, their pixels and their attachments. Creation
 * and resizing both take the row layout from SetGeometry, so the fields derived from the size
 * follow one rule. Memory comes from malloc and calloc and goes back through free.
 */
#include "osutils/ImageType.h"

#include <cstdlib>

namespace {
uint32_t TypeFor(int32_t channels) { return channels == 1 ? IMAGE_TYPE_GRAY : IMAGE_TYPE_COLOR; }

void SetGeometry(image_type* h, int32_t height, int32_t width, int32_t channels, int32_t alignment) {
    // Zero or less means packed rows, and it also keeps the division below from dividing by zero.
    if (alignment <= 0) alignment = 1;
    const int32_t packed = width * channels;
    h->width = width;
    h->height = height;
    h->channels = channels;
    // Rounds the row up to a multiple of alignment: width 5, 3 channels and alignment 4 give (15 +
    // 3) / 4 * 4 = 16, with rowPadding 1.
    h->step = (packed + alignment - 1) / alignment * alignment;
    h->rowPadding = h->step - packed;
    h->type = TypeFor(channels);
}
}  // namespace

extern "C" {

// Pixels passed in are used in place, not copied, so they must outlive the header's use of them.
image_type* CreateImageType(int32_t height, int32_t width, int32_t channels, int32_t alignment, uint8_t* data) {
    if (height < 0 || width < 0 || channels <= 0) return nullptr;
    auto* h = static_cast<image_type*>(std::calloc(1, sizeof(image_type)));
    if (h == nullptr) return nullptr;
    SetGeometry(h, height, width, channels, alignment);
    if (data == nullptr) {
        // 16 bytes of slack beyond the last row for kernels that read ahead.
        data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(h->step) * static_cast<size_t>(height) + 16));
        if (data == nullptr) {
            std::free(h);
            return nullptr;
        }
    }
    h->data = data;
    return h;
}

// Callers must go on with the returned pointer, because the old header is freed when the new
// pixels cannot be allocated. An unchanged size keeps the buffer and its contents.
image_type* ResizeImageType(image_type* header, int32_t height, int32_t width, int32_t channels, int32_t alignment) {
    if (header == nullptr) return CreateImageType(height, width, channels, alignment, nullptr);
    if (header->height == height && header->width == width && header->channels == channels) return header;
    if (height < 0 || width < 0 || channels <= 0) return header;
    // The old pixels are not carried over, and they must have come from malloc, whoever supplied
    // them.
    std::free(header->data);
    header->data = nullptr;
    SetGeometry(header, height, width, channels, alignment);
    header->data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(header->step) * static_cast<size_t>(height)));
    ReleaseImageTypeAttachment(header->attachment);
    header->attachment = nullptr;
    if (header->data == nullptr) {
        std::free(header);
        return nullptr;
    }
    return header;
}

void ReleaseImageTypeAttachment(image_type_attachment* attachment) {
    if (attachment == nullptr) return;
    std::free(attachment->first);
    std::free(attachment->second);
    std::free(attachment);
}

void ReleaseImageType(image_type* header, int freeData) {
    if (header == nullptr) return;
    // Only the value 1 frees the pixels; the attachment and the header go in either case.
    if (freeData == 1) std::free(header->data);
    ReleaseImageTypeAttachment(header->attachment);
    std::free(header);
}

}  // extern "C"
