#pragma once
// The services object of an engine loaded into the process. The SDK supplies the members
// below; the engine derives from it, sets the managers and configurators (which stay its
// own), records the fatal error under the lock and implements the three-argument
// reportError. Only the fatal-error reads take the lock.
#include "mv/CommandManager.h"
#include "mv/EventManager.h"
#include "mv/Export.h"
#include "mv/MCCriticalSection.h"
#include "mv/Return.h"
#include "mv/String.h"
#include "mv/UlvoServices.h"

namespace MV {

class SystemConfigurator;
class CameraConfigurator;

class ULVO_API LocalUlvoServices : public UlvoServices {
public:
    ~LocalUlvoServices() override;

    // Reaches the virtual three-argument form with the text as a String (null: empty).
    void reportError(const Return<void>& result, bool fatal, const char* context);
    void reportError(const Return<void>& result, bool fatal) override;
    using UlvoServices::reportError;

    bool hasFatalErrors();
    Return<void> getFatalError();

    CommandManager& getCommandManager() override;
    EventManager& getEventManager() override;
    SystemConfigurator& getSystemConfigurator();
    CameraConfigurator& getCameraConfigurator();

protected:
    // The engine's managers and configurators; none of them is owned here.
    LocalUlvoServices(CommandManager* commandManager, EventManager* eventManager,
                      SystemConfigurator* systemConfigurator, CameraConfigurator* cameraConfigurator);

    // Records result as the fatal error, under the lock.
    void setFatalError(const Return<void>& result);

    Return<void> fatalError;
    CommandManager* commandManager;
    EventManager* eventManager;
    SystemConfigurator* systemConfigurator;
    CameraConfigurator* cameraConfigurator;
    MCCriticalSection fatalErrorLock;
};

}  // namespace MV
