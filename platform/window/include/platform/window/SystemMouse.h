#pragma once
// The system mouse as a polled device: relative motion, wheel and eight buttons, read either as
// an immediate state or as a buffer of timestamped events. Events that happen together (the two
// axes of one motion) share a sequence number. Access is tied to the window being in the
// foreground: losing focus loses the device until it is acquired again.
#include <cstdint>
#include <deque>

union SDL_Event;

namespace win {

class Window;

struct MouseState {
    int32_t x;           // relative motion since the last state read
    int32_t y;
    int32_t z;           // wheel, 120 per notch
    uint8_t buttons[8];  // high bit set = pressed
};
static_assert(sizeof(MouseState) == 20);

struct MouseEventRecord {
    uint32_t offset;     // field of MouseState the event changes (kOffset*)
    uint32_t data;       // motion (signed), or 0x80 pressed / 0 released
    uint32_t timeStamp;  // milliseconds
    uint32_t sequence;
    uintptr_t appData;
};

enum class InputResult {
    Ok,
    BufferOverflow,       // data was read, but events after a full buffer were lost
    InputLost,            // the device was taken away; acquire again
    NotAcquired,
    OtherAppHasPriority,  // acquiring failed: the window is not in the foreground
    InvalidParam,
};

class SystemMouse {
public:
    static constexpr uint32_t kOffsetX = 0;
    static constexpr uint32_t kOffsetY = 4;
    static constexpr uint32_t kOffsetZ = 8;
    static constexpr uint32_t kOffsetButton0 = 12;
    static constexpr int kButtonCount = 8;

    SystemMouse();
    ~SystemMouse();
    SystemMouse(const SystemMouse&) = delete;
    SystemMouse& operator=(const SystemMouse&) = delete;

    // Exclusive access hides the system cursor and keeps the pointer inside the window while
    // acquired; non-exclusive leaves the pointer alone. Must come before Acquire.
    InputResult SetCooperativeLevel(Window* window, bool exclusive);
    InputResult SetBufferSize(uint32_t entries);
    uint32_t BufferSize() const { return m_bufferSize; }
    InputResult Acquire();
    void Unacquire();
    bool IsAcquired() const { return m_acquired; }

    InputResult GetState(MouseState& out);
    // Moves up to `count` events into `out` (oldest first) and sets `count` to how many.
    // With `out` null, only discards them.
    InputResult GetBufferedData(MouseEventRecord* out, uint32_t& count);

    // The event sources (the SDL event watch feeds them; tests may call them directly).
    void OnMotion(int32_t dx, int32_t dy, uint32_t time);
    void OnWheel(int32_t notches, uint32_t time);
    void OnButton(int button, bool pressed, uint32_t time);
    void OnFocus(bool focused);

    // Whether the display server exchanges the primary and secondary buttons (of the display
    // of the window given to SetCooperativeLevel). Buttons are reported as the physical ones
    // whatever this says: button 0 is the left one.
    bool ButtonsSwapped() const;

private:
    bool PointerMapping(unsigned char (&map)[3]) const;
    // The physical button (1 left, 2 middle, 3 right) behind a button SDL reports.
    int PhysicalButton(int logical) const;
    static int Watch(void* self, SDL_Event* event);
    void Buffer(uint32_t offset, uint32_t data, uint32_t time, uint32_t sequence);

    // The window by id: the mouse may outlive it.
    Window* Target() const;
    uint32_t m_windowId = 0;
    bool m_exclusive = false;
    bool m_levelSet = false;
    bool m_watching = false;
    bool m_focused = false;
    bool m_acquired = false;
    bool m_lost = false;
    bool m_overflow = false;
    uint32_t m_bufferSize = 0;
    uint32_t m_sequence = 0;
    std::deque<MouseEventRecord> m_events;
    MouseState m_state{};
};

}  // namespace win
