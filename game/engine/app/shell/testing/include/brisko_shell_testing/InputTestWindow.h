#pragma once
// The application window of the real-input tests under a private X server: the settings in a
// temporary folder, the shell's window with its input, the loop's dispatch, and XTest input in
// client coordinates. A test builds what it needs between Open and Raise.
#include <SDL2/SDL.h>

#include <filesystem>
#include <memory>

#include "shell/CApplicationWindow.h"
#include "shell/IApplicationHost.h"

namespace brisko::test {

class InputTestWindow {
public:
    struct Placement {
        int x = 60;
        int y = 50;
        int width = 400;
        int height = 300;
    };

    // Points the settings file at a fresh temporary folder, removed by Close; false (with a test
    // failure) when none can be made.
    bool UseTemporarySettings(const char* prefix);
    // Clears the message queue and the keyboard state, then creates the application window with
    // its input as the process's window, for host (one that does nothing when null); false (with
    // a test failure) when it fails.
    bool Open(const char* title, const Placement& placement, IApplicationHost* host = nullptr);
    bool Open(const char* title) { return Open(title, Placement{}); }
    // Raises and focuses the window: the last step of a set-up.
    void Raise();
    // Releases the window, its input and the process state, clears the queue and removes the
    // settings folder.
    void Close();
    // Waits ms, then takes and dispatches every message as the loop does; true when a quit came.
    bool Dispatch(int ms);
    // XTest input at a client point; false when the server refuses.
    bool FakeMotion(int x, int y);
    bool FakeButton(unsigned button, bool down);
    bool FakeKey(const char* keysym, bool down);

    std::filesystem::path folder;
    std::unique_ptr<CApplicationWindow> window;
    SDL_Window* native = nullptr;

private:
    class NullHost final : public IApplicationHost {
    public:
        Result FrameMove(float) override { return kOk; }
        Result Render() override { return kOk; }
        Result EndFrame() override { return kOk; }
        Result OneTimeSceneInit() override { return kOk; }
        Result FinalCleanup() override { return kOk; }
        Result InitDeviceObjects() override { return kOk; }
        Result InvalidateDeviceObjects(bool) override { return kOk; }
        Result RestoreDeviceObjects(bool) override { return kOk; }
        Result DeleteDeviceObjects() override { return kOk; }
        CBaseClass* GetEditionInterface() override { return nullptr; }
        CApplicationSettings* GetSettings() override { return nullptr; }
    };

    NullHost m_host;
};

}  // namespace brisko::test
