/*
 * Declares the track object that shows one decoration: it refers to its type and mesh instance and
 * carries its own colours, pulsation settings and animations. There are two animation sets, the
 * object's own array, whose calls are forwarded to CDecorationAnimationArray, and a list of clones
 * of the type's templates; UseDefaultAnimations decides which one AnimationsInUse returns. Getters
 * expose the offset saved at activation and the scale an update is building. The batch code reads
 * the mesh instance and the animating flag, and stores the object's place in the batch in the slot
 * fields.
 */
#pragma once
// A piece of scenery on the level's track: shows its type's mesh through a decoration mesh
// instance, tinted with two colours, pulsing with the beat and moved, turned, scaled or
// recoloured by its animations as the track brings it closer.
#include <cstdint>
#include <string>
#include <vector>

#include "core/CColor.h"
#include "core/CObjectRef.h"
#include "decorations/CDecorationAnimation.h"
#include "decorations/CDecorationAnimationArray.h"
#include "decorations/CDecorationMeshInstance.h"
#include "wall/WallLinks.h"
#include "wallobjects/CTrackObject.h"

namespace brisko {

class CDecorationType;
class CShaderGroup;

class CDecorationObject : public CTrackObject, public IFlashDecoration {
    BRISKO_REFLECTED_CLASS(CDecorationObject, CTrackObject)
public:
    CDecorationObject();
    ~CDecorationObject() override;

    Result Initialize() override;
    Result Uninitialize() override;
    void Update(float dt) override;
    Result Render() override;
    Result RenderGizmos() override;
    Result RenderEditorOverlay() override;
    float GetPickDistance3d(const CRay& ray, float bestDistance) override;
    void OnScaleChanged() override;
    void PrepareForLevel() override;
    void Activate() override;
    void Deactivate() override;

    // IFlashDecoration
    bool IsOnTrack() const override { return GetIsOnTrack(); }
    CShaderGroup* GetDecorationShaderGroup() const override;

    void ApplyTypeDefaults();
    void RebuildDefaultAnimations();
    void RebuildMeshInstance();
    void ResetAnimations();
    void BeginPreview();
    void EndPreview();
    void ApplyFloatParameter(float value, EDecorationParameterType type, const std::string& name);

    // Defined out of line because casting the reference to CDecorationType needs the full type,
    // which is only forward declared here.
    CDecorationType* GetDecorationType() const;
    void SetDecorationType(CDecorationType* type);
    // CBatchBufferManager::FindContainerForObject takes the shader group from this instance, so an
    // object without one gets no batch container.
    CDecorationMeshInstance* GetMeshInstance() const;
    void SetMeshInstance(CDecorationMeshInstance* instance) { m_meshInstance.Set(instance); }
    bool GetUseDefaultAnimations() const { return m_useDefaultAnimations; }
    // Writes the flag alone and leaves both animation sets as they are.
    void StoreUseDefaultAnimations(bool on) { m_useDefaultAnimations = on; }
    void SetUseDefaultAnimations(bool on);
    bool GetPreviewAnimation() const { return m_previewAnimation; }
    void SetPreviewAnimation(bool on);
    bool GetUseDefaultColor() const { return m_useDefaultColor; }
    void SetUseDefaultColor(bool on) { m_useDefaultColor = on; }
    const CColor& GetWhiteColor() const { return m_whiteColor; }
    void SetWhiteColor(const CColor& c) { m_whiteColor = c; }
    const CColor& GetBlackColor() const { return m_blackColor; }
    void SetBlackColor(const CColor& c) { m_blackColor = c; }
    bool GetUseDefaultPulsation() const { return m_useDefaultPulsation; }
    void SetUseDefaultPulsation(bool on) { m_useDefaultPulsation = on; }
    bool GetUsePulsation() const { return m_usePulsation; }
    void SetUsePulsation(bool on) { m_usePulsation = on; }
    float GetPulseScaleFactor() const { return m_pulseScaleFactor; }
    void SetPulseScaleFactor(float v) { m_pulseScaleFactor = v; }

    // The object's own animations (the DecorationAnimations property); owned and bound to this object.
    int32_t GetAnimationCount() const { return m_animations.Count(); }
    CDecorationAnimation* GetAnimationAt(int32_t index) const { return m_animations.At(index); }
    void AddAnimation(CDecorationAnimation* animation) { m_animations.Add(animation); }
    void InsertAnimation(int32_t index, CDecorationAnimation* animation) { m_animations.Insert(index, animation); }
    void SetAnimationAt(int32_t index, CDecorationAnimation* animation) { m_animations.SetAt(index, animation); }
    void RemoveAnimationAt(int32_t index) { m_animations.RemoveAt(index); }
    void ResizeAnimations(int32_t count) { m_animations.Resize(count); }
    void ReserveAnimations(int32_t count) { m_animations.Reserve(count); }
    void ClearAnimations() { m_animations.Clear(); }

    // The animations in use: the clones of the type's when UseDefaultAnimations, else the own.
    std::vector<CDecorationAnimation*> AnimationsInUse() const;
    // Refers to the member list itself, while AnimationsInUse returns a separate vector of
    // pointers. Do not hold the reference or its iterators across a change of the defaults.
    const std::vector<CDecorationAnimation*>& GetDefaultAnimationInstances() const { return m_defaults; }

    // The scale an update is building (float animations of the Scale kind multiply it).
    const CVector3& GetWorkingScale() const { return m_workingScale; }
    // OffsetMatrix as it was at activation.
    const CMatrix& GetSavedOffset() const { return m_savedOffset; }
    // CBatchRenderBufferContainer::IsBatchAnimated reads this for an object and for the
    // decorations above it in the scene; while it is true, the object's batched data is written
    // again on each container update.
    bool IsAnimating() const { return m_animating; }
    bool IsUntyped() const { return m_untyped; }

    // Slots in the batch renderer; -1 when not batched.
    int32_t GetBatchFirstVertex() const { return m_batchFirstVertex; }
    void SetBatchFirstVertex(int32_t v) { m_batchFirstVertex = v; }
    int32_t GetBatchFirstMatrix() const { return m_batchFirstMatrix; }
    void SetBatchFirstMatrix(int32_t v) { m_batchFirstMatrix = v; }
    // Index into the slots of the CBatchQueue that took the object. ProcessAdditions sets it
    // before writing the object, and later updates and the removal use it to find the same buffer.
    int32_t GetBatchQueueSlot() const { return m_batchQueueSlot; }
    void SetBatchQueueSlot(int32_t v) { m_batchQueueSlot = v; }

private:
    void DropMeshInstance();
    void ClearDefaultInstances();
    void DrawPlaceholderBox(uint32_t flags);

    CObjectRef m_decorationType;
    CObjectRef m_meshInstance;
    bool m_useDefaultAnimations = true;
    // The first argument is the holder of the references, the second the player that animations
    // are bound to. CDecorationType passes null as the second, which keeps its animations unbound
    // templates.
    CDecorationAnimationArray m_animations{this, this};
    bool m_previewAnimation = false;
    bool m_useDefaultColor = true;
    CColor m_whiteColor{1.0f, 1.0f, 1.0f, 1.0f};
    CColor m_blackColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool m_useDefaultPulsation = true;
    bool m_usePulsation = false;
    float m_pulseScaleFactor = 0.5f;

    // These are raw pointers, so emptying the vector does not by itself release the clones.
    std::vector<CDecorationAnimation*> m_defaults;   // owned, in no package
    CMatrix m_savedOffset = CMatrix::Identity();
    CVector3 m_savedScale{1.0f, 1.0f, 1.0f};
    CVector3 m_workingScale{1.0f, 1.0f, 1.0f};
    float m_savedTrackTime = 0.0f;
    int32_t m_batchFirstVertex = -1;
    int32_t m_batchFirstMatrix = -1;
    int32_t m_batchQueueSlot = -1;
    bool m_animating = false;
    bool m_untyped = true;
};

}  // namespace brisko
