#pragma once
// A scene object placed from a building-block asset: a scene frame that shows the asset's mesh
// through a mesh instance child it creates and owns (the block is that instance's pick master).
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "scene/CSceneFrame.h"

namespace brisko {

class CMeshAsset;
class CMeshInstance;

class CBuildingBlock : public CSceneFrame {
    BRISKO_REFLECTED_CLASS(CBuildingBlock, CSceneFrame)
public:
    CBuildingBlock();
    ~CBuildingBlock() override;
    Result Uninitialize() override;

    // Replaces the mesh instance by a new one showing the asset's mesh (none: no mesh).
    void SetMeshAsset(CMeshAsset* asset);
    CMeshAsset* GetMeshAsset() const;
    CMeshInstance* GetMeshInstance() const;

private:
    void DropMeshInstance();

    CObjectRef m_meshAsset;
    CObjectRef m_meshInstance;
};

}  // namespace brisko
