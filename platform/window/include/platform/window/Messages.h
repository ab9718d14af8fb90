#pragma once
// Window messages with the numbering and parameter packing the shell's window procedure expects.
#include <cstdint>

namespace win {

class Window;

using WParam = uint64_t;
using LParam = int64_t;

enum MessageId : uint32_t {
    kMsgNull = 0x0000,
    kMsgMove = 0x0003,
    kMsgSize = 0x0005,
    kMsgActivate = 0x0006,
    kMsgPaint = 0x000F,
    kMsgClose = 0x0010,
    kMsgQuit = 0x0012,
    kMsgEraseBackground = 0x0014,
    kMsgActivateApp = 0x001C,
    kMsgSetCursor = 0x0020,
    kMsgGetMinMaxInfo = 0x0024,
    kMsgNcHitTest = 0x0084,
    kMsgKeyDown = 0x0100,
    kMsgKeyUp = 0x0101,
    kMsgChar = 0x0102,
    kMsgSysKeyDown = 0x0104,
    kMsgSysKeyUp = 0x0105,
    kMsgSysChar = 0x0106,
    kMsgCommand = 0x0111,
    kMsgSysCommand = 0x0112,
    kMsgMouseMove = 0x0200,
    kMsgLButtonDown = 0x0201,
    kMsgLButtonUp = 0x0202,
    kMsgLButtonDblClk = 0x0203,
    kMsgRButtonDown = 0x0204,
    kMsgRButtonUp = 0x0205,
    kMsgRButtonDblClk = 0x0206,
    kMsgMButtonDown = 0x0207,
    kMsgMButtonUp = 0x0208,
    kMsgMButtonDblClk = 0x0209,
    kMsgMouseWheel = 0x020A,
    kMsgPowerBroadcast = 0x0218,
    kMsgEnterSizeMove = 0x0231,
    kMsgExitSizeMove = 0x0232,
};

// kMsgSize wParam.
enum SizeKind : uint32_t { kSizeRestored = 0, kSizeMinimized = 1, kSizeMaximized = 2 };

// kMsgPowerBroadcast wParam.
enum PowerEvent : uint32_t { kPowerQuerySuspend = 0, kPowerResumeSuspend = 7 };

// kMsgSysCommand wParam (low four bits are reserved and masked off by receivers).
enum SysCommand : uint32_t {
    kSysCommandSize = 0xF000,
    kSysCommandMove = 0xF010,
    kSysCommandMinimize = 0xF020,
    kSysCommandMaximize = 0xF030,
    kSysCommandClose = 0xF060,
    kSysCommandKeyMenu = 0xF100,
    kSysCommandRestore = 0xF120,
    kSysCommandMonitorPower = 0xF170,
};

// Hit-test codes (kMsgNcHitTest result, low word of kMsgSetCursor lParam).
enum HitTest : int32_t { kHitNowhere = 0, kHitClient = 1 };

// Mouse message wParam flags.
enum MouseKeyFlag : uint32_t {
    kMouseKeyLButton = 0x0001,
    kMouseKeyRButton = 0x0002,
    kMouseKeyShift = 0x0004,
    kMouseKeyControl = 0x0008,
    kMouseKeyMButton = 0x0010,
};

// One wheel notch.
constexpr int kWheelDelta = 120;

struct Message {
    Window* window = nullptr;   // null for thread messages (kMsgQuit)
    uint32_t id = kMsgNull;
    WParam wParam = 0;
    LParam lParam = 0;
    uint32_t time = 0;          // milliseconds, the tick count when queued
};

constexpr uint16_t LowWord(uint64_t v) { return static_cast<uint16_t>(v & 0xFFFF); }
constexpr uint16_t HighWord(uint64_t v) { return static_cast<uint16_t>((v >> 16) & 0xFFFF); }
constexpr LParam MakeLParam(uint32_t low, uint32_t high) {
    return static_cast<LParam>(static_cast<uint32_t>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}
// Signed coordinates of mouse messages (client pixels; screen pixels for the wheel).
constexpr int32_t XFromLParam(LParam l) { return static_cast<int16_t>(LowWord(static_cast<uint64_t>(l))); }
constexpr int32_t YFromLParam(LParam l) { return static_cast<int16_t>(HighWord(static_cast<uint64_t>(l))); }
// Signed notch delta of kMsgMouseWheel (multiples of kWheelDelta).
constexpr int32_t WheelDeltaFromWParam(WParam w) { return static_cast<int16_t>(HighWord(w)); }

// Key message lParam: repeat count, scan code, extended flag, Alt-held context, previous state,
// transition state.
constexpr uint32_t kKeyExtendedBit = 1u << 24;
constexpr uint32_t kKeyContextBit = 1u << 29;
constexpr uint32_t kKeyPreviousStateBit = 1u << 30;
constexpr uint32_t kKeyTransitionBit = 1u << 31;

}  // namespace win
