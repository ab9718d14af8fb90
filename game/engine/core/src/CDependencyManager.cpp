#include "core/CDependencyManager.h"

#include "core/PropertyRegistration.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CDependencyManager, CBaseClass, true)
void CDependencyManager::RegisterProperties(CClassInfo*) {}

}  // namespace brisko
