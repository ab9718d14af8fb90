/*
 * Lists the capture devices of the system and opens their sources on demand, and converts exposure
 * between log2 seconds and device units of 1/10000 s.
 */
#include <algorithm>
#include <cmath>

#include "platform/devices/DeviceInterfaces.h"
#include "platform/os/Utf8.h"
#include "platform/video/Camera.h"

namespace video {

int32_t ExposureLog2ToUnits(long log2Seconds) {
    // -6 gives 156.25, rounded to 156; 18 would pass the int32 range and is capped, and very short
    // times stop at 1.
    const double units = std::ldexp(10000.0, static_cast<int>(log2Seconds));
    if (units >= 2147483647.0) return 2147483647;
    return std::max<int32_t>(1, static_cast<int32_t>(std::lround(units)));
}

long ExposureUnitsToLog2(int32_t units) {
    // Units below 1 count as 1, as log2 needs a positive argument; 156 gives -6 again.
    return std::lround(std::log2(static_cast<double>(std::max<int32_t>(units, 1)) / 10000.0));
}

Result CaptureDevice::ActivateObject(CaptureSourcePtr* source) {
    if (source == nullptr) return kPointer;
    // Repeated activation returns the same source until ShutdownObject drops it.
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
            list->push_back(std::make_shared<CaptureDevice>(os::Utf8ToWide(d.friendlyName), d.node));
    }
    return kOk;
}

}  // namespace video
