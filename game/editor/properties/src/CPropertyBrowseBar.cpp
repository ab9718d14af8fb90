/*
 * Keeps the trail of inspected pages and lets the user step through it, copy the shown object,
 * lock the view or bookmark the page. Inspect starts a new trail and PushEntry extends it.
 * RefreshHistoryList then fills the combo box from the trail and ends in HistoryCallback, which
 * announces the current page. CurrentIndex is shared by the trail, the combo box and the arrow
 * buttons, so code that changes it goes through RefreshHistoryList to keep them together.
 * BuildBookmarkPath writes the trail in the syntax that ResolveBookmarkPath reads.
 */
#include "editorproperties/CPropertyBrowseBar.h"

#include <algorithm>

#include <cinttypes>
#include <cstdio>

#include "core/CClassInfo.h"
#include "core/CObjectIdTable.h"
#include "core/CObjectRegistry.h"
#include "core/CPropertyInfo.h"
#include "core/Converters.h"
#include "core/PropertyAccessors.h"
#include "editorbrowsers/CClipboard.h"
#include "editorcore/CEditionInterface.h"
#include "editorcore/IEditorDesktop.h"
#include "editorproperties/CBookmark.h"
#include "editorproperties/CPropertyUI.h"
#include "toolkit/CButton.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CWindowShared.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CPropertyBrowseBar, CWindow, false)
void CPropertyBrowseBar::RegisterProperties(CClassInfo*) {}

CPropertyBrowseBar::CPropertyBrowseBar() { BRISKO_CONSTRUCT_CLASS(); }

Result CPropertyBrowseBar::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    auto button = [this](const char* tip, int32_t icon, int32_t x, void (CPropertyBrowseBar::*click)(),
                         bool toggle = false, int32_t disabledIcon = -1) {
        auto* b = static_cast<CButton*>(CButton::CreateInstance());
        StyleIconButton(b, icon, disabledIcon);
        if (toggle) {
            if (CWindowShared* shared = CWindowShared::Instance()) b->ApplyStyle(shared->toggleButton);
            b->toggle = true;
            b->drawText = false;
        }
        b->Initialize();
        b->SetToolTip(tip);
        b->SetPosition(x, 5);
        b->SetSize(22, 22);
        b->onClick.Bind(this, click);
        AddChild(b, false);
        return b;
    };
    // Controls are 22 wide with gaps of 5, giving x positions 5, 32 and 59. The list ends at 294
    // and the last button at 375. OnResize repeats the figures from the list onwards, so both
    // places must change together.
    PreviousButton = button("Previous", 3, 5, &CPropertyBrowseBar::OnPrevious);
    NextButton = button("Next", 4, 32, &CPropertyBrowseBar::OnNext);
    HistoryList = static_cast<CComboBox*>(CComboBox::CreateInstance());
    HistoryList->Initialize();
    HistoryList->SetPosition(59, 5);
    HistoryList->SetSize(235, 22);
    HistoryList->onSelectionChanged.Bind(this, &CPropertyBrowseBar::OnHistoryComboChanged);
    AddChild(HistoryList, false);
    CopyButton = button("Copy", 1, 299, &CPropertyBrowseBar::OnCopy);
    LockButton = button("Lock", 5, 326, &CPropertyBrowseBar::OnLock, true);
    AddBookmarkButton = button("Add Bookmark", 11, 353, &CPropertyBrowseBar::OnAddBookmark, false, 12);
    // Stays disabled until UpdateBookmarkButton finds an object page to bookmark.
    AddBookmarkButton->SetEnabled(false);
    return kOk;
}

void CPropertyBrowseBar::OnResize(int32_t width, int32_t height) {
    CWindow::OnResize(width, height);
    // Narrower than the controls' row: the list gives up width (down to 60 pixels) so that the
    // buttons after it stay inside the bar.
    constexpr int32_t kRowEnd = 380, kListX = 59, kListWidth = 235, kNarrowestList = 60;
    // At width 300 the shift is 80: the list is 155 wide and the buttons sit at 219, 246 and 273,
    // ending at 295. At width 130 the shift stops at 175, leaving the list at 60.
    const int32_t shift = std::clamp(kRowEnd - width, 0, kListWidth - kNarrowestList);
    if (HistoryList) HistoryList->SetSize(kListWidth - shift, 22);
    int32_t x = kListX + kListWidth - shift + 5;
    for (CButton* button : {CopyButton, LockButton, AddBookmarkButton}) {
        if (button) button->SetPosition(x, 5);
        x += 27;
    }
}

Result CPropertyBrowseBar::Uninitialize() {
    for (CWindow** control : {reinterpret_cast<CWindow**>(&PreviousButton), reinterpret_cast<CWindow**>(&NextButton),
                              reinterpret_cast<CWindow**>(&HistoryList), reinterpret_cast<CWindow**>(&CopyButton),
                              reinterpret_cast<CWindow**>(&LockButton),
                              reinterpret_cast<CWindow**>(&AddBookmarkButton)}) {
        if (!*control) continue;
        RemoveChild(*control);
        (*control)->Uninitialize();
        *control = nullptr;
    }
    History.clear();
    return CWindow::Uninitialize() & kGenericFailure;
}

void CPropertyBrowseBar::Inspect(CBaseClass* object) {
    // While locked, a new object is ignored and the current trail stays.
    if (Locked) return;
    History.clear();
    // PushEntry increments before it stores, so -1 puts the first page at index 0. A null object
    // also gets a page, which shows nothing.
    CurrentIndex = -1;
    PushEntry(CPropertyHistoryEntry::kObject, object, nullptr, -1);
    RefreshHistoryList();
}

// Adds a page after the current one and drops the pages ahead of it: with four pages and index 1,
// the new page becomes index 2 and the old 2 and 3 go. CurrentIndex must lie between -1 and the
// last page. The combo box is not updated here.
void CPropertyBrowseBar::PushEntry(int32_t kind, CBaseClass* object, CPropertyInfo* property, int32_t index) {
    ++CurrentIndex;
    History.erase(History.begin() + CurrentIndex, History.end());
    CPropertyHistoryEntry& entry = History.emplace_back();
    entry.Kind = kind;
    entry.Object.Set(object);
    entry.Property = property;
    entry.Index = index;
}

std::string CPropertyBrowseBar::EntryText(const CPropertyHistoryEntry& entry) {
    CBaseClass* object = entry.Object.Get();
    std::string text;
    ObjectPointerConverter()->ToString(&object, text, 0);
    if (entry.Kind == CPropertyHistoryEntry::kArray && entry.Property) text += "." + entry.Property->GetName();
    return text;
}

void CPropertyBrowseBar::RefreshHistoryList() {
    // Without a combo box the page change still has to be announced, so the callback is called
    // directly.
    if (!HistoryList) {
        HistoryCallback();
        return;
    }
    // Unbound while the list is refilled, because the handler would copy the combo's passing
    // selection into CurrentIndex and lose the page being shown.
    HistoryList->onSelectionChanged.Reset();
    HistoryList->Clear();
    for (const CPropertyHistoryEntry& entry : History) HistoryList->AddItem(-1, EntryText(entry), 0);
    HistoryList->onSelectionChanged.Bind(this, &CPropertyBrowseBar::OnHistoryComboChanged);
    HistoryList->SetSelection(CurrentIndex, false);
    OnHistoryComboChanged();
}

void CPropertyBrowseBar::OnHistoryComboChanged() {
    if (HistoryList) CurrentIndex = HistoryList->GetSelection();
    HistoryCallback();
}

void CPropertyBrowseBar::OnPrevious() {
    if (CurrentIndex <= 0) return;
    --CurrentIndex;
    RefreshHistoryList();
}

void CPropertyBrowseBar::OnNext() {
    if (CurrentIndex >= static_cast<int32_t>(History.size()) - 1) return;
    ++CurrentIndex;
    RefreshHistoryList();
}

// Null when the index lies outside the trail. The pointer refers into the vector, so it must not
// be kept across a change of History.
const CPropertyHistoryEntry* CPropertyBrowseBar::CurrentEntry() const {
    if (CurrentIndex < 0 || CurrentIndex >= static_cast<int32_t>(History.size())) return nullptr;
    return &History[static_cast<size_t>(CurrentIndex)];
}

void CPropertyBrowseBar::OnCopy() {
    const CPropertyHistoryEntry* entry = CurrentEntry();
    CClipboard::GetInstance()->PutObject(entry ? entry->Object.Get() : nullptr);
}

// The lock holds back Inspect alone; stepping through the existing pages still works.
void CPropertyBrowseBar::OnLock() { Locked = LockButton && LockButton->down; }

void CPropertyBrowseBar::ValidateHistory() {
    if (History.empty()) {
        // Even an empty history is refreshed, so that HistoryCallback runs.
        RefreshHistoryList();
        return;
    }
    if (!History.front().Object.Get()) {
        Inspect(nullptr);
        return;
    }
    // Pages after a dead object were reached through it, so they go as well. If C is dead in A, B,
    // C, D, then A and B remain and B, index 1, becomes current.
    for (size_t i = 1; i < History.size(); ++i) {
        if (History[i].Object.Get()) continue;
        CurrentIndex = static_cast<int32_t>(i) - 1;
        History.erase(History.begin() + static_cast<std::ptrdiff_t>(i), History.end());
        break;
    }
    RefreshHistoryList();
}

void CPropertyBrowseBar::UpdateBookmarkButton() {
    const CPropertyHistoryEntry* entry = CurrentEntry();
    // Array pages cannot be bookmarked from the button, nor can a page whose object has died.
    const bool enable = entry && entry->Kind == CPropertyHistoryEntry::kObject && entry->Object.Get();
    if (AddBookmarkButton && AddBookmarkButton->IsEnabled() != enable) AddBookmarkButton->SetEnabled(enable);
}

// Walks the pages up to the current one. A singleton or an object with an id restarts the path,
// since it can be found without the earlier pages. Otherwise the first page gives an address base:
// array page "Items" and then its element 3 make "(0x00001234)/Items:3". directReference is set
// just while the path rests on an address, which the resolver must compare with a live target.
void CPropertyBrowseBar::BuildBookmarkPath(std::string& path, CBaseClass*& directReference) const {
    path.clear();
    directReference = nullptr;
    bool afterArray = false;
    for (int32_t i = 0; i <= CurrentIndex && i < static_cast<int32_t>(History.size()); ++i) {
        const CPropertyHistoryEntry& entry = History[static_cast<size_t>(i)];
        CBaseClass* object = entry.Object.Get();
        CClassInfo* info = object ? object->GetObjectClassInfo() : nullptr;
        if (info && info->IsSingleton()) {
            path = "{" + info->GetClassName() + "}";
            directReference = nullptr;
            afterArray = false;
        } else if (object && !object->GetId().empty()) {
            path = "[" + object->GetId() + "]";
            directReference = nullptr;
            afterArray = false;
        } else if (i == 0) {
            // Full pointer width: the resolver reads the same number of digits back.
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "(0x%08" PRIxPTR ")", reinterpret_cast<uintptr_t>(object));
            path = buffer;
            directReference = object;
        } else if (entry.Kind == CPropertyHistoryEntry::kObject) {
            // After an array page the property name is already in the path, so just the index is
            // added.
            if (!afterArray && entry.Property) path += "/" + entry.Property->GetName();
            if (entry.Index != -1) path += ":" + std::to_string(entry.Index);
            afterArray = false;
        } else {
            // Reached when the array's owner has no id and is no singleton. For other owners a
            // branch above rewrites the base and leaves afterArray false, so the element page
            // writes the property name itself.
            if (entry.Property) path += "/" + entry.Property->GetName();
            afterArray = true;
        }
    }
}

void CPropertyBrowseBar::OnAddBookmark() {
    if (CurrentIndex == -1) return;
    std::string path;
    CBaseClass* reference = nullptr;
    BuildBookmarkPath(path, reference);
    auto* bookmark = static_cast<CBookmark*>(CObjectRegistry::Get()->CreateObject("CBookmark"));
    if (!bookmark) return;
    bookmark->Initialize();
    bookmark->SetPath(path);
    // Null unless the path has an address base; id and class bases are looked up by name.
    bookmark->SetTarget(reference);
    CBookmarksCollection::GetInstance()->Add(bookmark);
    CEditionInterface* edition = CEditionInterface::Instance();
    // The cast gives null when there is no edition or desktop; the bookmark has been added by then
    // and just no window is shown.
    if (auto* desktop = dynamic_cast<IEditorDesktop*>(edition ? edition->GetDesktop() : nullptr))
        if (CWindow* window = desktop->ShowWindowKind("Bookmarks")) window->SetVisible(true);
}

}  // namespace brisko
