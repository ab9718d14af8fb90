/*
 * Takes one message at a time from the shared queue, then offers it to the accelerators before
 * character translation and dispatch.
 */
#include "platform/window/MessageLoop.h"

#include "platform/window/KeyboardState.h"
#include "platform/window/MessageQueue.h"

namespace win {

bool MessageLoop::Take(bool active) {
    MessageQueue& queue = MessageQueue::Instance();
    if (active) return queue.Peek(m_current, true);
    queue.Get(m_current);
    // Get hands back an empty message when nothing can arrive; that gives false here, while a quit
    // gives true.
    return m_current.id != kMsgNull || m_current.window != nullptr;
}

void MessageLoop::Process() {
    if (m_current.id == kMsgQuit) return;
    if (m_accelerators.Translate(m_target, m_current, ThreadKeyboardState())) return;
    MessageQueue& queue = MessageQueue::Instance();
    queue.Translate(m_current);
    queue.Dispatch(m_current);
}

}  // namespace win
