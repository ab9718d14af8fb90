/*
 * Registers CRenderItem with the class system under CBaseClass, without properties.
 */
#include "render/CRenderItem.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CRenderItem, CBaseClass, false)
void CRenderItem::RegisterProperties(CClassInfo*) {}

}  // namespace brisko
