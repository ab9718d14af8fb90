/*
 * Declares row editors whose value is mostly chosen from a list or menu, or opened elsewhere, not
 * typed. The enumeration and pointer rows keep arrays beside their controls that turn an item's
 * index back into the value, class or object it stands for. Those arrays and the items must be
 * filled in the same order and at the same time.
 */
#pragma once
// Row editors of enumerations, object pointers and whole arrays.
#include <vector>

#include "editorproperties/CPropertyUI.h"
#include "toolkit/CEdit.h"

namespace brisko {

// Forward declarations are enough for the pointers below; CEdit is included in full because a
// class here derives from it.
class CClassInfo;
class CComboBox;
class CPopupMenu;

class CPropertyValueEnumUI : public CPropertyUI {
    BRISKO_REFLECTED_CLASS(CPropertyValueEnumUI, CPropertyUI)
public:
    CPropertyValueEnumUI();
    Result Initialize() override;
    Result Uninitialize() override;
    void SetTop(int32_t y) override;
    void SetColumn(int32_t x, int32_t width) override;
    void SetValuesEqual(bool equal, bool store) override { StoreValuesEqual(equal, store); }
    void Refresh() override;
    void OnChosen();

    CComboBox* list = nullptr;
    std::vector<int32_t> values;   // item data, in item order
};

// The pointer editor's text box: every character goes to the forward target (the row label).
class CPropertyValuePtrUIEdit : public CEdit {
    BRISKO_REFLECTED_CLASS(CPropertyValuePtrUIEdit, CEdit)
public:
    CPropertyValuePtrUIEdit();
    Result Initialize() override;
    void OnChar(uint32_t character) override;

    // Null until its owner sets it, so it has to be assigned before characters can be passed on.
    CWindow* target = nullptr;
};

class CPropertyValuePtrUI : public CPropertyUI {
    BRISKO_REFLECTED_CLASS(CPropertyValuePtrUI, CPropertyUI)
public:
    CPropertyValuePtrUI();
    Result Initialize() override;
    Result Uninitialize() override;
    void SetTop(int32_t y) override;
    void SetColumn(int32_t x, int32_t width) override;
    void SetValuesEqual(bool equal, bool store) override;
    void Refresh() override;
    void OnMenu();
    void OnOpen();
    // The index selects from classItems, so index 2 means classItems[2]; OnObjectChosen uses
    // findItems in the same way.
    void OnClassChosen(int32_t index);
    void OnObjectChosen(int32_t index);
    void CreateObjectOf(CClassInfo* classInfo);
    void WriteReference(CBaseClass* target);

    CPropertyValuePtrUIEdit* text = nullptr;
    CButton* menuButton = nullptr;
    CButton* openButton = nullptr;
    CPopupMenu* rootMenu = nullptr;
    CPopupMenu* classMenu = nullptr;
    CPopupMenu* findMenu = nullptr;
    // What the menus' items stand for, by item index.
    std::vector<CClassInfo*> classItems;
    // Holds references, not raw pointers, because a listed object can die before its item is
    // chosen. A dead entry then reads as none, so the chosen entry must be tested before use.
    CObjectRefArray findItems;
};

class CPropertyValueArrayUI : public CPropertyUI {
    BRISKO_REFLECTED_CLASS(CPropertyValueArrayUI, CPropertyUI)
public:
    CPropertyValueArrayUI();
    Result Initialize() override;
    Result Uninitialize() override;
    void SetTop(int32_t y) override;
    void SetColumn(int32_t x, int32_t width) override;
    void SetValuesEqual(bool equal, bool store) override;
    void Refresh() override;
    void OnOpen();

    CLabel* summary = nullptr;
    CButton* openButton = nullptr;
};

}  // namespace brisko
