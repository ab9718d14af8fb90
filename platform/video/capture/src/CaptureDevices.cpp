/*
 * Lists the system's video capture devices, creates the capture source of one on demand, and
 * converts exposure times between powers of two of a second and units of 100 microseconds.
 * Enumeration turns each usable device interface into a CaptureDevice that holds its name and
 * node. The source is made at the first activation, shared by later ones and dropped at shutdown,
 * after which activation makes a new one.
 */
#include <algorithm>
#include <cmath>

#include "platform/devices/DeviceInterfaces.h"
#include "platform/video/Camera.h"

namespace video {
namespace {

// UTF-8 as the device database stores names; a malformed byte becomes U+FFFD.
std::wstring WideFromUtf8(const std::string& text) {
    std::wstring out;
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        int extra = byte < 0x80 ? 0 : (byte & 0xE0) == 0xC0 ? 1 : (byte & 0xF0) == 0xE0 ? 2 : (byte & 0xF8) == 0xF0 ? 3 : -1;
        uint32_t code = extra == 0 ? byte : extra == 1 ? (byte & 0x1Fu) : extra == 2 ? (byte & 0x0Fu) : (byte & 0x07u);
        // The last continuation byte must lie inside the text; a cut-off sequence yields one
        // U+FFFD and decoding resumes at the very next byte.
        bool valid = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3Fu);
        }
        if (!valid) {
            out.push_back(L'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(static_cast<wchar_t>(code));
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

}  // namespace

int32_t ExposureLog2ToUnits(long log2Seconds) {
    // One second is 10000 units: -1 gives 5000, and 18 would give 2621440000, which is clamped to
    // the int32 maximum.
    const double units = std::ldexp(10000.0, static_cast<int>(log2Seconds));
    if (units >= 2147483647.0) return 2147483647;
    return std::max<int32_t>(1, static_cast<int32_t>(std::lround(units)));
}

long ExposureUnitsToLog2(int32_t units) {
    // Rounds to the nearest power, so 333 units give -5, which converts back to 313. Clamping to 1
    // keeps the logarithm finite.
    return std::lround(std::log2(static_cast<double>(std::max<int32_t>(units, 1)) / 10000.0));
}

Result CaptureDevice::ActivateObject(CaptureSourcePtr* source) {
    if (source == nullptr) return kPointer;
    if (!m_source) {
        const Result r = CreateCaptureSource(m_link, &m_source);
        if (Failed(r)) return r;
    }
    *source = m_source;
    return kOk;
}

Result CaptureDevice::ShutdownObject() {
    if (!m_source) return kOk;
    const Result r = m_source->Shutdown();
    // The source is let go even when its shutdown fails.
    m_source.reset();
    return r;
}

Result EnumerateCaptureDevices(std::vector<CaptureDevicePtr>* list) {
    if (list == nullptr) return kPointer;
    list->clear();
    std::vector<devices::DeviceInterface> found;
    devices::Interfaces().List(devices::kCaptureClass, &found);   // none when the system cannot be asked
    for (const devices::DeviceInterface& d : found) {
        if (d.kind == devices::DeviceInterface::kVideoCapture && !d.node.empty())
            list->push_back(std::make_shared<CaptureDevice>(WideFromUtf8(d.friendlyName), d.node));
    }
    return kOk;
}

}  // namespace video
