#include "RemotePointerDouble.h"

#include "core/ClassRegistration.h"

namespace brisko::test {

BRISKO_IMPLEMENT_CLASS(CUlvoRemotePointingDevice, CHudPointingDevice, false)
void CUlvoRemotePointingDevice::RegisterProperties(CClassInfo*) {}

void RegisterRemotePointerDouble() {
    static const ClassInfoGetter doubles[] = {&CUlvoRemotePointingDevice::GetClassInfo};
    RegisterClassTable(doubles, 1);
}

}  // namespace brisko::test
