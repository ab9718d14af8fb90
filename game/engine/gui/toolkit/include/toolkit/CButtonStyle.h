/*
 * Carries button settings in pairs, a value and a flag that says whether it was given, so that a
 * deliberate zero, false or null differs from a setting left alone. The setters write both halves;
 * assigning a value directly leaves its flag false. A filled style goes to CButton::ApplyStyle.
 */
#pragma once
// A set of optional overrides for a button; only present items are applied.
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/CColor.h"

namespace brisko {

class CBitmapFrame;
struct CSkinPart;

// Colour indices: text 0 to 4, background 5 to 9, in the state order below.
enum EButtonColor : int32_t {
    BUTTON_COLOR_TextNormal = 0,
    BUTTON_COLOR_TextDown = 1,
    BUTTON_COLOR_TextHover = 2,
    BUTTON_COLOR_TextDownHover = 3,
    BUTTON_COLOR_TextDisabled = 4,
    // A background index is its state plus 5: hover is state 2, so its text colour is 2 and its
    // background 7.
    BUTTON_COLOR_BackgroundNormal = 5,
    BUTTON_COLOR_BackgroundDown = 6,
    BUTTON_COLOR_BackgroundHover = 7,
    BUTTON_COLOR_BackgroundDownHover = 8,
    BUTTON_COLOR_BackgroundDisabled = 9,
};
// Frame and icon indices.
enum EButtonState : int32_t {
    BUTTON_STATE_Normal = 0,
    BUTTON_STATE_Down = 1,
    BUTTON_STATE_Hover = 2,
    // Equals Down plus Hover (1 + 2); Disabled stands apart from that sum.
    BUTTON_STATE_DownHover = 3,
    BUTTON_STATE_Disabled = 4,
};

struct CButtonStyle {
    std::array<CColor, 10> colors{};
    // Plain pointers that the style never deletes, so copies of a style share the same frames and
    // icons.
    std::array<CBitmapFrame*, 5> frames{};
    std::array<CSkinPart*, 5> icons{};
    int32_t pressedOffset = 0;
    bool drawText = false;
    bool dragMode = false;
    bool toggle = false;
    // Present flags: colours 0 to 9, frames 0 to 4, icons 0 to 4, pressedOffset, drawText,
    // dragMode, toggle.
    std::array<bool, 10> hasColor{};
    std::array<bool, 5> hasFrame{};
    std::array<bool, 5> hasIcon{};
    bool hasPressedOffset = false;
    bool hasDrawText = false;
    bool hasDragMode = false;
    bool hasToggle = false;

    CButtonStyle() { colors.fill(CColor(0, 0, 0, 0)); }
    // The index must be 0 to 9, as nothing checks it; frames and icons take 0 to 4.
    void SetColor(int32_t index, const CColor& c) {
        colors[static_cast<size_t>(index)] = c;
        hasColor[static_cast<size_t>(index)] = true;
    }
    // Passing null still marks the frame as present.
    void SetFrame(int32_t index, CBitmapFrame* f) {
        frames[static_cast<size_t>(index)] = f;
        hasFrame[static_cast<size_t>(index)] = true;
    }
    void SetIcon(int32_t index, CSkinPart* p) {
        icons[static_cast<size_t>(index)] = p;
        hasIcon[static_cast<size_t>(index)] = true;
    }
    void SetPressedOffset(int32_t v) {
        pressedOffset = v;
        hasPressedOffset = true;
    }
    void SetDrawText(bool v) {
        drawText = v;
        hasDrawText = true;
    }
    void SetDragMode(bool v) {
        dragMode = v;
        hasDragMode = true;
    }
    void SetToggle(bool v) {
        toggle = v;
        hasToggle = true;
    }
};

}  // namespace brisko
