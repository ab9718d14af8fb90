#include "tracking/CUlvoData.h"

#include "mv/Device.h"
#include "mv/TypeInfo.h"
#include "tracking/CUlvoBridge.h"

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

bool CUlvoData::RegisterHandles(MV::Device*) { return true; }
void CUlvoData::CopyFrame(bool) {}
void CUlvoData::Update(float) {}

bool IsDataAvailable(MV::Device* device, const std::string& name) {
    if (!device || name.empty()) return false;
    MV::Return<MV::TypeInfo> type = device->getDataType(MV::String(name.c_str()));
    const bool ok = type.succeeded();
    type.ignoreError();
    return ok;
}

}  // namespace brisko
