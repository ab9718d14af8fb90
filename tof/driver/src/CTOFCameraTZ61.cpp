/*
 * Runs the TZ61 cameras by choosing a register table for frame rate, device revision and
 * configuration, and by starting and stopping the sensor around it. The constructor collects mode
 * and feature flags from the device-id tables, and these steer nearly every later step.
 * SetFramerate leads to ApplyConfiguration, which rebuilds the processing flags, lets SelectTable
 * set m_table and m_scale, and restarts a running camera. WriteConfiguration then sends the chosen
 * table with the flag and light registers. Enable, Disable and the register writes of
 * SetLightIntensity run under m_modelLock.
 */
#include "CTOFCameraTZ61.h"

#include <algorithm>
#include <cstdlib>

#include "CDriverConfig.h"
#include "CDriverLog.h"
#include "CTOFCameraGen1.h"
#include "DeviceIdTables.h"
#include "DriverExceptions.h"
#include "SettingTables.h"
#include "Tz61RegisterTables.h"
#include "UVCDevice.h"
#include "platform/os/Clock.h"

namespace celdra {

namespace {

// Mode flags of the device-id tables.
constexpr uint32_t kModeStartHandshake = 0x1;      // register handshake, table uploaded per start
constexpr uint32_t kModeRegister39Less = 0x2;      // register 39 written one below the table
constexpr uint32_t kModeRegister16Offset = 0x4;    // register 16 written 165 above the table
constexpr uint32_t kModeDriverBridgeBit = 0x8;     // driver drives bridge bit 0; start handshake check
constexpr uint32_t kModeSpecialTablesA = 0x10;
constexpr uint32_t kModeSpecialTablesB = 0x20;
// Either special table set limits the choice to the four rates that its tables cover.
constexpr uint32_t kModeReducedRates = kModeSpecialTablesA | kModeSpecialTablesB;
// Feature mask of the device-id tables.
constexpr uint32_t kFeatureAaCalibrated = 0x1;
constexpr uint32_t kFeatureSaturation = 0x2;
constexpr uint32_t kFeature50Fps = 0x4;
constexpr uint32_t kFeature60Fps = 0x8;
constexpr uint32_t kFeatureLeakage = 0x10;
constexpr uint32_t kFeatureDenoising = 0x20;
constexpr uint32_t kFeatureLeanBack = 0x40;
constexpr uint32_t kFeatureAaSelectable = 0x100;
constexpr uint32_t kFeatureCloseMode = 0x200;

// An entry that is absent or cannot be read counts as off.
bool ConfigOn(ConfigKey key) {
    int32_t value = 0;
    return CDriverConfig::Acquire()->GetEntry(static_cast<int32_t>(key), &value, sizeof value) == 0 && value != 0;
}

// Milliseconds since a start, on the monotonic tick count.
struct Stopwatch {
    uint64_t start = os::TickCount64();
    uint64_t Elapsed() const { return os::TickCount64() - start; }
};

}  // namespace

CTOFCameraTZ61::CTOFCameraTZ61(int32_t handle, int32_t backendType, IDevice* device)
    : CTOFCamera(handle, backendType, device) {
    const int32_t vendor = m_device->getVendorId();
    const int32_t product = m_device->getProductId();
    const int32_t revision = m_device->getRevision();
    if (backendType >= kBackendUsb && backendType <= kBackendUvcDepth) {
        const auto table = backendType == kBackendUsb ? usbIds() : backendType == kBackendUvcColour ? uvcColourIds() : uvcDepthIds();
        // The loop does not stop at a match: a row for the exact revision and a row with -1 both
        // add their flags.
        for (const DeviceIdEntry& row : table)
            if (row.vendorId == vendor && row.productId == product && (row.revision == revision || row.revision == -1)) {
                m_modeFlags |= static_cast<uint32_t>(row.modeFlags);
                m_featureMask |= static_cast<uint32_t>(row.featureMask);
            }
    }
    CreateSettings(SettingModel::k61);
    // A failure here is not fatal, since GetRegistrationCalibration tries again while the data is
    // empty.
    ReadCalibration();
    CommitAllSettings();
    m_lightIntensity = 100;
    // Zero is in neither rate list, so the SetFramerate call below sees a change and selects a
    // first table.
    m_frameRate = 0;
    int32_t requested = 0;
    if (CDriverConfig::Acquire()->GetEntry(ConfigKey::Tz61Framerate, &requested, sizeof requested) != 0 ||
        requested == 0)
        requested = 25;
    SetFramerate(&requested);
    // Cameras without the start handshake get their table here; the others get it in Enable at
    // each start.
    if ((m_modeFlags & kModeStartHandshake) == 0)
        WriteConfiguration();
    SetResolution(160, 120);
}

bool CTOFCameraTZ61::IsWideCamera() {
    return m_device->getVendorId() == 0x3C5A && m_device->getProductId() == 0x003E && m_device->getRevision() == 8602;
}

int32_t CTOFCameraTZ61::GetCameraVersion() {
    const int32_t id = m_device->getHardwareId();
    // A hardware id other than 61, 62 or 63 is reported as version 0.
    return id == 61 || id == 62 || id == 63 ? id : 0;
}

void CTOFCameraTZ61::GetSensorSize(float* width, float* height) {
    *width = 4.8f;
    *height = 3.6f;
}

float CTOFCameraTZ61::GetRange() {
    // These two cases have a fixed range, whatever the committed modulation frequency is.
    if (IsWideCamera() || CloseMode())
        return 4.996541f;
    return RangeOfFrequency(Committed(0));
}

void CTOFCameraTZ61::GetSelectedResolution(int32_t* width, int32_t* height) {
    *width = Committed(4) - Committed(3) + 1;
    *height = Committed(2) - Committed(1) + 1;
}

void CTOFCameraTZ61::SetFocalLength(float millimetres) {
    m_focalLength = millimetres;
    // The fields of view depend only on the kind of camera, not on the millimetres passed in.
    // Directions are updated before listeners are told, so that listeners find the new ones.
    const bool wide = IsWideCamera();
    m_horizontalFov = wide ? 1.2863069772720337f : 1.000072956085205f;
    m_verticalFov = wide ? 0.945967972278595f : 0.7330387234687805f;
    UpdateDirections();
    NotifyListeners();
}

// --- Frame rate and configuration ---

void CTOFCameraTZ61::SetFramerate(int32_t* fps) {
    const int32_t requested = *fps;
    // The request is read as signed here, so a negative value goes to the lowest rate.
    const int32_t r = std::clamp(requested, 24, 60);
    static constexpr int32_t kReduced[] = {25, 30, 50, 60};
    static constexpr int32_t kFull[] = {24, 25, 30, 33, 50, 60};
    const bool reduced = (m_modeFlags & kModeReducedRates) != 0;
    const int32_t* list = reduced ? kReduced : kFull;
    const int32_t count = reduced ? 4 : 6;
    int32_t choice = list[0];
    for (int32_t i = 0; i < count; ++i)
        if (std::abs(list[i] - r) <= std::abs(choice - r))
            choice = list[i];   // ascending list: a tie goes to the higher entry
    const int32_t revision = m_device->getRevision();
    if (choice == 50 && (m_featureMask & kFeature50Fps) == 0) {
        LogWarning("TZ61: 50FPS mode not available for rev %d\n", revision);
        choice = 25;
    } else if (choice == 60 && (m_featureMask & kFeature60Fps) == 0) {
        LogWarning("TZ61: 60FPS mode not available for rev %d\n", revision);
        choice = 30;
    }
    if (choice != requested) {
        LogWarning("TZ61: setting frame rate to %d FPS instead of %d\n", choice, requested);
        *fps = choice;
    }
    // An unchanged rate does no work, which spares a running camera the restart in
    // ApplyConfiguration.
    if (choice != m_frameRate) {
        m_frameRate = choice;
        ApplyConfiguration();
    }
}

// Flags are rebuilt from zero on each call: an option counts only if it is configured and the
// feature mask allows it.
void CTOFCameraTZ61::ApplyConfiguration() {
    const uint32_t old = ProcessingFlags();
    const int32_t v = m_device->getRevision();
    uint32_t flags = 0;
    const bool ambient = ConfigOn(ConfigKey::Tz61AmbientMode);
    const bool usb = ConfigOn(ConfigKey::Tz61UsbCompliantMode);
    const uint32_t f = m_featureMask;
    if (ConfigOn(ConfigKey::CiLeanbackMode) && (f & kFeatureLeanBack))
        flags |= 0x40;
    if (ConfigOn(ConfigKey::CiEnableDynThresholding) && (f & (kFeatureLeanBack | kFeatureCloseMode)))
        flags |= 0x80;
    if (ConfigOn(ConfigKey::Tz61EnableSaturation) && (f & kFeatureSaturation))
        flags |= 0x2;
    if (ConfigOn(ConfigKey::EnableLeakageAlgorithm) && (f & kFeatureLeakage))
        flags |= 0x10;
    if (ConfigOn(ConfigKey::EnableDenoising) && (f & kFeatureDenoising))
        flags |= 0x20;
    // Close mode and flag 0x1 exclude each other. Without close mode, a selectable camera follows
    // the EnableAa entry, and one that is only calibrated for it has 0x1 on.
    if (ConfigOn(ConfigKey::EnableCloseMode) && (f & kFeatureCloseMode)) {
        LogWarning("Camera is not calibrated in this mode\n");
        flags |= 0x200;
    } else if (f & kFeatureAaSelectable) {
        if (ConfigOn(ConfigKey::EnableAa))
            flags |= 0x1;
        else if (f & kFeatureAaCalibrated)
            LogWarning("Camera is not calibrated in this mode\n");
    } else if (f & kFeatureAaCalibrated) {
        flags |= 0x1;
    }
    m_processingFlags = flags;
    if ((m_modeFlags & kModeSpecialTablesA) && usb)
        LogWarning("TZ61: Usb Compliant mode not supported by revision %d\n", v);
    // Must follow the assignment of the flags, because the table choice depends on them.
    SelectTable(ambient, usb);

    if (!m_enabled) {
        if (m_controller)
            m_controller->OnChanged();
        return;
    }
    // The controller is told of new flags between stop and start, while no frames are being
    // delivered under the old setup.
    Disable();
    if (ProcessingFlags() != old && m_controller)
        m_controller->OnChanged();
    // Revisions up to 601 get a pause of five seconds before they start again.
    if (m_device->getRevision() <= 601)
        CDriverThread::Sleep(5000);
    Enable();
}

// The order of the tests is the priority: special set B comes first for any revision, then
// revisions up to 601, then special set A, then USB-compliant tables, then close mode, then flag
// 0x1, then the rest.
void CTOFCameraTZ61::SelectTable(bool ambient, bool usb) {
    const int32_t v = m_device->getRevision();
    const uint32_t flags = ProcessingFlags();
    const int32_t rate = m_frameRate;
    // Per rule: the tables for 25, 30, 50 and 60 fps and their scales.
    struct Rule {
        int32_t tables[4];
        uint32_t scales[4];
    };
    // A rate outside the four listed leaves m_table and m_scale as they were.
    auto pick = [&](const Rule& rule) {
        static constexpr int32_t kRates[] = {25, 30, 50, 60};
        for (int32_t i = 0; i < 4; ++i)
            if (kRates[i] == rate) {
                m_table = rule.tables[i];
                m_scale = rule.scales[i];
            }
    };
    if (m_modeFlags & kModeSpecialTablesB) {
        if (flags & 0x40)
            pick({{11, 13, 15, 17}, {7500, 7500, 7500, 7500}});
        else
            pick({{10, 12, 14, 16}, {1500, 1500, 1500, 1500}});
        return;
    }
    if (v <= 601) {
        switch (rate) {
        case 24: m_table = usb ? 1 : 2; m_scale = usb ? 12000 : 15000; break;
        case 25: m_table = usb ? 3 : 4; m_scale = usb ? 12000 : 14998; break;
        case 30:
            // Ambient mode wins over USB-compliant mode, and 30 fps on these revisions is the only
            // case where it changes the table.
            m_table = ambient ? 5 : usb ? 6 : 7;
            m_scale = ambient ? 30000 : usb ? 10500 : 14998;
            break;
        case 33: m_table = usb ? 8 : 9; m_scale = 13125; break;
        default: break;
        }
        return;
    }
    if (m_modeFlags & kModeSpecialTablesA) {
        pick({{18, 24, 30, 37}, {15000, 15000, 18750, 15000}});
    } else if (usb && (flags & 0x1)) {
        pick({{19, 25, 31, 38}, {6000, 5250, 6000, 5250}});
    } else if (usb && v > 704) {
        pick({{21, 27, 33, 40}, {5250, 5400, 6300, 5400}});
    } else if (usb) {
        pick({{20, 26, 32, 39}, {7500, 6300, 7500, 6300}});
    } else if (flags & 0x200) {
        if (rate == 25)
            LogWarning("Using Close Mode settings\n");
        pick({{23, 29, 36, 43}, {2886, 2886, 2886, 2886}});
    } else if (flags & 0x1) {
        if (rate == 25)
            LogWarning("Using Regular settings\n");
        pick({{22, 28, 34, 41}, {15000, 10000, 15000, 10000}});
    } else {
        if (rate == 25)
            LogWarning("Using Regular settings\n");
        // For 25 and 30 fps these are tables 4 and 7 with their scale of 14998, shared with the
        // older revisions.
        pick({{4, 7, 35, 42}, {14998, 14998, 18582, 14998}});
    }
}

// --- Register access ---

int32_t CTOFCameraTZ61::WriteRegister(uint8_t reg, uint16_t value) {
    // The low byte goes first and the register number is the last argument: 0x1234 is sent as 34
    // 12.
    const uint8_t data[2] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
    return m_device->write(data, 2, ACCESS_SENSOR_WORD, 0, reg);
}

// Stores a value even when the read fails, so callers must test the result before they use it.
int32_t CTOFCameraTZ61::ReadRegister(uint8_t reg, uint16_t* value) {
    uint8_t data[2] = {};
    const int32_t r = m_device->read(data, 2, ACCESS_SENSOR_WORD, 0, reg);
    *value = static_cast<uint16_t>(data[0] | data[1] << 8);
    return r;
}

int32_t CTOFCameraTZ61::ReadBridge(uint16_t address, uint8_t* value) {
    return m_device->read(value, 1, ACCESS_BRIDGE_BYTE, 0, address);
}

int32_t CTOFCameraTZ61::WriteBridge(uint16_t address, uint8_t value) {
    return m_device->write(&value, 1, ACCESS_BRIDGE_BYTE, 0, address);
}

// --- Light intensity ---

uint32_t CTOFCameraTZ61::LightRegister(uint32_t percent, uint32_t* e) {
    const bool close = CloseMode();
    if (close)
        LogWarning("Light Intensity should be 100 for optimal performances\n");
    const int64_t offset = close ? -44 : -22;
    const int64_t base = close ? 300 : 150;
    const int64_t step = close ? 512 : 256;
    *e = percent * m_scale / 100;
    // Signed and floored at 0: below the offset an unsigned sum would wrap to a huge value.
    const int64_t shifted = std::max<int64_t>(0, static_cast<int64_t>(*e) + offset);
    return static_cast<uint32_t>(shifted / step * step + base);
}

// Sends the table entry by entry and ends at the first entry that fails. An empty table counts as
// success with nothing written.
int32_t CTOFCameraTZ61::WriteConfiguration() {
    const auto table = Tz61Table(m_table);
    if (table.empty())
        return 0;
    for (const Tz61Entry& entry : table) {
        uint16_t value = entry.value;
        // The tables are shared between devices; the mode flags correct single registers on the
        // way out, so the stored entries stay as they are.
        if (entry.reg == 39 && (m_modeFlags & kModeRegister39Less))
            value = static_cast<uint16_t>(value - 1);
        if (entry.reg == 16 && (m_modeFlags & kModeRegister16Offset))
            value = static_cast<uint16_t>(value + 165);
        const int32_t r = WriteRegister(entry.reg, value);
        if (r < 0)
            return r;
    }
    int32_t r;
    if (m_device->getRevision() == 501 && (r = WriteRegister(13, 31)) < 0)
        return r;
    const uint32_t flags = ProcessingFlags();
    // Word 37 switches this on and 36 off, as 45 and 44 do for flag 0x1 below. A device without
    // the feature is sent neither word.
    if (flags & 0x2) {
        if ((r = WriteRegister(48, 3000)) < 0 || (r = WriteRegister(13, 37)) < 0)
            return r;
    } else if (m_featureMask & kFeatureSaturation) {
        WriteRegister(13, 36);
    }
    if (flags & 0x1) {
        if ((r = WriteRegister(13, 45)) < 0)
            return r;
    } else if (m_featureMask & kFeatureAaCalibrated) {
        if ((r = WriteRegister(13, 44)) < 0)
            return r;
    }
    // At full intensity registers 25 and 26 are left as the table set them.
    if (m_lightIntensity == 100)
        return 0;
    if (m_lightIntensity == 0)
        m_lightIntensity = 1;
    uint32_t e = 0;
    const uint32_t value = LightRegister(m_lightIntensity, &e);
    LogWarning("Light Intensity was set to %u instead of %u\n", value, e);
    if ((r = WriteRegister(25, static_cast<uint16_t>(value & 0xFFFF))) != 0)
        return r;
    // The 32-bit light value is split, with its low half in register 25 and its high half in 26.
    return WriteRegister(26, static_cast<uint16_t>(value >> 16));
}

int32_t CTOFCameraTZ61::SetLightIntensity(uint32_t percent) {
    // Compares the raw request, so a repeated value costs no register traffic. Other requests are
    // brought into 1 to 100.
    if (percent == m_lightIntensity)
        return 0;
    const uint32_t p = percent > 100 ? 100 : percent == 0 ? 1 : percent;
    m_lightIntensity = p;
    uint32_t e = 0;
    const uint32_t value = LightRegister(p, &e);
    LogWarning("Light Intensity was set to %d instead of %d\n", static_cast<int32_t>(value), static_cast<int32_t>(e));
    // Enable and Disable take the same lock, so the m_enabled test and the two writes belong
    // together. On a stopped camera only m_lightIntensity changes, and WriteConfiguration uses it
    // later.
    CLockGuard guard(m_modelLock);
    if (!m_enabled)
        return 0;
    int32_t r = WriteRegister(25, static_cast<uint16_t>(value & 0xFFFF));
    if (r == 0)
        r = WriteRegister(26, static_cast<uint16_t>(value >> 16));
    return r;
}

// --- Start and stop ---

int32_t CTOFCameraTZ61::WaitBridgeBit(bool set, uint32_t limitMs) {
    const Stopwatch watch;
    for (;;) {
        uint8_t b = 0;
        // In this mode the driver sets or clears the bit itself on each pass, keeping the other
        // seven bits, and then reads it back as confirmation.
        if (m_modeFlags & kModeDriverBridgeBit) {
            if (ReadBridge(0xB064, &b) < 0 || WriteBridge(0xB064, static_cast<uint8_t>(set ? b | 1 : b & ~1)) < 0)
                return -1;
        }
        if (ReadBridge(0xB064, &b) < 0)
            return -1;
        if (((b & 1) != 0) == set)
            return 0;
        if (watch.Elapsed() > limitMs - 1)
            return -1;
        CDriverThread::Sleep(kPollMs);
    }
}

// Waits for 0xAA in the low bytes of registers 55 and 183, then writes 0x5555 to register 55 and
// expects 0x55 back from both.
int32_t CTOFCameraTZ61::CheckSensorHandshake() {
    CDriverThread::Sleep(150);
    const Stopwatch watch;
    for (;;) {
        uint16_t a = 0, b = 0;
        if (ReadRegister(55, &a) >= 0 && ReadRegister(183, &b) >= 0 && (a & 0xFF) == 0xAA && (b & 0xFF) == 0xAA)
            break;
        // Running out of time here is not yet a failure; the write and read-back below decide.
        if (watch.Elapsed() > 500)
            break;
        CDriverThread::Sleep(kPollMs);
    }
    if (WriteRegister(55, 0x5555) < 0)
        return -1;
    uint16_t a = 0, b = 0;
    if (ReadRegister(55, &a) < 0 || ReadRegister(183, &b) < 0 || (a & 0xFF) != 0x55 || (b & 0xFF) != 0x55)
        return -1;
    return 0;
}

// Waits for bit 0x40 of 0xB082 to go low and then high. Each wait gives up after about 500 ms and
// reports nothing, so the start goes on and later register writes show whether the sensor answers.
void CTOFCameraTZ61::WaitBridgeReady() {
    auto waitFor = [&](auto ready) {
        const Stopwatch watch;
        for (;;) {
            uint8_t b = 0;
            // A failed read counts as not ready and is tried again.
            if (ReadBridge(0xB082, &b) >= 0 && ready(b))
                return;
            if (watch.Elapsed() > 500)
                return;
            CDriverThread::Sleep(kPollMs);
        }
    };
    waitFor([](uint8_t b) { return (b & 0x40) == 0; });
    // 0xFF also has bit 0x40 set, so it is ruled out by name.
    waitFor([](uint8_t b) { return b != 0xFF && (b & 0x40) != 0; });
    CDriverThread::Sleep(150);
}

// Returns 0 at once if already enabled. Without the handshake, word 15 goes out before the stream
// starts. With it, the bridge bit must be clear, the stream starts, the bit must become set, and
// only then are the table and word 15 written.
int32_t CTOFCameraTZ61::Enable() {
    CLockGuard guard(m_modelLock);
    if (m_enabled)
        return 0;
    if ((m_modeFlags & kModeStartHandshake) == 0) {
        const int32_t w = WriteRegister(13, 15);
        if (w < 0)
            return w;
        const int32_t r = Start();
        m_enabled = true;
        return r;
    }
    if (WaitBridgeBit(false, 10000) < 0)
        return -1;
    const int32_t started = Start();
    if (started < 0)
        return started;
    bool ok = WaitBridgeBit(true, 5000) == 0;
    if (ok) {
        if (m_modeFlags & kModeDriverBridgeBit)
            ok = CheckSensorHandshake() == 0;
        else
            WaitBridgeReady();
    }
    // The short-circuit keeps word 15 back until the whole table has been written.
    ok = ok && WriteConfiguration() >= 0 && WriteRegister(13, 15) >= 0;
    if (!ok) {
        // The stream is already running at this point, so a failed start has to stop it again;
        // m_enabled stays false.
        StopReleasing(m_modelLock);
        return -1;
    }
    m_enabled = true;
    return 0;
}

// The two kinds of camera stop in opposite order: without the handshake the stream stops before
// word 14 is written, with it words 4 and 14 go out first, each followed by 100 ms.
int32_t CTOFCameraTZ61::Disable() {
    CLockGuard guard(m_modelLock);
    if (!m_enabled)
        return 0;
    if ((m_modeFlags & kModeStartHandshake) == 0) {
        const int32_t r = StopReleasing(m_modelLock);
        if (r < 0)
            return r;
        const int32_t w = WriteRegister(13, 14);
        m_enabled = false;
        return w;
    }
    for (uint16_t word : {4, 14}) {
        const int32_t w = WriteRegister(13, word);
        if (w < 0) {
            StopReleasing(m_modelLock);
            return w;
        }
        CDriverThread::Sleep(100);
    }
    int32_t r = StopReleasing(m_modelLock);
    // Where the driver controls the bridge bit, it clears it now, so the next Enable finds it in
    // the state it waits for. A timeout turns the result into -1, but the camera still counts as
    // disabled.
    if ((m_modeFlags & kModeDriverBridgeBit) && WaitBridgeBit(false, 10000) < 0)
        r = -1;
    m_enabled = false;
    return r;
}

// --- What the camera stores ---

bool CTOFCameraTZ61::ReadCalibration() {
    // Reads into a local buffer and hands it over only when all 160 bytes, 0x0F00 to 0x0F9F, have
    // arrived, so m_calibration is never partly filled.
    std::vector<uint8_t> bytes(160);
    for (uint16_t i = 0; i < 160; ++i) {
        // Starting at -1 makes a driver exception count the same as a failed read.
        int32_t r = -1;
        try {
            r = m_device->readRegister8(static_cast<uint16_t>(0x0F00 + i), &bytes[i]);
        } catch (const CDriverException&) {
        }
        if (r < 0) {
            LogError("TZ61: could not retrieve image registration calibration data\n");
            return false;
        }
    }
    m_calibration = std::move(bytes);
    return true;
}

// The pointer refers to m_calibration, which the camera owns, so the caller must not free it. On
// failure data and size are left untouched.
int32_t CTOFCameraTZ61::GetRegistrationCalibration(const uint8_t** data, int32_t* size) {
    if (m_calibration.empty() && !ReadCalibration())
        return -1;
    *data = m_calibration.data();
    *size = 160;
    return 0;
}

// Reads a text stored like a USB string descriptor: a length byte, type 3, then two bytes per
// character. Only success is cached, so a failed read is tried again at the next call. The
// returned pointer belongs to the cache.
const char* CTOFCameraTZ61::ReadIdentity(uint16_t base, std::optional<std::string>& cache) {
    if (cache)
        return cache->c_str();
    auto byteAt = [&](uint16_t address, uint8_t* b) { return m_device->read(b, 1, ACCESS_MEMORY_BYTE, 0, address) >= 0; };
    uint8_t length = 0, kind = 0;
    if (!byteAt(base, &length) || length <= 3 || !byteAt(static_cast<uint16_t>(base + 1), &kind) || kind != 3)
        return nullptr;
    // The length includes its own two header bytes: a length of 10 gives 4 characters, read from
    // base + 2, + 4, + 6 and + 8. Only the low byte of each is used.
    const int32_t n = (length - 2) / 2;
    std::string text(static_cast<size_t>(n), '\0');
    for (int32_t i = 0; i < n; ++i) {
        uint8_t c = 0;
        if (!byteAt(static_cast<uint16_t>(base + 2 + 2 * i), &c))
            return nullptr;
        text[static_cast<size_t>(i)] = static_cast<char>(c);
    }
    if (text[0] == '\0')
        return nullptr;
    // Cuts the text at the first zero character; if there is none, the whole text is kept.
    cache = text.substr(0, text.find('\0'));
    return cache->c_str();
}

}  // namespace celdra
