/*
 * Runs each camera model and its frame controller on fake hardware and compares committed
 * settings, returned values and the exact traffic sent. First-generation cameras and model 44 sit
 * on a real USB transfer device over a scripted transport, so their checks see raw transfers; the
 * others mostly sit on a recording device that logs register writes. Inputs a constructor reads,
 * such as configuration keys, device identity and preset registers, have to be in place before the
 * camera is built. Traffic is compared from a mark taken just before the call under test, which
 * keeps construction traffic out. The mains frequency is shared between tests, so those that
 * change it put it back to 50.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CColourCamera.h"
#include "CDAVINCIController.h"
#include "CDravoController.h"
#include "CTOFCameraGen1.h"
#include "CTOFCameraTZ44.h"
#include "CTOFCameraTZ61.h"
#include "CTOFCameraTZ71.h"
#include "CUsbTransferDevice.h"
#include "CLockedBuffer.h"
#include "CameraFakes.h"
#include "DriverExceptions.h"
#include "FakeUsbTransport.h"
#include "LogCapture.h"
#include "ManagerHooks.h"
#include "UVCDevice.h"

#include <map>

using namespace celdra;
using namespace celdra::test;

namespace {

// The USB transfer device with the identity a libusb device reports.
class IdentifiedUsbDevice : public CUsbTransferDevice {
public:
    using CUsbTransferDevice::CUsbTransferDevice;
    // Fixed identity values, so a camera that asks its device for revision, vendor or product gets
    // the same answer in each run without a libusb device behind it.
    int32_t getRevision() override { return 100; }
    int32_t getVendorId() override { return 0x0E2D; }
    int32_t getProductId() override { return 0x1042; }
};

// A first-generation camera on the USB transfer device over the scripted transport.
template <class Camera>
struct UsbCamera {
    // Wires the device to the transport first and then creates the register access, but builds no
    // camera. That is left to Make(), so a test can preset registers that the camera constructor
    // will read.
    explicit UsbCamera(bool control = false) : device(kBackendUsb, control ? CUsbTransferDevice::kControlDevice : 0) {
        device.SetTransport(&usb);
        device.createRegisterAccess();
    }
    // Call this before Committed(), which dereferences the camera. The camera keeps using the
    // device of this bench, so it must not outlive the bench.
    Camera& Make() {
        camera = std::make_unique<Camera>(0, kBackendUsb, &device);
        return *camera;
    }
    int32_t Committed(int32_t id) { return camera->GetSetting(id)->GetCommittedValue(); }
    // Returns the transfers sent after the first `from` ones. The start is clamped to the list
    // size, so a mark past the end gives an empty list instead of an invalid iterator. Both
    // iterators come from the one local copy.
    std::vector<UsbTransfer> SentSince(size_t from) {
        std::vector<UsbTransfer> all = usb.Sent();
        return std::vector<UsbTransfer>(all.begin() + static_cast<long>(std::min(from, all.size())), all.end());
    }

    // The member order matters: construction runs usb, device, camera and destruction runs the
    // other way, so the camera goes while its device and transport still exist.
    FakeUsbTransport usb;
    IdentifiedUsbDevice device;
    std::unique_ptr<Camera> camera;
};

// One register write of the bulk protocol: marker 0xAA, register, then the value with its high
// byte first. Word(1, 20840) is AA 01 51 68, since 20840 is 0x5168.
UsbTransfer Word(uint8_t reg, uint16_t word) {
    return BulkOut({0xAA, reg, static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word & 0xFF)});
}
// The short form of the bulk protocol: marker and command byte, with no register and no value.
UsbTransfer Command(uint8_t command) { return BulkOut({0xAA, command}); }
// Model 44 writes a register by a control transfer instead. Register and value are arguments of
// the request itself and the data part is empty.
UsbTransfer Word44(uint8_t reg, uint16_t value) { return ControlOut(0xF0, reg, value, {}); }

// The camera is given a plain pointer to the device, so callers declare the device first and it is
// destroyed last. Set revision, vendor and product before this call, because the constructor
// already selects a table from them.
std::unique_ptr<CTOFCameraTZ61> Make61(RecordingCameraDevice& device) {
    return std::make_unique<CTOFCameraTZ61>(MakeDeviceHandle(kBackendUvcDepth, 0), kBackendUvcDepth, &device);
}

}  // namespace

// Checks which class the factory makes for a version number and that a factory-made camera already
// has a controller and a dispatcher. Captureless lambdas turn into plain function pointers, which
// lets one table hold a different dynamic_cast per row.
TEST(CameraFactory, ChoosesTheClassByHardwareVersion) {
    struct Case {
        int32_t version, backend, hack, reported;
        bool (*isClass)(CTOFCamera*);
    } cases[] = {
        {41, kBackendUsb, 0, 41, [](CTOFCamera* c) { return dynamic_cast<CTOFCamera41*>(c) != nullptr; }},
        {42, kBackendUsb, 0, 42, [](CTOFCamera* c) { return dynamic_cast<CTOFCamera42*>(c) != nullptr; }},
        {42, kBackendUsb, 1, 44, [](CTOFCamera* c) { return dynamic_cast<CTOFCameraTZ44*>(c) != nullptr; }},
        {43, kBackendUsb, 0, 43, [](CTOFCamera* c) { return dynamic_cast<CTOFCamera43*>(c) != nullptr; }},
        {44, kBackendUsb, 0, 44, [](CTOFCamera* c) { return dynamic_cast<CTOFCameraTZ44*>(c) != nullptr; }},
        {62, kBackendUvcDepth, 0, 62, [](CTOFCamera* c) { return dynamic_cast<CTOFCameraTZ61*>(c) != nullptr; }},
        {71, kBackendEthernet, 0, 71, [](CTOFCamera* c) { return dynamic_cast<CTOFCameraTZ71*>(c) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // Set before CreateCamera, because the factory's choice depends on it: with the key at 1,
        // version 42 yields the model 44 class, which also reports itself as 44.
        ScopedConfig hack(ConfigKey::Tz44Hack, c.hack);
        RecordingCameraDevice device(c.backend, c.version);
        CTOFCamera* camera = CTOFCamera::CreateCamera(MakeDeviceHandle(c.backend, 1), c.backend, c.version, &device);
        EXPECT_TRUE(c.isClass(camera));
        // A dynamic_cast alone would also accept a derived class, and one class can serve several
        // versions: hardware 62 gets the TZ61 class but still has to report 62.
        EXPECT_EQ(camera->GetCameraVersion(), c.reported);
        EXPECT_NE(camera->GetController(), nullptr);
        EXPECT_NE(camera->GetDispatcher(), nullptr);
        EXPECT_EQ(camera->GetHandle(), MakeDeviceHandle(c.backend, 1));
        CTOFCamera::CloseCamera(camera);
    }
    RecordingCameraDevice colourDevice(kBackendUvcColour, 0x10000);
    CTOFCamera* colour = CTOFCamera::CreateCamera(1 << 16, kBackendUvcColour, 0x10000, &colourDevice);
    EXPECT_NE(dynamic_cast<CColourCamera*>(colour), nullptr);
    EXPECT_NE(colour->GetDispatcher(), nullptr);
    CTOFCamera::CloseCamera(colour);

    // The generic camera: no controller, no dispatcher, version 0xffff.
    RecordingCameraDevice plain(kBackendUsb, 0xffff);
    // The generic camera still answers identity and block-size queries. Calls that need a real
    // model throw instead of returning a default.
    CTOFCamera* generic = CTOFCamera::CreateCamera(5, kBackendUsb, 0xffff, &plain);
    EXPECT_EQ(generic->GetCameraVersion(), 0xffff);
    EXPECT_EQ(generic->GetDispatcher(), nullptr);
    EXPECT_THROW(generic->Enable(), NotImplementedException);
    EXPECT_THROW(generic->GetController(), NotImplementedException);
    EXPECT_THROW(generic->GetRange(), NotImplementedException);
    EXPECT_EQ(generic->GetTransferBlockSize(), 512);
    EXPECT_EQ(generic->GetFirmwareVersionMajor(), -1);
    EXPECT_STREQ(generic->GetSerialNumber(), "SN-TEST");
    CTOFCamera::CloseCamera(generic);

    LogCapture log;
    // The version argument decides here, not the device: the same device has just produced a
    // generic camera with 0xffff, and 45 with it is refused.
    EXPECT_THROW(CTOFCamera::CreateCamera(6, kBackendUsb, 45, &plain), UnknownHardwareVersionException);
    // Must be an ASSERT, since back() on an empty vector is undefined.
    ASSERT_FALSE(log.Messages().empty());
    EXPECT_EQ(log.Messages().back(), "ERROR: Hardware version not supported by this driver version.");
}

TEST(CameraFactory, CloseOfADriverUsbCameraOnlyDestroysIt) {
    RecordingCameraDevice device(kBackendDriverUsb, 41);
    CTOFCamera* camera = CTOFCamera::CreateCamera(4 << 16, kBackendDriverUsb, 41, &device);
    // Drops whatever construction wrote, so the emptiness check below covers only Start and
    // CloseCamera.
    device.ClearWrites();
    EXPECT_EQ(camera->Start(), 0);   // the capture thread of this back-end ends at once
    CTOFCamera::CloseCamera(camera);
    EXPECT_TRUE(device.Writes().empty());   // not disabled: no stop command
    // Closing a null camera has to be harmless; the test would crash here otherwise.
    CTOFCamera::CloseCamera(nullptr);
}

// In these rows 4 x cycle count x cycle period is the frame time in microseconds: 4 x 5 x 2000 =
// 40000 at 25 fps, 4 x 4 x 1042 = 16672 at 60 fps. The timing settings are 20 ticks per
// microsecond of illumination, so 417 gives 8340. Requests of 24 and 61 are moved to 25 and 60,
// and the applied rate is written back through the pointer.
TEST(FirstGenerationCamera, FrameRateTiming) {
    struct Case {
        int32_t requested, applied, cyclePeriod, cycleCount, illumination, timing;
    } cases[] = {
        {25, 25, 2000, 5, 1000, 20000}, {24, 25, 2000, 5, 1000, 20000},
        {60, 60, 1042, 4, 417, 8340},   {61, 60, 1042, 4, 417, 8340},
    };
    for (int32_t model : {41, 42}) {
        // The bench is typed on the common base so that one loop body serves both models. The
        // camera is therefore assigned directly; Make() would construct the base class itself.
        UsbCamera<CTOFCameraGen1> bench;
        if (model == 41)
            bench.camera = std::make_unique<CTOFCamera41>(0, kBackendUsb, &bench.device);
        else
            bench.camera = std::make_unique<CTOFCamera42>(0, kBackendUsb, &bench.device);
        for (const Case& c : cases) {
            // Puts model and request in one number: 42060 is model 42 asked for 60 fps.
            SCOPED_TRACE(model * 1000 + c.requested);
            int32_t fps = c.requested;
            bench.camera->SetFramerate(&fps);
            EXPECT_EQ(fps, c.applied);
            EXPECT_EQ(bench.camera->GetFramerate(), c.applied);
            EXPECT_EQ(bench.Committed(5), c.cyclePeriod);
            EXPECT_EQ(bench.Committed(6), c.cycleCount);
            EXPECT_EQ(bench.Committed(7), c.illumination);
            EXPECT_EQ(bench.camera->MaximumIlluminationTime(), static_cast<uint32_t>(c.illumination));
            for (int32_t id : {9, 10, 12, 13})
                EXPECT_EQ(bench.Committed(id), c.timing);
        }
        // Ambient light: the half mains period, whatever the request.
        bench.camera->SetOptimizedForAmbientLight(true);
        EXPECT_TRUE(bench.camera->IsOptimizedForAmbientLight());
        EXPECT_EQ(bench.camera->GetFramerate(), 25);
        // At 50 Hz mains the light flickers with a period of 1/100 s, hence 10000 microseconds.
        // One cycle in each of four steps makes 40000, which is 25 fps. Illumination is a tenth of
        // the period.
        EXPECT_EQ(bench.Committed(5), 10000);
        EXPECT_EQ(bench.Committed(6), 1);
        EXPECT_EQ(bench.Committed(7), 1000);
        // At 60 Hz the half period is 8333 microseconds, so 4 x 8333 = 33332 and the rate becomes
        // 30 whatever was asked. The value is global, so 50 is restored right after the call,
        // before the checks.
        SetMainsFrequency(60);
        int32_t fps = 50;
        bench.camera->SetFramerate(&fps);
        SetMainsFrequency(50);
        EXPECT_EQ(fps, 30);
        EXPECT_EQ(bench.Committed(5), 8333);
        EXPECT_EQ(bench.Committed(7), 833);
    }
}

TEST(FirstGenerationCamera, FrameRateBatchTrafficOfModel41) {
    UsbCamera<CTOFCamera41> bench;
    bench.Make();
    // Taken after Make(), so the words sent by the constructor are not part of the comparison.
    const size_t before = bench.usb.Sent().size();
    int32_t fps = 60;
    bench.camera->SetFramerate(&fps);
    // D 1042 and illumination 417 in 20 ticks per microsecond; timings minus one.
    const std::vector<UsbTransfer> expected = {
        Word(13, 0x000D), Word(1, 20840), Word(18, 0), Word(31, 3),    Word(25, 8340), Word(26, 0),
        Word(3, 8339),    Word(19, 0),    Word(16, 8339), Word(20, 0), Word(21, 8339), Word(22, 0),
        Word(23, 8339),   Word(24, 0),    Word(13, 0xFF0D),
    };
    // Compares the whole list, so order and number of words count as well as values. The batch
    // opens with 0x000D and closes with 0xFF0D on register 13. In between, register 1 gets 1042 x
    // 20 = 20840, register 25 gets 417 x 20 = 8340 without the minus one, and register 31 gets 4
    // cycles minus one = 3.
    EXPECT_EQ(bench.SentSince(before), expected);
}

TEST(FirstGenerationCamera, ConstructionEnableAndDisableTraffic) {
    UsbCamera<CTOFCamera41> bench41;
    bench41.Make();
    std::vector<UsbTransfer> sent = bench41.usb.Sent();
    // Guards the three index accesses that follow; with a shorter list the test stops here.
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0], Word(13, 0xFF0B));
    EXPECT_EQ(sent[1], Word(13, 0x000D));
    EXPECT_EQ(sent[2], Word(2, 0));   // the fixed 20 MHz
    size_t before = sent.size();
    // Enable and Disable are called with the camera lock held, here and in the other traffic
    // tests.
    bench41.camera->Lock();
    bench41.camera->Enable();
    bench41.camera->Disable();
    bench41.camera->Unlock();
    const std::vector<UsbTransfer> expected41 = {
        Command(14),      Word(13, 0x000F), Word(13, 0xFF0F), Word(13, 0xFF00), Word(13, 0xFF01), Word(13, 0xFF02),
        Word(13, 0xFF03), Word(13, 0xFF04), Word(13, 0xFF05), Word(13, 0x0006), Word(13, 0xFF0E), Command(15),
        Command(14),
    };
    EXPECT_EQ(bench41.SentSince(before), expected41);
    // This model has no firmware version to ask for. It answers -1 from its own knowledge, which
    // the unchanged transfer count confirms.
    EXPECT_EQ(bench41.camera->GetFirmwareVersionMajor(), -1);
    EXPECT_EQ(bench41.SentSince(before).size(), expected41.size());   // no query sent

    UsbCamera<CTOFCamera42> bench42;
    // Preset before Make() because the constructor reads them: registers 13 and 14 reappear as the
    // committed settings 20 and 21.
    bench42.usb.registers[12] = 135;
    bench42.usb.registers[13] = 70;
    bench42.usb.registers[14] = 200;
    bench42.Make();
    EXPECT_EQ(bench42.Committed(20), 70);
    EXPECT_EQ(bench42.Committed(21), 200);
    sent = bench42.usb.Sent();
    EXPECT_EQ(sent[sent.size() - 2], Word(13, 0x0021));
    EXPECT_EQ(sent.back(), Word(27, 0));
    before = sent.size();
    bench42.camera->Lock();
    bench42.camera->Enable();
    bench42.camera->Disable();
    bench42.camera->Unlock();
    std::vector<UsbTransfer> expected42;
    // Model 42 goes through Enable and Disable with words to register 13 alone, 15 of them,
    // beginning and ending with 0x0E. It uses none of the short commands that model 41 sends.
    for (uint16_t w : {0x0E, 0x18, 0x1D, 0x01, 0x1E, 0x03, 0x05, 0x07, 0x09, 0x0C, 0x0B, 0x17, 0x19, 0x0F, 0x0E})
        expected42.push_back(Word(13, w));
    EXPECT_EQ(bench42.SentSince(before), expected42);
    // With the flag true the code goes out one higher, so 0x18 is sent as 0x19. These are the two
    // words that bracket the commit below.
    EXPECT_EQ(bench42.camera->SendControl(0x18, true), 0);
    EXPECT_EQ(bench42.usb.Sent().back(), Word(13, 0x19));
    // A light-intensity change is one paused commit between the pause words.
    before = bench42.usb.Sent().size();
    bench42.camera->SetLightIntensity(50);
    // Half of the 1000 microsecond maximum is 500, times 20 ticks is 10000, sent to register 25
    // with 0 in register 26. No other timing register is rewritten.
    EXPECT_EQ(bench42.SentSince(before),
              (std::vector<UsbTransfer>{Word(13, 0x18), Word(25, 10000), Word(26, 0), Word(13, 0x19)}));
}

TEST(FirstGenerationCamera, LightIntensityAndDualSampling) {
    UsbCamera<CTOFCamera42> bench;
    bench.Make();
    // The percentage is clamped to 1..100 and the illumination is that share of 1000 microseconds,
    // so 0 still gives 10. The row with 50 has to stay last, because the dual-sampling checks
    // below expect 50 to be the stored value.
    const struct {
        uint32_t percent;
        int32_t stored, illumination;
    } cases[] = {{0, 1, 10}, {250, 100, 1000}, {50, 50, 500}};
    for (const auto& c : cases) {
        EXPECT_EQ(bench.camera->SetLightIntensity(c.percent), 0);
        EXPECT_EQ(bench.camera->GetLightIntensity(), c.stored);
        EXPECT_EQ(bench.Committed(7), c.illumination);
    }
    bench.camera->SetDualSampling(1);
    EXPECT_TRUE(bench.camera->IsDualSampling());
    EXPECT_EQ(bench.Committed(14), 2);
    EXPECT_EQ(bench.Committed(6), 1);
    // With dual sampling on, rate and intensity are held. A request for 40 fps comes back as 25,
    // and an intensity of 10 is answered with 0 (success) while 50 stays stored. The unchanged
    // transfer count shows that neither call reached the camera.
    const size_t before = bench.usb.Sent().size();
    int32_t fps = 40;
    bench.camera->SetFramerate(&fps);
    EXPECT_EQ(fps, 25);
    EXPECT_EQ(bench.camera->SetLightIntensity(10), 0);
    EXPECT_EQ(bench.camera->GetLightIntensity(), 50);
    EXPECT_EQ(bench.usb.Sent().size(), before);

    UsbCamera<CTOFCamera43> bench43;
    bench43.Make();
    bench43.camera->SetLightIntensity(1);
    EXPECT_EQ(bench43.Committed(7), 10);
    int32_t any = 30;
    // Model 43 takes light intensity but refuses rate and dual sampling by exception, so callers
    // cannot treat the first-generation models alike.
    EXPECT_THROW(bench43.camera->SetFramerate(&any), NotImplementedException);
    EXPECT_THROW(bench43.camera->SetDualSampling(1), NotImplementedException);
}

TEST(FirstGenerationCamera, RegionPlaneSizeAndFrameLayout) {
    UsbCamera<CTOFCamera41> bench;
    CTOFCamera41& camera = bench.Make();
    // A first row beyond the last is pulled down to it, so 50..30 becomes the single row 30..30.
    // Both values are written back to the caller.
    int32_t first = 50, last = 30;
    camera.SetSelectedRows(&first, &last);
    EXPECT_EQ(first, 30);
    EXPECT_EQ(last, 30);
    camera.GetSelectedRows(&first, &last);
    EXPECT_EQ(first * 100 + last, 3030);
    first = 0;
    last = 89;
    camera.SetSelectedRows(&first, &last);
    first = 0;
    last = 59;
    camera.SetSelectedColumns(&first, &last);
    // Rows 0..89 and columns 0..59 are inclusive, so the plane has 90 x 60 = 5400 entries, rounded
    // up to the next multiple of 512: 11 x 512 = 5632.
    EXPECT_EQ(camera.GetPlaneSize(), 5632);
    int32_t w, h;
    camera.GetSelectedResolution(&w, &h);
    EXPECT_EQ(w * 1000 + h, 60090);

    const int32_t s = camera.GetPlaneSize();
    int32_t o[8];
    // Eight offsets come back, four per sampling. With single sampling the second four repeat the
    // first, so a reader can use either half.
    camera.GetFrameLayout(o);
    EXPECT_EQ(std::vector<int32_t>(o, o + 8), (std::vector<int32_t>{0, s, 2 * s, 3 * s, 0, s, 2 * s, 3 * s}));
    camera.SetDualSampling(1);
    // With dual sampling the data starts at 100 and the two samplings alternate plane by plane.
    // For a plane size of 5632 the first sampling starts at 100 and 11364, the second at 5732 and
    // 16996.
    camera.GetFrameLayout(o);
    EXPECT_EQ(std::vector<int32_t>(o, o + 8), (std::vector<int32_t>{100, 100 + 2 * s, 100 + 4 * s, 100 + 6 * s, s + 100,
                                                                   3 * s + 100, 5 * s + 100, 7 * s + 100}));
}

TEST(FirstGenerationCamera, RangeAndPhaseDelay) {
    UsbCamera<CTOFCamera42> bench;
    CTOFCamera42& camera = bench.Make();
    // The applied range is c / (2 x frequency): 299792458 / 40000000 is 7.494811 m at 20 MHz. In
    // these rows the result is the one nearest to the request and may be shorter than it: 10 m
    // lies 2.5 from 7.49 but 5 from 14.99, so 20 MHz is kept.
    const struct {
        float requested, applied;
        int32_t frequency;
    } cases[] = {{7.0f, 7.494811f, 20000000},   {10.0f, 7.494811f, 20000000}, {15.0f, 14.989622f, 10000000},
                 {20.0f, 14.989622f, 10000000}, {25.0f, 29.979244f, 5000000}, {40.0f, 29.979244f, 5000000}};
    for (const auto& c : cases) {
        float range = c.requested;
        camera.SetRange(&range);
        EXPECT_EQ(range, c.applied) << c.requested;
        EXPECT_EQ(bench.Committed(0), c.frequency);
        EXPECT_EQ(camera.GetRange(), c.applied);
    }
    // A range that gives no frequency changes nothing.
    for (float bad : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        float range = bad;
        EXPECT_THROW(camera.SetRange(&range), SettingOutOfRangeException);
        // The table above ended at 5 MHz, so finding 5000000 again shows that the refused call
        // left the setting alone.
        EXPECT_EQ(bench.Committed(0), 5000000);
    }
    EXPECT_EQ(camera.GetMaximumRange(), 29.979244f);

    // 5 MHz reads register 10; 20 MHz register 6 (big-endian bytes of the bulk protocol).
    bench.usb.registers[10] = 0xFF;
    bench.usb.registers[11] = 0xFF;
    // Both bytes at 0xFF make 65535, which is reported as 32768, the raw value halved and rounded
    // up.
    EXPECT_EQ(camera.GetPhaseDelay(), 32768);
    float range = 7.0f;
    camera.SetRange(&range);
    // The range change to 20 MHz moves the read to a register pair this test never filled, so the
    // delay is 0 although registers 10 and 11 still hold 0xFF.
    EXPECT_EQ(camera.GetPhaseDelay(), 0);
    auto* controller = dynamic_cast<CDravoController*>(camera.GetController());
    EXPECT_EQ(controller, nullptr);   // not made outside the factory

    UsbCamera<CTOFCamera41> bench41;
    // Model 41 reports a fixed delay without the register being scripted, and refuses a range
    // change, in line with its fixed frequency.
    EXPECT_EQ(bench41.Make().GetPhaseDelay(), 10430);
    float any = 10.0f;
    EXPECT_THROW(bench41.camera->SetRange(&any), NotImplementedException);
}

// Here 4 x (cycle count + 1) x cycle period gives the frame time: 4 x 5 x 2000 = 40000
// microseconds at 25 fps, 4 x 7 x 2381 = 66668 at 15. The first-generation timing has no such
// extra cycle, so the two tables cannot be exchanged. Rates are clamped to 15..60.
TEST(Model44, FrameRateTiming) {
    UsbCamera<CTOFCameraTZ44> bench(true);
    CTOFCameraTZ44& camera = bench.Make();
    const struct {
        int32_t requested, applied, cyclePeriod, cycleCount, illumination;
    } cases[] = {{25, 25, 2000, 4, 1000}, {10, 15, 2381, 6, 1200}, {60, 60, 2083, 1, 500},
                 {70, 60, 2083, 1, 500},  {33, 33, 2500, 2, 900},  {26, 26, 2404, 3, 1154},
                 // The rate is unsigned: these are above 60.
                 {-1, 60, 2083, 1, 500},  {std::numeric_limits<int32_t>::min(), 60, 2083, 1, 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requested);
        int32_t fps = c.requested;
        camera.SetFramerate(&fps);
        EXPECT_EQ(fps, c.applied);
        EXPECT_EQ(bench.Committed(9), c.cyclePeriod);
        EXPECT_EQ(bench.Committed(12), c.cycleCount);
        EXPECT_EQ(bench.Committed(8), c.illumination);
        EXPECT_EQ(bench.Committed(10), 20 * c.illumination);
        EXPECT_EQ(bench.Committed(11), 20 * c.illumination);
        EXPECT_EQ(bench.Committed(13), 1);
    }
    camera.SetOptimizedForAmbientLight(true);
    const struct {
        int32_t mains, requested, applied, cyclePeriod;
        uint32_t illumination;
    } ambient[] = {{50, 25, 25, 10000, 1000}, {60, 30, 30, 8333, 1000}, {60, 20, 30, 8333, 833}};
    // The last two rows end at the same rate and period but with limits of 1000 and 833, so the
    // maximum illumination cannot be worked out from the applied rate alone.
    for (const auto& c : ambient) {
        SetMainsFrequency(c.mains);
        int32_t fps = c.requested;
        camera.SetFramerate(&fps);
        EXPECT_EQ(fps, c.applied);
        EXPECT_EQ(bench.Committed(9), c.cyclePeriod);
        EXPECT_EQ(camera.MaximumIlluminationTime(), c.illumination);
    }
    SetMainsFrequency(50);
    int32_t first = 0, last = 10;
    EXPECT_THROW(camera.SetSelectedRows(&first, &last), NotImplementedException);
    int32_t w, h;
    // The refused row selection leaves the full 160 x 120 in place; width and height are packed
    // into one number for the check.
    camera.GetSelectedResolution(&w, &h);
    EXPECT_EQ(w * 1000 + h, 160120);
}

TEST(Model44, ModulationFrequencyFromTheConfiguration) {
    const struct {
        int32_t configured;
        float range;
    } cases[] = {{10000000, 14.989622f}, {4000000, 7.494811f}, {25000000, 7.494811f}};
    for (const auto& c : cases) {
        // Has to exist before Make(), as no range is set afterwards. 10 MHz is taken as
        // configured, while 4 and 25 MHz both end at the range of 20 MHz.
        ScopedConfig key(ConfigKey::Tz44Modfreq, c.configured);
        UsbCamera<CTOFCameraTZ44> bench(true);
        EXPECT_EQ(bench.Make().GetRange(), c.range) << c.configured;
    }
}

TEST(Model44, RegisterTrafficAndTransferBlockSize) {
    UsbCamera<CTOFCameraTZ44> bench(true);
    // Read during construction and then found as committed setting 15, so it must be set before
    // Make().
    bench.usb.registers[10] = 181;
    CTOFCameraTZ44& camera = bench.Make();
    std::vector<UsbTransfer> sent = bench.usb.Sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0], Word44(13, 14));
    EXPECT_EQ(bench.Committed(15), 181);
    // Block size 4096 (little-endian at index 50): the frame size is re-derived on the first
    // Enable only.
    bench.usb.registers[50] = 0x00;
    bench.usb.registers[51] = 0x10;
    EXPECT_EQ(camera.GetTransferBlockSize(), 4096);
    size_t before = bench.usb.Sent().size();
    camera.Lock();
    camera.Enable();
    // The plane of 160 x 120 = 19200 is rounded up to whole blocks of 4096: 5 x 4096 = 20480.
    // Before this the block size had only been queried; Enable is what applies it to the layout.
    EXPECT_EQ(camera.GetPlaneSize(), 20480);
    camera.Disable();
    sent = bench.SentSince(before);
    const std::vector<UsbTransfer> frameSize = {Word44(9, 20480), Word44(40, 0)};
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(std::vector<UsbTransfer>(sent.begin(), sent.begin() + 2), frameSize);
    std::vector<UsbTransfer> words;
    for (uint16_t code : {1, 7, 5, 3, 10, 12, 9, 15, 14})
        words.push_back(Word44(13, code));
    // After the two frame-size words, what remains of the first pass must equal the nine words
    // that the second Enable and Disable send alone.
    EXPECT_EQ(std::vector<UsbTransfer>(sent.begin() + 2, sent.end()), words);
    before = bench.usb.Sent().size();
    camera.Enable();
    camera.Disable();
    camera.Unlock();
    EXPECT_EQ(bench.SentSince(before), words);
    // Identity reads: a failed receive gives -1.
    bench.usb.registers[100] = 7;
    EXPECT_EQ(camera.GetFirmwareVersionMinor(), 7);
    // Makes the next receive fail. The result is -1 although 7 was read a moment ago, so the
    // version is asked for again on each call and not remembered.
    bench.usb.failIn = 1;
    EXPECT_EQ(camera.GetFirmwareVersionMinor(), -1);
    // Phase delay from register 18 at 20 MHz (little-endian over the control protocol).
    bench.usb.registers[18] = 0xFF;
    bench.usb.registers[19] = 0xFF;
    EXPECT_EQ(camera.GetPhaseDelay(), 32768);
}

// In these rows a rate that is not offered goes to the nearest one, and a tie to the higher: 40 is
// 7 from 33 and 10 from 50, 42 is 9 and 8, and 55 ends at 60. Revision 4 cannot run 50 or 60, so
// after that choice it drops to half, 25 or 30. Revision 701 has neither 24 nor 33, hence 40 goes
// to 50.
TEST(Model61, FrameRateChoice) {
    struct Case {
        int32_t revision, requested, chosen;
        const char* warning;   // the first warning, or null
    } cases[] = {
        {603, 40, 33, "WARNING: TZ61: setting frame rate to 33 FPS instead of 40"},
        {603, 42, 50, "WARNING: TZ61: setting frame rate to 50 FPS instead of 42"},
        {603, 55, 60, "WARNING: TZ61: setting frame rate to 60 FPS instead of 55"},
        {603, 10, 24, "WARNING: TZ61: setting frame rate to 24 FPS instead of 10"},
        {603, 70, 60, "WARNING: TZ61: setting frame rate to 60 FPS instead of 70"},
        {603, 30, 30, nullptr},
        {4, 42, 25, "WARNING: TZ61: 50FPS mode not available for rev 4"},
        {4, 55, 30, "WARNING: TZ61: 60FPS mode not available for rev 4"},
        {701, 40, 50, "WARNING: TZ61: setting frame rate to 50 FPS instead of 40"},
        {701, 24, 25, "WARNING: TZ61: setting frame rate to 25 FPS instead of 24"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.revision * 1000 + c.requested);
        RecordingCameraDevice device(kBackendUvcDepth, 61);
        device.revision = c.revision;
        auto camera = Make61(device);
        // Started after the camera is built, so warnings from the constructor cannot take the
        // place of lines[0].
        LogCapture log;
        int32_t fps = c.requested;
        camera->SetFramerate(&fps);
        EXPECT_EQ(fps, c.chosen);
        EXPECT_EQ(camera->GetFramerate(), c.chosen);
        const auto lines = log.Messages();
        if (c.warning) {
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines[0], c.warning);
        } else {
            // An offered rate may still log other lines; only the message about a changed rate is
            // ruled out.
            for (const std::string& line : lines)
                EXPECT_EQ(line.find("setting frame rate"), std::string::npos);
        }
    }
}

// Table and light scale depend on revision, rate and the USB-compliant key together. Revision 603
// at 25 fps goes from table 4 and scale 14998 to table 20 and 7500 once the key is 1, and revision
// 701 at 50 fps uses another table than 603.
TEST(Model61, TableAndScaleByRateAndMode) {
    struct Case {
        int32_t revision, rate, table;
        uint32_t scale;
        int32_t usbKey;
    } cases[] = {
        {603, 25, 4, 14998, 0},  {603, 30, 7, 14998, 0},  {603, 50, 35, 18582, 0}, {603, 60, 42, 14998, 0},
        {603, 25, 20, 7500, 1},  {709, 30, 27, 5400, 1},  {701, 50, 30, 18750, 0}, {601, 30, 7, 14998, 0},
        {601, 33, 9, 13125, 0},  {601, 24, 1, 12000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.revision * 1000 + c.rate);
        ScopedConfig usb(ConfigKey::Tz61UsbCompliantMode, c.usbKey);
        RecordingCameraDevice device(kBackendUvcDepth, 61);
        device.revision = c.revision;
        auto camera = Make61(device);
        int32_t fps = c.rate;
        camera->SetFramerate(&fps);
        EXPECT_EQ(camera->SelectedTable(), c.table);
        EXPECT_EQ(camera->LightScale(), c.scale);
    }
}

TEST(Model61, ConstructionUploadsTheTableWhenNoHandshakeStartsIt) {
    // 0D71:C3D1 revision 100: mode flag 0x2 (register 39 one less), no handshake.
    RecordingCameraDevice device(kBackendUvcDepth, 61);
    // The identity is replaced before construction, since the mode flags and the immediate upload
    // both follow from it.
    device.vendor = 0x0D71;
    device.product = 0xC3D1;
    device.revision = 100;
    auto camera = Make61(device);
    EXPECT_EQ(camera->ModeFlags(), 2u);
    EXPECT_EQ(camera->SelectedTable(), 4);
    const auto writes = device.Writes();
    // The exact count is asserted first because the checks below pick writes by position. Values
    // are stored low byte first: 30000 is 0x7530, so the bytes are 0x30, 0x75.
    ASSERT_EQ(writes.size(), 31u);   // table 4 alone: light intensity 100 adds nothing
    EXPECT_EQ(writes[0], (DeviceWrite{ACCESS_SENSOR_WORD, 0, 13, {14, 0}}));
    EXPECT_EQ(writes[2], (DeviceWrite{ACCESS_SENSOR_WORD, 0, 0, {0x30, 0x75}}));   // 30000
    EXPECT_EQ(writes[19], (DeviceWrite{ACCESS_SENSOR_WORD, 0, 39, {4, 0}}));     // 5 - 1
    // Wide camera details are off; the default focal length is 4.9 mm.
    EXPECT_EQ(camera->GetFocalLength(), 4.9f);
    float h, v;
    camera->GetFieldOfView(&h, &v);
    EXPECT_EQ(h, 1.000072956085205f);
}

TEST(Model61, LightIntensityScale) {
    RecordingCameraDevice device(kBackendUvcDepth, 62);
    device.product = 0x003E;
    device.revision = 8602;   // mode 0x20: table 10 at 25 fps, scale 1500
    auto camera = Make61(device);
    EXPECT_EQ(camera->SelectedTable(), 10);
    EXPECT_EQ(camera->GetDefaultFocalLength(), 3.9f);
    EXPECT_EQ(camera->GetRange(), 4.996541f);
    // Clears the construction writes, so a later write can only come from the intensity call or
    // the explicit upload.
    device.ClearWrites();
    LogCapture log;
    // 1 % of 1500 is 15, below the offset 22: floored at the base, not wrapped.
    EXPECT_EQ(camera->SetLightIntensity(0), 0);
    EXPECT_EQ(camera->GetLightIntensity(), 1);
    ASSERT_FALSE(log.Messages().empty());
    EXPECT_EQ(log.Messages().back(), "WARNING: Light Intensity was set to 150 instead of 15");
    EXPECT_TRUE(device.Writes().empty());   // not enabled: applied at the next upload
    EXPECT_EQ(camera->WriteConfiguration(), 0);
    // The floored value goes out as the last two writes of the upload, with 150 in register 25 and
    // 0 in register 26. Being last, it replaces whatever the table put there.
    auto writes = device.Writes();
    ASSERT_GE(writes.size(), 2u);
    EXPECT_EQ(writes[writes.size() - 2], (DeviceWrite{ACCESS_SENSOR_WORD, 0, 25, {150, 0}}));
    EXPECT_EQ(writes.back(), (DeviceWrite{ACCESS_SENSOR_WORD, 0, 26, {0, 0}}));
    EXPECT_EQ(camera->SetLightIntensity(250), 0);
    EXPECT_EQ(camera->GetLightIntensity(), 100);
    const size_t before = log.Messages().size();
    EXPECT_EQ(camera->SetLightIntensity(100), 0);   // the stored value: nothing happens
    // The log serves as the witness here: applying an intensity could warn, so an unchanged
    // message count shows that the call returned early.
    EXPECT_EQ(log.Messages().size(), before);
}

TEST(Model61, RangePhaseDelayCalibrationAndIdentity) {
    RecordingCameraDevice device(kBackendUvcDepth, 61);
    // Gives each of the 160 calibration bytes its own index as value, so data[159] == 159 proves
    // both the start address 0x0F00 and the length.
    for (int i = 0; i < 160; ++i)
        device.registers[0x0F00 + i] = static_cast<uint8_t>(i);
    auto camera = Make61(device);
    // This configuration has one range. A positive request, large or small, is accepted and
    // overwritten with 9.993082, whereas a negative one throws and leaves the range as it was.
    for (float requested : {7.0f, 10.0f, 15.0f, 20.0f, 25.0f, 40.0f}) {
        float range = requested;
        camera->SetRange(&range);
        EXPECT_EQ(range, 9.993082f) << requested;
    }
    float bad = -1.0f;
    EXPECT_THROW(camera->SetRange(&bad), SettingOutOfRangeException);
    EXPECT_EQ(camera->GetRange(), 9.993082f);

    const struct {
        uint8_t low, high;
        int32_t delay;
    } delays[] = {{0, 0, 0}, {0xFF, 0xFF, 32768}, {0x00, 0x80, 16384}};
    // The two bytes are low first, so {0x00, 0x80} is 0x8000 = 32768, which halves to 16384.
    // Changing the registers between calls also shows that the delay is read afresh.
    for (const auto& d : delays) {
        device.registers[0x0FFE] = d.low;
        device.registers[0x0FFF] = d.high;
        EXPECT_EQ(camera->GetPhaseDelay(), d.delay);
    }
    const uint8_t* data = nullptr;
    int32_t size = 0;
    ASSERT_EQ(camera->GetRegistrationCalibration(&data, &size), 0);
    EXPECT_EQ(size, 160);
    EXPECT_EQ(data[159], 159);
    // From here register reads fail. The delay needs one and throws, while the calibration still
    // succeeds from the copy kept by the first call.
    device.failRegisterReads = true;
    EXPECT_THROW(camera->GetPhaseDelay(), CommunicationException);
    EXPECT_EQ(camera->GetRegistrationCalibration(&data, &size), 0);   // cached

    // Identity strings: length byte, kind 3, then the low bytes of UTF-16 characters.
    std::map<int32_t, uint8_t> memory = {{0x0210, 10}, {0x0211, 3}, {0x0212, 'A'}, {0x0214, 'B'},
                                         {0x0216, 'C'}, {0x0218, 'D'}, {0x0E00, 3}, {0x0E01, 3}};
    // Answers only the addresses in the map and leaves the output alone for others. The map is
    // captured by reference, so the change to 'Z' below is visible to the device and only the
    // camera's cache can still give "ABCD".
    device.answer = [&](int32_t kind, int32_t, int32_t address, uint8_t* out, int32_t) {
        if (kind == ACCESS_MEMORY_BYTE && memory.count(address))
            out[0] = memory[address];
    };
    // The length byte counts its own two-byte header: 10 = 2 + 4 x 2, hence four characters, taken
    // from every second address from 0x0212 on.
    EXPECT_STREQ(camera->GetInternalSerialNumber(), "ABCD");
    memory[0x0212] = 'Z';
    EXPECT_STREQ(camera->GetInternalSerialNumber(), "ABCD");   // cached
    // A length of 3 leaves one byte after the header, less than one UTF-16 character, so the
    // result is null and not an empty string.
    EXPECT_EQ(camera->GetCustomerId(), nullptr);               // length 3 is too short
}

TEST(Model61, CloseModeShiftsThePhaseDelay) {
    // The key must be set before the camera is built, and the revision must support the mode too.
    // Together they select table 23 and half the usual range, 4.996541 instead of 9.993082.
    ScopedConfig close(ConfigKey::EnableCloseMode, 1);
    RecordingCameraDevice device(kBackendUvcDepth, 61);
    device.revision = 708;   // features include close mode
    auto camera = Make61(device);
    EXPECT_EQ(camera->ProcessingFlags() & 0x200, 0x200u);
    EXPECT_EQ(camera->SelectedTable(), 23);
    EXPECT_EQ(camera->GetRange(), 4.996541f);
    device.registers[0x0FFE] = 0;
    device.registers[0x0FFF] = 0;
    // The shift is added to the register value and the sum wraps at 32768. A raw 0 gives 6057; a
    // raw 65535 gives 32768 + 6057 = 38825, which wraps to 6057 again.
    EXPECT_EQ(camera->GetPhaseDelay(), 6057);
    device.registers[0x0FFE] = 0xFF;
    device.registers[0x0FFF] = 0xFF;
    EXPECT_EQ(camera->GetPhaseDelay(), 6057);
}

TEST(Model71, TablesByConfiguredFrameRate) {
    // Taken at 20 ticks per microsecond, 4 x a x f is the frame time: 4 x 40000 x 5 = 800000 ticks
    // or 40 ms at 25 fps, and 4 x 50000 x 6 is 60 ms, about 17 fps. A configured 16 goes to 17,
    // while 0, 15, 22 and 31 fall back to 25.
    const struct {
        int32_t configured, rate;
        uint16_t a, f;
    } cases[] = {{0, 25, 40000, 5},  {31, 25, 40000, 5}, {15, 25, 40000, 5}, {16, 17, 50000, 6},
                 {17, 17, 50000, 6}, {20, 20, 50000, 5}, {30, 30, 41667, 4}, {22, 25, 40000, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.configured);
        ScopedConfig key(ConfigKey::Tz71Framerate, c.configured);
        RecordingCameraDevice device(kBackendEthernet, 71);
        // The rate is fixed by the configuration at construction, which also uploads the table.
        // SetFramerate throws for this model.
        CTOFCameraTZ71 camera(3 << 16, kBackendEthernet, &device);
        EXPECT_EQ(camera.GetFramerate(), c.rate);
        const auto writes = device.Writes();
        // The writes below are picked by position, so a different upload length has to stop the
        // test first.
        ASSERT_EQ(writes.size(), 36u);
        EXPECT_EQ(writes[0], (DeviceWrite{1, 0, 0, {static_cast<uint8_t>(c.a & 0xFF), static_cast<uint8_t>(c.a >> 8)}}));
        EXPECT_EQ(writes[18], (DeviceWrite{1, 0, 39, {static_cast<uint8_t>(c.f), 0}}));
        EXPECT_EQ(writes[35], (DeviceWrite{1, 0, 31, {0, 0}}));
    }
}

TEST(Model71, LightIntensityThresholdAndLayout) {
    RecordingCameraDevice device(kBackendUvcDepth, 71);   // not Ethernet: thresholds are only recorded
    CTOFCameraTZ71 camera(2 << 16, kBackendUvcDepth, &device);
    const struct {
        uint32_t percent;
        int32_t stored, setting;
    } cases[] = {{50, 50, 500}, {0, 1, 10}, {250, 100, 1000}};
    for (const auto& c : cases) {
        EXPECT_EQ(camera.SetLightIntensity(c.percent), 0);
        EXPECT_EQ(camera.GetLightIntensity(), c.stored);
        // Reads the setting's value and not its committed one. It is 10 per percent, after the
        // percentage has been clamped to 1..100.
        EXPECT_EQ(camera.GetSetting(7)->GetValue(), c.setting);
    }
    device.ClearWrites();
    camera.SetConfidenceThreshold(300);
    EXPECT_EQ(camera.GetConfidenceThreshold(), 300);
    EXPECT_TRUE(device.Writes().empty());
    int32_t o[8];
    camera.GetFrameLayout(o);
    // The planes are 160 x 120 = 19200 apart with no padding; a rounding to 512 would have given
    // 19456. The second four offsets repeat the first.
    EXPECT_EQ(std::vector<int32_t>(o, o + 8), (std::vector<int32_t>{0, 19200, 38400, 57600, 0, 19200, 38400, 57600}));
    int32_t fps = 30;
    EXPECT_THROW(camera.SetFramerate(&fps), NotImplementedException);
    float range = 15.0f;
    camera.SetRange(&range);
    EXPECT_EQ(range, 14.989622f);
    range = 0.0f;
    EXPECT_THROW(camera.SetRange(&range), SettingOutOfRangeException);
    // The refused range of 0 leaves the earlier one in force.
    EXPECT_EQ(camera.GetRange(), 14.989622f);
}

TEST(Controllers, HostControllerParametersFollowTheCamera) {
    UsbCamera<CTOFCamera41> bench;
    CTOFCamera41& camera = bench.Make();
    // A camera built directly has no controller until this call, unlike one from the factory.
    camera.CreateController();
    auto& controller = dynamic_cast<CDravoController&>(*camera.GetController());
    ASSERT_NE(controller.Handle(), 0);
    dravo_params_t p = controller.Parameters();
    EXPECT_EQ(p.hardware_id, 41u);
    EXPECT_EQ(p.width * 1000 + p.height, 120090u);
    EXPECT_EQ(p.data_offset, 0u);
    // The trailer is the padding of a plane: 120 x 90 = 10800 entries in a plane of 11264 leave
    // 464.
    EXPECT_EQ(p.trailer_size, 11264u - 10800u);
    EXPECT_EQ(p.sampling_count, 1u);
    EXPECT_EQ(p.plane_size, 11264u);
    EXPECT_EQ(p.roi_width * 1000 + p.roi_height, 120090u);
    EXPECT_EQ(p.focal_length, 4.0f);
    EXPECT_EQ(p.sensor_width, 3.6f);
    EXPECT_EQ(p.unambiguous_range, 7.494811f);
    EXPECT_EQ(controller.PhaseDelay(), 10430);

    int32_t first = 10, last = 59;
    camera.SetSelectedColumns(&first, &last);
    // Parameters() gives a copy, so it has to be fetched again after each camera change. That the
    // new values appear without recreating the controller is the point of this part.
    p = controller.Parameters();
    EXPECT_EQ(p.roi_x, 10u);
    EXPECT_EQ(p.roi_width, 50u);
    EXPECT_EQ(p.plane_size, 4608u);   // 50 x 90 rounded up to 512
    camera.SetDualSampling(1);
    p = controller.Parameters();
    EXPECT_EQ(p.sampling_count, 2u);
    EXPECT_EQ(p.data_offset, 100u);
    camera.SetFocalLength(8.0f);
    EXPECT_EQ(controller.Parameters().focal_length, 8.0f);
    float h, v;
    camera.GetFieldOfView(&h, &v);
    // Field of view is 2 x atan(width / (2 x focal length)), with 16.0 being twice the new focal
    // length of 8.
    EXPECT_EQ(h, static_cast<float>(2.0 * std::atan(3.6f / 16.0)));

    // Publication: a second publish before the unlock is refused and keeps the index.
    EXPECT_TRUE(controller.Publish());
    const int32_t index = controller.GetBufferIndex();
    EXPECT_FALSE(controller.Publish());
    EXPECT_EQ(controller.GetBufferIndex(), index);
    camera.UnlockBuffers();
    EXPECT_TRUE(controller.Publish());
    int32_t size = 0;
    EXPECT_NE(controller.GetWriteBuffer(&size), nullptr);
    EXPECT_GT(size, 0);

    // Filters: only smart averaging is passed on.
    int32_t* filters = nullptr;
    // Starts at 7 so that a count of 0 can only come from the call having written it.
    uint32_t count = 7;
    controller.AddFilter(2);
    controller.GetActiveFilters(&filters, &count);
    EXPECT_EQ(filters, nullptr);
    EXPECT_EQ(count, 0u);
    controller.AddFilter(DRAVO_FILTER_SMART_AVERAGING);
    controller.GetActiveFilters(&filters, &count);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(filters[0], 1);
    // The caller owns the returned array and releases it with free, so it was not made with new[].
    std::free(filters);
    controller.RemoveFilter(DRAVO_FILTER_SMART_AVERAGING);
    controller.GetActiveFilters(&filters, &count);
    EXPECT_EQ(count, 0u);

    const int16_t* data = nullptr;
    int32_t value = 0;
    // Outputs 13 and 14 and the background reset are not offered by this controller. They answer
    // -1 and leave the data pointer null, while SetFrame throws.
    EXPECT_EQ(controller.GetOutput13(&data, &count, &value), -1);
    EXPECT_EQ(controller.GetOutput14(&data, &count), -1);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(controller.ResetBackground(), -1);
    EXPECT_THROW(controller.SetFrame(nullptr, 0), NotImplementedException);
    // Ends the life of the object behind the `controller` reference, so nothing may use that
    // reference after this line.
    camera.DestroyController();
    EXPECT_EQ(camera.GetController(), nullptr);
}

TEST(Controllers, OnCameraControllerCutsSevenPlanes) {
    RecordingCameraDevice device(kBackendUvcDepth, 71);
    CTOFCameraTZ71 camera(2 << 16, kBackendUvcDepth, &device);
    // Capture has to start before CreateController, because the controller prints its buffer size
    // while it is being made.
    testing::internal::CaptureStdout();
    camera.CreateController();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "CDAVINCIController: buffer size = 268800 bytes\n");
    auto& controller = dynamic_cast<CDAVINCIController&>(*camera.GetController());
    int32_t size = 0;
    auto* write = static_cast<int16_t*>(controller.GetWriteBuffer(&size));
    // Seven planes of 160 x 120 two-byte samples: 7 x 19200 x 2 = 268800 bytes.
    EXPECT_EQ(size, 268800);
    const uint32_t wh = 160 * 120;
    // Marks one sample per output so that a wrong plane offset shows up. Vertices take planes 2 to
    // 4 as interleaved x, y, z triples, so the first z is at index 2 within them and output 13
    // starts at plane 5.
    write[0] = 11;             // phase
    write[wh] = 22;            // confidence
    write[2 * wh + 2] = 33;    // z of the first vertex
    write[5 * wh] = 55;        // output 13
    write[6 * wh] = 66;        // output 14
    // The marks are written before this call, and the getters below then read the published
    // buffer. A second publish is refused as long as the buffers are not unlocked.
    ASSERT_TRUE(controller.Publish());
    EXPECT_FALSE(controller.Publish());
    const int16_t* data = nullptr;
    uint32_t count = 0;
    controller.GetPhaseMap(&data, &count, -1);
    EXPECT_EQ(count, wh);
    EXPECT_EQ(data[0], 11);
    controller.GetConfidenceMap(&data, &count);
    EXPECT_EQ(data[0], 22);
    controller.GetVerticesFixedPoint(&data, &count, -1);
    EXPECT_EQ(count, 3 * wh);
    EXPECT_EQ(data[2], 33);
    int32_t value = 0;
    EXPECT_EQ(controller.GetOutput13(&data, &count, &value), static_cast<int32_t>(wh));
    EXPECT_EQ(data[0], 55);
    EXPECT_EQ(controller.GetOutput14(&data, &count), static_cast<int32_t>(wh));
    EXPECT_EQ(data[0], 66);
    // A non-null start value that is never dereferenced. It shows that GetVertices itself writes
    // null, as this controller supplies fixed-point vertices only.
    const float* vertices = reinterpret_cast<const float*>(1);
    controller.GetVertices(&vertices, &count, -1);
    EXPECT_EQ(vertices, nullptr);
    int32_t* filters = nullptr;
    controller.GetActiveFilters(&filters, &count);
    EXPECT_EQ(count, 0u);
    CLockedBuffer lent;
    EXPECT_THROW(controller.AcceptFrame(lent), NotImplementedException);
}

TEST(Controllers, ColourControllerHoldsThePointer) {
    RecordingCameraDevice device(kBackendUvcColour, 0x10000);
    CColourCamera camera(1 << 16, kBackendUvcColour, &device);
    camera.CreateController();
    CBufferController& controller = *camera.GetController();
    uint8_t first[4] = {1, 2, 3, 4};
    uint8_t second[4] = {};
    CLockedBuffer lent;
    lent.Set(first, 4, nullptr);
    // The controller keeps the lent pointer and copies nothing, so the sample memory must stay
    // valid until the buffers are unlocked.
    EXPECT_TRUE(controller.AcceptFrame(lent));
    EXPECT_EQ(controller.GetBufferIndex(), 1);
    lent.Set(second, 4, nullptr);
    EXPECT_FALSE(controller.AcceptFrame(lent));   // locked: dropped, the held sample stays
    int32_t size = 0;
    EXPECT_EQ(controller.GetReadBuffer(&size), first);
    EXPECT_EQ(size, 4);
    camera.UnlockBuffers();
    // Unlocking hands the held sample back to the device, exactly once.
    EXPECT_EQ(device.releases, 1);
    // Accepted now because the unlock cleared the lock that made the controller drop the second
    // frame above.
    EXPECT_TRUE(controller.SetFrame(second, 2));
    EXPECT_EQ(controller.GetWriteBuffer(&size), second);
    // There is no second buffer to swap in; frames arrive through AcceptFrame or SetFrame, so
    // publishing is refused by exception.
    EXPECT_THROW(controller.Publish(), NotImplementedException);
    int32_t w = 0, h = 0;
    EXPECT_THROW(camera.GetRange(), NotImplementedException);
    camera.GetMaximumResolution(reinterpret_cast<uint32_t*>(&w), reinterpret_cast<uint32_t*>(&h));
    EXPECT_EQ(w + h, 0);
}
