#pragma once
// A private copy of one image the depth SDK delivers per frame, taken on the SDK's frame thread
// so the game thread can read the bytes after the SDK released its frame. Readers hold the
// bridge's data mutex while they read the sizes and the bytes.
#include <cstdint>
#include <string>

#include "core/CBaseClass.h"
#include "core/ClassMacros.h"
#include "mv/Image.h"
#include "tracking/UlvoDataHandle.h"

namespace brisko {

class CSynchronizedUlvoImage : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CSynchronizedUlvoImage, CBaseClass)
public:
    // Copies larger than this are refused (a 4096 x 4096 image of four 8-byte channels).
    static constexpr uint64_t kMaximumBytes = 4096ull * 4096ull * 4ull * 8ull;

    CSynchronizedUlvoImage();
    ~CSynchronizedUlvoImage() override;

    Result Uninitialize() override;

    // The path formatted with the user number, or as written for -1; registers at once.
    void RegisterImageHandle(MV::Device* device, const std::string& path, int32_t user);
    // Copies the handle's current image (the empty image when there is none).
    void Update();
    // Copies one image's bytes, growing the buffer when it is too small.
    void CopyImage(const MV::Image& image);
    void Reset();

    bool UseCopy = true;
    MV::DataHandle<MV::Image> ImageHandle;
    int32_t CopyHeight = 0;
    int32_t CopyWidth = 0;
    int32_t AllocatedHeight = 0;
    int32_t AllocatedWidth = 0;
    uint64_t AllocatedBytes = 0;
    uint8_t* Buffer = nullptr;
};

}  // namespace brisko
