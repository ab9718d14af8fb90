#pragma once
// What the UVC and audio devices share: the display name ("@device:pnp:" and the interface
// path) by which they are compared, identified and opened, and the one frame they lend.
#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "CLockedBuffer.h"

namespace celdra {

class CCaptureName {
public:
    static constexpr const char* kPrefix = "@device:pnp:";
    static constexpr size_t kPrefixLength = 12;

    void Set(const char* name) {
        if (name != nullptr)
            m_name = name;
        else
            m_name.reset();
    }
    void Reset() { m_name.reset(); }
    const char* Get() const { return m_name ? m_name->c_str() : nullptr; }
    bool Present() const { return m_name.has_value(); }
    // The interface path after the prefix; null without one.
    const char* Path() const { return m_name && m_name->size() >= kPrefixLength ? m_name->c_str() + kPrefixLength : nullptr; }

    // Equal over the length of the shorter text.
    static bool EqualOverShorter(const std::string& a, const std::string& b) {
        const size_t n = std::min(a.size(), b.size());
        return a.compare(0, n, b, 0, n) == 0;
    }
    // Two absent names are the same, one absent name is not; an empty name matches any.
    bool Same(const CCaptureName& other) const {
        if (!m_name || !other.m_name)
            return !m_name && !other.m_name;
        return EqualOverShorter(*m_name, *other.m_name);
    }
    // Names the interface of this path (compared over the shorter length, as capture filters are).
    bool Names(const std::string& interfacePath) const {
        return m_name && EqualOverShorter(kPrefix + interfacePath, *m_name);
    }

private:
    std::optional<std::string> m_name;
};

// The one frame a capture device lends to its reader until it is released.
class CLentFrame {
public:
    bool Held() const { return m_held; }
    // Lends the sample; false (and the sample dropped) while another one is held.
    bool Lend(void* data, int32_t size, std::shared_ptr<void> owner, CLockedBuffer** out) {
        if (m_held)
            return false;
        m_frame.Set(data, size, std::move(owner));
        m_held = true;
        if (out != nullptr)
            *out = &m_frame;
        return true;
    }
    // The slot is free before the sample goes back to its device, so a sample the device
    // delivers with that buffer can be lent.
    void Release() {
        if (m_held) {
            std::shared_ptr<void> sample = m_frame.Take();
            m_held = false;
        }
    }

private:
    CLockedBuffer m_frame;
    std::atomic<bool> m_held{false};
};

}  // namespace celdra
