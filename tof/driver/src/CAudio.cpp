#include "CAudio.h"

namespace celdra {

CAudio::CAudio(int32_t backendId) : CBackendBase(backendId) {
    if (!registerAudioBackendId(backendId))
        ClaimFailed();
    audioThreadInit();
    for (int32_t i = 0; i < kSlotCount; ++i)
        m_slots.push_back(std::make_unique<AudioDevice>(backendId));
}

CAudio::~CAudio() {
    m_slots.clear();
    audioThreadRelease();
    unregisterAudioBackendId(getBackendId());
}

bool CAudio::rescan(const ManagerMessage*) {
    std::vector<std::unique_ptr<AudioDevice>> listed;
    if (enumerateAudioDevices(getBackendId(), &listed, kSlotCount) < 0)
        return false;
    return CompareSlots(
        m_slots, listed, [](const AudioDevice& a, const AudioDevice& b) { return AudioDevice::sameDevice(a, b); },
        [](const AudioDevice&) { return false; },
        [](AudioDevice& d) {
            d.reset();
            d.setHandle(-1);
        });
}

}  // namespace celdra
