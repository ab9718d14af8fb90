/*
 * Holds the controls above the scene tree: a chooser of scene graphs, a toggle for hidden objects,
 * one toggle for each category and a sort toggle. A click on a filter toggle runs ApplyFilter over
 * the rows, which asks the browser for a row's node and writes the row's visibility, and
 * RefreshRows then updates the list. Choosing a graph calls back into the browser, which rebuilds
 * the tree. The browser has to set Browser and Tree before these paths do anything useful; without
 * them the handlers return early.
 */
#include "editorbrowsers/CSceneGraphFilterBar.h"

#include <algorithm>

#include "core/CObjectRegistry.h"
#include "editorbrowsers/CSceneGraphBrowser.h"
#include "editorbrowsers/CSceneGraphFilterCollection.h"
#include "editorbrowsers/ObjectLabel.h"
#include "scene/CSceneGraph.h"
#include "scene/CSceneNode.h"
#include "toolkit/CButton.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CListBox.h"
#include "toolkit/CScrollBar.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"

namespace brisko {

namespace {
// A toggle is 22 wide and the next one starts 27 further on, which leaves a gap of 5.
constexpr int32_t kToggleSize = 22;
constexpr int32_t kToggleY = 37;
// The strip of the scene graph filter icons among the shared icon strips.
constexpr size_t kFilterIconStrip = 7;
}  // namespace

// Gives null when the shared window data is absent, when there are fewer than eight strips, or
// when the entry is negative or past the strip's end. The part stays owned by the strip, so
// callers must not delete it.
CSkinPart* SceneGraphFilterIcon(int32_t entry) {
    CWindowShared* shared = CWindowShared::Instance();
    if (!shared || shared->iconStrips.size() <= kFilterIconStrip || entry < 0) return nullptr;
    const auto& parts = shared->iconStrips[kFilterIconStrip].parts;
    return static_cast<size_t>(entry) < parts.size() ? parts[static_cast<size_t>(entry)].get() : nullptr;
}

BRISKO_IMPLEMENT_CLASS(CSceneGraphFilterBar, CWindow, false)
void CSceneGraphFilterBar::RegisterProperties(CClassInfo*) {}

CSceneGraphFilterBar::CSceneGraphFilterBar() : m_graphs(this, nullptr) { BRISKO_CONSTRUCT_CLASS(); }

// A negative iconDown leaves the icon of the pressed state as it is; the sort toggle uses this.
// The caller binds onClick afterwards.
CButton* CSceneGraphFilterBar::MakeToggle(int32_t x, int32_t iconUp, int32_t iconDown, const std::string& tip) {
    auto* button = static_cast<CButton*>(CButton::CreateInstance());
    if (CWindowShared* shared = CWindowShared::Instance()) button->ApplyStyle(shared->pushButton);
    button->toggle = true;
    button->Initialize();
    button->icons[BUTTON_STATE_Normal] = SceneGraphFilterIcon(iconUp);
    if (iconDown >= 0) button->icons[BUTTON_STATE_Down] = SceneGraphFilterIcon(iconDown);
    button->SetPosition(x, kToggleY);
    button->SetSize(kToggleSize, kToggleSize);
    button->down = false;
    button->SetToolTip(tip);
    AddChild(button, false);
    return button;
}

Result CSceneGraphFilterBar::Initialize() {
    if (Failed(CWindow::Initialize())) return kGenericFailure;
    CIntRect client;
    GetClientRect(client);
    SceneGraphChooser = static_cast<CComboBox*>(CComboBox::CreateInstance());
    SceneGraphChooser->Initialize();
    SceneGraphChooser->SetPosition(5, 5);
    SceneGraphChooser->SetSize(client.Width() - 10, 22);
    SceneGraphChooser->onSelectionChanged.Bind(this, &CSceneGraphFilterBar::OnSceneGraphChosen);
    AddChild(SceneGraphChooser, false);

    FilterHiddenToggle = MakeToggle(5, 8, 9, "Filter Hidden Objects");
    FilterHiddenToggle->onClick.Bind(this, &CSceneGraphFilterBar::OnFilterHiddenToggled);
    // Keeps 5 free at the right edge: in a client width of 330 the toggle runs from 303 to 325,
    // level with the end of the chooser. Relayout repeats this sum, so the two must change
    // together.
    SortToggle = MakeToggle(client.Width() - 27, 10, -1, "Sort List");
    SortToggle->onClick.Bind(this, &CSceneGraphFilterBar::OnSortToggled);
    FillSceneGraphChooser();
    return kOk;
}

Result CSceneGraphFilterBar::Uninitialize() {
    m_graphs.Clear();
    for (CWindow** child : {reinterpret_cast<CWindow**>(&SceneGraphChooser), reinterpret_cast<CWindow**>(&FilterHiddenToggle),
                            reinterpret_cast<CWindow**>(&SortToggle)}) {
        if (!*child) continue;
        (*child)->Uninitialize();
        *child = nullptr;
    }
    // The toggles are ended here because the bar made them; the categories are merely forgotten,
    // since the browser ends them itself.
    for (CButton* toggle : CategoryToggles) toggle->Uninitialize();
    CategoryToggles.clear();
    Categories.clear();
    Tree = nullptr;
    return CWindow::Uninitialize();
}

// Categories and CategoryToggles are parallel: a toggle's position in one is its category's
// position in the other, so entries must be added and removed in pairs.
void CSceneGraphFilterBar::AddCategoryToggle(CSceneGraphFilterCollection* category, const std::string& label) {
    auto* toggle = static_cast<CButton*>(CButton::CreateInstance());
    if (CWindowShared* shared = CWindowShared::Instance()) toggle->ApplyStyle(shared->pushButton);
    toggle->toggle = true;
    toggle->Initialize();
    toggle->icons[BUTTON_STATE_Normal] = category->Icon;
    toggle->SetPosition(NextToggleX, kToggleY);
    toggle->SetSize(kToggleSize, kToggleSize);
    // Pressed: the category is shown.
    toggle->down = true;
    toggle->SetToolTip("Display " + label);
    // The toggle itself is captured, because one handler serves every category and has to know
    // which button was clicked.
    toggle->onClick.BindFunction([this, toggle] { OnCategoryToggled(toggle); });
    AddChild(toggle, false);
    NextToggleX += 27;
    Categories.push_back(category);
    CategoryToggles.push_back(toggle);
}

void CSceneGraphFilterBar::Relayout() {
    CIntRect client;
    GetClientRect(client);
    if (SceneGraphChooser) SceneGraphChooser->SetSize(client.Width() - 10, 22);
    if (SortToggle) SortToggle->SetPosition(client.Width() - 27, kToggleY);
}

// A row is hidden if any switched-off category matches its node, even when another category that
// is switched on matches too. A row without a live node counts as not hidden. Parents have to be
// visited before their children, or a later visit to the parent would undo the greyed state set
// below.
void CSceneGraphFilterBar::ApplyFilter(CListBoxItem* item) {
    CSceneNode* node = Browser ? Browser->NodeOf(item) : nullptr;
    bool hidden = false;
    if (node) {
        for (CSceneGraphFilterCollection* category : Categories) hidden |= category->Filtered && category->Matches(node);
        hidden |= FilterHiddenToggle && FilterHiddenToggle->down && node->IsHidden();
    }
    item->visible = !hidden;
    item->dimmed = false;
    if (hidden) return;
    // Hidden ancestors of a shown item are shown greyed.
    for (CListBoxItem* parent = item->parent; parent && parent->parent && !parent->visible; parent = parent->parent) {
        parent->visible = true;
        parent->dimmed = true;
    }
}

void CSceneGraphFilterBar::FilterAll() {
    if (!Tree) return;
    for (CListBoxItem* item = Tree->FirstItem(); item; item = CListBox::NextItem(item)) ApplyFilter(item);
    RefreshRows();
}

// Changed visibility takes effect in the rows here: a flat list is sorted again, a tree has its
// rows rebuilt.
void CSceneGraphFilterBar::RefreshRows() {
    if (!Tree) return;
    if (Tree->flat) Tree->Sort();
    else Tree->Rebuild();
}

void CSceneGraphFilterBar::FillSceneGraphChooser() {
    if (!SceneGraphChooser) return;
    SceneGraphChooser->Clear();
    m_graphs.Clear();
    const CObjectRefArray graphs = CObjectRegistry::Get()->GetObjectsOfClass("CSceneGraph");
    for (size_t i = 0; i < graphs.Count(); ++i) {
        CBaseClass* graph = graphs[i];
        if (!graph || !static_cast<CSceneGraph*>(graph)->IsBrowsable()) continue;
        // The index counts the graphs kept, not those found: if the second of three is not
        // browsable, the third gets index 1. ShowChosen and OnSceneGraphChosen depend on it
        // matching m_graphs.
        const size_t index = m_graphs.Count();
        m_graphs.Add(graph);
        const std::string label = ObjectListLabel(graph);
        // The label without the class part: the graph's Name, then its address.
        const size_t address = label.rfind(" (0x");
        SceneGraphChooser->AddItem(-1, graph->GetName() + label.substr(address), index);
    }
}

// A graph that is not in the chooser, for instance one created after it was filled, leaves the
// choice as it was.
void CSceneGraphFilterBar::ShowChosen(CSceneGraph* graph) {
    if (!SceneGraphChooser) return;
    const int32_t index = m_graphs.IndexOf(graph);
    if (index < 0) return;
    const int32_t row = SceneGraphChooser->dropList->FindRowByData(static_cast<uintptr_t>(index));
    if (row >= 0) SceneGraphChooser->SetSelection(row, false);
}

void CSceneGraphFilterBar::OnFilterHiddenToggled() { FilterAll(); }

void CSceneGraphFilterBar::OnCategoryToggled(CButton* toggle) {
    const auto it = std::find(CategoryToggles.begin(), CategoryToggles.end(), toggle);
    if (it == CategoryToggles.end()) return;
    // A pressed toggle means shown, so Filtered is the opposite of down.
    Categories[static_cast<size_t>(it - CategoryToggles.begin())]->Filtered = !toggle->down;
    FilterAll();
}

// Switches between the tree and the flat sorted list, then scrolls to the anchor item, whose row
// number differs between the two views.
void CSceneGraphFilterBar::OnSortToggled() {
    if (!Tree) return;
    if (Tree->flatSwitchable) Tree->flat = SortToggle && SortToggle->down;
    RefreshRows();
    int32_t first = std::max(0, CListBox::RowOf(Tree->anchorItem));
    // With 50 rows and 20 visible, an anchor in row 45 gives 30; with 10 rows the difference is
    // negative and the outer max gives 0.
    first = std::max(0, std::min(first, Tree->RowCount() - Tree->visibleRowCount));
    Tree->firstVisibleRow = first;
    Tree->UpdateScrollBars();
}

void CSceneGraphFilterBar::OnSceneGraphChosen() {
    if (!SceneGraphChooser || !Browser) return;
    const int32_t row = SceneGraphChooser->GetSelection();
    if (row < 0) return;
    const uintptr_t index = SceneGraphChooser->dropList->GetItemData(row);
    // A graph that died since the chooser was filled shows nothing.
    CBaseClass* graph = index < m_graphs.Count() ? m_graphs[index] : nullptr;
    if (graph) Browser->SetSceneGraph(static_cast<CSceneGraph*>(graph));
}

}  // namespace brisko
