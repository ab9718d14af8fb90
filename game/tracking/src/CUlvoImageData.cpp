#include "mv/Device.h"
#include "tracking/CSynchronizedUlvoImage.h"
#include "tracking/CUlvoBridge.h"
#include "tracking/CUlvoData.h"
#include "tracking/CUlvoInitParameters.h"
#include "core/BridgePaths.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CUlvoImageData, CUlvoData, false)

void CUlvoImageData::RegisterProperties(CClassInfo*) {}

CUlvoImageData::CUlvoImageData() {
    BRISKO_CONSTRUCT_CLASS();
    for (CSynchronizedUlvoImage*& image : images) {
        image = static_cast<CSynchronizedUlvoImage*>(CSynchronizedUlvoImage::CreateInstance());
        image->Initialize();
    }
}

CUlvoImageData::~CUlvoImageData() { ReleaseImages(); }

void CUlvoImageData::ReleaseImages() {
    for (CSynchronizedUlvoImage*& image : images)
        if (CBaseClass* owned = image) {
            image = nullptr;
            owned->Uninitialize();
        }
}

Result CUlvoImageData::Uninitialize() {
    // Leave the bridge first: no frame copy may reach the released images.
    if (CUlvoBridge* bridge = CUlvoBridge::Get()) bridge->UnregisterData(this);
    ReleaseImages();
    return CUlvoData::Uninitialize();
}

bool CUlvoImageData::RegisterHandles(MV::Device* device) {
    // Without a device nothing is registered; the bridge offers registration again at device start.
    if (!device) return false;
    const CUlvoInitParameters* p = InitParameters;
    if (!p) return true;
    const struct {
        bool on;
        int index;
        const char* name;
    } streams[] = {{p->DepthMap, 0, bridge::DataDepthImage},
                   {p->ConfidenceMap, 3, bridge::DataConfidenceImage},
                   {p->CameraRgb, 1, bridge::DataColorImage}};
    for (const auto& s : streams)
        if (s.on && IsDataAvailable(device, s.name)) {
            images[s.index]->RegisterImageHandle(device, s.name, -1);
            if (s.index == 1) colourRegistered = true;
        }
    // The webcam image, its readiness and the RGB-to-UV map have no names in this build.
    if (p->RGBToUVMap) uvMapRegistered = true;
    return true;
}

void CUlvoImageData::CopyFrame(bool frameAcquired) {
    hasFrame = true;
    const CUlvoInitParameters* p = InitParameters;
    if (!frameAcquired || !p) return;
    const struct {
        bool on;
        int index;
    } copies[] = {{p->CameraRgb, 1}, {p->DepthMap, 0}, {p->ConfidenceMap, 3}};
    for (const auto& c : copies)
        if (c.on && images[c.index] && images[c.index]->UseCopy) images[c.index]->Update();
}

bool CUlvoImageData::GetDepthImage(const uint8_t*& pixels, int32_t& width, int32_t& height) {
    CSynchronizedUlvoImage* depth = images[0];
    if (!depth || !depth->ImageHandle.isValid()) return false;
    if (depth->UseCopy) {
        pixels = depth->Buffer;
        width = depth->CopyWidth;
        height = depth->CopyHeight;
    } else {
        const MV::Image& image = depth->ImageHandle.get();
        pixels = image.getRAW();
        width = static_cast<int32_t>(image.getImageInfos().width);
        height = static_cast<int32_t>(image.getImageInfos().height);
    }
    return true;
}

}  // namespace brisko
