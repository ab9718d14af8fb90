#pragma once
// The property window's history strip: previous, next, the history list, copy, lock and add
// bookmark.
#include <string>
#include <vector>

#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "toolkit/CDelegate.h"
#include "toolkit/CWindow.h"

namespace brisko {

class CButton;
class CComboBox;
class CPropertyInfo;

struct CPropertyHistoryEntry {
    enum EKind : int32_t { kObject = 0, kArray = 1 };
    int32_t Kind = kObject;
    CObjectRef Object;
    CPropertyInfo* Property = nullptr;
    int32_t Index = -1;
};

class CPropertyBrowseBar : public CWindow {
    BRISKO_REFLECTED_CLASS(CPropertyBrowseBar, CWindow)
public:
    CPropertyBrowseBar();
    Result Initialize() override;
    Result Uninitialize() override;
    // Keeps the buttons after the history list inside a narrow bar.
    void OnResize(int32_t width, int32_t height) override;

    void Inspect(CBaseClass* object);
    void PushEntry(int32_t kind, CBaseClass* object, CPropertyInfo* property, int32_t index);
    void RefreshHistoryList();
    void ValidateHistory();
    void UpdateBookmarkButton();
    void BuildBookmarkPath(std::string& path, CBaseClass*& directReference) const;
    void OnHistoryComboChanged();
    void OnPrevious();
    void OnNext();
    void OnCopy();
    void OnLock();
    void OnAddBookmark();

    const CPropertyHistoryEntry* CurrentEntry() const;
    // Text of an entry in the history list.
    static std::string EntryText(const CPropertyHistoryEntry& entry);

    CButton* PreviousButton = nullptr;
    CButton* NextButton = nullptr;
    CComboBox* HistoryList = nullptr;
    CButton* CopyButton = nullptr;
    CButton* LockButton = nullptr;
    CButton* AddBookmarkButton = nullptr;
    std::vector<CPropertyHistoryEntry> History;
    int32_t CurrentIndex = -1;
    bool Locked = false;
    CDelegate<void()> HistoryCallback;
};

}  // namespace brisko
