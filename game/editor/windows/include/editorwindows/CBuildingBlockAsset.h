#pragma once
// A mesh asset whose mesh is a building block of a given extent, imported from a building-block
// list file.
#include "core/CVector3.h"
#include "editorcore/IBuildingBlockAsset.h"
#include "meshloading/CMeshAsset.h"

namespace brisko {

class CBuildingBlockAsset : public CMeshAsset, public IBuildingBlockAsset {
    BRISKO_REFLECTED_CLASS(CBuildingBlockAsset, CMeshAsset)
public:
    CBuildingBlockAsset() { BRISKO_CONSTRUCT_CLASS(); }

    const CVector3& GetExtent() const { return m_extent; }
    void SetExtent(const CVector3& extent) { m_extent = extent; }

private:
    CVector3 m_extent{1, 1, 1};
};

}  // namespace brisko
