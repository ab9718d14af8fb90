/*
 * Creates and frees gesture records, whose concrete struct depends on the gesture type while
 * callers hold a pointer to the common base.
 */
#include "vornex/GestureRecords.h"

#include <new>

namespace vornex {

// The type is stored in the record because ReleaseGestureRecord picks the struct to delete from
// it, so it must not change afterwards.
_SBaseGesture* NewGestureRecord(EGestureType type, int32_t id, const char* name) {
    _SBaseGesture* base = nullptr;
    switch (type) {
    case HeadPosition:
        base = &(new (std::nothrow) _SHeadPositionGesture{})->base;
        break;
    case Wings:
        base = &(new (std::nothrow) _SWingsGesture{})->base;
        break;
    default:
        base = new (std::nothrow) _SBaseGesture{};
        break;
    }
    if (base != nullptr) {
        base->type = type;
        base->id = id;
        base->name = name;
    }
    return base;
}

// Null is accepted. Each cast must match what NewGestureRecord allocates for that type, so a new
// record struct needs a case in both switches.
void ReleaseGestureRecord(_SBaseGesture* record) {
    if (record == nullptr) {
        return;
    }
    switch (record->type) {
    case HeadPosition:
        delete reinterpret_cast<_SHeadPositionGesture*>(record);
        break;
    case Wings:
        delete reinterpret_cast<_SWingsGesture*>(record);
        break;
    case StaticPosition:
    case Swipe:
    case Sequence:
    case Up:
    case Down:
        delete record;
        break;
    default:
        break;  // not one of ours
    }
}

}  // namespace vornex
