#pragma once
// A HUD item that fills its parent frame's rectangle with one colour.
#include "core/CColor.h"
#include "core/ClassMacros.h"
#include "hud/CHudItem.h"

namespace brisko {

class CHudBackgroundColor : public CHudItem {
    BRISKO_REFLECTED_CLASS(CHudBackgroundColor, CHudItem)
public:
    CHudBackgroundColor() { BRISKO_CONSTRUCT_CLASS(); }

    Result Initialize() override;
    Result Render2d() override;

    CColor GetBackColor() const { return m_backColor; }
    void SetBackColor(CColor v) { m_backColor = v; }

private:
    CColor m_backColor{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace brisko
