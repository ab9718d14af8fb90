/*
 * Gives a mesh asset an Extent, a CVector3 read and written through the property system with a
 * default of (1, 1, 1), so that a block's dimensions travel with its mesh.
 */
#include "editorwindows/CBuildingBlockAsset.h"

#include "core/PropertyRegistration.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CBuildingBlockAsset, CMeshAsset, false)

void CBuildingBlockAsset::RegisterProperties(CClassInfo* ci) {
    using Getter = const CVector3& (CBuildingBlockAsset::*)() const;
    using Setter = void (CBuildingBlockAsset::*)(const CVector3&);
    RegisterValueProperty<CVector3, CBuildingBlockAsset>(ci, "Extent", Getter(&CBuildingBlockAsset::GetExtent), nullptr,
                                                         Setter(&CBuildingBlockAsset::SetExtent), CVector3(1, 1, 1));
}

}  // namespace brisko
