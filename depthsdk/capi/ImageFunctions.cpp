// C exports over images. Buffers made here are aligned to 16. A description the image cannot
// take (a depth outside 0 to 6, a byte size past 32 bits) leaves the image unchanged.
#include <new>

#include "ErrorRecord.h"
#include "mv/Image.h"
#include "mv/ImageInfos.h"
#include "mv/UlvoC.h"

namespace {

constexpr unsigned char kAlignment = 16;

bool acceptable(const MV::ImageInfos& infos) {
    return infos.depth <= MV::IMAGE_DEPTH_FLOAT && infos.bytesRAW64() <= UINT32_MAX;
}

}  // namespace

extern "C" {

MvImage* ulvo_createImage(void) { return new (std::nothrow) MV::Image(); }

void ulvo_destroyImage(MvImage* image) { delete image; }

void MvImage_getImageInfos(MvImage* image, MvImageInfos* infos) {
    if (image == nullptr || infos == nullptr) {
        return;
    }
    *infos = image->getImageInfos();
}

unsigned char* MvImage_getRAW(MvImage* image) { return image == nullptr ? nullptr : image->getRAW(); }

void MvImage_resize(MvImage* image, const MvImageInfos* infos, int32_t force) {
    if (image == nullptr || infos == nullptr || !acceptable(*infos)) {
        return;
    }
    capi::voidGuard([&] { image->resize(*infos, force != 0, kAlignment); });
}

void MvImage_copyImage(MvImage* source, MvImage* destination) {
    if (source == nullptr || destination == nullptr || !acceptable(source->getImageInfos())) {
        return;
    }
    capi::voidGuard([&] { destination->copyPixelsFrom(*source); });
}

}  // extern "C"
