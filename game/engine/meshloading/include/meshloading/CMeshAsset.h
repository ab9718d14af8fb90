#pragma once
// The asset through which packages refer to a mesh file: it loads the file into a CMesh whose
// objects live in a package of the asset's own, and can export the file as OBJ.
#include <cstdint>

#include "core/CAsset.h"
#include "core/ClassMacros.h"
#include "core/CObjectRef.h"
#include "sceneobjects/CMeshInstance.h"

namespace brisko {

class CMesh;
class CPackage;

class CMeshAsset : public CAsset {
    BRISKO_REFLECTED_CLASS(CMeshAsset, CAsset)
public:
    CMeshAsset() { BRISKO_CONSTRUCT_CLASS(); }
    ~CMeshAsset() override;

    // Releases the mesh's package (and with it the mesh), then ends as every asset.
    Result Uninitialize() override;
    // Replaces the mesh by one read from the asset file; kGenericFailure when none came out.
    Result Reload() override;
    CBaseClass* GetLoadedObject() const override;

    float GetScale() const { return m_scale; }
    void SetScale(float v) { m_scale = v; }
    bool GetGenerateTangentSpace() const { return m_generateTangentSpace; }
    void SetGenerateTangentSpace(bool v) { m_generateTangentSpace = v; }
    EMeshSkinningStrategy GetSkinning() const { return m_skinning; }
    void SetSkinning(EMeshSkinningStrategy v) { m_skinning = v; }
    CMesh* GetMesh() const;
    // The package that holds the loaded mesh's objects; it is in no package list.
    CPackage* GetMeshPackage() const;
    bool GetExportToObj() const { return m_exportToObj; }
    // True writes the asset file's data as OBJ beside it (extension "obj"); the flag stays false.
    void SetExportToObj(bool v);

private:
    void ReleaseMeshPackage();

    float m_scale = 1.0f;
    bool m_generateTangentSpace = true;
    EMeshSkinningStrategy m_skinning = MESH_SKINNING_STATEGY_PreferSoftware;
    CObjectRef m_mesh;
    bool m_exportToObj = false;
    CObjectRef m_meshPackage;   // owned; cleared should anything else destroy it
};

}  // namespace brisko
