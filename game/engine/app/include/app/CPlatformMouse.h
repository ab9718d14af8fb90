#pragma once
// The mouse read as buffered relative motion and button events, a pointer position in the game
// window's client pixels, and the drag capture of the window toolkit: while a control drags, the
// system cursor is confined to the root window and held still and the control receives the raw
// motion and the button release through handlers.
#include <cstdint>
#include <functional>
#include <memory>

#include "core/CBaseClass.h"
#include "core/ClassMacros.h"
#include "platform/window/Geometry.h"

namespace win {
class SystemMouse;
class Window;
}  // namespace win

namespace brisko {

class CPlatformMouse : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CPlatformMouse, CBaseClass)
public:
    static constexpr int kButtonCount = 8;
    static constexpr uint32_t kBufferSize = 32;

    using ButtonHandler = std::function<void(int button)>;
    using MoveHandler = std::function<void(int32_t dx, int32_t dy, int32_t dz)>;
    // Size of the toolkit's root window; installed by the window toolkit. Without it the game
    // window's client size is used.
    using RootSizeGetter = bool (*)(int32_t* width, int32_t* height);

    CPlatformMouse();
    // Clears the singleton.
    ~CPlatformMouse() override;

    // The singleton, created and put in the live-object list on first use; Initialize is the
    // caller's (after setting Window and Exclusive).
    static CPlatformMouse* Get();
    static CPlatformMouse* Instance();  // null when none exists
    static void SetRootSizeGetter(RootSizeGetter getter);

    // Base initialisation, then the device; 0 also when the device could not be created.
    Result Initialize() override;
    // Unacquires and releases the device; ends with the object deleted.
    Result Uninitialize() override;

    // Once per frame: reads the buffered events.
    Result Update(float elapsed);
    void SetPosition(int32_t x, int32_t y);
    void MoveBy(int32_t dx, int32_t dy) { SetPosition(PositionX + dx, PositionY + dy); }
    // Confines the system cursor to the root window's size from the client origin.
    void ClipToRoot();
    void BeginDragCapture(ButtonHandler onButtonUp, MoveHandler onMove);
    void EndDragCapture();
    bool IsCaptured() const { return DragCaptured; }

    Result CreateDevice();
    // The immediate state: buttons only (the axes are read through the buffer).
    Result ReadState();
    Result ReadBufferedData();
    // Reports and clears the motion gathered since the last flush.
    void Flush();
    win::SystemMouse* Device() const { return m_device.get(); }

    bool Buttons[kButtonCount] = {};
    // Buttons pressed among the events of the last buffered read, even when released again in
    // the same read: a click shorter than a frame still counts as one.
    bool PressedInLastRead[kButtonCount] = {};
    bool DragCaptured = false;
    // The button whose press message is being handled, -1 outside one.
    int PressMessageButton = -1;
    bool SwapButtons = false;
    bool MoveWithDrag = false;
    int32_t PositionX = 0;
    int32_t PositionY = 0;
    int64_t TotalMotionX = 0;
    int64_t TotalMotionY = 0;
    // Inclusive bounds of the position; unused while empty (right <= left or bottom <= top).
    win::Rect ClampRect;
    int32_t PendingX = 0;
    int32_t PendingY = 0;
    int32_t PendingZ = 0;
    uint32_t LastSequence = 0;
    ButtonHandler OnButtonDown;
    ButtonHandler OnButtonUp;
    MoveHandler OnMove;
    win::Window* Window = nullptr;  // the game window, given by the application
    bool Exclusive = true;

private:
    void Clamp();
    // Puts the system cursor at the position moved on by `ahead` (the window alive), unless it is
    // there already.
    void PlaceCursor(win::Point ahead = {});
    // Acquires again while input is reported lost.
    void Reacquire();
    // A button event of the press a capture awaits (any button when that is not known).
    bool IsPressButton(uint32_t offset) const;
    int MapButton(int button) const { return SwapButtons && button < 2 ? 1 - button : button; }
    std::unique_ptr<win::SystemMouse> m_device;
    bool m_holdWarps = false;   // during a read: the system cursor is placed at its end
    bool m_reading = false;        // during the events loop of a read
    bool m_pressPending = false;   // a capture begun since the last read awaits its press there
    int m_pressButton = -1;        // that press's button; -1 when not known
    bool m_beforePress = false;    // during a read: events before that press, not the drag's
    int32_t m_aheadX = 0;          // during a read: motion of its events not yet pending
    int32_t m_aheadY = 0;
};

}  // namespace brisko
