#pragma once
// Scene node with a 3D transform: a local matrix relative to the nearest 3D-frame
// ancestor, a lazily recomputed world matrix, an own scale that only reaches what the
// frame draws, a hierarchy scale baked into the local matrix, and world bounds.
#include <cstdint>

#include "core/CBoundingSphere.h"
#include "core/CMatrix.h"
#include "core/COrientedBoundingBox.h"
#include "core/Converters.h"
#include "scene/CSceneNode.h"

namespace brisko {

enum EBoundingVolumesGizmosType : int32_t {
    BOUNDING_VOLUMES_GIZMOS_TYPE_None = 0,
    BOUNDING_VOLUMES_GIZMOS_TYPE_BoundingSphere = 1,
    BOUNDING_VOLUMES_GIZMOS_TYPE_AxisAlignedBoundingBox = 2,
    BOUNDING_VOLUMES_GIZMOS_TYPE_OrientedBoundingBox = 3,
};
const CStringConverterEnum& BoundingVolumesGizmosTypeConverter();
const CSerializerEnum& BoundingVolumesGizmosTypeSerializer();

class CSceneFrame : public CSceneNode {
    BRISKO_REFLECTED_CLASS(CSceneFrame, CSceneNode)
public:
    // Receives a new local matrix instead of the frame.
    using LocalMatrixHandler = void (*)(CBaseClass* target, const CMatrix& matrix);

    CSceneFrame();

    // Files one item for the whole frame in the renderer's queue: category 200 when
    // transparent, else 0.
    Result AddToRenderQueue() override;
    Result RenderGizmos() override;
    // Called by SetScale after the scale is stored.
    virtual void OnScaleChanged();
    // Called after the world bounds were recomputed.
    virtual void OnBoundsChanged();

    const CMatrix& GetLocalMatrix() const { return m_localMatrix; }
    void SetLocalMatrix(const CMatrix& matrix);
    const CMatrix& GetWorldMatrix();
    // Scale matrix times the world matrix when the own scale is not one.
    void GetScaledWorldMatrix(CMatrix& out);
    void GetWorldBoundingSphere(const CBoundingSphere& local, CBoundingSphere& out);
    const CBoundingSphere& GetWorldBoundingSphere();
    const COrientedBoundingBox& GetWorldBox();
    CSceneFrame* GetParentFrame() const;
    bool HasSelectedAncestor() const;
    bool IsSelectedOrMasterSelected();

    const CVector3& GetScale() const { return m_scale; }
    void SetScale(const CVector3& scale);
    float GetUniformScale() const { return m_uniformScale; }
    void SetUniformScale(float v);
    bool HasNonUnitScale() const { return m_hasNonUnitScale; }
    const CVector3& GetHierarchyScale() const { return m_hierarchyScale; }
    void SetHierarchyScale(const CVector3& scale);
    float GetUniformHierarchyScale() const { return m_uniformHierarchyScale; }
    void SetUniformHierarchyScale(float v);

    bool GetUseInitialLocalMatrix() const { return m_useInitialLocalMatrix; }
    void SetUseInitialLocalMatrix(bool on) { m_useInitialLocalMatrix = on; }
    const CMatrix& GetInitialLocalMatrix() const { return m_initialLocalMatrix; }
    void SetInitialLocalMatrix(const CMatrix& m) { m_initialLocalMatrix = m; }
    void SetAsInitialLocalMatrix() { m_initialLocalMatrix = m_localMatrix; }
    void ReinitializeLocalMatrix();

    EBoundingVolumesGizmosType GetBoundingVolumesGizmosType() const { return m_gizmosType; }
    void SetBoundingVolumesGizmosType(EBoundingVolumesGizmosType t) { m_gizmosType = t; }

    void InstallLocalMatrixHandler(CBaseClass* target, LocalMatrixHandler handler);
    void RemoveLocalMatrixHandler();

    const CBoundingSphere& GetLocalBoundingSphere() const { return m_localSphere; }
    void SetLocalBoundingSphere(const CBoundingSphere& s) { m_localSphere = s; }
    const COrientedBoundingBox& GetLocalBox() const { return m_localBox; }
    COrientedBoundingBox& LocalBox() { return m_localBox; }

    void ComputeWorldMatrix();
    void UpdateBounds();
    void UpdateWorldTransform();
    // The bounding-volume gizmo type the editor's preferences choose for this frame.
    EBoundingVolumesGizmosType ChooseGizmoType() const;

private:
    // Pre-initialisation setters: the hierarchy scale always starts at one.
    void ResetHierarchyScale(const CVector3&);
    void ResetUniformHierarchyScale(float);

    CMatrix m_localMatrix;
    bool m_useInitialLocalMatrix = false;
    CMatrix m_initialLocalMatrix;
    float m_uniformScale = 1.0f;
    CVector3 m_scale;
    float m_uniformHierarchyScale = 1.0f;
    CVector3 m_hierarchyScale{1, 1, 1};
    EBoundingVolumesGizmosType m_gizmosType = BOUNDING_VOLUMES_GIZMOS_TYPE_None;
    CMatrix m_worldMatrix;
    bool m_hasNonUnitScale = false;
    bool m_handlerInstalled = false;
    CBaseClass* m_handlerTarget = nullptr;
    LocalMatrixHandler m_handler = nullptr;
    CBoundingSphere m_localSphere;
    CBoundingSphere m_worldSphere;
    COrientedBoundingBox m_localBox;
    COrientedBoundingBox m_worldBox;
};

}  // namespace brisko
