#pragma once
// Base of everything that lives in a scene. The tree holds only counted links: a parent
// does not own its children, and uninitialising a node detaches them.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/CAxisAlignedBox.h"
#include "core/CBaseClass.h"
#include "core/ClassMacros.h"
#include "render/IRenderQueueNode.h"

namespace brisko {

class CSceneGraph;
class CSceneNode;

// Distance of a miss in every pick test.
constexpr float kPickMiss = std::numeric_limits<float>::max();

struct CPickResult {
    float distance = kPickMiss;
    CSceneNode* node = nullptr;
};

class CSceneNode : public CBaseClass, public IRenderQueueNode {
    BRISKO_REFLECTED_CLASS(CSceneNode, CBaseClass)
public:
    static uint32_t IsHiddenBit;
    static uint32_t IsSelectedBit;
    static uint32_t IsUpdatedBit;
    static uint32_t IsPickableBit;
    static uint32_t HighlightIfSelectedBit;
    static uint32_t OccludeShadowsBit;
    static uint32_t IsARootBit;

    CSceneNode();
    ~CSceneNode() override;
    // Detaches the children and leaves the parent, then ends as every object.
    Result Uninitialize() override;

    // Operations the scene graph's walks call, in slot order; all do nothing here.
    virtual void Update(float elapsedSeconds);
    virtual Result AddToRenderQueue();
    virtual Result PrepareRender();
    Result RenderQueuedItem(int32_t part) override;
    virtual Result Render();
    virtual Result RenderTransparent();
    virtual Result Render2d();
    virtual Result RenderHudViewport();
    virtual Result RenderGizmos();
    virtual Result RenderShadowCaster();
    virtual Result RenderDepthAndWorldPos();
    virtual Result RenderEditorOverlay();
    virtual void SetRenderTransparent(bool transparent);
    virtual float GetPickDistance3d(const CRay& ray, float bestDistance);
    virtual float GetPickDistance2d(float x, float y, float bestDistance);
    virtual void OnTransformChanged();
    // Clears the editor's selection of the node.
    virtual void OnLeaveSceneGraph(CSceneGraph* graph);
    virtual void OnEnterSceneGraph(CSceneGraph* graph);
    // True for the 2D frames the HUD lays out and picks by screen position.
    virtual bool IsFrame2d() const { return false; }

    // Tree.
    void AddChild(CSceneNode* node);
    void RemoveChild(CSceneNode* node);
    void RemoveAllChildren();
    void SetParent(CSceneNode* parent);
    CSceneNode* GetParent() const { return static_cast<CSceneNode*>(m_parent.Get()); }
    int32_t GetChildCount() const { return static_cast<int32_t>(m_children.Count()); }
    // Null for an empty entry or an index out of range.
    CSceneNode* GetChildAt(int32_t index) const;
    void InsertChildAt(int32_t index, CSceneNode* node);
    void RemoveChildAt(int32_t index);
    void SetChildAt(int32_t index, CSceneNode* node);
    void ReserveChildren(int32_t count);
    void ResizeChildren(int32_t count);
    CSceneGraph* GetSceneGraph() const;
    void SetSceneGraph(CSceneGraph* graph);
    CSceneNode* FindRoot();

    void InvalidateTransform();
    void InvalidateFrames2dLayout();
    bool IsTransformDirty() const { return m_transformDirty; }
    void SetTransformDirty(bool dirty) { m_transformDirty = dirty; }

    // Flags and their owner (the pick master when there is one).
    CSceneNode* GetPickMaster() const { return static_cast<CSceneNode*>(m_pickMaster.Get()); }
    void SetPickMaster(CSceneNode* master) { m_pickMaster.Set(master); }
    CSceneNode* GetFlagsOwner() { return m_pickMaster.Get() ? GetPickMaster() : this; }
    // The end of the pick-master chain.
    CSceneNode* GetTopPickMaster();
    bool IsHidden() const { return HasFlag(IsHiddenBit); }
    void SetHidden(bool on) { SetFlag(IsHiddenBit, on); }
    bool IsSelected() const { return HasFlag(IsSelectedBit); }
    void SetSelected(bool on) { SetFlag(IsSelectedBit, on); }
    bool IsUpdated() const { return HasFlag(IsUpdatedBit); }
    void SetUpdated(bool on) { SetFlag(IsUpdatedBit, on); }
    bool IsPickable() const { return HasFlag(IsPickableBit); }
    void SetPickable(bool on) { SetFlag(IsPickableBit, on); }
    bool IsARoot() const { return HasFlag(IsARootBit); }
    void SetIsARoot(bool on) { SetFlag(IsARootBit, on); }
    bool OccludesShadows() const { return HasFlag(OccludeShadowsBit); }
    bool ShouldHighlight();

    bool GetProcessChildren() const { return m_processChildren; }
    void SetProcessChildren(bool on) { m_processChildren = on; }
    bool IsRenderTransparent() const { return m_renderTransparent; }
    // The "RenderTransparent" property setter.
    void SetRenderTransparentFlag(bool on);
    bool NeedsPrepareRender() const { return m_needsPrepareRender; }
    void SetNeedsPrepareRender(bool on) { m_needsPrepareRender = on; }
    bool ForwardsRenderTransparent() const { return m_forwardsRenderTransparent; }
    void SetForwardsRenderTransparent(bool on) { m_forwardsRenderTransparent = on; }

    // The 32-bit identity the editor overlay draws as a colour: handed out on first use, never
    // 0, and mapped back to the living node by FindByOverlayId until the node goes.
    uint32_t GetOverlayId();
    static CSceneNode* FindByOverlayId(uint32_t id);

    CSceneNode* CloneSubtree(bool selectedOnly, std::vector<CSceneNode*>* list);
    void Pick3d(const CRay& ray, CPickResult& result);
    void Pick2d(float x, float y, CPickResult& result);

private:
    // A child that dies while listed leaves an empty entry at its index.
    struct ChildListener : IRefListener {
        void OnReferenceCleared(CBaseClass* owner, int32_t index) override;
    };
    static ChildListener s_childListener;

    // The property's element operations.
    void AppendChildElement(CSceneNode* node) { AddChild(node); }
    void ClearChildrenElements() { RemoveAllChildren(); }
    CSceneNode* GetChildElement(int32_t index) const { return GetChildAt(index); }
    // Detaches the entry's node after its entry was erased.
    void Detach(CSceneNode* node);
    // Links a node whose entry was just placed.
    void Adopt(CSceneNode* node);
    void ReleaseOverlayId();

    CObjectRef m_sceneGraph;
    CObjectRef m_parent;
    CObjectRefArray m_children{this, &s_childListener};
    bool m_processChildren = true;
    CObjectRef m_pickMaster;
    bool m_renderTransparent = false;
    bool m_needsPrepareRender = false;
    bool m_forwardsRenderTransparent = false;
    bool m_transformDirty = false;
    uint32_t m_overlayId = 0;
};

}  // namespace brisko
