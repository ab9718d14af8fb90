/*
 * Holds the process-wide choice of backend that new systems start from, along with the result
 * texts and the default refusal of Output::Render.
 */
#include "platform/sound/Backend.h"

#include <atomic>

namespace sound {

namespace {
// Null stands for OpenAL. The atomic protects the pointer alone, not the lifetime of the backend
// behind it.
std::atomic<Backend*> g_backend{nullptr};
}  // namespace

const char* ResultText(Result r) {
    switch (r) {
    case kOk: return "no error";
    case kErrInvalidParam: return "invalid parameter";
    case kErrInvalidHandle: return "the channel plays nothing";
    case kErrUninitialized: return "the system is not initialised";
    case kErrInitialized: return "the system is already initialised";
    case kErrOutput: return "the output is not available";
    case kErrFormat: return "unsupported or damaged sound file";
    case kErrChannelStolen: return "no channel free for this priority";
    case kErrNotCallerDriven: return "the output is not rendered by the caller";
    case kErrUnsupported: return "unsupported operation";
    }
    // Reached only by a value outside the enumeration, such as a cast integer.
    return "unknown error";
}

Result Output::Render(float* stereo, uint32_t frames) {
    (void)stereo;
    (void)frames;
    return kErrNotCallerDriven;
}

void SetBackend(Backend* backend) {
    g_backend.store(backend);
}

Backend& CurrentBackend() {
    Backend* b = g_backend.load();
    // OpenAlBackend() is called only when no other backend is set.
    return b != nullptr ? *b : OpenAlBackend();
}

}  // namespace sound
