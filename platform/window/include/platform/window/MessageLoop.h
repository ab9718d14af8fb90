#pragma once
// The application's message pump: polls while the application is active (so frames run between
// messages) and blocks while it is inactive; key-downs go through the accelerator table first.
#include "platform/window/AcceleratorTable.h"
#include "platform/window/Messages.h"

namespace win {

class Window;

class MessageLoop {
public:
    MessageLoop(Window& target, AcceleratorTable accelerators)
        : m_target(target), m_accelerators(std::move(accelerators)) {}

    // Active: takes a waiting message or returns false at once. Inactive: waits for one.
    // The message taken becomes Current().
    bool Take(bool active);
    // Accelerator, else translate and dispatch.
    void Process();
    bool QuitReceived() const { return m_current.id == kMsgQuit; }
    // The exit code carried by kMsgQuit.
    int32_t ExitCode() const { return static_cast<int32_t>(m_current.wParam); }
    const Message& Current() const { return m_current; }

private:
    Window& m_target;
    AcceleratorTable m_accelerators;
    Message m_current;
};

}  // namespace win
