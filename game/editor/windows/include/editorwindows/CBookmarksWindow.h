#pragma once
// The bookmarks window: one line per bookmark of the collection, each with the class of the
// object its path reaches, the editable path, Inspect and Delete, and a last line for a new one.
#include <cstdint>
#include <string>
#include <vector>

#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "toolkit/CDelegate.h"
#include "toolkit/CEdit.h"
#include "toolkit/CScrollView.h"
#include "toolkit/CWindow.h"

namespace brisko {

class CBookmark;
class CBookmarksCollection;
class CBookmarksScrollView;
class CButton;

// A path edit that validates, then calls its double-click callback, on a double click.
class CBookmarkEdit : public CEdit {
    BRISKO_REFLECTED_CLASS(CBookmarkEdit, CEdit)
public:
    CBookmarkEdit();
    void OnMouseDoubleClick(int32_t x, int32_t y, int32_t button, uint32_t flags) override;

    CDelegate<void()> onDoubleClick;
};

class CBookmarkLineUI : public CWindow, private IRefListener {
    BRISKO_REFLECTED_CLASS(CBookmarkLineUI, CWindow)
public:
    CBookmarkLineUI();
    ~CBookmarkLineUI() override;
    Result Initialize() override;
    Result Uninitialize() override;
    void OnResize(int32_t width, int32_t height) override;

    CBookmark* GetBookmark() const;
    void SetBookmark(CBookmark* bookmark);
    // A result code of ResolveBookmarkPath and, when it resolves, the object.
    int32_t ResolvePath(const std::string& path, CBaseClass*& object) const;
    void ShowResolveError(int32_t code);
    void SetInspectedObject(CBaseClass* object);
    CBaseClass* GetInspectedObject() const { return m_inspected.Get(); }

    void OnPathChanged();
    void OnPathValidated();
    void OnInspect();
    void OnDelete();

    // The class-name field's width on a line of that width.
    static int32_t LabelWidthFor(int32_t lineWidth);

    CEdit* ClassNameField = nullptr;
    CBookmarkEdit* PathEdit = nullptr;
    CButton* DeleteButton = nullptr;
    CButton* InspectButton = nullptr;
    CBookmarksScrollView* Owner = nullptr;
    bool IsNewEntry = false;

private:
    void OnReferenceCleared(CBaseClass* owner, int32_t index) override;
    void SetInspectEnabled(bool enabled);

    CObjectRef m_bookmark;
    CObjectRef m_inspected;
};

class CBookmarksScrollView : public CScrollView {
    BRISKO_REFLECTED_CLASS(CBookmarksScrollView, CScrollView)
public:
    static constexpr int32_t kLineHeight = 23;

    CBookmarksScrollView();
    Result Initialize() override;
    Result Uninitialize() override;
    void OnResize(int32_t width, int32_t height) override;
    void Update(float elapsed) override;

    void OnCollectionChanged();
    // Adopts a committed new entry and rebuilds the lines when either flag is set.
    void RebuildIfNeeded();

    bool NeedsRebuild = false;
    bool NewEntryCommitted = false;
    CBookmarksCollection* Collection = nullptr;
    std::vector<CBookmarkLineUI*> Lines;
    CBookmark* NewBookmark = nullptr;
    CBookmarkLineUI* NewLine = nullptr;

private:
    CBookmarkLineUI* MakeLine(CBookmark* bookmark, bool newEntry);
    CBookmark* MakeBookmark();
    void Listen(CBookmarksCollection* collection);
};

class CBookmarksWindow : public CWindow {
    BRISKO_REFLECTED_CLASS(CBookmarksWindow, CWindow)
public:
    CBookmarksWindow();
    Result Initialize() override;
    Result Uninitialize() override;
    void OnMouseWheel(int32_t steps, uint32_t flags) override;

    CBookmarksScrollView* ScrollView = nullptr;
};

}  // namespace brisko
