#pragma once
// The system object the SDK hands to the engine: start-up, shut-down and the shared logger.
#include "mv/Export.h"
#include "mv/Installable.h"
#include "mv/Logger.h"

namespace MV {

class ULVO_API System : public Installable<System> {
public:
    virtual bool init() = 0;
    virtual void shutdown() = 0;
    virtual Logger* getLogger() = 0;
};

template <>
ULVO_API std::atomic<System*> Installable<System>::instance;

// The SDK's system: owns a StandardLogger created by init (not yet started).
class ULVO_API SystemImpl : public System {
public:
    SystemImpl();
    ~SystemImpl() override;
    bool init() override;
    void shutdown() override;
    Logger* getLogger() override;

private:
    Logger* logger;
};

}  // namespace MV
