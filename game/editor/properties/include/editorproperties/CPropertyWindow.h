#pragma once
// The editor's inspector: browse bar, property list and action bar, and the multi-selection
// bookkeeping (common class, per-property equality records, row filter).
#include <string>
#include <vector>

#include "core/ClassMacros.h"
#include "toolkit/CWindow.h"

namespace brisko {

class CEditionContext;
class CPropertyActionBar;
class CPropertyBrowseBar;
class CPropertyInfo;
class CPropertyScrollView;

struct CPropertyMultiEditRecord {
    std::string PropertyName;
    bool AllEqual = true;
    std::vector<bool> ComponentEqual;
};

class CPropertyWindow : public CWindow {
    BRISKO_REFLECTED_CLASS(CPropertyWindow, CWindow)
public:
    CPropertyWindow();
    Result Initialize() override;
    Result Uninitialize() override;
    void OnMouseWheel(int32_t steps, uint32_t flags) override;
    virtual void FocusEditor(int32_t row, int32_t step);

    void OnHistorySelectionChanged();
    // The object the list showed died: the history drops the pages of dead objects and the window
    // shows the page left, or nothing.
    void OnShownObjectDied();
    // The selection of the edition context changed (what the context asks of the window).
    void OnEditionSelectionChanged();
    bool IsPropertyAllEqual(const std::string& name) const;
    void SetPropertyAllEqual(const std::string& name, bool equal);
    bool IsComponentEqual(const std::string& name, int32_t bit) const;
    void SetComponentEqual(const std::string& name, int32_t bit, bool equal);
    bool IsRowHidden(CPropertyInfo* property);
    void ComputeCommonClass();
    void BuildMultiEditRecords();
    // The objects a multi-selection edits, in selection order.
    std::vector<CBaseClass*> SelectedObjects() const;

    bool MultiSelection = false;
    int32_t SelectionCount = 0;
    std::string CommonClassName;
    std::vector<CPropertyInfo*> CommonProperties;
    std::vector<CPropertyMultiEditRecord> MultiEditRecords;
    CPropertyBrowseBar* BrowseBar = nullptr;
    CPropertyActionBar* ActionBar = nullptr;
    CPropertyScrollView* List = nullptr;
    bool NoBrowsing = false;
    CEditionContext* EditionContext = nullptr;

private:
    CPropertyMultiEditRecord* FindRecord(const std::string& name);
    const CPropertyMultiEditRecord* FindRecord(const std::string& name) const;
};

}  // namespace brisko
