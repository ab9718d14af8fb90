#pragma once
// The engine's side of the local services object, as a test engine would write it.
#include <string>
#include <vector>

#include "mv/LocalUlvoServices.h"

namespace MV {
class SystemConfigurator {
public:
    int marker = 1;
};
class CameraConfigurator {
public:
    int marker = 2;
};
}  // namespace MV

namespace test {

class TestServices : public MV::LocalUlvoServices {
public:
    TestServices(MV::CommandManager* commands, MV::EventManager* events)
        : LocalUlvoServices(commands, events, &system, &camera) {}

    using LocalUlvoServices::reportError;
    void reportError(const MV::Return<void>& result, bool fatal, const MV::String& context) override {
        contexts.push_back(context.ptr());
        if (fatal) {
            setFatalError(result);
        }
    }

    MV::SystemConfigurator system;
    MV::CameraConfigurator camera;
    std::vector<std::string> contexts;
};

}  // namespace test
