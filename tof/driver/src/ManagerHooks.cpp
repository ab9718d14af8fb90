/*
 * Holds the process-wide mains frequency and the two callbacks through which cameras reach a
 * shared UVC back-end object and a frame release. The frequency is a lone atomic; the callbacks
 * and the table of own back-ends share g_hookLock, which stays held while a callback runs, so a
 * callback must not call a function here that takes it.
 */
#include "ManagerHooks.h"

#include <atomic>
#include <map>
#include <mutex>

#include "CDriverLog.h"
#include "CUVC.h"

namespace celdra {

namespace {

std::atomic<int32_t> g_mainsFrequency{50};

std::mutex g_hookLock;
UvcBackendLookup g_uvcLookup;
FrameReleaseLookup g_releaseLookup;
std::map<int32_t, std::weak_ptr<IBackend>> g_ownUvc;

}  // namespace

int32_t MainsFrequency() { return g_mainsFrequency.load(); }
void SetMainsFrequency(int32_t hertz) { g_mainsFrequency.store(hertz); }

// Adding half of hertz rounds the full period before it is halved: 60 Hz gives 1000030 / 60 =
// 16667, then 8333.
uint32_t HalfMainsPeriodUs(uint32_t hertz) { return hertz == 0 ? 0 : ((hertz / 2 + 1000000) / hertz) / 2; }

bool MainsFrequencyUsable(int32_t hertz) { return hertz > 0 && HalfMainsPeriodUs(static_cast<uint32_t>(hertz)) > 0; }

void SetUvcBackendLookup(UvcBackendLookup lookup) {
    std::lock_guard<std::mutex> guard(g_hookLock);
    g_uvcLookup = std::move(lookup);
}

std::shared_ptr<IBackend> AcquireUvcBackend(int32_t backendType) {
    std::lock_guard<std::mutex> guard(g_hookLock);
    // The empty deleter leaves the manager's object to its owner.
    if (g_uvcLookup)
        if (IBackend* backend = g_uvcLookup(backendType))
            return std::shared_ptr<IBackend>(backend, [](IBackend*) {});
    // One lock spans the look-up and the creation, so two threads cannot each build a back-end for
    // the same type.
    std::shared_ptr<IBackend> own = g_ownUvc[backendType].lock();
    if (!own) {
        LogWarning("no device manager: the camera uses a UVC back-end object of its own\n");
        own = std::make_shared<CUVC>(backendType);
        g_ownUvc[backendType] = own;
    }
    return own;
}

void SetFrameReleaseLookup(FrameReleaseLookup lookup) {
    std::lock_guard<std::mutex> guard(g_hookLock);
    g_releaseLookup = std::move(lookup);
}

IFrameRelease* ManagerFrameRelease() {
    std::lock_guard<std::mutex> guard(g_hookLock);
    return g_releaseLookup ? g_releaseLookup() : nullptr;
}

}  // namespace celdra
