#include <gtest/gtest.h>

#include <thread>

#include "CSettingsHost.h"
#include "CUsbTransferDevice.h"
#include "DriverExceptions.h"
#include "FakeUsbTransport.h"
#include "LogCapture.h"

using namespace celdra;
using namespace celdra::test;

namespace {

using Bytes = std::vector<uint8_t>;

// A camera as far as its settings see it: a USB device over the scripted transport, a block
// size, and a record of the commits that reach the camera.
class TestCamera : public CSettingsHost {
public:
    explicit TestCamera(SettingModel model, int32_t blockSize = 512)
        : device(kBackendUsb, model == SettingModel::k44 ? CUsbTransferDevice::kControlDevice : 0),
          blockSize(blockSize) {
        device.SetTransport(&usb);
        CreateSettings(model);
    }
    IDevice* GetDevice() override { return &device; }
    int32_t GetTransferBlockSize() override { return blockSize; }
    void OnCommitted() override {
        ++commits;
        pausedAtCommit = IsPaused();
    }

    CSetting& S(int32_t id) { return *GetSetting(id); }
    int32_t Set(int32_t id, int32_t value) {
        S(id).SetValue(value);
        return value;
    }

    FakeUsbTransport usb;
    CUsbTransferDevice device;
    int32_t blockSize;
    int commits = 0;
    bool pausedAtCommit = false;
};

// The bulk frame that writes a big-endian word to a register.
UsbTransfer Word(uint8_t reg, uint16_t word) {
    return BulkOut({0xAA, reg, static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word & 0xFF)});
}

bool BufferLockFree(CSettingsHost& camera) {
    bool free = false;
    std::thread other([&] {
        free = camera.BufferLock().TryEnter();
        if (free)
            camera.BufferLock().Leave();
    });
    other.join();
    return free;
}

}  // namespace

TEST(CameraSettings, DefaultsAfterCreation) {
    const struct {
        SettingModel model;
        size_t count;
        int32_t id, value;
        uint32_t device;
    } cases[] = {
        {SettingModel::k41, 19, 15, 11264, 11264}, {SettingModel::k41, 19, 5, 2000, 40000},
        {SettingModel::k41, 19, 16, 5, 400},       {SettingModel::k41, 19, 14, 1, 0x000A},
        {SettingModel::k42, 22, 20, 75, 0x104B},   {SettingModel::k42, 22, 2, 89, 89},
        {SettingModel::k43, 22, 15, 19456, 19456}, {SettingModel::k43, 22, 9, 20700, 20699},
        {SettingModel::k61, 22, 15, 19200, 19200}, {SettingModel::k61, 22, 5, 5000, 150000},
        {SettingModel::k61, 22, 7, 1000, 30000},   {SettingModel::k61, 22, 0, 15000000, 0},
        {SettingModel::k71, 22, 15, 19200, 19200}, {SettingModel::k71, 22, 16, 5, 400},
        {SettingModel::k44, 18, 7, 19456, 19456},  {SettingModel::k44, 18, 15, 180, 16 * 180 + 0x1000},
        {SettingModel::k44, 18, 16, 80, 16 * 80 + 0x9000}, {SettingModel::k44, 18, 14, 5, 100},
    };
    for (const auto& c : cases) {
        TestCamera camera(c.model);
        EXPECT_EQ(SettingRows(c.model).size(), c.count);
        EXPECT_EQ(camera.S(c.id).GetValue(), c.value) << static_cast<int>(c.model) << "/" << c.id;
        EXPECT_EQ(camera.S(c.id).GetDeviceValue(), c.device) << static_cast<int>(c.model) << "/" << c.id;
        EXPECT_FALSE(camera.S(c.id).IsCommitted());
        EXPECT_TRUE(camera.usb.log.empty());   // creation sends nothing
    }
}

TEST(CameraSettings, Conversions) {
    const struct {
        SettingModel model;
        int32_t id, request, value;
        uint32_t device;
    } cases[] = {
        // Modulation frequency: dividers of 20 MHz, or fixed.
        {SettingModel::k42, 0, 25000000, 20000000, 0},
        {SettingModel::k42, 0, 10000000, 10000000, 1},
        {SettingModel::k42, 0, 7000000, 10000000, 1},
        {SettingModel::k42, 0, 6000000, 5000000, 3},
        {SettingModel::k42, 0, 4000000, 5000000, 3},
        {SettingModel::k44, 0, 6666667, 10000000, 1},
        {SettingModel::k71, 0, 15000000, 20000000, 0},
        {SettingModel::k71, 0, 9000000, 10000000, 1},
        {SettingModel::k41, 0, 5000000, 20000000, 0},
        {SettingModel::k43, 0, 10000000, 20000000, 0},
        {SettingModel::k61, 0, 20000000, 15000000, 0},
        // Minus one, mode, bytes.
        {SettingModel::k43, 6, 0, 1, 0},
        {SettingModel::k43, 6, 7, 7, 6},
        {SettingModel::k42, 14, 0, 1, 20},
        {SettingModel::k42, 14, 7, 2, 21},
        {SettingModel::k41, 14, 2, 2, 0xFF0A},
        {SettingModel::k42, 19, 300, 255, 255},
        {SettingModel::k61, 20, 300, 255, 255 + 0x1000},
        {SettingModel::k44, 15, 300, 44, 16 * 44 + 0x1000},
        {SettingModel::k44, 17, 300, 44, 44},
        {SettingModel::k44, 12, 9, 9, 9},
        // Ticks at 20 MHz: 20 per microsecond with base 80; 30 with base 120 at 15 MHz.
        {SettingModel::k42, 7, 999, 999, 19980},
        {SettingModel::k61, 7, 10, 10, 300},
        // Frame size: at least the window, 512-aligned on models 41 to 43.
        {SettingModel::k41, 15, 5000, 11264, 11264},
        {SettingModel::k41, 15, 12000, 12000, 12000},
        {SettingModel::k61, 15, 100, 19200, 19200},
        {SettingModel::k44, 7, 50000, 19456, 19456},   // model 44 always takes the window
        // Rows at most the last row.
        {SettingModel::k43, 2, 500, 119, 119},
        {SettingModel::k43, 1, 500, 119, 119},
    };
    for (const auto& c : cases) {
        TestCamera camera(c.model);
        EXPECT_EQ(camera.Set(c.id, c.request), c.value) << static_cast<int>(c.model) << "/" << c.id << " " << c.request;
        EXPECT_EQ(camera.S(c.id).GetDeviceValue(), c.device) << static_cast<int>(c.model) << "/" << c.id;
    }
}

TEST(CameraSettings, TimingFollowsTheModulationFrequency) {
    TestCamera camera(SettingModel::k42);
    EXPECT_EQ(camera.Set(0, 10000000), 10000000);
    // Ten ticks per microsecond at 10 MHz: CyclePeriod re-derives, IlluminationTime keeps its
    // device value until it is set again.
    EXPECT_EQ(camera.S(5).GetDeviceValue(), 20000u);
    EXPECT_EQ(camera.S(7).GetDeviceValue(), 20000u);
    EXPECT_EQ(camera.Set(7, 1001), 1001);
    EXPECT_EQ(camera.S(7).GetDeviceValue(), 10010u);
    // Model 61 rounds down to what the ticks represent.
    TestCamera tz61(SettingModel::k61);
    EXPECT_EQ(tz61.Set(16, 7), 7);
    EXPECT_EQ(tz61.S(16).GetDeviceValue(), 840u);
}

TEST(CameraSettings, RowsAndFrameSizeFollowEachOther) {
    TestCamera camera(SettingModel::k41);
    EXPECT_EQ(camera.Set(1, 50), 50);     // FirstRow
    EXPECT_EQ(camera.Set(2, 30), 30);     // LastRow below it clamps it
    EXPECT_EQ(camera.S(1).GetValue(), 30);
    EXPECT_EQ(camera.Set(2, 89), 89);     // raising LastRow leaves FirstRow
    EXPECT_EQ(camera.S(1).GetValue(), 30);

    EXPECT_EQ(camera.Set(4, 59), 59);     // LastColumn
    EXPECT_EQ(camera.Set(15, 0), 4096);   // 60 x 60 rounded up to 512
    EXPECT_EQ(camera.Set(4, 119), 119);   // the frame size grows with the window
    EXPECT_EQ(camera.S(15).GetValue(), 7680);   // 120 x 60
}

TEST(CameraSettings, OutOfRangeKeepsTheDeviceValue) {
    TestCamera camera(SettingModel::k41);
    camera.CommitAllSettings();
    LogCapture log(2);
    int32_t request = 40000;
    EXPECT_THROW(camera.S(15).SetValue(request), SettingOutOfRangeException);
    EXPECT_EQ(request, 40000);
    EXPECT_EQ(camera.S(15).GetValue(), 40000);
    EXPECT_EQ(camera.S(15).GetDeviceValue(), 11264u);
    EXPECT_TRUE(camera.S(15).IsCommitted());
    EXPECT_EQ(camera.S(15).GetCommittedValue(), 11264);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"ERROR: Invalid setting value."});
    EXPECT_TRUE(camera.AutoCommit());

    // Model 44 frame sizes follow the device's transfer block size; a failed query is out of range.
    EXPECT_EQ(TestCamera(SettingModel::k44, 1000).S(7).GetValue(), 20000);
    EXPECT_EQ(TestCamera(SettingModel::k44, 0).S(7).GetValue(), 19456);
    EXPECT_THROW(TestCamera(SettingModel::k44, -1), SettingOutOfRangeException);
}

TEST(CameraSettings, ConstructionCommitWritesEverySettingBetweenTheBracketWords) {
    TestCamera camera(SettingModel::k41);
    camera.CommitAllSettings();
    const std::vector<UsbTransfer> sent = camera.usb.Sent();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent.front(), Word(13, 0x000D));
    EXPECT_EQ(sent.back(), Word(13, 0xFF0D));
    // Two registers on model 41: bits 0 to 14, then bit 15. CyclePeriod 2000 us = 40000 ticks.
    const std::vector<UsbTransfer> cyclePeriod = {Word(1, 0x1C40), Word(18, 1)};
    EXPECT_NE(std::search(sent.begin(), sent.end(), cyclePeriod.begin(), cyclePeriod.end()), sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), Word(9, 11264)), sent.end());
    EXPECT_TRUE(camera.AutoCommit());
    for (const SettingRow& row : SettingRows(SettingModel::k41))
        EXPECT_TRUE(camera.S(row.id).IsCommitted()) << row.name;
    // 19 settings, 7 of them with two registers, and the two bracket words.
    EXPECT_EQ(sent.size(), 19u + 7u + 2u);
}

TEST(CameraSettings, AutoCommitWritesTheChangeAndItsDependentsUnderOnePause) {
    TestCamera camera(SettingModel::k42);
    camera.CommitAllSettings();
    camera.usb.log.clear();
    EXPECT_EQ(camera.Set(1, 80), 80);   // FirstRow, written at once
    camera.usb.log.clear();
    camera.commits = 0;

    EXPECT_EQ(camera.Set(2, 60), 60);   // LastRow clamps FirstRow; FrameSize keeps its larger value
    EXPECT_EQ(camera.usb.Sent(),
              (std::vector<UsbTransfer>{Word(13, 24), Word(8, 60), Word(7, 60), Word(13, 25)}));
    EXPECT_EQ(camera.commits, 2);   // the camera hears of FirstRow's commit, then of LastRow's
    EXPECT_TRUE(camera.pausedAtCommit);
    EXPECT_FALSE(camera.IsPaused());
    EXPECT_TRUE(BufferLockFree(camera));
    EXPECT_EQ(camera.S(1).GetCommittedValue(), 60);

    // The current value again: nothing at all.
    camera.usb.log.clear();
    EXPECT_EQ(camera.Set(2, 60), 60);
    EXPECT_TRUE(camera.usb.log.empty());
}

TEST(CameraSettings, LatchedParameterWritesItsCommandPair) {
    TestCamera camera(SettingModel::k43);
    camera.CommitAllSettings();
    camera.usb.log.clear();
    EXPECT_EQ(camera.Set(20, 80), 80);   // ParameterB, register 14 plus 0x1000
    EXPECT_EQ(camera.usb.Sent(), (std::vector<UsbTransfer>{Word(13, 24), Word(14, 0x1050), Word(13, 16),
                                                          Word(13, 17), Word(13, 25)}));
}

TEST(CameraSettings, WithoutAutoCommitNothingIsWrittenUntilCommit) {
    TestCamera camera(SettingModel::k42);
    EXPECT_EQ(camera.Set(0, 10000000), 10000000);
    EXPECT_EQ(camera.S(5).GetDeviceValue(), 20000u);   // re-derived, not written
    EXPECT_TRUE(camera.usb.log.empty());
    EXPECT_FALSE(camera.S(5).IsCommitted());
    camera.S(0).Commit(false);   // the dependent follows through OnCommitted
    EXPECT_EQ(camera.usb.Sent(), (std::vector<UsbTransfer>{Word(2, 1), Word(1, 20000), Word(18, 0)}));
    EXPECT_TRUE(camera.S(5).IsCommitted());
}

TEST(CameraSettings, ModelFortyFourWritesWithoutDataStage) {
    TestCamera camera(SettingModel::k44);
    camera.CommitSettings({7, 13});
    EXPECT_EQ(camera.usb.Sent(), (std::vector<UsbTransfer>{ControlOut(0xF0, 9, 19456, {}), ControlOut(0xF0, 40, 0, {}),
                                                          ControlOut(0xF0, 39, 2, {})}));
}

TEST(CameraSettings, ModelsThatApplyTheirOwnConfigurationWriteNothing) {
    for (SettingModel model : {SettingModel::k61, SettingModel::k71}) {
        TestCamera camera(model);
        camera.CommitAllSettings();
        camera.commits = 0;
        EXPECT_EQ(camera.Set(4, 99), 99);
        EXPECT_TRUE(camera.usb.log.empty());
        EXPECT_TRUE(camera.S(4).IsCommitted());
        EXPECT_EQ(camera.commits, 1);
    }
}

TEST(CameraSettings, FailedWriteLeavesTheSettingPendingAndThePauseReleased) {
    TestCamera camera(SettingModel::k42);
    camera.CommitAllSettings();
    camera.SetAutoCommit(false);
    int32_t value = 3;
    camera.S(6).SetValue(value);   // CycleCount, pending
    EXPECT_FALSE(camera.S(6).IsCommitted());

    LogCapture log(2);
    const struct {
        int failNth;   // which OUT transfer of the commit fails
        std::vector<UsbTransfer> sent;
    } cases[] = {
        {1, {Word(13, 24)}},                               // the opening word
        {2, {Word(13, 24), Word(31, 2), Word(13, 25)}},    // the register write; the bracket is closed
    };
    for (const auto& c : cases) {
        camera.usb.log.clear();
        camera.usb.failNthOut = c.failNth;
        EXPECT_THROW(camera.S(6).Commit(true), CommunicationException);
        EXPECT_EQ(camera.usb.Sent(), c.sent);
        EXPECT_FALSE(camera.S(6).IsCommitted());
        EXPECT_EQ(camera.S(6).GetCommittedValue(), 5);
        EXPECT_FALSE(camera.IsPaused());
        EXPECT_TRUE(BufferLockFree(camera));
        EXPECT_FALSE(camera.AutoCommit());
    }
    camera.usb.log.clear();
    camera.S(6).Commit(true);
    EXPECT_TRUE(camera.S(6).IsCommitted());
    EXPECT_EQ(camera.S(6).GetCommittedValue(), 3);
    EXPECT_EQ(camera.usb.Sent(), (std::vector<UsbTransfer>{Word(13, 24), Word(31, 2), Word(13, 25)}));

    // With auto-commit on, a failed write leaves the switch as it was.
    camera.SetAutoCommit(true);
    camera.usb.failNthOut = 2;
    value = 4;
    EXPECT_THROW(camera.S(6).SetValue(value), CommunicationException);
    EXPECT_TRUE(camera.AutoCommit());
    EXPECT_FALSE(camera.S(6).IsCommitted());
}

TEST(CameraSettings, ResetAndNewDefault) {
    TestCamera camera(SettingModel::k44);
    EXPECT_EQ(camera.Set(0, 5000000), 5000000);
    EXPECT_EQ(camera.S(0).Reset(), 20000000);
    EXPECT_EQ(camera.S(0).GetDeviceValue(), 0u);
    // A new default from the configuration, before the first commit: converted, not written.
    camera.S(0).SetDefaultValue(10000000);
    EXPECT_EQ(camera.S(0).GetDefaultValue(), 10000000);
    EXPECT_EQ(camera.S(0).GetDeviceValue(), 1u);
    EXPECT_EQ(camera.S(9).GetDeviceValue(), 40000u);   // no notification: CyclePeriod keeps 20 ticks/us
    EXPECT_TRUE(camera.usb.log.empty());
    EXPECT_EQ(camera.S(0).Reset(), 10000000);
}

// The camera follows each list of the model as its last dependent (model 41's modulation
// frequency excepted), so a commit of such a setting reaches it without any set-up by hand.
TEST(CameraSettings, CameraIsRegisteredInTheDependencyLists) {
    const struct {
        SettingModel model;
        std::vector<std::pair<const char*, std::vector<const char*>>> lists;
    } cases[] = {
        {SettingModel::k41,
         {{"ModulationFrequency", {"CyclePeriod"}},
          {"LastRow", {"FirstRow", "FrameSize", "camera"}},
          {"FirstColumn", {"FrameSize", "camera"}},
          {"SampleDenominator", {"FrameSize", "camera"}},
          {"TimingB2", {"camera"}},
          {"FrameSize", {"camera"}},
          {"CycleCount", {}}}},
        {SettingModel::k42,
         {{"ModulationFrequency", {"CyclePeriod", "camera"}},
          {"LastColumn", {"FirstColumn", "FrameSize", "camera"}},
          {"SampleNumerator", {"FrameSize", "camera"}},
          {"AcquisitionMode", {"camera"}},
          {"IlluminationTime", {}}}},
        {SettingModel::k61, {{"FirstRow", {"FrameSize", "camera"}}, {"TimingA1", {"camera"}}}},
        {SettingModel::k44,
         {{"ModulationFrequency", {"CyclePeriod", "camera"}},
          {"LastRow", {"FirstRow", "FrameSize", "camera"}},
          {"SampleDenominator", {"FrameSize", "camera"}},
          {"FrameSize", {"camera"}},
          {"TimingA2", {"camera"}},
          {"IlluminationTime", {}}}},
    };
    for (const auto& c : cases) {
        TestCamera camera(c.model);
        auto nameOf = [&](CDependencyNode* node) -> std::string {
            if (node == &camera)
                return "camera";
            for (const SettingRow& row : SettingRows(c.model))
                if (node == camera.GetSetting(row.id))
                    return row.name;
            return "?";
        };
        for (const auto& [setting, expected] : c.lists) {
            const SettingRow* row = nullptr;
            for (const SettingRow& r : SettingRows(c.model))
                if (std::string(r.name) == setting)
                    row = &r;
            ASSERT_NE(row, nullptr) << setting;
            std::vector<std::string> names;
            for (CDependencyNode* node : camera.S(row->id).Dependents())
                names.push_back(nameOf(node));
            EXPECT_EQ(names, std::vector<std::string>(expected.begin(), expected.end()))
                << setting << " of model " << static_cast<int>(c.model);
        }
    }
}
