#pragma once
// The game's session with the depth SDK: context, engine handle and device, the SDK's event
// listeners (on SDK threads) and parameter access by path through one handle per call.
#include <atomic>
#include <cstdint>
#include <string>

#include "core/CBaseClass.h"
#include "core/ClassMacros.h"
#include "mv/Events.h"

namespace MV {
class Context;
class Device;
class UlvoHandle;
}  // namespace MV

namespace brisko {

class CUlvo3Bridge : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CUlvo3Bridge, CBaseClass)
public:
    CUlvo3Bridge() { BRISKO_CONSTRUCT_CLASS(); }
    ~CUlvo3Bridge() override = default;

    // 0 once the device is initialised and the frame listener registered, else the generic failure.
    Result Start();

    void OnNewFrame(MV::DataFrameEvent event);
    void OnStatus(MV::StatusEvent event);
    void OnError(MV::ErrorEvent event);
    void OnUserActivated(MV::UserActivatedEvent event);
    void OnUserDeactivated(MV::UserDeactivatedEvent event);
    void OnUserTransfered(MV::UserTransferedEvent event);
    void OnControllerCreated(MV::ControllerCreationEvent event);
    void OnControllerDestructed(MV::ControllerDestructionEvent event);
    void OnClickGesture(MV::ClickGestureEvent event);
    void OnCircleGesture(MV::CircleGestureEvent event);

    void SetBoolParameter(const std::string& path, bool value);
    void SetIntParameter(const std::string& path, int32_t value);
    void SetFloatParameter(float value, const std::string& path);
    // Always writes the enum value 1.
    void SetEnumParameter(const std::string& path);
    std::string GetStringParameter(const std::string& path);
    float GetFloatParameter(const std::string& path);
    void GetMatrixParameter(const std::string& path, float out[16]);

    // Not owned: the context owns the handle and the device. Read by the frame thread.
    std::atomic<MV::Device*> device{nullptr};
    MV::Context* context = nullptr;
    MV::UlvoHandle* handle = nullptr;

private:
    void RegisterUserListeners();
};

}  // namespace brisko
