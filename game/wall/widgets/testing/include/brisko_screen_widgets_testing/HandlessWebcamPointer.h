#pragma once
// Installs one device as the webcam hand pointer, without a hand, for the menu tests that list a
// PointerWithoutAHand after the mouse. The tests' tear-down puts the tracking pieces back.
#include "wall/WallTracking.h"

namespace brisko::test {

inline void InstallHandlessWebcamPointer(CBaseClass* device) {
    struct HandlessWebcamPointer : CWebcamPointersOff {
        CBaseClass* webcam = nullptr;
        bool IsWebcamPointer(CBaseClass* d) const override { return d == webcam; }
        bool HasHand(CBaseClass*) const override { return false; }
    };
    static HandlessWebcamPointer webcamPointers;
    webcamPointers.webcam = device;
    SetWebcamPointers(&webcamPointers);
}

}  // namespace brisko::test
