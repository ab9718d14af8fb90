/*
 * Shows the bookmark collection as a scrolling column of editable lines, followed by one line for
 * typing a new entry. Each line resolves its path to an object, shows that object's class name and
 * can open it in the property window. Changes in the collection and a committed new entry only set
 * flags on the scroll view; its next Update rebuilds the lines, so no line is torn down from
 * inside its own callback. Bookmarks in the list are held by the collection, while the one behind
 * the new-entry line is the view's until it is committed.
 */
#include "editorwindows/CBookmarksWindow.h"

#include <algorithm>
#include <utility>

#include "core/CClassInfo.h"
#include "core/CObjectRegistry.h"
#include "core/PropertyRegistration.h"
#include "editorproperties/CBookmark.h"
#include "editorproperties/CPropertyBrowseBar.h"
#include "editorproperties/CPropertyUI.h"
#include "editorproperties/CPropertyWindow.h"
#include "editorwindows/CDesktopManager.h"
#include "toolkit/CButton.h"
#include "toolkit/CScrollBar.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"

namespace brisko {

namespace {

// The cast is not checked, so the name passed must be that of T or of a class derived from it.
template <typename T>
T* Create(const char* className) {
    return static_cast<T*>(CObjectRegistry::Get()->CreateObject(className));
}

// The caller's pointer is emptied before the teardown, so code that runs during it finds no window
// there.
void ReleaseWindow(CWindow*& window) {
    if (!window) return;
    CWindow* w = window;
    window = nullptr;
    w->Uninitialize();
}

// Replaces an edit's text and puts the caret at its start.
void ReplaceText(CEdit* edit, const std::string& text) {
    CTextBuffer& buffer = edit->Text();
    buffer.SetSelection(0, static_cast<int32_t>(buffer.GetText().size()));
    buffer.InsertText(text);
    buffer.SetSelection(0, 0);
}

}  // namespace

// ---- CBookmarkEdit ----

BRISKO_IMPLEMENT_CLASS(CBookmarkEdit, CEdit, false)
void CBookmarkEdit::RegisterProperties(CClassInfo*) {}
CBookmarkEdit::CBookmarkEdit() { BRISKO_CONSTRUCT_CLASS(); }

// onEnter goes first: in a bookmark line it commits the path and refreshes the inspected object,
// which onDoubleClick then opens.
void CBookmarkEdit::OnMouseDoubleClick(int32_t, int32_t, int32_t, uint32_t) {
    if (!onEnter.IsEmpty()) onEnter();
    if (!onDoubleClick.IsEmpty()) onDoubleClick();
}

// ---- CBookmarkLineUI ----

BRISKO_IMPLEMENT_CLASS(CBookmarkLineUI, CWindow, false)
void CBookmarkLineUI::RegisterProperties(CClassInfo* ci) {
    using C = CBookmarkLineUI;
    RegisterPointerProperty<CBookmark, C>(ci, "Bookmark", "CBookmark", nullptr, &C::GetBookmark, &C::SetBookmark,
                                          &C::SetBookmark);
}

CBookmarkLineUI::CBookmarkLineUI() {
    BRISKO_CONSTRUCT_CLASS();
    // The last argument comes back as the index in OnReferenceCleared: 0 for the bookmark, 1 for
    // the inspected object.
    m_bookmark.Bind(this, this, 0);
    m_inspected.Bind(this, this, 1);
}

CBookmarkLineUI::~CBookmarkLineUI() {
    m_bookmark.Reset();
    m_inspected.Reset();
}

void CBookmarkLineUI::OnReferenceCleared(CBaseClass*, int32_t index) {
    // A dead object is never inspected and a dead bookmark never written.
    if (index == 0) m_bookmark.Reset();
    else m_inspected.Reset();
}

// A quarter of the line, kept between 50 and 150: a width of 400 gives 100, 160 gives 50 instead
// of 40, and 1000 gives 150.
int32_t CBookmarkLineUI::LabelWidthFor(int32_t lineWidth) { return std::clamp(lineWidth / 4, 50, 150); }

// The children are placed from the current width, so the line should have its size before this
// runs. At a width of 400 the class name takes 0 to 100, the path 105 to 349, and the buttons
// start at 354 and 377. OnResize repeats the same sums and has to be changed along with these.
Result CBookmarkLineUI::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    const int32_t w = Width();
    const int32_t l = LabelWidthFor(w);
    ClassNameField = Create<CEdit>("CEdit");
    ClassNameField->Initialize();
    ClassNameField->SetReadOnly(true);
    ClassNameField->SetSize(l, 23);
    ClassNameField->SetPosition(0, 0);

    PathEdit = Create<CBookmarkEdit>("CBookmarkEdit");
    PathEdit->Initialize();
    PathEdit->SetReadOnly(false);
    PathEdit->validateOnLeave = true;
    PathEdit->SetSize(w - l - 56, 23);
    PathEdit->SetPosition(l + 5, 0);
    PathEdit->onEnter.Bind(this, &CBookmarkLineUI::OnPathValidated);
    PathEdit->onChange.Bind(this, &CBookmarkLineUI::OnPathChanged);
    PathEdit->onDoubleClick.Bind(this, &CBookmarkLineUI::OnInspect);

    auto button = [this](int32_t icon, int32_t disabledIcon, int32_t x, void (CBookmarkLineUI::*click)()) {
        auto* b = Create<CButton>("CButton");
        StyleIconButton(b, icon, disabledIcon);
        b->Initialize();
        b->SetSize(22, 22);
        b->SetPosition(x, 0);
        b->onClick.Bind(this, click);
        return b;
    };
    InspectButton = button(6, 10, w - 46, &CBookmarkLineUI::OnInspect);
    DeleteButton = button(9, -1, w - 23, &CBookmarkLineUI::OnDelete);

    for (CWindow* child : {static_cast<CWindow*>(ClassNameField), static_cast<CWindow*>(PathEdit),
                           static_cast<CWindow*>(InspectButton), static_cast<CWindow*>(DeleteButton)})
        AddChild(child, false);
    return kOk;
}

Result CBookmarkLineUI::Uninitialize() {
    if (PathEdit) {
        // Leaving focus while going must not validate into a line half torn down.
        PathEdit->validateOnLeave = false;
        PathEdit->onEnter.Reset();
        PathEdit->onChange.Reset();
        PathEdit->onDoubleClick.Reset();
    }
    for (CWindow** child : {reinterpret_cast<CWindow**>(&ClassNameField), reinterpret_cast<CWindow**>(&PathEdit),
                            reinterpret_cast<CWindow**>(&InspectButton), reinterpret_cast<CWindow**>(&DeleteButton)})
        ReleaseWindow(*child);
    m_bookmark.Reset();
    m_inspected.Reset();
    return CWindow::Uninitialize() & kGenericFailure;
}

void CBookmarkLineUI::OnResize(int32_t width, int32_t height) {
    CWindow::OnResize(width, height);
    const int32_t l = LabelWidthFor(width);
    if (ClassNameField) ClassNameField->SetSize(l, 23);
    if (PathEdit) {
        PathEdit->SetSize(width - l - 56, 23);
        PathEdit->SetPosition(l + 5, 0);
    }
    if (InspectButton) InspectButton->SetPosition(width - 46, 0);
    if (DeleteButton) DeleteButton->SetPosition(width - 23, 0);
}

CBookmark* CBookmarkLineUI::GetBookmark() const { return static_cast<CBookmark*>(m_bookmark.Get()); }

// The reference is set before the path is resolved, because ResolvePath takes the target from it.
// Null only drops the reference: the text and the inspected object stay as they were.
void CBookmarkLineUI::SetBookmark(CBookmark* bookmark) {
    m_bookmark.Set(bookmark);
    if (!bookmark) return;
    if (PathEdit) ReplaceText(PathEdit, bookmark->GetPath());
    CBaseClass* object = nullptr;
    ResolvePath(bookmark->GetPath(), object);
    SetInspectedObject(object);
}

int32_t CBookmarkLineUI::ResolvePath(const std::string& path, CBaseClass*& object) const {
    const CBookmark* bookmark = GetBookmark();
    return ResolveBookmarkPath(path, bookmark ? bookmark->GetTarget() : nullptr, object);
}

// Colours the path by the outcome of a resolve: the shared edit colour, or dark blue without
// shared settings, when it resolved, and a light red otherwise.
void CBookmarkLineUI::ShowResolveError(int32_t code) {
    if (!PathEdit) return;
    if (code == BOOKMARK_Resolved) {
        const CWindowShared* shared = CWindowShared::Instance();
        PathEdit->Text().textColor = shared ? shared->editText : CColor(0, 0, 0.5f, 1);
        PathEdit->ClearToolTip();
        return;
    }
    PathEdit->Text().textColor = CColor(1, 127.0f / 255.0f, 127.0f / 255.0f, 1);
    // The new-entry line normally stands empty, so this code sets no message there.
    if (code == BOOKMARK_NoObject && IsNewEntry) return;
    PathEdit->SetToolTip(BookmarkResolveMessage(code));
}

// Null is accepted and empties the class name field.
void CBookmarkLineUI::SetInspectedObject(CBaseClass* object) {
    m_inspected.Set(object);
    if (!ClassNameField) return;
    CClassInfo* info = object ? object->GetObjectClassInfo() : nullptr;
    ReplaceText(ClassNameField, info ? info->GetClassName() : std::string());
}

void CBookmarkLineUI::SetInspectEnabled(bool enabled) {
    if (InspectButton && InspectButton->IsEnabled() != enabled) InspectButton->SetEnabled(enabled);
}

// Runs while the text is being edited, so it updates just the colour and the inspect button. The
// bookmark's path and the inspected object change in OnPathValidated; until then OnInspect still
// opens the earlier object.
void CBookmarkLineUI::OnPathChanged() {
    CBaseClass* object = nullptr;
    const int32_t code = ResolvePath(PathEdit->Text().GetText(), object);
    ShowResolveError(code);
    SetInspectEnabled(code == BOOKMARK_Resolved);
}

// Commits the text. An emptied line deletes its bookmark, while an empty new-entry line is left
// alone. A path that does not resolve is stored all the same, with its error shown and the
// inspected object set to whatever the resolve gave.
void CBookmarkLineUI::OnPathValidated() {
    const std::string text = PathEdit->Text().GetText();
    if (text.empty()) {
        if (!IsNewEntry) OnDelete();
        return;
    }
    CBaseClass* object = nullptr;
    const int32_t code = ResolvePath(text, object);
    ShowResolveError(code);
    SetInspectEnabled(code == BOOKMARK_Resolved);
    if (CBookmark* bookmark = GetBookmark()) bookmark->SetPath(text);
    SetInspectedObject(object);
    // Just a flag: the view moves the bookmark into the collection at its next Update, when this
    // handler has returned.
    if (IsNewEntry && Owner) Owner->NewEntryCommitted = true;
}

void CBookmarkLineUI::OnInspect() {
    CDesktopManager* desktop = CDesktopManager::Instance();
    CPropertyWindow* window = desktop ? desktop->GetPropertyWindow() : nullptr;
    CBaseClass* object = m_inspected.Get();
    if (window && window->BrowseBar && object) window->BrowseBar->Inspect(object);
}

// The bookmark reference is read again after the removal, since a bookmark destroyed there has
// already emptied it through OnReferenceCleared.
void CBookmarkLineUI::OnDelete() {
    if (CBookmarksCollection* collection = CBookmarksCollection::Instance())
        if (CBookmark* bookmark = GetBookmark()) collection->Remove(bookmark);
    // A bookmark that was not in the collection goes too.
    if (CBaseClass* bookmark = m_bookmark.Get()) {
        // Emptied first, so that the line holds no reference to an object that is being torn down.
        m_bookmark.Reset();
        bookmark->Uninitialize();
    }
}

// ---- CBookmarksScrollView ----

BRISKO_IMPLEMENT_CLASS(CBookmarksScrollView, CScrollView, false)
void CBookmarksScrollView::RegisterProperties(CClassInfo*) {}
CBookmarksScrollView::CBookmarksScrollView() { BRISKO_CONSTRUCT_CLASS(); }

// An earlier collection is not unhooked here, so this is called when the view holds none or when
// the one it holds is no longer the current instance. Null is stored without registering anything.
void CBookmarksScrollView::Listen(CBookmarksCollection* collection) {
    Collection = collection;
    if (Collection) Collection->AddListener(this, &CBookmarksScrollView::OnCollectionChanged);
}

CBookmark* CBookmarksScrollView::MakeBookmark() {
    auto* bookmark = Create<CBookmark>("CBookmark");
    bookmark->Initialize();
    bookmark->SetPath(std::string());
    return bookmark;
}

// The order matters. The size comes before Initialize, which places the children from it, and the
// delete button exists only after Initialize. IsNewEntry is set before SetBookmark so that a
// resolve already sees it. Owner comes last, and without it OnPathValidated cannot report a
// committed entry.
CBookmarkLineUI* CBookmarksScrollView::MakeLine(CBookmark* bookmark, bool newEntry) {
    auto* line = Create<CBookmarkLineUI>("CBookmarkLineUI");
    const int32_t bar = hasScrollBars ? kBarSize : 0;
    line->SetSize(Width() - bar - 10, kLineHeight);
    line->Initialize();
    line->IsNewEntry = newEntry;
    if (newEntry) line->DeleteButton->SetVisible(false);
    line->SetBookmark(bookmark);
    line->Owner = this;
    AddContent(line);
    return line;
}

Result CBookmarksScrollView::Initialize() {
    if (Failed(CScrollView::Initialize())) return kGenericFailure;
    Listen(CBookmarksCollection::Instance());
    // The lines for bookmarks already in the collection are made by the first Update, not here.
    NeedsRebuild = true;
    NewBookmark = MakeBookmark();
    NewLine = MakeLine(NewBookmark, true);
    NewLine->SetPosition(5, 10);
    return kOk;
}

Result CBookmarksScrollView::Uninitialize() {
    // Lines go before the new entry's bookmark, so no line is left showing it.
    for (CBookmarkLineUI* line : Lines) line->Uninitialize();
    Lines.clear();
    if (NewLine) std::exchange(NewLine, nullptr)->Uninitialize();
    if (NewBookmark) std::exchange(NewBookmark, nullptr)->Uninitialize();
    // The stored pointer may outlive its collection, so it is used only while it still equals the
    // current instance.
    if (Collection && Collection == CBookmarksCollection::Instance())
        Collection->RemoveListener(this, &CBookmarksScrollView::OnCollectionChanged);
    Collection = nullptr;
    return CScrollView::Uninitialize();
}

// A change can come from a line's own delete button; rebuilding at once would tear that line down
// while its handler is still running.
void CBookmarksScrollView::OnCollectionChanged() { NeedsRebuild = true; }

// Stacks the lines from y = 10 with the new-entry line last. With three bookmarks the content is
// 10 + 4 * kLineHeight + 5 high.
void CBookmarksScrollView::OnResize(int32_t width, int32_t height) {
    CScrollView::OnResize(width, height);
    const int32_t bar = hasScrollBars ? kBarSize : 0;
    const int32_t lineWidth = width - bar - 10;
    int32_t y = 10;
    for (CBookmarkLineUI* line : Lines) {
        line->SetSize(lineWidth, kLineHeight);
        line->SetPosition(5, y);
        y += kLineHeight;
    }
    if (NewLine) {
        NewLine->SetSize(lineWidth, kLineHeight);
        NewLine->SetPosition(5, y);
        y += kLineHeight;
    }
    SetContentSize(lineWidth, y + 5, false);
    if (area) ScrollTo(area->scrollX, area->scrollY);
}

void CBookmarksScrollView::Update(float elapsed) {
    CScrollView::Update(elapsed);
    RebuildIfNeeded();
}

// Commits a pending new entry, then remakes the whole list from the collection. Nothing is matched
// against the old lines, so text not yet validated in one of them is not carried over.
void CBookmarksScrollView::RebuildIfNeeded() {
    if (!NeedsRebuild && !NewEntryCommitted) return;
    // The collection may have come and gone since the view listened to it.
    if (Collection != CBookmarksCollection::Instance()) Listen(CBookmarksCollection::Instance());
    if (NewEntryCommitted && NewBookmark) {
        // A new entry needs a collection to go into, so GetInstance is asked when Instance gave
        // none.
        if (!Collection) Listen(CBookmarksCollection::GetInstance());
        CBookmark* committed = NewBookmark;
        // The replacement is made before the committed bookmark is handed over, so NewBookmark no
        // longer names an object that the collection now holds.
        NewBookmark = MakeBookmark();
        Collection->Add(committed);
        // The line itself is reused; the empty path of the fresh bookmark clears its text.
        NewLine->SetBookmark(NewBookmark);
        NewLine->ShowResolveError(BOOKMARK_NoObject);
    }
    for (CBookmarkLineUI* line : Lines) line->Uninitialize();
    Lines.clear();
    if (Collection)
        for (size_t i = 0; i < Collection->Count(); ++i)
            if (CBookmark* bookmark = Collection->At(i)) Lines.push_back(MakeLine(bookmark, false));
    // Cleared at the end, so that a change notice raised by the Add above does not cause a second
    // rebuild.
    NeedsRebuild = false;
    NewEntryCommitted = false;
    // MakeLine gives the lines a size but no position, so the layout runs here even though the
    // view's size has not changed.
    CIntRect client;
    GetClientRect(client);
    OnResize(client.Width(), client.Height());
}

// ---- CBookmarksWindow ----

BRISKO_IMPLEMENT_CLASS(CBookmarksWindow, CWindow, false)
void CBookmarksWindow::RegisterProperties(CClassInfo*) {}
CBookmarksWindow::CBookmarksWindow() { BRISKO_CONSTRUCT_CLASS(); }

Result CBookmarksWindow::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    ScrollView = Create<CBookmarksScrollView>("CBookmarksScrollView");
    if (CWindowShared* shared = CWindowShared::Instance()) ScrollView->SetBackgroundColor(shared->panelBackground);
    ScrollView->SetDockMode(DOCK_Fill, nullptr, false);
    ScrollView->Initialize();
    AddChild(ScrollView, false);
    return kOk;
}

Result CBookmarksWindow::Uninitialize() {
    if (ScrollView) std::exchange(ScrollView, nullptr)->Uninitialize();
    return CWindow::Uninitialize() & kGenericFailure;
}

// Wheel steps that reach the window itself are passed on, so they scroll the list too.
void CBookmarksWindow::OnMouseWheel(int32_t steps, uint32_t flags) {
    if (ScrollView) ScrollView->OnMouseWheel(steps, flags);
}

}  // namespace brisko
