#pragma once
// The template decorations are made from: mesh asset, shader group, the two tint colours,
// default pulsation and default animations. It owns a hidden mesh instance of its own that
// only the editor gizmo pass draws.
#include <cstdint>

#include "core/CColor.h"
#include "core/CObjectRef.h"
#include "decorations/CDecorationAnimation.h"
#include "decorations/CDecorationAnimationArray.h"
#include "scene/CSceneFrame.h"
#include "walllevel/CLevelEdition.h"

namespace brisko {

class CMeshAsset;
class CMeshInstance;
class CShaderGroup;

class CDecorationType : public CSceneFrame, public ILevelEditionPreviewNode {
    BRISKO_REFLECTED_CLASS(CDecorationType, CSceneFrame)
public:
    CDecorationType() { BRISKO_CONSTRUCT_CLASS(); }
    ~CDecorationType() override;

    Result Initialize() override;
    Result Uninitialize() override;
    Result Render() override;
    Result RenderGizmos() override;
    void OnScaleChanged() override;

    void RebuildMeshInstance();

    CMeshAsset* GetMeshAsset() const;
    void SetMeshAsset(CMeshAsset* asset);
    CShaderGroup* GetShaderGroup() const;
    void SetShaderGroup(CShaderGroup* group);
    CMeshInstance* GetMeshInstance() const;
    void SetMeshInstance(CMeshInstance* instance);
    CSceneNode* GetLevelObjectsNode() const;
    void SetLevelObjectsNode(CSceneNode* node);
    const CColor& GetWhiteColor() const { return m_whiteColor; }
    void SetWhiteColor(const CColor& c) { m_whiteColor = c; }
    const CColor& GetBlackColor() const { return m_blackColor; }
    void SetBlackColor(const CColor& c) { m_blackColor = c; }
    bool GetUsePulsation() const { return m_usePulsation; }
    void SetUsePulsation(bool on) { m_usePulsation = on; }
    float GetPulseScaleFactor() const { return m_pulseScaleFactor; }
    void SetPulseScaleFactor(float v) { m_pulseScaleFactor = v; }

    // The DecorationAnimations array (templates; never updated by the type).
    int32_t GetAnimationCount() const { return m_animations.Count(); }
    CDecorationAnimation* GetAnimationAt(int32_t index) const { return m_animations.At(index); }
    void AddAnimation(CDecorationAnimation* animation) { m_animations.Add(animation); }
    void InsertAnimation(int32_t index, CDecorationAnimation* animation) { m_animations.Insert(index, animation); }
    void SetAnimationAt(int32_t index, CDecorationAnimation* animation) { m_animations.SetAt(index, animation); }
    void RemoveAnimationAt(int32_t index) { m_animations.RemoveAt(index); }
    void ResizeAnimations(int32_t count) { m_animations.Resize(count); }
    void ReserveAnimations(int32_t count) { m_animations.Reserve(count); }
    // Uninitialises every animation, then empties the array.
    void ClearAnimations() { m_animations.Clear(); }

private:
    CObjectRef m_meshAsset;
    CObjectRef m_shaderGroup;
    CObjectRef m_meshInstance;
    CObjectRef m_levelObjectsNode;
    CDecorationAnimationArray m_animations{this, nullptr};
    CColor m_whiteColor{1.0f, 1.0f, 1.0f, 1.0f};
    CColor m_blackColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool m_usePulsation = false;
    float m_pulseScaleFactor = 0.5f;
};

// Builds a mesh instance of the asset's mesh the way types and decorations do: mesh, shader
// group, pick master, identity local matrix, the asset's skinning, scale; the mesh-dependent
// steps (vertex copy, bone nodes, bounds copied into `owner`) only when the asset has a mesh.
// `softwareCopyOnly`: make the vertex copy only for the PreferSoftware strategy.
void SetUpDecorationMeshInstance(CMeshInstance* instance, CMeshAsset* asset, CShaderGroup* group,
                                 CSceneFrame* owner, bool softwareCopyOnly);

}  // namespace brisko
