#include <gtest/gtest.h>

#include <stdexcept>

#include "RecordingServices.h"
#include "ulvo_context_testing/TempFolder.h"
#include "mv/ApplicationConfigurator.h"
#include "mv/BaseDevice.h"
#include "mv/UlvoHandle.h"

using MV::Return;

namespace {

// Only what the bases call is implemented; the rest fails loudly if reached.
class ProbeDevice : public MV::BaseDevice {
public:
    uint32_t getStatus() override { return 1; }
    int32_t getFrameId() override { return 0; }
    Return<void> updateFrame(bool, int) override { return Return<void>::NoError; }
    void lockFrame() override {}
    void releaseFrame() override {}
    MV::DataFrame& getDataFrame() override { return *this; }
    Return<MV::String> getDataName(unsigned int, bool) override { throw std::logic_error("unused"); }
    Return<unsigned int> getDataCount(bool) override { throw std::logic_error("unused"); }
    Return<MV::String> getParameterName(unsigned int) override { throw std::logic_error("unused"); }
    Return<int> getParameterCount() override { throw std::logic_error("unused"); }
    Return<void> start() override { return Return<void>::NoError; }
    Return<void> stop(bool) override { return Return<void>::NoError; }
    MV::CommandManager& getCommandManager() override { throw std::logic_error("unused"); }
    MV::EventManager& getEventManager() override { throw std::logic_error("unused"); }
    Return<MV::Attributes> getAttributes(const MV::String&) override { throw std::logic_error("unused"); }
    Return<MV::TypeInfo> getDataType(const MV::String& path) override {
        if (MV::String("known") == path) {
            return MV::typeInfoOf<unsigned int>();
        }
        return Return<MV::TypeInfo>(Return<void>("Unknown data path", 1282, 0));
    }
    Return<MV::TypeInfo> getParameterType(const MV::String&) override { return MV::typeInfoOf<float>(); }
    Return<void> setDataAutoUpdateFlag(int, bool) override { throw std::logic_error("unused"); }
    Return<bool> isDataAutoUpdated(int) override { throw std::logic_error("unused"); }
    Return<int> registerData(const MV::String&, const MV::TypeInfo&, bool) override { throw std::logic_error("unused"); }
    Return<void> unregisterData(int) override { throw std::logic_error("unused"); }
    Return<void> unregisterParameter(int) override { throw std::logic_error("unused"); }
    Return<int> registerParameter(const MV::String&, const MV::TypeInfo&) override { throw std::logic_error("unused"); }
    Return<MV::RawData> getMetaInfo(const MV::String&, const MV::TypeInfo&) override { throw std::logic_error("unused"); }
    Return<MV::RawData> getParameter(int, const MV::TypeInfo&) override { throw std::logic_error("unused"); }
    Return<void> setParameter(int, const MV::RawData&) override { throw std::logic_error("unused"); }
    Return<Handle> get(int, const MV::TypeInfo&) override { throw std::logic_error("unused"); }
    Return<void> lock() override { return Return<void>::NoError; }
    Return<void> unlock() override { return Return<void>::NoError; }
    int32_t getFrameID() override { return 0; }
    void setFrameID(int32_t) override {}
    Return<bool> isValid(int) override { return false; }
    const MV::Array<Handle>& getAll() const override { return items; }
    MV::Array<Handle>& getAll() override { return items; }
    bool queryFlag() override { return false; }

private:
    MV::Array<Handle> items;
};

class ProbeHandle : public MV::BaseUlvoHandle {
public:
    using MV::BaseUlvoHandle::initializeDevice;
    Return<MV::Device*> initializeDevice(const MV::Device::Configuration& configuration) override {
        received = configuration;
        return static_cast<MV::Device*>(&device);
    }
    bool isDeviceInitialized() override { return true; }
    Return<MV::Device*> getDevice() override { return static_cast<MV::Device*>(&device); }
    Return<MV::String> getVersion() const override { return MV::String("probe"); }
    Return<void> setConfigString(const MV::String&, const MV::String&, bool) override { return Return<void>::NoError; }
    Return<MV::String> getConfigString(const MV::String&) override { return MV::String(); }
    Return<int> getConfigPathCount() override { return 0; }
    Return<MV::String> getConfigPath(int) override { return MV::String(); }
    Return<void> saveConfigFile() override { return Return<void>::NoError; }
    MV::UlvoHandle* shareHandle() override { return new ProbeHandle(); }

    MV::Device::Configuration received;
    ProbeDevice device;
};

}  // namespace

TEST(BaseUlvoHandle, InitializesTheDeviceFromTheConfiguratorsDeviceConfiguration) {
    TempFolder folder;
    const std::string file = folder.write(
        "app.xml", "<CONFIG><OPTIONS><CAMERA_DRIVEN>1</CAMERA_DRIVEN></OPTIONS><CAMERA>cam</CAMERA></CONFIG>");
    ProbeHandle handle;
    Return<MV::Device*> device = handle.initializeDevice(MV::ApplicationConfigurator::create(file.c_str()).get());
    ASSERT_TRUE(device.succeeded());
    EXPECT_EQ(device.get(), static_cast<MV::Device*>(&handle.device));
    EXPECT_FALSE(handle.received.asynchronous);
    EXPECT_STREQ(handle.received.camera.ptr(), "cam");
}

TEST(BaseUlvoHandle, ManagersComeFromTheInstalledServicesOnly) {
    ProbeHandle handle;
    const MV::UlvoServices* before = MV::UlvoServices::installed();
    if (before == nullptr) {
        EXPECT_THROW(handle.getCommandManager(), std::logic_error);
        EXPECT_THROW(handle.getEventManager(), std::logic_error);
    }
    RecordingServices services;
    // The recording services have no managers: their refusal shows the request reached them.
    try {
        handle.getCommandManager();
        FAIL() << "no manager expected";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "no command manager");
    }
}

TEST(BaseDevice, ClientIdsTypeNamesAndErrorReports) {
    ProbeDevice device;
    EXPECT_EQ(device.newClientId(), 1);
    EXPECT_EQ(device.newClientId(), 2);
    device.setCurrentClient(7);
    EXPECT_EQ(device.getCurrentClient(), 7);
    EXPECT_STREQ(device.getDataTypeName("known").get().ptr(), "ULVO DATA TYPE : uint32_t");
    Return<MV::String> unknown = device.getDataTypeName("unknown");
    EXPECT_EQ(unknown.getErrorCode(), 1282u);
    EXPECT_STREQ(unknown.getError().getMessage().ptr(), "Unknown data path");
    EXPECT_STREQ(device.getParameterTypeName("any").get().ptr(), "ULVO DATA TYPE : float");
    RecordingServices services;
    device.reportError(Return<void>("two arguments", 256, 0), true);
    device.reportError(Return<void>("three arguments", 256, 0), false, MV::String("where"));
    const auto reports = services.taken();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].description, "two arguments");
    EXPECT_TRUE(reports[0].fatal);
    EXPECT_EQ(reports[0].context, "");
    EXPECT_EQ(reports[1].context, "where");
}
