/*
 * Connects the wall objects' option hooks to the application's settings, looked up at each hook
 * call rather than at installation, then installs webcam and depth tracking.
 */
#include "WallServices.h"

#include "app/CApplication.h"
#include "app/CApplicationSettings.h"
#include "app/ProcessState.h"
#include "tracking/TrackingClasses.h"
#include "wallobjects/WallObjectHooks.h"

namespace brisko {

namespace {

CApplicationSettings* ProgramSettings() {
    CApplication* app = GetProcessApplication();
    return app ? app->GetSettings() : nullptr;
}

}  // namespace

void InstallWallObjectServices() {
    WallObjectHooks& hooks = GetWallObjectHooks();
    hooks.registerOption = [](const std::string& name, bool defaultValue) {
        // Without settings the registration is dropped, not queued for later.
        if (CApplicationSettings* settings = ProgramSettings()) settings->RegisterOption(name, defaultValue);
    };
    hooks.option = [](const std::string& name) {
        const CApplicationSettings* settings = ProgramSettings();
        // Without settings an option reads as false, even if its default was given as true.
        return settings && settings->GetOption(name);
    };
    InstallWebcamTracking();
    InstallDepthTracking();
}

}  // namespace brisko
