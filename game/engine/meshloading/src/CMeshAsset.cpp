/*
 * Keeps one mesh loaded from the asset's file, inside a package that this asset creates for it.
 * Reload first drops the previous package and mesh, then builds new ones with the stored scale and
 * tangent setting; Uninitialize drops them through the same helper. Setting the export flag reads
 * the file again into a separate reader, so the loaded mesh plays no part in it.
 */
#include "meshloading/CMeshAsset.h"

#include "core/CPackage.h"
#include "core/FilePaths.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "mesh/CMeshFileReader.h"
#include "meshloading/MeshLoading.h"
#include "platform/os/Files.h"
#include "render/CAssetLoaderContext.h"
#include "sceneobjects/CMesh.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CMeshAsset, CAsset, false)

void CMeshAsset::RegisterProperties(CClassInfo* ci) {
    using C = CMeshAsset;
    // SetScale and SetGenerateTangentSpace just store their value; Reload is what applies it to a
    // mesh.
    RegisterValueProperty<float, C>(ci, "Scale", &C::GetScale, &C::SetScale, &C::SetScale, 1.0f)
        ->SetRange(0.0f, 100.0f, 1.0f);
    RegisterValueProperty<bool, C>(ci, "GenerateTangentSpace", &C::GetGenerateTangentSpace,
                                   &C::SetGenerateTangentSpace, &C::SetGenerateTangentSpace, true);
    RegisterEnumProperty<EMeshSkinningStrategy, C>(ci, "Skinning", "EMeshSkinningStrategy",
                                                   MeshSkinningStrategyConverter(), MeshSkinningStrategySerializer(),
                                                   &C::GetSkinning, &C::SetSkinning, &C::SetSkinning,
                                                   MESH_SKINNING_STATEGY_PreferSoftware);
    RegisterPointerProperty<CMesh, C>(ci, "Mesh", "CMesh", &C::m_mesh, &C::GetMesh, nullptr, nullptr)
        ->SetSaved(false);
    // Works as a trigger: by the time the setter returns, the flag reads false again, so there is
    // nothing to save.
    RegisterValueProperty<bool, C>(ci, "ExportToObj", &C::GetExportToObj, nullptr, &C::SetExportToObj, false)
        ->SetSaved(false);
}

CMeshAsset::~CMeshAsset() {
    m_mesh.Reset();
    m_meshPackage.Reset();
}

CMesh* CMeshAsset::GetMesh() const { return static_cast<CMesh*>(m_mesh.Get()); }
CPackage* CMeshAsset::GetMeshPackage() const { return static_cast<CPackage*>(m_meshPackage.Get()); }
CBaseClass* CMeshAsset::GetLoadedObject() const { return m_mesh.Get(); }

void CMeshAsset::ReleaseMeshPackage() {
    if (CBaseClass* package = m_meshPackage.Get()) {
        // The reference is cleared before the package is torn down, so GetMeshPackage already
        // returns null during that call; the local pointer keeps the target.
        m_meshPackage.Reset();
        package->Uninitialize();
    }
    m_mesh.Reset();
}

Result CMeshAsset::Uninitialize() {
    ReleaseMeshPackage();
    return CAsset::Uninitialize();
}

// The old mesh is gone even when the new load fails. An empty file name counts as success and
// leaves the asset without a mesh.
Result CMeshAsset::Reload() {
    ReleaseMeshPackage();
    const CFilename& file = GetAssetFilename();
    if (file.GetFullPath().empty()) return kOk;

    auto* package = static_cast<CPackage*>(CPackage::CreateInstance());
    package->Initialize();
    // Stored before loading, so that after a failed load the next Reload or Uninitialize still
    // finds the package and releases it.
    m_meshPackage.Set(package);
    CMesh* mesh = LoadMeshFromFile(GetStoredPath(), package, CVector3(m_scale, m_scale, m_scale),
                                   m_generateTangentSpace);
    if (!mesh) {
        if (CAssetLoaderContext::GetVerbosity() > 1)
            Warn(("Warning could not load mesh asset " + file.GetFullPath()).c_str());
        return kGenericFailure;
    }
    m_mesh.Set(mesh);
    // Works on a copy, so the asset's own file name keeps its extension.
    CFilename preview = file;
    ReplaceExtension(preview, "png");
    SetPreviewFilename(preview);
    return kOk;
}

void CMeshAsset::SetExportToObj(bool v) {
    m_exportToObj = v;
    if (!v) return;
    // Without a file there is nothing to export (and no name to write to).
    if (!GetAssetFilename().GetFullPath().empty()) {
        CMeshFileReader reader;
        // A failed read leaves the lists empty (or as far as they were read); they are written as they are.
        reader.Read(GetStoredPath());
        CFilename target = GetAssetFilename();
        ReplaceExtension(target, "obj");
        reader.ExportObj(os::DataPathToNative(target.GetFullPath()));
    }
    m_exportToObj = false;
}

}  // namespace brisko
