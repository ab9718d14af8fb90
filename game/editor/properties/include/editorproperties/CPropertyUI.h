#pragma once
// Row editors of the property window: the common base, the row label and the choice of an
// editor for a property descriptor.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/CBaseClass.h"
#include "core/CColor.h"
#include "core/ClassMacros.h"
#include "core/CPropertyInfo.h"
#include "toolkit/CLabel.h"

namespace brisko {

class CButton;
class CEdit;
class CPropertyLabel;
class CPropertyScrollView;
class CPropertyWindow;
struct CSkinPart;
class CWindow;

// The mixed-values marker of a multi-selection.
inline constexpr const char* kUndefinedText = "#undefined#";

// What the row labels ask of the property list.
class IPropertyRowHandler {
public:
    virtual void SelectRow(int32_t row) = 0;
    virtual void CopyRow(int32_t row) = 0;
    virtual void PasteRow(int32_t row) = 0;
    virtual void ClearRow(int32_t row) = 0;

protected:
    ~IPropertyRowHandler() = default;
};

// Colours of the rows.
namespace propertycolors {
CColor Panel();
CColor Edit();
CColor SavedLabel();
CColor UnsavedLabel();
CColor SelectedSavedLabel();
CColor SelectedUnsavedLabel();
CColor SelectedRow();
}  // namespace propertycolors

// Icon i of the property window's 13-icon strip; null when the strip is not loaded.
CSkinPart* PropertyWindowIcon(int32_t index);
// A button in the shared standard style showing only an icon of the strip.
void StyleIconButton(CButton* button, int32_t icon, int32_t disabledIcon = -1);

class CPropertyLabel : public CLabel {
    BRISKO_REFLECTED_CLASS(CPropertyLabel, CLabel)
public:
    CPropertyLabel();
    void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t flags) override;
    void OnKeyDown(uint32_t key, uint32_t modifiers) override;
    void OnChar(uint32_t character) override;

    IPropertyRowHandler* rowHandler = nullptr;
    int32_t row = -1;
};

class CPropertyUI : public CBaseClass {
public:
    CBaseClass* Object = nullptr;
    CPropertyInfo* Property = nullptr;
    CPropertyScrollView* List = nullptr;
    CPropertyWindow* Window = nullptr;
    CPropertyLabel* Label = nullptr;
    int32_t X = 0, Y = 0, Width = 100, Height = 25;
    bool ReadOnly = false;
    int32_t RowIndex = -1;
    bool ValuesEqual = true;

    virtual void SetTop(int32_t y) = 0;
    virtual void SetColumn(int32_t x, int32_t width) {
        X = x;
        Width = width;
    }
    virtual void SetValuesEqual(bool equal, bool store) = 0;
    virtual void TakeFocus(bool forward);
    virtual void Refresh() = 0;
    virtual void OnControlKey(uint32_t key, uint32_t flags);

    // Tab in a row of two controls: from the first to the neighbouring rows; from the second,
    // Shift+Tab back to the first and Tab to the next row.
    void TabWithinRow(CWindow* first, uint32_t key, uint32_t flags);
    // The common body of SetValuesEqual: only the storing part.
    void StoreValuesEqual(bool equal, bool store);
    bool IsMultiSelection() const;
    // Objects a write reaches, each with its own descriptor found again by name: every selected
    // object in a multi-selection, else Object. An object whose descriptor has gone or is of
    // another category or value type is skipped (it would receive a value of the wrong type).
    std::vector<std::pair<CBaseClass*, CPropertyInfo*>> WriteTargets() const;
    // Value of Object (plain property) or of element RowIndex (array view).
    void ReadValue(void* out) const;
    std::string ReadText() const;
    // Writes to Object or element RowIndex, or to every selected object followed by
    // SetValuesEqual (true, true).
    void WriteValue(const void* value);
    void WriteText(const std::string& text);
    // After a write of a property that changes what its object shows.
    void RefreshEditorVisibility();
    void SelectOwnRow();
    static bool HasFocus(const CWindow* window);
    static void Focus(CWindow* window);
    // The edit boxes every text-typed editor uses.
    CEdit* CreateEdit(bool smallFont = false);
    void AddControl(CWindow* control);
    static void ReleaseControl(CWindow*& control);

protected:
    CPropertyUI() = default;
};

// A new, not yet initialised editor for the descriptor; null for a type without editor.
CPropertyUI* CreatePropertyUI(CPropertyInfo* property, bool inArrayView);

}  // namespace brisko
