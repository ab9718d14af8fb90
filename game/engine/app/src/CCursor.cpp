/*
 * Keeps a list of cursor shapes: SetShape ignores an index outside the list, and Uninitialize
 * shuts down each shape's image before the base class.
 */
#include "app/CCursor.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CCursor, CBaseClass, false)
void CCursor::RegisterProperties(CClassInfo*) {}

Result CCursor::Uninitialize() {
    for (Shape& s : Shapes) {
        if (s.Image) s.Image->Uninitialize();
        s.Image = nullptr;
    }
    Shapes.clear();
    return CBaseClass::Uninitialize();
}

void CCursor::SetShape(int32_t index) {
    if (index >= 0 && static_cast<size_t>(index) < Shapes.size()) CurrentShape = index;
}

}  // namespace brisko
