#pragma once
// Shows one scene graph as a tree of its nodes; the tree's selection and the editor's follow
// each other, and the filter bar hides node categories and hidden nodes or sorts a flat list.
#include <cstdint>
#include <string>
#include <vector>

#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "toolkit/CWindow.h"

namespace brisko {

class CEditionContext;
class CListBox;
struct CListBoxItem;
class CSceneGraph;
class CSceneGraphFilterBar;
class CSceneGraphFilterCollection;
class CSceneNode;
struct CSkinPart;

class CSceneGraphBrowser : public CWindow, private IRefListener {
    BRISKO_REFLECTED_CLASS(CSceneGraphBrowser, CWindow)
public:
    static constexpr int32_t kMargin = 5;

    CSceneGraphBrowser();
    Result Initialize() override;
    Result Uninitialize() override;
    void OnResize(int32_t width, int32_t height) override;
    void OnKeyDown(uint32_t key, uint32_t modifiers) override;
    void OnKeyUp(uint32_t key, uint32_t modifiers) override;
    void OnMouseWheel(int32_t steps, uint32_t flags) override;

    void SetSceneGraph(CSceneGraph* graph);
    CSceneGraph* GetSceneGraph() const;
    void SelectObject(CBaseClass* object);
    CListBoxItem* DeselectObject(CBaseClass* object);
    CSceneGraphFilterCollection* FindOrCreateCategory(CSkinPart* icon, const std::string& label);
    CSkinPart* GetNodeIcon(CSceneNode* node) const;
    void RebuildTree();
    void OnItemSelectionToggled(CListBoxItem* item, bool selected);

    // The node of an item; none for no item or a node that died.
    CSceneNode* NodeOf(const CListBoxItem* item) const;
    // The first item (depth-first) showing the object.
    CListBoxItem* FindItem(const CBaseClass* object);

    CSceneGraphFilterBar* FilterBar = nullptr;
    CEditionContext* EditionContext = nullptr;
    CListBox* Tree = nullptr;
    std::vector<CSceneGraphFilterCollection*> Categories;
    std::vector<std::string> CollapsedClasses;

private:
    void OnReferenceCleared(CBaseClass*, int32_t) override {}
    void AddChildItems(CSceneNode* node, CListBoxItem* parent);
    void AddNodeItem(CSceneNode* node, CListBoxItem* parent);
    CListBoxItem* AddItemFor(CSceneNode* node, const std::string& text, CListBoxItem* parent);

    CObjectRef m_graph;
    // One reference per tree item (item data = index): an item whose node died stands for none.
    CObjectRefArray m_nodes;
};

}  // namespace brisko
