// The device and handle exports as shells: what they pass to the object, what they write back
// and when, through a scripted device and handle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "SdkTypes.h"
#include "mv/DataFrame.h"
#include "mv/Device.h"
#include "mv/UlvoC.h"
#include "mv/UlvoHandle.h"

namespace {

// Module id 0 throughout. The scripted methods also use it to build failed results that carry a
// value type, by passing it to their constructors.
MV::Return<void> failure(const char* text, unsigned int code) { return MV::Return<void>(MV::ErrorMessage(text), code, 0); }

// Records the flags it is given and answers from its fields.
class ScriptedDevice : public MV::Device {
public:
    uint32_t getStatus() override { return 4; }
    int32_t getFrameId() override { return 17; }
    MV::Return<void> updateFrame(bool wait, int timeoutMs) override {
        lastFlag = wait;
        lastTimeout = timeoutMs;
        return MV::Return<void>();
    }
    void lockFrame() override {}
    void releaseFrame() override {}
    // Returns a reference, so there is no failed result to give back; throwing lets a test see the
    // export turn an exception into a record with this text.
    MV::DataFrame& getDataFrame() override { throw std::logic_error("no frame in this script"); }
    MV::Return<MV::String> getDataName(unsigned int, bool flag) override {
        lastFlag = flag;
        return MV::Return<MV::String>(MV::String("USER1.IsActive"));
    }
    MV::Return<unsigned int> getDataCount(bool flag) override {
        lastFlag = flag;
        return MV::Return<unsigned int>(3u);
    }
    MV::Return<MV::String> getParameterName(unsigned int) override {
        return MV::Return<MV::String>(failure("Wrong parameter ID", 1282));
    }
    MV::Return<int> getParameterCount() override { return MV::Return<int>(2); }
    MV::Return<void> start() override { return MV::Return<void>(); }
    MV::Return<void> stop(bool flag) override {
        lastFlag = flag;
        return MV::Return<void>();
    }
    MV::CommandManager& getCommandManager() override { throw std::logic_error("no commands in this script"); }
    MV::EventManager& getEventManager() override { throw std::logic_error("no events in this script"); }
    MV::Return<MV::Attributes> getAttributes(const MV::String&) override {
        return MV::Return<MV::Attributes>(MV::Attributes(0x15));
    }
    // Knows one path only, and takes the type from a field so that a test can change what DATA is
    // without another device class.
    MV::Return<MV::TypeInfo> getDataType(const MV::String& path) override {
        if (std::string(path.ptr()) == "DATA") {
            return MV::Return<MV::TypeInfo>(MV::TypeInfo::createFromID(dataType));
        }
        return MV::Return<MV::TypeInfo>(failure("Unknown data path", 1282));
    }
    // The error text differs from the one in getDataType, which lets a test tell which of the two
    // lookups an export's error came from.
    MV::Return<MV::TypeInfo> getParameterType(const MV::String& path) override {
        if (std::string(path.ptr()) == "PARAMETER") {
            return MV::Return<MV::TypeInfo>(MV::TypeInfo::createFromID(1000050));
        }
        return MV::Return<MV::TypeInfo>(failure("Unknown parameter path", 1282));
    }
    MV::Return<void> setDataAutoUpdateFlag(int, bool flag) override {
        lastFlag = flag;
        return MV::Return<void>();
    }
    MV::Return<bool> isDataAutoUpdated(int) override { return MV::Return<bool>(true); }
    MV::Return<int> registerData(const MV::String&, const MV::TypeInfo&, bool flag) override {
        lastFlag = flag;
        return MV::Return<int>(5);
    }
    MV::Return<void> unregisterData(int) override { return MV::Return<void>(); }
    MV::Return<void> unregisterParameter(int) override { return MV::Return<void>(); }
    MV::Return<int> registerParameter(const MV::String&, const MV::TypeInfo&) override { return MV::Return<int>(0); }
    // Notes the type that was asked for but answers by answerType, so a test can stage an answer
    // that doesn't match the question.
    MV::Return<MV::RawData> getMetaInfo(const MV::String&, const MV::TypeInfo& type) override {
        askedMetaType = type.typeID();
        // Answers a meta-information object of the class named by answerType.
        auto factory = MV::createRawDataFactory(MV::TypeInfo::createFromID(answerType));
        MV::RawData value = factory->create();
        // The object has to outlive this local value: the tests read it through the exported
        // pointer and end it later with ulvo_destroyMetaInfo.
        value.acquire();
        return MV::Return<MV::RawData>(value);
    }
    MV::Return<MV::RawData> getParameter(int, const MV::TypeInfo&) override {
        // Always answers a new int, whatever was asked; the caller takes it over.
        return MV::Return<MV::RawData>(MV::RawData(new int(parameter), false));
    }
    MV::Return<void> setParameter(int, const MV::RawData& value) override {
        // The type id is compared before the cast below, which is valid only for an int. A refused
        // value leaves the parameter field as it was.
        if (value.getType().typeID() != 1000050) {
            return failure("Wrong data type", 1283);
        }
        parameter = *static_cast<const int*>(value.getData());
        return MV::Return<void>();
    }

    // Shared by every method here that records a flag, so a test must read it before the next such
    // call overwrites it.
    bool lastFlag = false;
    int lastTimeout = 0;
    int parameter = 41;
    uint32_t dataType = 1000000;
    // Matches the default dataType by the numbering rule that a value type's meta-information id
    // is the type id plus 5: 1000000 gives 1000005.
    uint32_t answerType = 1000005;
    uint32_t askedMetaType = 0;
};

TEST(ExportShell, FlagsReachTheDeviceAsTheirExportsRead) {
    ScriptedDevice device;
    struct Case {
        int32_t argument;
        bool want;
    };
    // The wait flag is true only for exactly 1; the time-out is always 2000 ms.
    for (const Case& c : {Case{1, true}, Case{2, false}, Case{0, false}, Case{-1, false}}) {
        // The arguments 2 and -1 tell an exact comparison with 1 from a plain test for non-zero.
        EXPECT_EQ(MvDevice_updateFrame(&device, c.argument).code, 0u);
        EXPECT_EQ(device.lastFlag, c.want) << c.argument;
        EXPECT_EQ(device.lastTimeout, 2000);
    }
    // Only the low byte counts for the auto-update flag; any non-zero value for stop and count.
    for (const Case& c : {Case{256, false}, Case{257, true}, Case{1, true}}) {
        // 256 is 0x100, whose low byte is 0, so the flag arrives as false; 257 is 0x101, whose low
        // byte is 1, so it arrives as true.
        MvDevice_setDataAutoUpdateFlag(&device, 0, c.argument);
        EXPECT_EQ(device.lastFlag, c.want) << c.argument;
    }
    // The same 256 that reads as false for the auto-update flag must read as true here, because
    // the whole integer is tested.
    for (const Case& c : {Case{256, true}, Case{0, false}}) {
        MvDevice_stop(&device, c.argument);
        EXPECT_EQ(device.lastFlag, c.want);
        int32_t count = 0;
        MvDevice_getDataCount(&device, c.argument, &count);
        EXPECT_EQ(device.lastFlag, c.want);
        EXPECT_EQ(count, 3);
    }
    // Registration always asks for the datum to be kept up to date.
    MV::String name("DATA");
    int32_t id = -1;
    // Cleared first, so that a true afterwards can only have come from registerData.
    device.lastFlag = false;
    EXPECT_EQ(MvDevice_registerData(&device, &name, 1000000, &id).code, 0u);
    EXPECT_TRUE(device.lastFlag);
    EXPECT_EQ(id, 5);
}

TEST(ExportShell, OutParametersAreWrittenOnlyOnSuccess) {
    ScriptedDevice device;
    MV::String name("DATA");
    uint32_t type = 99;
    EXPECT_EQ(MvDevice_getDataType(&device, &name, &type).code, 0u);
    EXPECT_EQ(type, 1000000u);
    MV::String unknown("NOWHERE");
    // Set back to the marker value, because the successful call above replaced it; otherwise an
    // unwanted write of the same type id would go unnoticed.
    type = 99;
    const MvErrorRecord failed = MvDevice_getDataType(&device, &unknown, &type);
    EXPECT_EQ(failed.code, 1282u);
    EXPECT_STREQ(failed.message, "Unknown data path");
    EXPECT_EQ(type, 99u);

    MV::String out("kept");
    // The scripted getParameterName fails for any index, so the text put into out beforehand must
    // survive.
    EXPECT_EQ(MvDevice_getParameterName(&device, 0, &out).code, 1282u);
    EXPECT_STREQ(out.ptr(), "kept");

    uint32_t attributes = 0;
    EXPECT_EQ(MvDevice_getAttributes(&device, &name, &attributes).code, 0u);
    EXPECT_EQ(attributes, 0x15u);
    // Starts at -1, which is neither answer, so that 1 proves the bool was written out as an
    // integer.
    int32_t flag = -1;
    EXPECT_EQ(MvDevice_isDataAutoUpdated(&device, 0, &flag).code, 0u);
    EXPECT_EQ(flag, 1);

    // Missing out-parameters and objects are refused before the device is asked.
    EXPECT_EQ(MvDevice_getDataType(&device, &name, nullptr).code, 256u);
    // A missing object and a missing out-parameter have different codes: 1024 for the object, 256
    // for the place to write to.
    EXPECT_EQ(MvDevice_getDataType(nullptr, &name, &type).code, 1024u);
    EXPECT_EQ(MvDevice_getStatus(&device, nullptr).code, 256u);
    // An exception inside the device becomes a record.
    MvDataFrame* frame = nullptr;
    // The scripted device throws before there is a frame to hand out, so the pointer must still be
    // null after the call.
    const MvErrorRecord thrown = MvDevice_getDataFrame(&device, &frame);
    EXPECT_EQ(thrown.code, 256u);
    EXPECT_STREQ(thrown.message, "no frame in this script");
    EXPECT_EQ(frame, nullptr);
}

TEST(ExportShell, ParametersCopyOnlyTheirOwnType) {
    ScriptedDevice device;
    int value = 0;
    EXPECT_EQ(MvDevice_getParameter(&device, 0, 1000050, &value).code, 0u);
    EXPECT_EQ(value, 41);
    // The device answers an int although a float was asked: nothing is written.
    float asFloat = 2.5f;
    // The export has to compare the type of the answer with the type asked for before copying. The
    // caller's buffer is only known to fit the requested type, and the bits of the int 41 would
    // mean nothing as a float.
    const MvErrorRecord refused = MvDevice_getParameter(&device, 0, 1000020, &asFloat);
    EXPECT_EQ(refused.code, 256u);
    EXPECT_STREQ(refused.message, "bad type");
    EXPECT_EQ(asFloat, 2.5f);

    int next = 9;
    // The pointer and the type id together become the value the device sees. It accepts 1000050
    // and copies the int, so its field goes from 41 to 9.
    const MvErrorRecord set = MvDevice_setParameter(&device, 0, &next, 1000050);
    EXPECT_EQ(set.code, 0u);
    EXPECT_STREQ(set.message, "Success");
    EXPECT_EQ(device.parameter, 9);
    // Here the refusal is the device's own: the float reaches setParameter, and its code 1283
    // comes back unchanged, unlike the 256 of the export's type check on reading.
    EXPECT_EQ(MvDevice_setParameter(&device, 0, &asFloat, 1000020).code, 1283u);
}

TEST(ExportShell, MetaInformationOfDataAndParameters) {
    ScriptedDevice device;
    MV::String data("DATA"), parameter("PARAMETER"), neither("NEITHER");
    MvMetaInfo* meta = nullptr;
    // DATA has type 1000000, so the export must ask the device for 1000000 + 5 = 1000005, which is
    // also what the device answers by default.
    EXPECT_EQ(MvDevice_getMetaInfo(&device, &data, &meta).code, 0u);
    EXPECT_EQ(device.askedMetaType, 1000005u);
    // An ASSERT, since the next line dereferences the pointer and the test can't go on without it.
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->getNumberOfAttributes(), 2u);
    // The caller owns the object handed out and must destroy it through this export.
    ulvo_destroyMetaInfo(meta);

    // A parameter name: the parameter's type decides; the device must answer that class.
    device.answerType = 1000055;
    // The old address is dead after the destroy call. Without the reset, a call that wrote nothing
    // would still pass the null check below.
    meta = nullptr;
    EXPECT_EQ(MvDevice_getMetaInfo(&device, &parameter, &meta).code, 0u);
    EXPECT_EQ(device.askedMetaType, 1000055u);
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->getNumberOfAttributes(), 4u);
    ulvo_destroyMetaInfo(meta);

    // An answer of another class is not handed out.
    device.answerType = 1000005;
    meta = nullptr;
    // The parameter is an int, so 1000055 is asked for, but the device now answers 1000005. The
    // export must notice the difference, report it and leave the pointer null.
    MvErrorRecord r = MvDevice_getMetaInfo(&device, &parameter, &meta);
    EXPECT_EQ(r.code, 256u);
    EXPECT_STREQ(r.message, "Invalid DataType");
    EXPECT_EQ(meta, nullptr);

    // A type without a meta-information factory, and a name that is neither.
    device.dataType = 3000000;
    // The DATA path now leads to type 3000000, so the call must fail over the type even though the
    // name itself is found.
    r = MvDevice_getMetaInfo(&device, &data, &meta);
    EXPECT_EQ(r.code, 256u);
    EXPECT_STREQ(r.message, "Invalid DataType");
    // The name fails both lookups, and the error that comes back is the one from the parameter
    // lookup, with the device's code 1282 kept.
    r = MvDevice_getMetaInfo(&device, &neither, &meta);
    EXPECT_EQ(r.code, 1282u);
    EXPECT_STREQ(r.message, "Unknown parameter path");
    EXPECT_EQ(meta, nullptr);
}

// Answers from its fields; a null share.
class ScriptedHandle : public MV::UlvoHandle {
public:
    MV::Return<MV::Device*> initializeDevice(const MV::ApplicationConfigurator&) override {
        return MV::Return<MV::Device*>(failure("Failed get device configuration", 256));
    }
    MV::Return<MV::Device*> initializeDevice(const MV::Device::Configuration& configuration) override {
        // Keeps a copy, so that the test can look at what arrived after the export has returned.
        seen = configuration;
        return MV::Return<MV::Device*>(&device);
    }
    bool isDeviceInitialized() override { return true; }
    MV::Return<MV::Device*> getDevice() override { return MV::Return<MV::Device*>(failure("No device", 1024)); }
    MV::Return<MV::String> getVersion() const override { return MV::Return<MV::String>(MV::String("9.9")); }
    MV::CommandManager& getCommandManager() override { throw std::logic_error("none"); }
    MV::EventManager& getEventManager() override { throw std::logic_error("none"); }
    MV::Return<void> setConfigString(const MV::String&, const MV::String&, bool flag) override {
        lastFlag = flag;
        return MV::Return<void>();
    }
    MV::Return<MV::String> getConfigString(const MV::String& key) override {
        if (std::string(key.ptr()) == "KNOWN") {
            return MV::Return<MV::String>(MV::String("value"));
        }
        return MV::Return<MV::String>(failure("Unknown key", 769));
    }
    MV::Return<int> getConfigPathCount() override { return MV::Return<int>(1); }
    MV::Return<MV::String> getConfigPath(int) override { return MV::Return<MV::String>(MV::String("/cfg")); }
    MV::Return<void> saveConfigFile() override { return failure("Read-only configuration", 769); }
    // A null share is not a failed result, so the export has to recognise it by itself;
    // HandleExports checks that it does.
    MV::UlvoHandle* shareHandle() override { return nullptr; }

    // A member, so the pointer given out by initializeDevice stays valid as long as the handle
    // lives.
    ScriptedDevice device;
    MV::Device::Configuration seen;
    bool lastFlag = false;
};

TEST(ExportShell, HandleExports) {
    ScriptedHandle handle;
    // Values that differ from the defaults are put in first. The checks after the call would
    // otherwise hold even if no configuration had been passed on.
    handle.seen.asynchronous = false;
    handle.seen.camera = MV::String("previous");
    MvDevice* device = nullptr;
    EXPECT_EQ(ulvoHandle_initializeDevice(&handle, nullptr, &device).code, 0u);
    EXPECT_EQ(device, &handle.device);
    // The default device configuration stood in for the missing one.
    EXPECT_TRUE(handle.seen.asynchronous);
    EXPECT_FALSE(handle.seen.enableServer);
    EXPECT_STREQ(handle.seen.camera.ptr(), "");

    // Starts as a non-null pointer, so that the check below shows the failed share wrote nothing,
    // not even null.
    MvUlvoHandle* shared = reinterpret_cast<MvUlvoHandle*>(&handle);
    MvErrorRecord r = ulvoHandle_shareHandle(&handle, &shared);
    EXPECT_EQ(r.code, 1024u);
    EXPECT_STREQ(r.message, "Invalid handle!");
    EXPECT_EQ(shared, &handle);

    MV::String key("KNOWN"), missing("MISSING"), value("kept");
    r = ulvoHandle_getConfigString(&handle, &key, &value);
    EXPECT_EQ(r.code, 0u);
    EXPECT_STREQ(r.message, "Success");
    EXPECT_STREQ(value.ptr(), "value");
    // The successful lookup replaced the text, so it is set back before the failing one.
    value = MV::String("kept");
    r = ulvoHandle_getConfigString(&handle, &missing, &value);
    EXPECT_EQ(r.code, 769u);
    EXPECT_STREQ(value.ptr(), "kept");

    // Only the low byte counts here as well: 256 has low byte 0 and gives false, while 3 gives
    // true, so the flag isn't limited to exactly 1.
    ulvoHandle_setConfigString(&handle, &key, &value, 256);
    EXPECT_FALSE(handle.lastFlag);
    ulvoHandle_setConfigString(&handle, &key, &value, 3);
    EXPECT_TRUE(handle.lastFlag);
    EXPECT_EQ(ulvoHandle_saveConfigFile(&handle).code, 769u);
    int32_t count = 0;
    r = ulvoHandle_getConfigPathCount(&handle, &count);
    EXPECT_EQ(count, 1);
    EXPECT_STREQ(r.message, "Success");
    MvCommandManager* commands = nullptr;
    // The scripted manager throws, which gives the general code 256. The next line fails with an
    // ordinary result instead, whose own code 1024 is kept.
    EXPECT_EQ(ulvoHandle_getCommandManager(&handle, &commands).code, 256u);
    EXPECT_EQ(ulvoHandle_getDevice(&handle, &device).code, 1024u);
}

TEST(ExportShell, ConfigurationRecordsAreFilledByAssignment) {
    MV::String empty("");
    MvApplicationConfigurator* configurator = nullptr;
    ASSERT_EQ(ulvo_createConfigurator(&empty, &configurator).code, 0u);
    MV::Device::Configuration device;
    // Both fields are given non-default values, so the checks show that the export replaces the
    // content of an existing record, not merely that the record began with the defaults.
    device.asynchronous = false;
    device.camera = MV::String("old");
    EXPECT_EQ(MvApplicationConfigurator_createDeviceConfiguration(configurator, &device).code, 0u);
    EXPECT_TRUE(device.asynchronous);
    EXPECT_STREQ(device.camera.ptr(), "");
    // Without a file or an engine folder there is no handle configuration: the record is kept.
    unsetenv("ULVO_BIN_DIR");
    MV::UlvoHandle::Configuration handle;
    handle.binDir = MV::String("kept");
    // The failure has to be known before the record is assigned, since the earlier binDir must
    // still be there afterwards.
    EXPECT_EQ(MvApplicationConfigurator_createUlvoHandleConfiguration(configurator, &handle).code, 769u);
    EXPECT_STREQ(handle.binDir.ptr(), "kept");
    EXPECT_EQ(ulvo_destroyConfigurator(configurator).code, 0u);
    // Passes null rather than the configurator destroyed just above, which must not be used again.
    EXPECT_EQ(MvApplicationConfigurator_createDeviceConfiguration(nullptr, &device).code, 1024u);
}

TEST(ExportShell, StringArraysThroughTheArrayExports) {
    void* array = ulvo_createArray(1000192);
    // The cast holds because the array was created under 1000192, the id of Array< String >.
    auto* strings = static_cast<MV::Array<MV::String>*>(array);
    strings->pushBack(MV::String("a"));
    strings->pushBack(MV::String("b"));
    strings->pushBack(MV::String("c"));
    // All four ids have to lead to the same array type: the string id itself, its array form at
    // offset 2, the constant array reference at offset 4, and 2000080, the result that holds such
    // an array.
    for (uint32_t id : {1000190u, 1000192u, 1000194u, 2000080u}) {
        EXPECT_EQ(MvArray_getSize(array, id), 3u) << id;
        // Index 2 is the last valid one and must lie two whole strings after the start. Index 3
        // equals the size and must give null rather than an address just past the elements.
        EXPECT_EQ(MvArray_getElementPtr(array, id, 2),
                  static_cast<char*>(MvArray_getPtr(array, id)) + 2 * sizeof(MV::String)) << id;
        EXPECT_EQ(MvArray_getElementPtr(array, id, 3), nullptr);
    }
    ulvo_destroyArray(array, 1000194);  // a constant form leaves it alone
    // Reading the size shows that the array is still alive after the call with the constant form.
    EXPECT_EQ(strings->size(), 3u);
    // The result id does destroy the array, so neither array nor strings may be used after this.
    ulvo_destroyArray(array, 2000080);
}

}  // namespace
