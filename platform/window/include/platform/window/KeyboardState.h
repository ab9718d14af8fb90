#pragma once
// The thread's keyboard state table: one byte per virtual key, high bit = down, low bit =
// toggled (flips on every press). It changes as key and button messages leave the queue, so it
// describes the input the program has taken so far, not the hardware now.
#include <array>
#include <cstdint>

#include "platform/window/Messages.h"

namespace win {

class KeyboardState {
public:
    static constexpr int kKeyCount = 256;
    static constexpr uint8_t kDown = 0x80;
    static constexpr uint8_t kToggled = 0x01;

    // Records the effect of a message taken from the queue (keys, mouse buttons); other
    // messages leave it unchanged.
    void Apply(const Message& message);
    void SetKey(uint8_t vk, bool down);
    void SetToggled(uint8_t vk, bool toggled);
    void Clear() { m_keys.fill(0); }

    // Copies the 256 bytes.
    void Get(uint8_t out[kKeyCount]) const;
    const std::array<uint8_t, kKeyCount>& Table() const { return m_keys; }
    // High bit set (negative) while down, bit 0 set while toggled.
    int16_t KeyState(uint8_t vk) const;
    bool IsDown(uint8_t vk) const { return (m_keys[vk] & kDown) != 0; }

private:
    std::array<uint8_t, kKeyCount> m_keys{};
};

// The table the message queue keeps up to date.
KeyboardState& ThreadKeyboardState();

}  // namespace win
