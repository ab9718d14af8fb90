#include "tracking/CUlvoData.h"

#include "mv/Device.h"
#include "mv/TypeInfo.h"
#include "tracking/CSynchronizedUlvoImage.h"
#include "tracking/CMutex.h"
#include "tracking/CUlvoBridge.h"
#include "tracking/UlvoDataLock.h"
#include "platform/os/Event.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CUlvoData, CBaseClass, false)

void CUlvoData::RegisterProperties(CClassInfo*) {}

Result CUlvoData::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    if (CUlvoBridge* bridge = CUlvoBridge::Get()) {
        InitParameters = bridge->InitParameters;
        bridge->RegisterData(this);
    }
    return kOk;
}

Result CUlvoData::Uninitialize() {
    if (CUlvoBridge* bridge = CUlvoBridge::Get()) bridge->UnregisterData(this);
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

UlvoDataLock::UlvoDataLock() {
    CUlvoBridge* bridge = CUlvoBridge::Get();
    m_mutex = bridge ? bridge->DataMutex : nullptr;
    if (m_mutex && !m_mutex->Wait(os::kInfinite)) m_mutex = nullptr;
}

UlvoDataLock::~UlvoDataLock() {
    if (m_mutex) m_mutex->Release();
}

bool CUlvoData::RegisterHandles(MV::Device*) { return true; }
void CUlvoData::CopyFrame(bool) {}
void CUlvoData::Update(float) {}

void LabelImageSize(CSynchronizedUlvoImage* image, int32_t& width, int32_t& height) {
    width = height = 0;
    if (!image) return;
    if (image->UseCopy) {
        width = image->CopyWidth;
        height = image->CopyHeight;
    } else if (image->ImageHandle.isValid()) {
        const MV::ImageInfos infos = image->ImageHandle.get().getImageInfos();
        width = static_cast<int32_t>(infos.width);
        height = static_cast<int32_t>(infos.height);
    }
}

bool IsDataAvailable(MV::Device* device, const std::string& name) {
    if (!device || name.empty()) return false;
    MV::Return<MV::TypeInfo> type = device->getDataType(MV::String(name.c_str()));
    const bool ok = type.succeeded();
    type.ignoreError();
    return ok;
}

}  // namespace brisko
