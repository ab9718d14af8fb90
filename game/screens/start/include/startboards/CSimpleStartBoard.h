#pragma once
// Shows the hand helper until the depth camera's pointer reports a new controller.
#include "boards/CBoard.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"

namespace brisko {

class CHudHandHelper;

class CSimpleStartBoard : public CBoard {
    BRISKO_REFLECTED_CLASS(CSimpleStartBoard, CBoard)
public:
    CSimpleStartBoard();
    ~CSimpleStartBoard() override;

    Result Initialize() override;
    void OnOpen() override;
    void OnClose() override;
    Result Render() override;

    // Codes of the pointing device: 0 click, 4 controller created, 5 controller gone.
    void OnPointerEvent(int32_t code, CBaseClass* device);

    CHudHandHelper* GetHudHandHelper() const;
    void SetHudHandHelper(CHudHandHelper* h);

private:
    CObjectRef m_handHelper;
};

}  // namespace brisko
