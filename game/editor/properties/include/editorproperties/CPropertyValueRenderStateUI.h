#pragma once
// The render-state row editor: the state in a drop-down list on the left; on the right the
// value as a list of names, a text box or a colour swatch with the colour popup.
#include <cstdint>

#include "core/CObjectRef.h"
#include "editorproperties/CPropertyUI.h"
#include "editorproperties/CRenderStateValue.h"

namespace brisko {

class CColorPopup;
class CComboBox;
class CPicture;

class CPropertyValueRenderStateUI : public CPropertyUI {
    BRISKO_REFLECTED_CLASS(CPropertyValueRenderStateUI, CPropertyUI)
public:
    CPropertyValueRenderStateUI();
    Result Initialize() override;
    Result Uninitialize() override;
    void SetTop(int32_t y) override;
    void SetColumn(int32_t x, int32_t width) override;
    void SetValuesEqual(bool equal, bool store) override { StoreValuesEqual(equal, store); }
    void Refresh() override;

    void OnStateChosen();
    void OnValueChosen();
    void OnBoxValidated();
    void OnSwatchClick();
    void OnPopupChanged();
    void OnPopupClosed();
    // Shows a value of the remembered state by its kind.
    void ShowValue(uint32_t value);
    CColorPopup* Popup() const;

    CComboBox* stateList = nullptr;
    CComboBox* valueList = nullptr;
    CEdit* valueBox = nullptr;
    CPicture* swatch = nullptr;
    CObjectRef popup;
    bool popupHeld = false;
    int32_t rememberedState = -1;
    int64_t rememberedValue = -1;

private:
    CRenderStateValue ReadPair() const;
    void WritePair(uint32_t value);
    void HideValueControls();
    void ShowListValue(uint32_t value);
    void ShowBoxValue(uint32_t value);
    void ShowColorValue(uint32_t value);
};

}  // namespace brisko
