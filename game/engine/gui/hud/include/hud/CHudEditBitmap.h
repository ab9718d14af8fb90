/*
 * Couples a HUD bitmap with an edit control by keeping its own copy of each setting next to a raw
 * pointer to the control. The getters answer from that copy, so they work even when there is no
 * control, and they do not show changes made directly on the control. The position and collapsed
 * setters merely store their value, while the remaining setters are defined out of line.
 */
#pragma once
// A text-entry field on a HUD screen: a bitmap (the field's background) that owns a toolkit edit
// control, keeps it over an area of the bitmap and draws its text in the HUD's 2D pass.
#include <cstdint>

#include "core/CColor.h"
#include "core/CObjectRef.h"
#include "hud/CHudBitmap.h"
#include "toolkit/CFontTextFace.h"

namespace brisko {

class CEdit;
class CFont;
class CWindow;

// Left and Top are both 0 and the two alignment enums match number for number, yet they are
// separate types, so one cannot be passed for the other without a cast. The values are spelled out
// so that reordering the names does not change what a stored number means.
enum EEditHorizontalAlign : int32_t {
    EDIT_HORIZONTAL_ALIGNEMENT_Left = 0,
    EDIT_HORIZONTAL_ALIGNEMENT_Center = 1,
    EDIT_HORIZONTAL_ALIGNEMENT_Right = 2,
};

enum EEditVerticalAlign : int32_t {
    EDIT_VERTICAL_ALIGNEMENT_Top = 0,
    EDIT_VERTICAL_ALIGNEMENT_Center = 1,
    EDIT_VERTICAL_ALIGNEMENT_Bottom = 2,
};

class CHudEditBitmap : public CHudBitmap {
    BRISKO_REFLECTED_CLASS(CHudEditBitmap, CHudBitmap)
public:
    CHudEditBitmap();
    ~CHudEditBitmap() override;

    Result Initialize() override;
    Result Uninitialize() override;
    Result Render2d() override;

    int32_t GetEditPositionX() const { return m_editPositionX; }
    // Nothing is passed on to the edit control from here. A new position shows once the control is
    // next placed from the stored values, so do not expect it to have moved when this returns.
    void SetEditPositionX(int32_t v) { m_editPositionX = v; }
    int32_t GetEditPositionY() const { return m_editPositionY; }
    void SetEditPositionY(int32_t v) { m_editPositionY = v; }
    int32_t GetEditWidth() const { return m_editWidth; }
    void SetEditWidth(int32_t v);
    int32_t GetEditHeight() const { return m_editHeight; }
    void SetEditHeight(int32_t v);
    EEditVerticalAlign GetVerticalAlignement() const { return m_verticalAlign; }
    void SetVerticalAlignement(EEditVerticalAlign v);
    EEditHorizontalAlign GetHorizontalAlignement() const { return m_horizontalAlign; }
    void SetHorizontalAlignement(EEditHorizontalAlign v);
    bool GetReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool v);
    bool GetIsSelectable() const { return m_isSelectable; }
    void SetIsSelectable(bool v);
    bool GetMultiLine() const { return m_multiLine; }
    void SetMultiLine(bool v);
    bool GetMasked() const { return m_masked; }
    void SetMasked(bool v);
    bool GetFillingEditArea() const { return m_fillingEditArea; }
    void SetFillingEditArea(bool v);
    bool GetCollapsed() const { return m_collapsed; }
    // Like the position setters, this changes the stored flag alone and does not call the control.
    void SetCollapsed(bool v) { m_collapsed = v; }
    CFont* GetEditFont() const;
    void SetEditFont(CFont* font);
    const CColor& GetEditTextColor() const { return m_editTextColor; }
    void SetEditTextColor(const CColor& v);
    CWindow* GetWindow() const;
    void SetWindow(CWindow* window);

    // Null as long as no control has been created, so test the result. The field keeps ownership:
    // callers must not delete the control or hold on to the pointer after the field has let go of
    // it.
    CEdit* GetEditControl() const { return m_editControl; }

private:
    void ApplyFont();

    int32_t m_editPositionX = 0;
    int32_t m_editPositionY = 0;
    int32_t m_editWidth = 0;
    int32_t m_editHeight = 0;
    EEditVerticalAlign m_verticalAlign = EDIT_VERTICAL_ALIGNEMENT_Center;
    EEditHorizontalAlign m_horizontalAlign = EDIT_HORIZONTAL_ALIGNEMENT_Left;
    bool m_readOnly = false;
    bool m_isSelectable = true;
    bool m_multiLine = false;
    bool m_masked = false;
    bool m_fillingEditArea = false;
    bool m_collapsed = true;
    CObjectRef m_editFont;
    CColor m_editTextColor{0, 0, 0, 1};
    CObjectRef m_window;
    // A plain pointer, unlike the CObjectRef links around it, so its destruction does not free the
    // control; that has to be done explicitly, and the pointer reset to null wherever the field
    // lives on afterwards.
    CEdit* m_editControl = nullptr;
    CFontTextFace m_face;
};

}  // namespace brisko
