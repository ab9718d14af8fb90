#pragma once
// Sound capture in the shape of a capture graph with a sample sink: start posts "started",
// each captured block arrives as a buffer event that stays valid until its owner is released,
// stop posts "stopped". The device picks its own format.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sound {

struct CaptureEvent {
    enum Kind { kBuffer, kStarted, kStopped };
    Kind kind = kBuffer;
    void* data = nullptr;
    int32_t size = 0;   // bytes
    std::shared_ptr<void> owner;
};

class ICaptureStream {
public:
    virtual ~ICaptureStream() = default;
    virtual bool Start() = 0;
    virtual bool Stop() = 0;
    // 0 with an event, 1 when the time ran out, -1 on failure; a negative time-out waits
    // without limit.
    virtual int32_t WaitEvent(CaptureEvent* event, int32_t timeoutMs) = 0;
};

// The capture devices OpenAL offers, by name.
std::vector<std::string> OpenAlCaptureDevices();
// Opens the first OpenAL capture device whose name contains `match` (16-bit mono, 22050 Hz,
// blocks of 1024 frames); null when there is none or it cannot be opened.
std::unique_ptr<ICaptureStream> OpenOpenAlCapture(const std::string& match);

}  // namespace sound
