/*
 * Small helpers shared by the level screens: lookups from a board scene to its level and flash, a
 * replaceable clock, HUD item restarts, presence tests for the optional devices and bounds-checked
 * access to object arrays. They hold no state apart from the clock. Missing objects and wrong
 * classes are answered with null, false or no action, so callers can chain them without testing
 * each step.
 */
#include "levelscreens/LevelScreenServices.h"

#include <algorithm>
#include <chrono>

#include "animation/CAnimationController.h"
#include "shell/CApplication.h"
#include "app/CApplicationSettings.h"
#include "shell/ProcessState.h"
#include "core/CObjectRef.h"
#include "hud/CHudItem.h"
#include "animation/CFreeObject.h"
#include "wall/CFlashManager.h"
#include "wall/WallLinks.h"
#include "wallgame/CBoardScene.h"
#include "walllevel/CLevel.h"

namespace brisko::levelscreens {

namespace {

// A function-local static is built on first use, so the clock can be set or read whatever the
// order of static initialization. An empty function means the real clock.
std::function<double()>& Clock() {
    static std::function<double()> clock;
    return clock;
}

}  // namespace

bool Option(const char* name) {
    CApplication* app = GetProcessApplication();
    const CApplicationSettings* settings = app ? app->GetSettings() : nullptr;
    return settings && settings->GetOption(name);
}

// The class test comes before the cast, so passing any other kind of scene, or null, gives null.
CLevel* LevelOfScene(CBaseClass* scene) {
    if (!scene || !scene->IsKindOf("CQuillmoorLevelBoardScene")) return nullptr;
    return static_cast<CQuillmoorLevelBoardScene*>(scene)->GetRunningLevel();
}

CFlashManager* FlashManagerOfScene(CBaseClass* scene) {
    CLevel* level = LevelOfScene(scene);
    return level ? level->GetFlashManager() : nullptr;
}

// The steady clock's starting point is unspecified, so results are meaningful as differences
// between two calls and not as a time of day.
float NowSeconds() {
    if (Clock()) return static_cast<float>(Clock()());
    // The counter divided by its frequency in double precision, then single.
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<float>(std::chrono::duration<double>(ticks).count());
}

void SetClockForTesting(std::function<double()> clock) { Clock() = std::move(clock); }

void HideNow(CHudItem* item) {
    if (!item) return;
    item->Hide(true);
    item->Update(0.0f);
}

// The zero-length update sits between the two calls so that the item has processed the hide before
// it is told to show again.
void RestartAppearance(CHudItem* item) {
    if (!item) return;
    item->Hide(true);
    item->Update(0.0f);
    item->Show(false);
}

CHudItem* AsHudItem(CBaseClass* object) {
    return object && object->IsKindOf("CHudItem") ? static_cast<CHudItem*>(object) : nullptr;
}


bool HasDepthBridge() { return DepthBridge().Exists(); }

bool HasWebcamTracker() { return WebcamTracker().Exists(); }

bool HasDepthUIPointer() { return DepthUIPointer().Exists(); }

void ForceDepthUIPointerDeactivation() {
    if (HasDepthUIPointer()) DepthUIPointer().ForceDeactivation();
}

CBaseClass* ArrayAt(const CObjectRefArray& array, int32_t index, const char* className) {
    // The sign is tested before the cast, as -1 would become a huge size_t.
    if (index < 0 || static_cast<size_t>(index) >= array.Count()) return nullptr;
    CBaseClass* object = array[static_cast<size_t>(index)];
    return object && object->IsKindOf(className) ? object : nullptr;
}

void ArraySetAt(CObjectRefArray& array, int32_t index, CBaseClass* object) {
    if (index >= 0 && static_cast<size_t>(index) < array.Count()) array.SetAt(static_cast<size_t>(index), object);
}

void ArrayInsert(CObjectRefArray& array, int32_t index, CBaseClass* object) {
    // An index out of range is moved to the nearest end instead of being refused: in an array of
    // two, -3 inserts at 0 and 9 appends at 2. ArraySetAt and ArrayRemoveAt ignore such an index.
    array.Insert(std::clamp<size_t>(static_cast<size_t>(std::max(index, 0)), 0, array.Count()), object);
}

void ArrayRemoveAt(CObjectRefArray& array, int32_t index) {
    if (index >= 0 && static_cast<size_t>(index) < array.Count()) array.RemoveAt(static_cast<size_t>(index));
}

// Acts just on a CFreeObject whose controller is a CAnimationController; both class tests are
// needed because each is followed by an unchecked cast.
void SetBackgroundSpeed(CBaseClass* freeObject, float speed) {
    if (!freeObject || !freeObject->IsKindOf("CFreeObject")) return;
    CAnimationControllerBase* controller = static_cast<CFreeObject*>(freeObject)->GetAnimationController();
    if (controller && controller->IsKindOf("CAnimationController"))
        static_cast<CAnimationController*>(controller)->SetSpeedFactor(speed);
}

}  // namespace brisko::levelscreens
