/*
 * Feeds the game's and the wall objects' option lookups from the process application's settings,
 * through one adapter that both share, and installs webcam and depth tracking.
 */
#include "WallServices.h"

#include "shell/CApplication.h"
#include "app/CApplicationSettings.h"
#include "shell/ProcessState.h"
#include "tracking/TrackingClasses.h"
#include "wall/WallTracking.h"

namespace brisko {

namespace {

// Looked up anew on each call, so the adapter can be installed before an application exists: until
// then a registration is dropped and options read false.
CApplicationSettings* ProgramSettings() {
    CApplication* app = GetProcessApplication();
    return app ? app->GetSettings() : nullptr;
}

// The process application's settings; without an application options read off.
class SettingsOptions : public IWallOptions {
public:
    void RegisterOption(const std::string& name, bool defaultValue) override {
        if (CApplicationSettings* settings = ProgramSettings()) settings->RegisterOption(name, defaultValue);
    }
    bool Option(const std::string& name) const override {
        const CApplicationSettings* settings = ProgramSettings();
        return settings && settings->GetOption(name);
    }
};

}  // namespace

void InstallWallObjectServices() {
    // Static because both setters take its address; it has to outlive this call.
    static SettingsOptions options;
    SetGameOptions(&options);
    SetWallOptions(&options);
    InstallWebcamTracking();
    InstallDepthTracking();
}

}  // namespace brisko
