#include "RemotePointerDouble.h"

#include "boards/CMouseBoard.h"
#include "core/ClassRegistration.h"

namespace brisko::test {

BRISKO_IMPLEMENT_CLASS(CRemotePointerDouble, CHudPointingDevice, false)
void CRemotePointerDouble::RegisterProperties(CClassInfo*) {}

void RegisterRemotePointerDouble() {
    static const ClassInfoGetter doubles[] = {&CRemotePointerDouble::GetClassInfo};
    RegisterClassTable(doubles, 1);
    CMouseBoard::SetRemoteDeviceClass("CRemotePointerDouble");
}

}  // namespace brisko::test
