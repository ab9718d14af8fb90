#pragma once
// The colour row editor: the colour as text and as a swatch that opens the colour popup.
#include <string>

#include "editorproperties/CPropertyUI.h"

namespace brisko {

class CColorPopup;
class CPicture;

class CPropertyValueColorUI : public CPropertyUI {
    BRISKO_REFLECTED_CLASS(CPropertyValueColorUI, CPropertyUI)
public:
    CPropertyValueColorUI();
    Result Initialize() override;
    Result Uninitialize() override;
    void SetTop(int32_t y) override;
    void SetColumn(int32_t x, int32_t width) override;
    void SetValuesEqual(bool equal, bool store) override { StoreValuesEqual(equal, store); }
    void TakeFocus(bool forward) override;
    void Refresh() override;
    void OnControlKey(uint32_t key, uint32_t flags) override;
    void ShowValue();
    void OnValidate();
    void OnSwatchClick();
    void OnPopupChanged();
    void OnPopupClosed();

    // The colour a text gives, starting from `current`; false when the text has no colour form.
    static bool ParseColorText(const std::string& text, const CColor& current, CColor& out);
    static std::string ColorText(const CColor& color);

    CColor Value{0, 0, 0, 0};
    CEdit* edit = nullptr;
    CPicture* swatch = nullptr;
    // The open popup (cleared when it dies) and whether the editor still holds it.
    CObjectRef popup;
    bool popupHeld = false;
    CColorPopup* Popup() const;

private:
    void WriteColor(const CColor& color);
};

}  // namespace brisko
