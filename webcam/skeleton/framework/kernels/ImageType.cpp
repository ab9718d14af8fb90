/*
 * Builds, reshapes and frees image headers with the C allocator. Creating and reshaping share one
 * geometry helper, so width, padding, step and type are derived the same way in both. Callers may
 * hand in their own pixels on creation, so the header does not record who owns them; that choice
 * comes back as freeData on release.
 */
#include "framework/kernels/ImageType.h"

#include <cstdlib>
#include <new>

namespace {

// Plain malloc/free: the C kernels that consume these headers release them the same way.
void SetGeometry(image_type* image, int height, int width, int channels, int alignment)
{
    if (alignment <= 0) {
        alignment = 1;
    }
    const int packed = width * channels;
    // Rounds the row up to a multiple of the alignment: width 5 with 3 channels and alignment 4
    // gives packed 15, step 16 and padding 1.
    const int step = (packed + alignment - 1) / alignment * alignment;
    image->width = width;
    image->height = height;
    image->channels = channels;
    image->step = step;
    image->padding = step - packed;
    image->type = channels == 1 ? kImageTypeGray : kImageTypeColor;
}

} // namespace

image_type* CreateImageType(int height, int width, int channels, int alignment, uint8_t* data)
{
    auto* image = static_cast<image_type*>(std::calloc(1, sizeof(image_type)));
    if (image == nullptr) {
        throw std::bad_alloc();
    }
    SetGeometry(image, height, width, channels, alignment);
    if (data == nullptr) {
        // Widened before multiplying so a large image does not overflow int.
        const size_t bytes = static_cast<size_t>(image->step) * static_cast<size_t>(height) + 16;
        data = static_cast<uint8_t*>(std::malloc(bytes));
        if (data == nullptr) {
            // The header is not yet visible to the caller, so it has to be freed here before
            // throwing.
            std::free(image);
            throw std::bad_alloc();
        }
    }
    image->data = data;
    image->attachment = nullptr;
    return image;
}

image_type* ResizeImageType(image_type* image, int height, int width, int channels, int alignment)
{
    if (image == nullptr) {
        return CreateImageType(height, width, channels, alignment, nullptr);
    }
    // An unchanged shape keeps its pixels, step and attachment.
    if (image->height == height && image->width == width && image->channels == channels) {
        return image;
    }
    std::free(image->data);
    image->data = nullptr;
    SetGeometry(image, height, width, channels, alignment);
    image->data = static_cast<uint8_t*>(
        std::malloc(static_cast<size_t>(image->step) * static_cast<size_t>(height)));
    // malloc may return null for zero bytes, so null counts as a failure only when the shape has
    // pixels.
    if (image->data == nullptr && image->step > 0 && height > 0) {
        throw std::bad_alloc();
    }
    if (image->attachment != nullptr) {
        ReleaseImageTypeAttachment(image->attachment);
        image->attachment = nullptr;
    }
    return image;
}

void ReleaseImageTypeAttachment(image_type_attachment* attachment)
{
    if (attachment == nullptr) {
        return;
    }
    std::free(attachment->first);
    std::free(attachment->second);
    std::free(attachment);
}

void ReleaseImageType(image_type* image, int freeData)
{
    if (image == nullptr) {
        return;
    }
    if (freeData == 1) {
        std::free(image->data);
    }
    ReleaseImageTypeAttachment(image->attachment);
    std::free(image);
}
