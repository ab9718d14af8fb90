#pragma once
// What the manager and the event dispatcher need of every camera and microphone.
#include <cstdint>

namespace celdra {

class CManagedObject {
public:
    virtual ~CManagedObject() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    virtual int32_t GetHandle() = 0;   // device handle, negative when the device is gone
    virtual int32_t GetType() = 0;     // back-end id
    // The dispatcher is done with a frame: its handlers returned, or its post was cancelled.
    // Called on the dispatch thread whether or not the frame's buffers were given back.
    virtual void FrameHandled() {}
};

}  // namespace celdra
