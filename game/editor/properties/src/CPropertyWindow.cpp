/*
 * Builds the property window from a browse bar, an action bar and a scrolling list of rows, and
 * decides what the list shows. A selection change reaches OnEditionSelectionChanged, which sets
 * MultiSelection and tells the browse bar what to inspect; the bar's history callback,
 * OnHistorySelectionChanged, then fills the list. For several objects it first works out their
 * common class and properties and records which values agree. Row editors can query and update
 * those records by property name, and IsRowHidden filters the rows with the same common
 * properties.
 */
#include "editorproperties/CPropertyWindow.h"

#include <algorithm>

#include "core/CClassInfo.h"
#include "core/CMatrix.h"
#include "core/CObjectRegistry.h"
#include "core/CVector3.h"
#include "editorcore/CEditionContext.h"
#include "editorcore/CEditionInterface.h"
#include "editorproperties/CPropertyActionBar.h"
#include "editorproperties/CPropertyBrowseBar.h"
#include "editorproperties/CPropertyScrollView.h"
#include "scene/CSceneNode.h"
#include "toolkit/CWindowBorder.h"
#include "toolkit/CWindowManager.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CPropertyWindow, CWindow, false)
void CPropertyWindow::RegisterProperties(CClassInfo*) {}

CPropertyWindow::CPropertyWindow() { BRISKO_CONSTRUCT_CLASS(); }

namespace {
// Raises the window's own minimum to at least the given size and never lowers it: 400 by 20 raised
// with 330 by 32 becomes 400 by 32. The minimum is recomputed before the resize so that the new
// limits already apply.
void RaiseMinimumAndResize(CWindow* window, int32_t width, int32_t height) {
    const CSize& own = window->GetOwnMinSize();
    window->SetOwnMinSize(std::max(own.width, width), std::max(own.height, height));
    window->ComputeMinimumSize();
    window->SetSize(width, height);
}
}  // namespace

Result CPropertyWindow::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    CEditionInterface* edition = CEditionInterface::Instance();
    // Without an edition interface the context stays null, and SelectedObjects then reports an
    // empty selection.
    EditionContext = edition ? edition->GetEditionContext() : nullptr;

    BrowseBar = static_cast<CPropertyBrowseBar*>(CPropertyBrowseBar::CreateInstance());
    BrowseBar->SetBackgroundColor(propertycolors::Panel());
    BrowseBar->SetDockMode(DOCK_Top, nullptr, false);
    BrowseBar->Initialize();
    RaiseMinimumAndResize(BrowseBar, 330, 32);
    BrowseBar->HistoryCallback.Bind(this, &CPropertyWindow::OnHistorySelectionChanged);
    BrowseBar->SetDecorator(new CWindowBorder(BrowseBar, CWindowBorder::kRaised, true));
    // With NoBrowsing the bar exists but is not a child. It is still needed, because the selection
    // and history handlers return early without it.
    if (!NoBrowsing) AddChild(BrowseBar, false);

    ActionBar = static_cast<CPropertyActionBar*>(CPropertyActionBar::CreateInstance());
    ActionBar->SetBackgroundColor(propertycolors::Panel());
    ActionBar->SetDockMode(DOCK_Bottom, nullptr, false);
    ActionBar->Window = this;
    ActionBar->Initialize();
    ActionBar->SetDecorator(new CWindowBorder(ActionBar, CWindowBorder::kRaised, true));
    AddChild(ActionBar, false);

    List = CPropertyScrollView::Create();
    List->SetBackgroundColor(propertycolors::Panel());
    List->SetDockMode(DOCK_Fill, nullptr, false);
    // The back pointer is set before Initialize so that it is already in place while the list sets
    // itself up.
    List->Window = this;
    List->Initialize();
    List->RowFilter.Bind(this, &CPropertyWindow::IsRowHidden);
    AddChild(List, false);
    return kOk;
}

// Takes down the parts that exist and clears each pointer. The null checks allow for an Initialize
// that stopped early, and the cleared pointers make the handlers above and below return early.
Result CPropertyWindow::Uninitialize() {
    if (List) {
        RemoveChild(List);
        List->Uninitialize();
        List = nullptr;
    }
    if (BrowseBar) {
        // The bar has no parent here when NoBrowsing kept it out of the window.
        if (BrowseBar->GetParent() == this) RemoveChild(BrowseBar);
        BrowseBar->Uninitialize();
        BrowseBar = nullptr;
    }
    if (ActionBar) {
        RemoveChild(ActionBar);
        ActionBar->Uninitialize();
        ActionBar = nullptr;
    }
    return CWindow::Uninitialize() & kGenericFailure;
}

void CPropertyWindow::OnMouseWheel(int32_t steps, uint32_t flags) {
    if (List) List->OnMouseWheel(steps, flags);
}

void CPropertyWindow::FocusEditor(int32_t row, int32_t step) {
    if (List) List->FocusEditor(row, step);
}

// Returns the selection in its own order. The first object matters: its values are shown for the
// whole group and the others are compared with it.
std::vector<CBaseClass*> CPropertyWindow::SelectedObjects() const {
    std::vector<CBaseClass*> objects;
    if (!EditionContext) return objects;
    for (CSceneNode* node : EditionContext->Selection()) objects.push_back(node);
    return objects;
}

void CPropertyWindow::OnEditionSelectionChanged() {
    if (!BrowseBar || !ActionBar) return;
    // A locked bar keeps what the window shows, and so its mode: writes must not reach a
    // selection that the rows do not show.
    const std::vector<CBaseClass*> selected = SelectedObjects();
    if (BrowseBar->Locked) {
        // The selection is empty, so objects may have gone away; the history is checked even
        // though the lock keeps the view.
        if (selected.empty()) {
            BrowseBar->ValidateHistory();
            ActionBar->RefreshLabel();
        }
        return;
    }
    if (selected.size() == 1) {
        // Set before Inspect, because OnHistorySelectionChanged chooses its branch by this flag.
        MultiSelection = false;
        BrowseBar->Inspect(selected.front());
    } else if (selected.size() >= 2) {
        MultiSelection = true;
        // Several objects have no history entry of their own, so nothing is inspected and the list
        // is filled from the selection instead.
        BrowseBar->Inspect(nullptr);
    } else if (MultiSelection || BrowseBar->CurrentIndex >= 0) {
        MultiSelection = false;
        BrowseBar->Inspect(nullptr);
        BrowseBar->ValidateHistory();
        ActionBar->RefreshLabel();
    } else {
        BrowseBar->ValidateHistory();
        ActionBar->RefreshLabel();
    }
}

void CPropertyWindow::OnShownObjectDied() {
    // In a multi-selection the rows come from the selection rather than from a history entry, so
    // there is none to drop here.
    if (!BrowseBar || !ActionBar || MultiSelection) return;
    BrowseBar->ValidateHistory();
    ActionBar->RefreshLabel();
}

void CPropertyWindow::OnHistorySelectionChanged() {
    if (!List || !ActionBar || !BrowseBar) return;
    if (MultiSelection) {
        const std::vector<CBaseClass*> selected = SelectedObjects();
        SelectionCount = static_cast<int32_t>(selected.size());
        // The order matters: the records are built from CommonProperties, and showing the object
        // applies the row filter, which reads them too.
        ComputeCommonClass();
        BuildMultiEditRecords();
        List->ShowObject(selected.empty() ? nullptr : selected.front());
        ActionBar->SetMode(CPropertyActionBar::kSelection);
        BrowseBar->UpdateBookmarkButton();
        return;
    }
    const CPropertyHistoryEntry* entry = BrowseBar->CurrentEntry();
    if (!entry) {
        // Rebuilds only if an object or array is still on display; an empty list is left as it is.
        if (List->GetObject() || List->ArrayProperty) {
            List->ShowObject(nullptr);
            List->ArrayProperty = nullptr;
            List->SelectedRow = -1;
            List->Rebuild(false);
        }
        ActionBar->SetMode(CPropertyActionBar::kNone);
        CommonClassName.clear();
        SelectionCount = 0;
        BrowseBar->UpdateBookmarkButton();
        return;
    }
    // The entry can outlive its object. The pointer is then null, and the object branch below
    // resets the class name and count.
    CBaseClass* object = entry->Object.Get();
    if (entry->Kind == CPropertyHistoryEntry::kObject) {
        List->ShowObject(object);
        ActionBar->SetMode(CPropertyActionBar::kNone);
        if (object) {
            CommonClassName = object->GetClassName();
            SelectionCount = 1;
        } else {
            CommonClassName.clear();
            SelectionCount = 0;
        }
    } else {
        List->ShowArray(object, entry->Property);
        ActionBar->SetMode(CPropertyActionBar::kArray);
        // An array view has no class or selection of its own, so both are cleared.
        CommonClassName.clear();
        SelectionCount = 0;
    }
    BrowseBar->UpdateBookmarkButton();
}

// Finds the most derived class shared by the whole selection. Each chain runs from an object's
// class up to CSceneNode, and the chains are compared from that end. X, Y, CSceneNode and Z, Y,
// CSceneNode agree at depths 0 and 1 and differ at depth 2, so the result is Y. An empty selection
// gives CSceneNode.
void CPropertyWindow::ComputeCommonClass() {
    std::vector<std::vector<std::string>> chains;
    for (CBaseClass* object : SelectedObjects()) {
        std::vector<std::string> chain;
        chain.reserve(10);
        for (CClassInfo* info = object->GetObjectClassInfo(); info; info = info->GetParent()) {
            if (info->GetClassName() == "CSceneNode") break;
            chain.push_back(info->GetClassName());
        }
        // Added by hand because the loop stops before it, so all chains share their last element.
        chain.push_back("CSceneNode");
        chains.push_back(std::move(chain));
    }
    CommonClassName = "CSceneNode";
    for (size_t depth = 0; !chains.empty(); ++depth) {
        bool same = true;
        const std::string* name = nullptr;
        for (const auto& chain : chains) {
            // The shortest chain has run out, so its own class is the deepest possible match.
            if (chain.size() <= depth) {
                same = false;
                break;
            }
            const std::string& here = chain[chain.size() - 1 - depth];
            if (name && *name != here) {
                same = false;
                break;
            }
            name = &here;
        }
        if (!same || !name) break;
        CommonClassName = *name;
    }
    // If the class is not found the list stays empty, and IsRowHidden then hides every row of a
    // multi-selection.
    CommonProperties.clear();
    if (CClassInfo* info = CObjectRegistry::Get()->FindClass(CommonClassName))
        info->CollectProperties(CommonProperties, true);
}

// Fills one record per entry of CommonProperties, at the same index. Each object is compared only
// with the first, which is enough to tell whether all agree. Properties are looked up by name on
// each object.
void CPropertyWindow::BuildMultiEditRecords() {
    MultiEditRecords.clear();
    MultiEditRecords.resize(CommonProperties.size());
    const std::vector<CBaseClass*> selected = SelectedObjects();
    for (size_t i = 0; i < CommonProperties.size(); ++i) {
        CPropertyInfo* common = CommonProperties[i];
        CPropertyMultiEditRecord& record = MultiEditRecords[i];
        record.PropertyName = common->GetName();
        record.AllEqual = true;
        record.ComponentEqual.clear();
        if (selected.empty()) continue;
        CBaseClass* first = selected.front();
        CPropertyInfo* firstProperty = first->FindProperty(record.PropertyName);
        for (size_t k = 1; k < selected.size() && firstProperty; ++k) {
            CPropertyInfo* other = selected[k]->FindProperty(record.PropertyName);
            if (!other || !firstProperty->ValuesEqual(first, selected[k])) {
                record.AllEqual = false;
                break;
            }
        }
        const int32_t type = common->GetTypeCode();
        // Only vectors and matrices held as plain values get flags per component. For other
        // properties ComponentEqual stays empty, and IsComponentEqual answers false.
        if (common->GetCategory() != kCategoryValue || (type != kTypeVector3 && type != kTypeMatrix)) continue;
        const size_t bits = type == kTypeVector3 ? 3 : 16;
        record.ComponentEqual.assign(bits, true);
        // If all objects agree, the flags set to true above are already right.
        if (record.AllEqual || !firstProperty || !firstProperty->GetValueAccessor()) continue;
        if (type == kTypeVector3) {
            CVector3 a;
            firstProperty->GetValueAccessor()->GetValue(first, &a);
            for (size_t k = 1; k < selected.size(); ++k) {
                CPropertyInfo* p = selected[k]->FindProperty(record.PropertyName);
                if (!p || p->GetTypeCode() != kTypeVector3 || !p->GetValueAccessor()) continue;
                CVector3 b;
                p->GetValueAccessor()->GetValue(selected[k], &b);
                // Flags are only ever cleared, so one differing object is enough: (1, 2, 3) and
                // (1, 5, 3) leave true, false, true.
                if (a.x != b.x) record.ComponentEqual[0] = false;
                if (a.y != b.y) record.ComponentEqual[1] = false;
                if (a.z != b.z) record.ComponentEqual[2] = false;
            }
        } else {
            CMatrix a;
            firstProperty->GetValueAccessor()->GetValue(first, &a);
            for (size_t k = 1; k < selected.size(); ++k) {
                CPropertyInfo* p = selected[k]->FindProperty(record.PropertyName);
                if (!p || p->GetTypeCode() != kTypeMatrix || !p->GetValueAccessor()) continue;
                CMatrix b;
                p->GetValueAccessor()->GetValue(selected[k], &b);
                // Flags run row by row: e = 6 stands for m[1][2].
                for (size_t e = 0; e < 16; ++e)
                    if (a.m[e / 4][e % 4] != b.m[e / 4][e % 4]) record.ComponentEqual[e] = false;
            }
        }
    }
}

// The pointer is good only until BuildMultiEditRecords next refills the vector, so callers should
// not keep it.
CPropertyMultiEditRecord* CPropertyWindow::FindRecord(const std::string& name) {
    for (CPropertyMultiEditRecord& record : MultiEditRecords)
        if (record.PropertyName == name) return &record;
    return nullptr;
}

const CPropertyMultiEditRecord* CPropertyWindow::FindRecord(const std::string& name) const {
    for (const CPropertyMultiEditRecord& record : MultiEditRecords)
        if (record.PropertyName == name) return &record;
    return nullptr;
}

// A name without a record counts as not equal.
bool CPropertyWindow::IsPropertyAllEqual(const std::string& name) const {
    const CPropertyMultiEditRecord* record = FindRecord(name);
    return record && record->AllEqual;
}

void CPropertyWindow::SetPropertyAllEqual(const std::string& name, bool equal) {
    if (CPropertyMultiEditRecord* record = FindRecord(name)) record->AllEqual = equal;
}

// An unknown name or a bit out of range gives false, and the setter below ignores both.
bool CPropertyWindow::IsComponentEqual(const std::string& name, int32_t bit) const {
    const CPropertyMultiEditRecord* record = FindRecord(name);
    return record && bit >= 0 && static_cast<size_t>(bit) < record->ComponentEqual.size() &&
           record->ComponentEqual[static_cast<size_t>(bit)];
}

void CPropertyWindow::SetComponentEqual(const std::string& name, int32_t bit, bool equal) {
    CPropertyMultiEditRecord* record = FindRecord(name);
    if (record && bit >= 0 && static_cast<size_t>(bit) < record->ComponentEqual.size())
        record->ComponentEqual[static_cast<size_t>(bit)] = equal;
}

// The list calls this as its row filter. A row stays only if its editor mode is 2 and it is not
// marked hidden; in a multi-selection it must also be a common property other than Id.
bool CPropertyWindow::IsRowHidden(CPropertyInfo* property) {
    if (!property) return true;
    if (MultiSelection) {
        if (property->GetName() == "Id") return true;
        // Compared by name, since the shown object may have its own property info for a common
        // property.
        const bool common = std::any_of(CommonProperties.begin(), CommonProperties.end(),
                                        [&](CPropertyInfo* p) { return p->GetName() == property->GetName(); });
        if (!common) return true;
    }
    return !(property->GetEditorMode() == 2 && !property->IsHiddenInEditor());
}

}  // namespace brisko
