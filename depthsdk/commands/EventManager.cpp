#include "mv/EventManager.h"

namespace MV {

EventManager::EventManager() : callerManager(new EventListenerCallerManager()) {}

// Runs after the derived managers have dropped their clones of the proxies' functions.
EventManager::~EventManager() {
    delete callerManager;
}

}  // namespace MV
