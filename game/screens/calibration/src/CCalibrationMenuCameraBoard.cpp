/*
 * Shows the live depth picture with the hand helper until a circle gesture closes the board
 * through the base class. While it is open, the helper's text sits at this board's own height, and
 * closing puts the old height back.
 */
#include "calibration/CCalibrationMenuCameraBoard.h"

#include "core/PropertyRegistration.h"
#include "hud/CHudBitmap.h"
#include "widgets/CHudHandHelper.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CCalibrationMenuCameraBoard, CCalibrationMenuBaseBoard, false)

void CCalibrationMenuCameraBoard::RegisterProperties(CClassInfo* ci) {
    using C = CCalibrationMenuCameraBoard;
    RegisterValueProperty<float, C>(ci, "UIHelperTextYPercentage", &C::GetUIHelperTextYPercentage, nullptr,
                                    &C::SetUIHelperTextYPercentage, 87.5f);
}

void CCalibrationMenuCameraBoard::OnOpen() {
    CCalibrationMenuBaseBoard::OnOpen();
    DisplayStep = 1;
    ImageMode = 2;
    AvatarColorIndex = 0;
    ShowHandHelper = true;
    CHudHandHelper* helper = GetUIHelper();
    if (CHudBitmap* text = helper ? helper->GetHelpText() : nullptr) {
        // The old height must be read before it is overwritten, since OnClose restores it from
        // this field.
        SavedHelpTextPercentageY = text->GetPercentageY();
        text->SetPercentageY(m_helperTextY);
    }
}

void CCalibrationMenuCameraBoard::OnClose() {
    CHudHandHelper* helper = GetUIHelper();
    // Restored because the helper is an object linked by id and not owned by this board's layout
    // alone.
    if (CHudBitmap* text = helper ? helper->GetHelpText() : nullptr) text->SetPercentageY(SavedHelpTextPercentageY);
    CCalibrationMenuBaseBoard::OnClose();
}

}  // namespace brisko
