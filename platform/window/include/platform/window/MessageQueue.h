#pragma once
// The thread's message queue: posted messages first, then SDL events translated into window
// messages. Taking a message updates the keyboard state table. Single-threaded, like the window
// that owns it.
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "platform/window/Messages.h"

union SDL_Event;

namespace win {

class MessageQueue {
public:
    static MessageQueue& Instance();

    // Takes (remove) or looks at the next message; false when none is waiting.
    bool Peek(Message& out, bool remove);
    // Waits for the next message. Returns false for kMsgQuit, true otherwise.
    bool Get(Message& out);
    // Waits at most `timeoutMs` milliseconds; false when nothing came.
    bool Wait(uint32_t timeoutMs);

    void Post(const Message& message);
    // Queues kMsgQuit with the exit code as its wParam.
    void PostQuit(int32_t exitCode);
    // Produces kMsgChar / kMsgSysChar messages for a key-down message that gives characters.
    bool Translate(const Message& message);
    // Hands the message to its window's procedure; thread messages go nowhere.
    LParam Dispatch(const Message& message);

    // Turns one SDL event into messages at the back of the queue (exposed for tests that feed
    // events directly).
    void Translate(const SDL_Event& event);
    // Drops every queued message.
    void Clear();
    // Drops the messages of a window that goes away.
    void Forget(const Window* window);
    size_t Pending() const { return m_messages.size() + m_paint.size(); }

private:
    MessageQueue() = default;
    bool Fill(bool wait, int timeoutMs);
    void Push(Window* window, uint32_t id, WParam w, LParam l);
    void PushMouse(Window* window, uint32_t id, int32_t x, int32_t y);
    void TranslateKey(const SDL_Event& event);
    void TranslateMouse(const SDL_Event& event);
    void TranslateWindow(const SDL_Event& event);
    WParam MouseKeys() const;

    std::deque<Message> m_messages;
    std::vector<Window*> m_paint;   // windows with a paint request, oldest first
    std::optional<Message> m_quit;
    // Modifier and button state as the translated events leave it: the flags of mouse messages.
    bool m_shift[2] = {};
    bool m_control[2] = {};
    uint32_t m_buttons = 0;   // kMouseKey*Button bits
};

}  // namespace win
