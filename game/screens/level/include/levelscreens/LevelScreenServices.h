#pragma once
// What the level screens share: named options, the tracking pieces' calls,
// the level of a board scene, the monotonic clock and the HUD restart idiom.
#include <cstdint>
#include <functional>
#include <string>

#include "widgets/FrameFit.h"

namespace brisko {

class CBaseClass;
class CObjectRefArray;
class CFlashManager;
class CHudItem;
class CLevel;
class CSceneFrame2d;
class CSceneNode;

namespace levelscreens {

// A named option of the application settings; false without the application.
bool Option(const char* name);

// The running level of a board scene that is a level board scene; null otherwise.
CLevel* LevelOfScene(CBaseClass* scene);
CFlashManager* FlashManagerOfScene(CBaseClass* scene);

// Seconds on the monotonic clock. Tests may replace the clock; an empty function restores it.
float NowSeconds();
void SetClockForTesting(std::function<double()> clock);

// Hides the item at once and updates it with 0 s.
void HideNow(CHudItem* item);
// Hides at once, updates with 0 s, shows animated: the item's appearance starts over.
void RestartAppearance(CHudItem* item);
CHudItem* AsHudItem(CBaseClass* object);

// The depth bridge and webcam tracker (WallTracking.h).
bool HasDepthBridge();
bool HasWebcamTracker();
bool HasDepthUIPointer();
void ForceDepthUIPointerDeactivation();

// Bounded access to a reflected array of links: the element when it is of the class, else null;
// writes outside the array do nothing, an insertion index is clamped.
CBaseClass* ArrayAt(const CObjectRefArray& array, int32_t index, const char* className);
void ArraySetAt(CObjectRefArray& array, int32_t index, CBaseClass* object);
void ArrayInsert(CObjectRefArray& array, int32_t index, CBaseClass* object);
void ArrayRemoveAt(CObjectRefArray& array, int32_t index);

// The animation controller of a free object, when it is a CAnimationController.
void SetBackgroundSpeed(CBaseClass* freeObject, float speed);

}  // namespace levelscreens
}  // namespace brisko
