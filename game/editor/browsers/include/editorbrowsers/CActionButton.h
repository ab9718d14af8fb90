#pragma once
// A button whose release runs an action callback given the button, instead of its click callback.
#include "core/ClassMacros.h"
#include "toolkit/CButton.h"
#include "toolkit/CDelegate.h"

namespace brisko {

class CActionButton : public CButton {
    BRISKO_REFLECTED_CLASS(CActionButton, CButton)
public:
    CActionButton();
    Result Initialize() override;
    void OnMouseUp(int32_t x, int32_t y, int32_t button, uint32_t flags) override;

    CDelegate<void(CActionButton*)> action;
};

}  // namespace brisko
