/*
 * Declares the row editors that need one or two plain controls. Each implements the placement,
 * refresh and equality methods of CPropertyUI, through which the property list can drive any row
 * without knowing its type, and adds handlers for its own controls. CreatePropertyUI hands out
 * editors that are not yet initialised, so the control pointers start null.
 */
#pragma once
// The simple row editors: action button, check box, text, float slider and file name.
#include "editorproperties/CPropertyUI.h"

namespace brisko {

class CFileDialog;
class CSlider;

class CPropertyActionUI : public CPropertyUI {
    BRISKO_REFLECTED_CLASS(CPropertyActionUI, CPropertyUI)
public:
    CPropertyActionUI();
    Result Initialize() override;
    Result Uninitialize() override;
    void SetTop(int32_t y) override;
    void SetColumn(int32_t x, int32_t width) override;
    // Only records the state and leaves the button as it is; the text and slider rows do the same.
    void SetValuesEqual(bool equal, bool store) override { StoreValuesEqual(equal, store); }
    void TakeFocus(bool forward) override;
    void Refresh() override;
    void OnExecute();

    CButton* button = nullptr;
};

class CPropertyValueBoolUI : public CPropertyUI {
    BRISKO_REFLECTED_CLASS(CPropertyValueBoolUI, CPropertyUI)
public:
    CPropertyValueBoolUI();
    Result Initialize() override;
    Result Uninitialize() override;
    void SetTop(int32_t y) override;
    void SetColumn(int32_t x, int32_t width) override;
    // Has a body of its own, unlike the other rows here, because this row also has mixedLabel to
    // keep in step with the state.
    void SetValuesEqual(bool equal, bool store) override;
    void TakeFocus(bool forward) override;
    void Refresh() override;
    void OnToggle();

    CButton* check = nullptr;
    CLabel* mixedLabel = nullptr;
};

class CPropertyValueTextUI : public CPropertyUI {
    BRISKO_REFLECTED_CLASS(CPropertyValueTextUI, CPropertyUI)
public:
    CPropertyValueTextUI();
    Result Initialize() override;
    Result Uninitialize() override;
    void SetTop(int32_t y) override;
    void SetColumn(int32_t x, int32_t width) override;
    void SetValuesEqual(bool equal, bool store) override { StoreValuesEqual(equal, store); }
    void TakeFocus(bool forward) override;
    void Refresh() override;
    // Commit and Revert are the two ways an edit ends, and the file name row inherits both.
    void Commit();
    void Revert();

    CEdit* edit = nullptr;
};

class CPropertyValueSliderUI : public CPropertyUI {
    BRISKO_REFLECTED_CLASS(CPropertyValueSliderUI, CPropertyUI)
public:
    CPropertyValueSliderUI();
    Result Initialize() override;
    Result Uninitialize() override;
    void SetTop(int32_t y) override;
    void SetColumn(int32_t x, int32_t width) override;
    void SetValuesEqual(bool equal, bool store) override { StoreValuesEqual(equal, store); }
    void TakeFocus(bool forward) override;
    void Refresh() override;
    void OnControlKey(uint32_t key, uint32_t flags) override;
    void Commit();
    void Revert();
    // The slider and the edit box stand for the same float, so a change made in one has to reach
    // the other as well as the property.
    void OnSliderChanged(float value);

    CEdit* edit = nullptr;
    CSlider* slider = nullptr;

private:
    std::string FloatText(float value) const;
};

// Shares the text editor's edit box code; as a class it is a value editor of its own, under the root.
class CPropertyValueFilenameUI : public CPropertyValueTextUI {
    // Names CPropertyUI as the reflected parent although the C++ base is CPropertyValueTextUI, so
    // the class information does not show this as a kind of text editor. Refresh, TakeFocus,
    // SetValuesEqual, Commit and Revert are not overridden and run the text editor's code on the
    // inherited edit box; changing them there changes this row too.
    BRISKO_REFLECTED_CLASS(CPropertyValueFilenameUI, CPropertyUI)
public:
    CPropertyValueFilenameUI();
    Result Initialize() override;
    Result Uninitialize() override;
    void SetTop(int32_t y) override;
    void SetColumn(int32_t x, int32_t width) override;
    // Overridden because this row has a second control, the browse button, which the plain text
    // row lacks.
    void OnControlKey(uint32_t key, uint32_t flags) override;
    void OnBrowse();
    void OnFileChosen();
    void OnDialogClosed();

    CButton* browseButton = nullptr;
    // The open file dialog; none while closed.
    CFileDialog* fileDialog = nullptr;
};

}  // namespace brisko
