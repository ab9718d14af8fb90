/*
 * Gives window tests a real window and the means to feed it. The window's procedure first records
 * each message, then passes it to `answer` if a test has set one, else to the default handling.
 * The Push helpers put synthetic SDL events for this window into SDL's queue, and Drain takes the
 * resulting messages out without dispatching them. A test that wants the procedure to run must
 * therefore dispatch them itself or use a message loop.
 */
#pragma once
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/window/KeyboardState.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/Window.h"

namespace win::test {

// A visible window whose procedure records every message it receives.
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The queue and the keyboard table are shared beyond one test, so keys or messages left by
        // an earlier one must go first.
        MessageQueue::Instance().Clear();
        ThreadKeyboardState().Clear();
        WindowDesc desc;
        desc.title = "Halvern Studio";
        desc.x = 40;
        desc.y = 30;
        desc.width = 320;
        desc.height = 240;
        desc.style = kStyleOverlappedWindow | kStyleVisible;
        std::string error;
        window = Window::Create(desc, [this](Window& w, uint32_t id, WParam wp, LParam lp) -> LParam {
            // Recorded before `answer` runs, so a message that a test refuses still shows up in
            // `received`.
            received.push_back({&w, id, wp, lp, 0});
            if (answer) return answer(w, id, wp, lp);
            return w.DefaultProc(id, wp, lp);
        }, &error);
        ASSERT_NE(window, nullptr) << error;
        Settle();
    }

    void TearDown() override {
        // The procedure uses this fixture, so the window goes while the fixture's members still
        // exist. The queue is cleared afterwards to drop what remains.
        window.reset();
        MessageQueue::Instance().Clear();
    }

    // Lets the server's own events (map, expose, focus) arrive and drops them.
    void Settle() {
        // A fixed wait, because the number of events the server will send is not known beforehand.
        SDL_Delay(50);
        Drain();
        received.clear();
    }

    std::vector<Message> Drain() {
        std::vector<Message> taken;
        Message m;
        while (MessageQueue::Instance().Peek(m, true)) {
            // The quit message ends the draining. It has been removed from the queue by then, but
            // is not in the result.
            if (m.id == kMsgQuit) break;
            taken.push_back(m);
        }
        return taken;
    }

    // Keeps the order of `all`. An id listed twice would give its messages twice.
    static std::vector<Message> Only(const std::vector<Message>& all, std::initializer_list<uint32_t> ids) {
        std::vector<Message> out;
        for (const Message& m : all)
            for (uint32_t id : ids)
                if (m.id == id) out.push_back(m);
        return out;
    }

    // The modifier state is taken as given, not worked out from earlier keys, so a test passes the
    // one that fits its sequence.
    void PushKey(bool down, SDL_Scancode sc, SDL_Keycode sym, uint16_t mod = KMOD_NONE, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = window->NativeId();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.scancode = sc;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        // A fatal check in a helper ends the helper, not the test that called it.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    // The place and the relative motion are independent: window messages use x and y, the system
    // mouse uses dx and dy.
    void PushMotion(int x, int y, int dx, int dy, uint32_t buttons = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = window->NativeId();
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        e.motion.state = buttons;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    // `clicks` is SDL's click count; 2 marks the second press of a double click.
    void PushButton(bool down, uint8_t button, int x, int y, uint8_t clicks = 1) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = window->NativeId();
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = clicks;
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    void PushWheel(int y, int x = 10, int yPos = 20, bool flipped = false) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = window->NativeId();
        e.wheel.y = y;
        // SDL carries the notches both as a whole number and as a fraction; the two are kept
        // equal.
        e.wheel.preciseY = static_cast<float>(y);
        e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        e.wheel.mouseX = x;
        e.wheel.mouseY = yPos;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    // What the data mean depends on the event: width and height for a size change, x and y for a
    // move.
    void PushWindowEvent(SDL_WindowEventID event, int data1 = 0, int data2 = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window->NativeId();
        e.window.event = event;
        e.window.data1 = data1;
        e.window.data2 = data2;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    std::unique_ptr<Window> window;
    std::vector<Message> received;
    // Empty by default, which leaves messages to the window's default handling.
    WindowProc answer;
};

}  // namespace win::test
