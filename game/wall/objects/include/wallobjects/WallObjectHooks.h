#pragma once
// What the track objects and walls need of the application, the tracking bridges and the
// editor-side level. Those install or implement these; without them the options read false,
// the fit counts every row and the editor steps are skipped.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/CVector2.h"

namespace brisko {

class CBaseClass;
class CTrackObject;

// Links the object-reference property to the object of that Id (at once, or when it appears),
// unless the property already holds an object.
void LinkPropertyToId(CBaseClass* owner, const char* property, const char* id);

struct WallObjectHooks {
    // Registers an application option with its default (a locked option keeps its value).
    std::function<void(const std::string& name, bool defaultValue)> registerOption;
    std::function<bool(const std::string& name)> option;
    // The webcam tracker's skeleton joints scaled to a width x height image (the hip first);
    // false without a tracker or a skeleton.
    std::function<bool(int32_t width, int32_t height, std::vector<CVector2>& joints)> scaledJoints;
};

WallObjectHooks& GetWallObjectHooks();

// The edited level, found through QueryInterface(kLevelEditionInterface) on the object with
// the Id "ID_LEVEL_EDITION".
inline constexpr const char* kLevelEditionInterface = "ILevelEditionTracks";
class ILevelEditionTracks {
public:
    virtual ~ILevelEditionTracks() = default;
    virtual bool HoldsTrackObjects() const = 0;
    // Files the object and its track-object children; the edition becomes its removal owner.
    virtual void FileTrackObject(CTrackObject* object) = 0;
    virtual void UpdateTrackTimeEditionOffset(CTrackObject* object) = 0;
};

}  // namespace brisko
