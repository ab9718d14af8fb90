#pragma once
// What the track objects and walls need of the editor-side level; without it the editor steps
// are skipped. Options and the tracker's joints come through wall/WallTracking.h.
#include "wall/WallTracking.h"

namespace brisko {

class CBaseClass;
class CTrackObject;

// Links the object-reference property to the object of that Id (at once, or when it appears),
// unless the property already holds an object.
void LinkPropertyToId(CBaseClass* owner, const char* property, const char* id);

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
