/*
 * Shows a scene graph as a tree of rows and passes selection between that tree and the editor. A
 * row carries an index into m_nodes as its user data; NodeOf follows it from row to node and
 * FindItem from node to row, so the tree and m_nodes have to be emptied and refilled together.
 * SetSceneGraph starts a rebuild, selections made in the tree reach the edition context through
 * OnItemSelectionToggled, and SelectObject and DeselectObject carry changes the other way. The
 * filter bar works on the same rows and sets their visibility.
 */
#include "editorbrowsers/CSceneGraphBrowser.h"

#include <algorithm>

#include "editorbrowsers/CSceneGraphFilterBar.h"
#include "editorbrowsers/CSceneGraphFilterCollection.h"
#include "editorbrowsers/ObjectLabel.h"
#include "editorcore/CEditionContext.h"
#include "editorcore/CEditionInterface.h"
#include "scene/CSceneGraph.h"
#include "scene/CSceneNode.h"
#include "toolkit/CListBox.h"
#include "toolkit/CWindowBorder.h"
#include "toolkit/CWindowShared.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CSceneGraphBrowser, CWindow, false)
void CSceneGraphBrowser::RegisterProperties(CClassInfo*) {}

CSceneGraphBrowser::CSceneGraphBrowser() : m_nodes(this, this) { BRISKO_CONSTRUCT_CLASS(); }

// The filter bar has to exist before the categories are made: FindOrCreateCategory puts a toggle
// on the bar as it creates a category, and skips that step when there is no bar.
Result CSceneGraphBrowser::Initialize() {
    if (Failed(CWindow::Initialize())) return kGenericFailure;
    CWindowShared* shared = CWindowShared::Instance();
    if (shared) SetBackgroundColor(shared->panelBackground);

    FilterBar = static_cast<CSceneGraphFilterBar*>(CSceneGraphFilterBar::CreateInstance());
    if (shared) FilterBar->SetBackgroundColor(shared->panelBackground);
    FilterBar->SetDockMode(DOCK_Top, nullptr, false);
    // The size is set before the bar's Initialize, which places its children from the client
    // width.
    FilterBar->SetSize(330, 69);
    FilterBar->Initialize();
    const CSize& own = FilterBar->GetOwnMinSize();
    // The minimum is raised but never lowered: an own minimum of 200 by 80 becomes 330 by 80.
    FilterBar->SetOwnMinSize(std::max(own.width, 330), std::max(own.height, 69));
    FilterBar->ComputeMinimumSize();
    FilterBar->SetSize(330, 69);
    // Until this is set, OnSceneGraphChosen returns at once, so filling the chooser during the
    // bar's Initialize cannot load a graph.
    FilterBar->Browser = this;
    FilterBar->SetDecorator(new CWindowBorder(FilterBar, CWindowBorder::kRaised, true));
    AddChild(FilterBar, false);

    CEditionInterface* edition = CEditionInterface::Instance();
    // Null without an edition interface; key events and row selections are then dropped, since
    // their handlers test for it.
    EditionContext = edition ? edition->GetEditionContext() : nullptr;

    Tree = static_cast<CListBox*>(CListBox::CreateInstance());
    Tree->multiSelect = true;
    Tree->showIcons = true;
    Tree->reserveIconSpace = false;
    Tree->flatSwitchable = true;
    Tree->iconSize = 16;
    Tree->SetDockMode(DOCK_Fill, nullptr, false);
    Tree->Initialize();
    Tree->onItemSelectionChanged.Bind(this, &CSceneGraphBrowser::OnItemSelectionToggled);
    AddChild(Tree, false);
    FilterBar->Tree = Tree;

    struct Category {
        const char* label;
        const char* className;
        int32_t icon;
    };
    const Category categories[] = {{"Frames 2D", "CSceneFrame2d", 0},      {"Cameras", "CSceneCamera", 1},
                                   {"Lights", "CSceneLight", 3},           {"Free Objects", "CFreeObject", 2},
                                   {"Mesh Instances", "CMeshInstance", 7}, {"Bones", "CBone", 4}};
    // GetNodeIcon takes the first category that matches, so the order of the table decides the
    // icon of a node that is of two listed classes.
    for (const Category& c : categories)
        FindOrCreateCategory(SceneGraphFilterIcon(c.icon), c.label)->ClassNames.push_back(c.className);
    // Rows of nodes of these classes, derived ones included, start collapsed.
    CollapsedClasses = {"CFreeObject", "CMeshInstance", "CBone"};
    OnResize(280, 200);
    SetSize(310, 290);
    return kOk;
}

// The bar ends before the categories because it holds plain pointers to them, which its own
// Uninitialize drops.
Result CSceneGraphBrowser::Uninitialize() {
    m_nodes.Clear();
    if (Tree) {
        Tree->Uninitialize();
        Tree = nullptr;
    }
    if (FilterBar) {
        FilterBar->Uninitialize();
        FilterBar = nullptr;
    }
    // The slots are set to null but stay in the vector, so loops over Categories have to test for
    // null.
    for (CSceneGraphFilterCollection*& category : Categories) {
        if (category) category->Uninitialize();
        category = nullptr;
    }
    return CWindow::Uninitialize() & kGenericFailure;
}

// Both arguments are ignored: the layout reads the client rectangle, so Initialize can pass any
// numbers to trigger it. A child that does not exist is skipped.
void CSceneGraphBrowser::OnResize(int32_t, int32_t) {
    CIntRect client;
    GetClientRect(client);
    if (Tree) {
        Tree->SetPosition(kMargin, kMargin);
        Tree->SetSize(client.Width() - 2 * kMargin, client.Height() - 2 * kMargin);
    }
    if (FilterBar) FilterBar->Relayout();
}

// Keys pressed in the browser go on to the viewport's current event handler, so viewport shortcuts
// keep working while this window receives the keyboard.
void CSceneGraphBrowser::OnKeyDown(uint32_t key, uint32_t modifiers) {
    if (IViewportEventHandler* handler = EditionContext ? EditionContext->GetCurrentEventHandler() : nullptr)
        handler->OnKeyDown(key, modifiers);
}

void CSceneGraphBrowser::OnKeyUp(uint32_t key, uint32_t modifiers) {
    if (IViewportEventHandler* handler = EditionContext ? EditionContext->GetCurrentEventHandler() : nullptr)
        handler->OnKeyUp(key, modifiers);
}

void CSceneGraphBrowser::OnMouseWheel(int32_t steps, uint32_t flags) {
    if (Tree) Tree->OnMouseWheel(steps, flags);
}

CSceneGraph* CSceneGraphBrowser::GetSceneGraph() const { return static_cast<CSceneGraph*>(m_graph.Get()); }

// The selection has to be cleared while m_nodes still holds the old graph's nodes, because
// OnItemSelectionToggled finds them through the row's index. Null leaves an empty tree.
void CSceneGraphBrowser::SetSceneGraph(CSceneGraph* graph) {
    // The nodes selected in the tree are deselected in the editor.
    if (Tree) Tree->ClearSelection(true);
    m_graph.Set(graph);
    if (graph) {
        RebuildTree();
        if (FilterBar) FilterBar->ShowChosen(graph);
    } else if (Tree) {
        Tree->Clear();
        m_nodes.Clear();
    }
}

// Gives null for a null row, an index past the end, or a slot whose node has died. The cast relies
// on AddItemFor being the one place that fills m_nodes, and it takes scene nodes.
CSceneNode* CSceneGraphBrowser::NodeOf(const CListBoxItem* item) const {
    if (!item) return nullptr;
    const uintptr_t index = item->userData;
    return index < m_nodes.Count() ? static_cast<CSceneNode*>(m_nodes[index]) : nullptr;
}

CListBoxItem* CSceneGraphBrowser::FindItem(const CBaseClass* object) {
    if (!Tree || !object) return nullptr;
    const int32_t index = m_nodes.IndexOf(object);
    if (index < 0) return nullptr;
    for (CListBoxItem* item = Tree->FirstItem(); item; item = CListBox::NextItem(item))
        if (item->userData == static_cast<uintptr_t>(index)) return item;
    return nullptr;
}

// The index is read before the node is appended, so it is the node's own slot: with three nodes
// stored, the new one gets 3. Appending to m_nodes anywhere else would be harmless to old rows,
// but removing from the middle would shift their links.
CListBoxItem* CSceneGraphBrowser::AddItemFor(CSceneNode* node, const std::string& text, CListBoxItem* parent) {
    const size_t index = m_nodes.Count();
    m_nodes.Add(node);
    return Tree->AddItem(-1, text, index, nullptr, parent);
}

void CSceneGraphBrowser::RebuildTree() {
    if (!Tree) return;
    Tree->Clear();
    m_nodes.Clear();
    CSceneGraph* graph = GetSceneGraph();
    if (!graph) return;
    CSceneNode* root = graph->GetRoot();
    CListBoxItem* item = AddItemFor(root, "Root", nullptr);
    AddChildItems(root, item);
    if (!Tree->flat) Tree->RebuildIfDirty();
}

// Null is accepted, so a graph with no root still gets its "Root" row, without children.
void CSceneGraphBrowser::AddChildItems(CSceneNode* node, CListBoxItem* parent) {
    if (!node) return;
    for (int32_t i = 0; i < node->GetChildCount(); ++i) AddNodeItem(node->GetChildAt(i), parent);
}

// A node is added before its children, so indices run depth first: a root with children A and C,
// where A has child B, gives root 0, A 1, B 2, C 3.
void CSceneGraphBrowser::AddNodeItem(CSceneNode* node, CListBoxItem* parent) {
    if (!node) return;
    CListBoxItem* item = AddItemFor(node, ObjectListLabel(node), parent);
    item->iconPart = GetNodeIcon(node);
    // The row takes over the selection the node already has; writing the field directly raises no
    // selection callback.
    item->selected = node->IsSelected();
    if (item->selected) Tree->currentItem = item;
    else if (Tree->currentItem == item) Tree->currentItem = nullptr;
    const bool collapsed = std::any_of(CollapsedClasses.begin(), CollapsedClasses.end(),
                                       [node](const std::string& name) { return node->IsKindOf(name); });
    // The rows are rebuilt once the whole tree is in (a rebuild per item grows with the square).
    if (collapsed && !Tree->flat) {
        item->expanded = false;
        Tree->rowsDirty = true;
    }
    AddChildItems(node, item);
}

// Brings the tree in line with a selection made elsewhere. The fields are written directly, so the
// change is not sent back to the edition context.
void CSceneGraphBrowser::SelectObject(CBaseClass* object) {
    CListBoxItem* item = FindItem(object);
    if (!item) return;
    if (!Tree->flat) {
        // Ancestors are opened so that the row can be seen; the loop stops short of the topmost
        // item, which has no parent.
        for (CListBoxItem* parent = item->parent; parent && parent->parent; parent = parent->parent)
            parent->expanded = true;
        Tree->Rebuild();
    }
    if (!item->selected) {
        item->selected = true;
        Tree->currentItem = item;
    }
    Tree->anchorItem = item;
    const int32_t row = CListBox::RowOf(item);
    if (!item->visible || row < Tree->firstVisibleRow || row >= Tree->firstVisibleRow + Tree->visibleRowCount) {
        const int32_t last = std::max(0, Tree->RowCount() - Tree->visibleRowCount);
        // Scrolls so that the row comes first, held to the last full page: with 100 rows and 20
        // visible the limit is 80, so row 40 gives 40 and row 95 gives 80.
        Tree->firstVisibleRow = std::max(0, std::min(std::max(row, 0), last));
        Tree->UpdateScrollBars();
    }
}

CListBoxItem* CSceneGraphBrowser::DeselectObject(CBaseClass* object) {
    CListBoxItem* item = FindItem(object);
    if (!item) return nullptr;
    if (Tree->currentItem == item) Tree->currentItem = nullptr;
    item->selected = false;
    return item;
}

// The label is the key: a second call with the same label returns the existing category and
// ignores the icon passed in.
CSceneGraphFilterCollection* CSceneGraphBrowser::FindOrCreateCategory(CSkinPart* icon, const std::string& label) {
    for (CSceneGraphFilterCollection* category : Categories)
        if (category && category->GetName() == label) return category;
    auto* category = static_cast<CSceneGraphFilterCollection*>(CSceneGraphFilterCollection::CreateInstance());
    category->Initialize();
    category->Icon = icon;
    category->SetName(label);
    Categories.push_back(category);
    // The icon must be set by now, since the bar copies it to the toggle here.
    if (FilterBar) FilterBar->AddCategoryToggle(category, label);
    return category;
}

CSkinPart* CSceneGraphBrowser::GetNodeIcon(CSceneNode* node) const {
    for (CSceneGraphFilterCollection* category : Categories)
        if (category && category->Matches(node)) return category->Icon;
    return nullptr;
}

void CSceneGraphBrowser::OnItemSelectionToggled(CListBoxItem* item, bool selected) {
    // An item whose node died selects nothing.
    CSceneNode* node = NodeOf(item);
    if (node && EditionContext) EditionContext->SetSelected(node, selected, false);
}

}  // namespace brisko
