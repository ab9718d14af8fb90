/*
 * Puts the class-info getters of the tracking classes into one table and passes it to the class
 * registration in a single call. It then gives two users of pointing devices the name of the class
 * they should use: the mouse board gets the remote pointing device, the level-selection manager
 * the webcam hand pointer. Both links are made by class name, not by instance.
 */
#include "tracking/TrackingClasses.h"

#include <string>

#include "boards/CMouseBoard.h"
#include "core/ClassRegistration.h"
#include "tracking/CMutex.h"
#include "tracking/CSynchronizedUlvoImage.h"
#include "tracking/CUlvo3Bridge.h"
#include "tracking/CUlvoAnimation.h"
#include "tracking/CUlvoAnimationApplier.h"
#include "tracking/CUlvoAvatar.h"
#include "tracking/CUlvoBridge.h"
#include "tracking/CUlvoData.h"
#include "tracking/CUlvoInitParameters.h"
#include "tracking/CUlvoPlayer.h"
#include "tracking/CUlvoRemotePointingDevice.h"
#include "tracking/CUlvoUIPointingDevice.h"
#include "tracking/CVyrTracker.h"
#include "tracking/VyrSkeleton.h"
#include "tracking/VyrUIPointingDevice.h"
#include "wallgame/CLevelSelectionManager.h"

namespace brisko {

void RegisterTrackingClasses() {
    // The table holds addresses of getters, so building it calls none of them.
    static const ClassInfoGetter table[] = {
        &VyrUIPointingDeviceParams::GetClassInfo,
        &VyrUIPointingDevice::GetClassInfo,
        &CUlvoInitParameters::GetClassInfo,
        &CMutex::GetClassInfo,
        &CSynchronizedUlvoImage::GetClassInfo,
        &CUlvo3Bridge::GetClassInfo,
        &CUlvoBridge::GetClassInfo,
        &CUlvoData::GetClassInfo,
        &CUlvoPlayerMaskData::GetClassInfo,
        &CUlvoImageData::GetClassInfo,
        &CUlvoSourcePointsData::GetClassInfo,
        &CUlvoPlayerData::GetClassInfo,
        &CUlvoPlayer::GetClassInfo,
        &CUlvoUIPointerData::GetClassInfo,
        &CUlvoUIPointingDevice::GetClassInfo,
        &CUlvoRemotePointingDevice::GetClassInfo,
        &CUlvoUIGestureParameters::GetClassInfo,
        &CUlvoAnimationApplier::GetClassInfo,
        &CUlvoAnimation::GetClassInfo,
        &CUlvoAvatar::GetClassInfo,
    };
    // The count is taken from the array itself, so a row added above is registered without a
    // second edit.
    RegisterClassTable(table, sizeof table / sizeof table[0]);
    // The mouse boards point with the depth camera's remote pointer.
    CMouseBoard::SetRemoteDeviceClass(CUlvoRemotePointingDevice::kClassName);
    // The menus' webcam hand pointer.
    CLevelSelectionManager::SetWebcamPointerClass(VyrUIPointingDevice::kClassName);
}

}  // namespace brisko
