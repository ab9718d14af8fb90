/*
 * Turns the tracker's label image into a mask of ones and zeros for a single user and paints that
 * mask into a texture in two colours. CopyFrame refreshes the image and rebuilds the mask;
 * FillMaskTexture later works from the stored mask alone. Both get the image size through
 * GetMaskSize, which reports 0 by 0 until a frame has been copied since the handles were last
 * bound.
 */
#include <algorithm>
#include <cstring>

#include "core/PropertyRegistration.h"
#include "mv/Device.h"
#include "mv/Enum.h"
#include "render/CTexture.h"
#include "render/TextureEnums.h"
#include "tracking/CSynchronizedUlvoImage.h"
#include "tracking/CUlvoBridge.h"
#include "tracking/CUlvoData.h"
#include "core/BridgePaths.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CUlvoPlayerMaskData, CUlvoData, false)

void CUlvoPlayerMaskData::RegisterProperties(CClassInfo* ci) {
    using C = CUlvoPlayerMaskData;
    RegisterValueProperty<int32_t, C>(ci, "PlayerIndex", &C::GetPlayerIndex, &C::SetPlayerIndex, nullptr, 0);
}

CUlvoPlayerMaskData::CUlvoPlayerMaskData() {
    BRISKO_CONSTRUCT_CLASS();
    labelImage = static_cast<CSynchronizedUlvoImage*>(CSynchronizedUlvoImage::CreateInstance());
    labelImage->Initialize();
}

CUlvoPlayerMaskData::~CUlvoPlayerMaskData() {
    ReleaseOwned(labelImage);
}

Result CUlvoPlayerMaskData::Uninitialize() {
    // Leave the bridge first: no frame copy may reach the released image.
    if (CUlvoBridge* bridge = CUlvoBridge::Get()) bridge->UnregisterData(this);
    ReleaseOwned(labelImage);
    mask.clear();
    // The size is reset together with the mask, so the next image with a real size is seen as a
    // change and allocates again.
    maskWidth = maskHeight = 0;
    return CUlvoData::Uninitialize();
}

bool CUlvoPlayerMaskData::RegisterHandles(MV::Device* device) {
    // Without a device nothing is bound; the bridge offers registration again at device start.
    if (!device) return false;
    // The middleware computes user masks only while its user manager is on.
    if (CUlvoBridge* owner = CUlvoBridge::Get()) owner->SetBoolParameter(bridge::ParamUsersEnabled, true);
    const int32_t user = PlayerIndex + 1;
    MV::BindDataHandle(device, sceneObjectHandle, bridge::DataUserSceneObjectId, user);
    if (labelImage) labelImage->RegisterImageHandle(device, bridge::DataLabelImage, -1);
    MV::BindDataHandle(device, activeHandle, bridge::DataUserIsActive, user);
    MV::BindDataHandle(device, massCentreHandle, bridge::DataMaskUserMassCenter, user);
    // New bindings make the old image size meaningless: GetMaskSize gives 0 by 0 until the next
    // CopyFrame.
    hasFrame = false;
    return true;
}

void CUlvoPlayerMaskData::CopyFrame(bool) {
    // Must precede BuildMask, which asks GetMaskSize for the size; set afterwards, the first frame
    // would produce an empty mask.
    hasFrame = true;
    if (!labelImage) return;
    // In copy mode BuildMask reads the image's own buffer, so that has to be refreshed first.
    if (labelImage->UseCopy) labelImage->Update();
    BuildMask();
    massCentre = massCentreHandle.get();
}

void CUlvoPlayerMaskData::GetMaskSize(int32_t& width, int32_t& height) {
    width = height = 0;
    if (hasFrame) LabelImageSize(labelImage, width, height);
}

void CUlvoPlayerMaskData::BuildMask() {
    // Without valid handles the previous mask and its size remain, which is one way the mask can
    // differ in size from the current image.
    if (!sceneObjectHandle.isValid() || !activeHandle.isValid()) return;
    const int32_t id = sceneObjectHandle.get();
    int32_t width = 0, height = 0;
    GetMaskSize(width, height);
    if (width != maskWidth || height != maskHeight) {
        mask.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        maskWidth = width;
        maskHeight = height;
    }
    // An inactive user gets a cleared mask of the full size, so FillMaskTexture can still paint
    // everything in the other colour.
    if (!activeHandle.get()) {
        std::fill(mask.begin(), mask.end(), 0);
        return;
    }
    const uint8_t* labels = labelImage->UseCopy ? labelImage->Buffer : labelImage->ImageHandle.get().getRAW();
    if (!labels) {
        std::fill(mask.begin(), mask.end(), 0);
        return;
    }
    // With id 3 the labels 0, 3, 3, 5 become 0, 1, 1, 0. Labels are single bytes, so an id outside
    // 0 to 255 matches no pixel.
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = labels[i] == id ? 1 : 0;
}

namespace {

// 640 gives 1024, 512 stays 512, and anything below 2 gives 1. Valid for n up to 2^30, the largest
// power of two an int32_t can hold.
int32_t PowerOfTwoAtLeast(int32_t n) {
    int32_t size = 1;
    while (size < n) size <<= 1;
    return size;
}

}  // namespace

bool CUlvoPlayerMaskData::FillMaskTexture(CBaseClass*& texture, uint32_t userArgb, uint32_t otherArgb) {
    int32_t width = 0, height = 0;
    GetMaskSize(width, height);
    if (width <= 0 || height <= 0) return false;
    // The mask may still have the size of an earlier image.
    if (width != maskWidth || height != maskHeight) return false;
    const int32_t textureWidth = PowerOfTwoAtLeast(width), textureHeight = PowerOfTwoAtLeast(height);
    CTexture* target = texture ? static_cast<CTexture*>(texture->IsKindOf("CTexture")) : nullptr;
    // A texture is created only when the caller has none. One that is passed in must already have
    // the right type and size, otherwise the call is refused and the texture left alone.
    if (!texture) {
        target = static_cast<CTexture*>(CTexture::CreateInstance());
        target->StoreWidth(textureWidth);
        target->StoreHeight(textureHeight);
        target->StoreFormat(TEXTURE_FORMAT_A8R8G8B8);
        target->StoreUsage(TEXTURE_USAGE_Dynamic);
        target->StorePool(TEXTURE_POOL_DEFAULT);
        target->Initialize();
        // Handed over before the checks below, so the caller holds the new texture even if this
        // call then returns false.
        texture = target;
    }
    if (!target || target->GetWidth() != textureWidth || target->GetHeight() != textureHeight ||
        !target->GetD3DTexture())
        return false;
    target->LockSurface();
    const gfx::D3DLOCKED_RECT& locked = target->GetLockedRect();
    const bool written = locked.pBits != nullptr;
    if (written)
        for (int32_t r = 1; r < height; ++r) {
            // Pitch is the row length in bytes and may exceed the image width, so the row is found
            // by byte arithmetic before the cast to pixels.
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + r * locked.Pitch);
            const uint8_t* source = mask.data() + static_cast<size_t>(r) * static_cast<size_t>(width);
            for (int32_t c = 1; c < width; ++c) row[c] = source[c] == 1 ? userArgb : otherArgb;
        }
    target->UnlockSurface();
    return written;
}

}  // namespace brisko
