#pragma once
// The engine singletons the application creates and releases in a fixed order. A class whose
// code has its own accessor is reached through it; every other one is made by class name through
// the object registry, so a subsystem's singleton takes part as soon as its class is registered.
#include <string>

namespace brisko {

class CBaseClass;

// The singleton, constructed and put in the live-object list on first request (not
// initialised); null when the program has no such class.
CBaseClass* GetOrCreateSingleton(const std::string& className);
// The existing singleton or null.
CBaseClass* FindSingleton(const std::string& className);
// Creates (if absent) and initialises it; null when the program has no such class.
CBaseClass* CreateAndInitializeSingleton(const std::string& className);
// Uninitialises it and forgets it; nothing when there is none.
void ReleaseSingleton(const std::string& className);
// Makes the singleton known by a name from another registered class (an empty class name
// restores the name's own class). Takes effect at the next creation.
void SetSingletonClass(const std::string& singletonName, const std::string& className);

// The singletons of the other subsystems, by class name (the shell never names their classes
// itself): a library above the shell names its own when it installs or registers its classes,
// the program names those of the libraries below. The application makes, finds and releases them
// by these names; an empty one is a piece the program has not installed, which the application
// goes without (WarnMissingSingletons names it).
struct SubsystemSingletons {
    std::string assetLoaderContext;
    std::string platform;
    std::string assetDictionary;
    std::string textureLoader;
    std::string hudManager;
    std::string particleEngine;
    std::string renderStates;
    std::string drawPrimitives;
    std::string renderer;
    std::string actionsManager;
    std::string windowManager;
    std::string editionInterface;
};
SubsystemSingletons& GetSubsystemSingletons();
// Names each empty entry once per process on the error stream.
void WarnMissingSingletons();

}  // namespace brisko
