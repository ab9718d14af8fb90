#pragma once
// One frame of registered data items, addressed by the data id the device handed out when
// the item was registered (the index of the item in the frame's item array).
#include <cstdint>

#include "mv/Array.h"
#include "mv/Export.h"
#include "mv/RawData.h"
#include "mv/Return.h"
#include "mv/TypeInfo.h"

namespace MV {

class ULVO_API DataFrame {
public:
    struct Handle {
        Handle() : data(), valid(false) {}
        RawData data;  // empty until the item first receives a value
        bool valid;    // the current frame carried a value for the item
    };

    virtual ~DataFrame();
    // A copy of the item when the id, the type and the item's presence check out.
    virtual Return<Handle> get(int dataId, const TypeInfo& type) = 0;
    virtual Return<void> lock() = 0;
    virtual Return<void> unlock() = 0;
    virtual int32_t getFrameID() = 0;
    virtual void setFrameID(int32_t id) = 0;
    // The item's valid flag; "Wrong data ID" (1282) for an id outside the array.
    virtual Return<bool> isValid(int dataId) = 0;
    virtual const Array<Handle>& getAll() const = 0;
    virtual Array<Handle>& getAll() = 0;
};

}  // namespace MV
