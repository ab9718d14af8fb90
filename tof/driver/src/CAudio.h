#pragma once
// The audio back-end object: 32 slots of camera microphones.
#include "AudioDevice.h"
#include "CBackendBase.h"

namespace celdra {

class CAudio : public CBackendBase {
public:
    explicit CAudio(int32_t backendId = kBackendAudio);
    ~CAudio() override;

    bool attachThread() override { return audioThreadInit(); }
    bool detachThread() override { return audioThreadRelease(); }
    // The event is ignored: a full scan every time.
    bool rescan(const ManagerMessage* event) override;
    IDevice* getDevice(int32_t handle) override { return SlotDevice(m_slots, handle); }

private:
    std::vector<std::unique_ptr<AudioDevice>> m_slots;
};

}  // namespace celdra
