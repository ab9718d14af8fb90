#pragma once
// Where a system's mixed stream goes, and the backend that opens those outputs.
// The default backend is OpenAL; tests install a fake one before creating systems.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/sound/Types.h"

namespace sound {

// Produces the next frames of a system's mix (interleaved stereo at kMixRate).
// Safe to call from any thread; it takes the system's lock.
class MixSource {
public:
    virtual ~MixSource() = default;
    virtual void Mix(float* stereo, uint32_t frames) = 0;
};

class Output {
public:
    virtual ~Output() = default;
    // Begins pulling from `source`; outputs with their own clock start a thread here.
    virtual Result Start(MixSource& source) = 0;
    // Ends pulling; no call into the source happens after it returns.
    virtual void Stop() = 0;
    // Caller-driven outputs render the next frames into `stereo`; others refuse.
    virtual Result Render(float* stereo, uint32_t frames);
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual uint32_t Version() const { return kVersion; }
    // Whether an output of this type can be opened now (System::SetOutput asks it).
    virtual Result CheckOutput(OutputType type) = 0;
    virtual Result OpenOutput(OutputType type, std::unique_ptr<Output>& out) = 0;
    // Backends that record the calls made on their systems say so here.
    virtual bool Records() const { return false; }
    virtual void Record(std::string_view call) { (void)call; }
};

// The OpenAL backend, shared by every system.
Backend& OpenAlBackend();

// Systems created after this call use `backend` (nullptr restores OpenAL). The backend
// must outlive the systems created with it.
void SetBackend(Backend* backend);
Backend& CurrentBackend();

}  // namespace sound
