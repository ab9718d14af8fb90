#pragma once
// The thread's message queue: posted messages first, then SDL events translated into window
// messages. Taking a message updates the keyboard state table. The loop runs on the thread that
// owns the windows; any thread may post, and a post wakes a loop waiting for messages.
#include <cstdint>
#include <deque>
#include <mutex>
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

    // Both may be called from any thread. kMsgQuit is taken as soon as no posted message is
    // left, before input and paint requests.
    void Post(const Message& message);
    // Queues kMsgQuit with the exit code as its wParam.
    void PostQuit(int32_t exitCode);
    // The machine is about to sleep (true) or has woken (false): every window gets
    // kMsgPowerBroadcast when the loop's thread next reads its events.
    void PostPowerEvent(bool suspending);
    // An outside request to end (a termination signal): every window gets kMsgClose when the
    // loop's thread next reads its events. Uses none of this queue's state or lock; not for a
    // signal handler (the event system locks and allocates). False when the event system does not
    // run or refused the request.
    static bool PostCloseRequest();
    // Whether the event system runs (starting the video system starts it).
    static bool EventsRunning();
    // Whether a request to end (PostCloseRequest, a window's close button) waits, after reading
    // what the display has sent; the request stays for the loop. On the loop's thread, for work
    // that holds the loop up (loading).
    static bool CloseRequestPending();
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
    // Drops the paint request of a window whose native window was destroyed.
    void ForgetPaint(const Window* window);
    size_t Pending() const;

private:
    MessageQueue() = default;
    struct Entry {
        Message message;
        bool posted;   // posted (Post, characters) rather than translated from the server
    };

    bool Fill(bool wait, int timeoutMs);
    bool HasWork() const;
    void Wake();
    void Push(Window* window, uint32_t id, WParam w, LParam l);
    void PushMouse(Window* window, uint32_t id, int32_t x, int32_t y);
    void TranslateKey(const SDL_Event& event);
    void TranslateMouse(const SDL_Event& event);
    void TranslateWindow(const SDL_Event& event);
    WParam MouseKeys() const;

    mutable std::mutex m_lock;   // the three below
    std::deque<Entry> m_messages;
    std::vector<Window*> m_paint;   // windows with a paint request, oldest first
    std::optional<Message> m_quit;
    // Modifier and button state as the translated events leave it: the flags of mouse messages.
    bool m_shift[2] = {};
    bool m_control[2] = {};
    uint32_t m_buttons = 0;   // kMouseKey*Button bits
};

}  // namespace win
