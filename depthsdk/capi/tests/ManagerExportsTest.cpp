// The command-manager and event-manager exports: sending by function-type id, collecting by
// ticket into the client's storage, the catalogue and meta-information, C listeners through
// the exports, and the records of null objects, null arguments and failures below.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

#include "ulvo_commands_testing/InProcessCommandManager.h"
#include "ulvo_commands_testing/TestEventManager.h"
#include "SdkTypes.h"
#include "mv/EventThrower.h"
#include "mv/MetaInfo.h"
#include "mv/UlvoC.h"

namespace {

using MV::Function;
using MV::Return;
using MV::String;

Return<int> countLetters(const String& s) { return static_cast<int>(s.size()); }
String nameOf(unsigned int n) { return String(("name" + std::to_string(n)).c_str()); }
Return<void> check(int n) { return n < 0 ? Return<void>("negative", 1286, 4) : Return<void>(); }
Return<String> echo(const String& s) { return s; }

MvString* text(const char* t) {
    MvString* s = ulvo_createString();
    MvString_copyFrom(s, t, static_cast<int32_t>(std::strlen(t)));
    return s;
}

struct Strings {
    ~Strings() {
        for (MvString* s : owned) {
            ulvo_destroyString(s);
        }
    }
    MvString* operator()(const char* t) {
        owned.push_back(text(t));
        return owned.back();
    }
    std::vector<MvString*> owned;
};

class ManagerExports : public ::testing::Test {
protected:
    void SetUp() override {
        commands.add("Count", Function<Return<int>(const String&)>(&countLetters));
        commands.add("Name", Function<String(unsigned int)>(&nameOf));
        commands.add("Check", Function<Return<void>(int)>(&check));
        commands.add("Echo", Function<Return<String>(const String&)>(&echo));
    }

    uint64_t send(const char* name, uint32_t id, void** args) {
        uint64_t ticket = 0;
        const MvErrorRecord r = MvCommandManager_sendCommand(&commands, str(name), id, args, 0, &ticket);
        EXPECT_EQ(r.code, 0u) << r.message;
        EXPECT_STREQ(r.message, "Success");
        return ticket;
    }

    test::InProcessCommandManager commands;
    Strings str;
};

TEST_F(ManagerExports, ValuesAreCopiedOnlyIntoTheirOwnType) {
    String word("abcd");
    void* wordArg[] = {&word};
    unsigned int seven = 7;
    void* sevenArg[] = {&seven};

    uint64_t ticket = send("Count", 25, wordArg);
    int32_t count = -1;
    MvErrorRecord r = MvCommandManager_waitForReturnValue(&commands, 1000050, &ticket, &count);
    EXPECT_EQ(r.code, 0u);
    EXPECT_STREQ(r.message, "Success");
    EXPECT_EQ(count, 4);

    ticket = send("Name", 46, sevenArg);
    int32_t wrong = -1;
    r = MvCommandManager_waitForReturnValueTimed(&commands, 1000050, 1000, &ticket, &wrong);
    EXPECT_EQ(r.code, 256u);
    EXPECT_STREQ(r.message, "bad type");
    EXPECT_EQ(wrong, -1);

    ticket = send("Name", 46, sevenArg);
    int32_t ready = -1;
    r = MvCommandManager_isReturnValueReady(&commands, ticket, &ready);
    EXPECT_EQ(r.code, 0u);
    EXPECT_EQ(ready, 1);
    String name;
    r = MvCommandManager_tryGetReturnValue(&commands, 1000190, &ticket, &name);
    EXPECT_EQ(r.code, 0u);
    EXPECT_STREQ(name.ptr(), "name7");

    ticket = send("Echo", 30, wordArg);
    String echoed("unchanged");
    r = MvCommandManager_waitForReturnValue(&commands, 1000191, &ticket, &echoed);
    EXPECT_EQ(r.code, 256u);
    EXPECT_STREQ(echoed.ptr(), "unchanged");
    ticket = send("Echo", 30, wordArg);
    r = MvCommandManager_waitForReturnValue(&commands, 1000190, &ticket, &echoed);
    EXPECT_EQ(r.code, 0u);
    EXPECT_STREQ(echoed.ptr(), "abcd");

    // A Return<void> goes out as its record, failure included.
    int minus = -3;
    void* minusArg[] = {&minus};
    ticket = send("Check", 36, minusArg);
    MvErrorRecord stored{};
    r = MvCommandManager_waitForReturnValue(&commands, 2000070, &ticket, &stored);
    EXPECT_EQ(r.code, 0u);
    EXPECT_EQ(stored.code, 1286u);
    EXPECT_EQ(stored.moduleId, 4u);
    EXPECT_STREQ(stored.message, "negative");
}

TEST_F(ManagerExports, FailuresAndRefusalsLeaveEverythingUnwritten) {
    String word("abc");
    void* wordArg[] = {&word};
    void* nullArg[] = {nullptr};
    uint64_t ticket = 5;
    MvErrorRecord r = MvCommandManager_sendCommand(nullptr, str("Count"), 25, wordArg, 0, &ticket);
    EXPECT_EQ(r.code, 1024u);
    EXPECT_STREQ(r.message, "Invalid handle!");
    EXPECT_EQ(MvCommandManager_sendCommand(&commands, nullptr, 25, wordArg, 0, &ticket).code, 256u);
    EXPECT_EQ(MvCommandManager_sendCommand(&commands, str("Count"), 25, wordArg, 0, nullptr).code, 256u);
    EXPECT_EQ(MvCommandManager_sendCommand(&commands, str("Count"), 25, nullptr, 0, &ticket).code, 256u);
    EXPECT_EQ(MvCommandManager_sendCommand(&commands, str("Count"), 25, nullArg, 0, &ticket).code, 256u);
    EXPECT_TRUE(commands.requests().empty());
    EXPECT_EQ(ticket, 5u);

    // An unknown function-type id sends under function type 0, without arguments.
    r = MvCommandManager_sendCommand(&commands, str("Count"), 5, nullptr, 0, &ticket);
    EXPECT_EQ(r.code, 1284u);
    ASSERT_EQ(commands.requests().size(), 1u);
    EXPECT_EQ(commands.requests()[0].signature, 0u);
    EXPECT_TRUE(commands.requests()[0].argumentTypes.empty());

    // A failed collection writes nothing.
    uint64_t unknown = 777;
    int32_t value = -1;
    r = MvCommandManager_tryGetReturnValue(&commands, 1000050, &unknown, &value);
    EXPECT_EQ(r.code, 256u);
    EXPECT_STREQ(r.message, "Value not ready");
    EXPECT_EQ(value, -1);
    int32_t ready = -1;
    EXPECT_EQ(MvCommandManager_isReturnValueReady(nullptr, 1, &ready).code, 1024u);
    EXPECT_EQ(MvCommandManager_isReturnValueReady(&commands, unknown, &ready).code, 0u);
    EXPECT_EQ(ready, 0);
    EXPECT_EQ(MvCommandManager_waitForReturnValue(&commands, 1000050, &unknown, nullptr).code, 256u);
}

TEST_F(ManagerExports, ArgumentsAreReadDuringTheSendOnly) {
    test::InProcessCommandManager deferred(true);
    deferred.add("Echo", Function<Return<String>(const String&)>(&echo));
    String word("first");
    void* args[] = {&word};
    uint64_t ticket = 0;
    ASSERT_EQ(MvCommandManager_sendCommand(&deferred, str("Echo"), 30, args, 0, &ticket).code, 0u);
    word = String("second");
    int32_t ready = -1;
    EXPECT_EQ(MvCommandManager_isReturnValueReady(&deferred, ticket, &ready).code, 0u);
    EXPECT_EQ(ready, 0);
    String out;
    EXPECT_EQ(MvCommandManager_waitForReturnValueTimed(&deferred, 1000190, 1, &ticket, &out).code, 256u);
    deferred.release();
    const MvErrorRecord r = MvCommandManager_waitForReturnValue(&deferred, 1000190, &ticket, &out);
    EXPECT_EQ(r.code, 0u) << r.message;
    EXPECT_STREQ(out.ptr(), "first");
}

// Answers from a script: a value without copier, meta-information of another type, exceptions.
class ScriptedCommandManager : public test::InProcessCommandManager {
public:
    Return<void> waitForReturnValue(uint64_t&, MV::RawData& value, int) override {
        value = MV::RawData(&status, MV::TypeInfo::createFromID(MV::TypeTraits<MV::StatusEvent>::id), false);
        return Return<void>();
    }
    Return<MV::TypeInfo> getMetaInfoType(const String&) override {
        return MV::TypeInfo::createFromID(MV::TypeTraits<MV::MetaInfo<int>>::id);
    }
    Return<MV::RawData> getMetaInfoImpl(const String&, const MV::TypeInfo&) override {
        return MV::RawData(new int(3), true);  // what a confused peer might answer
    }
    Return<void> sendCommand(const String&, const MV::Array<MV::RawData>&, const MV::FunctionTypeInfo&, uint64_t&,
                             bool) override {
        throw std::bad_alloc();
    }
    MV::StatusEvent status = MV::StatusEvent(String("DEVICE.Status"), MV::Enum(1));
};

TEST(ManagerExportsScripted, WrongTypesAndExceptionsBecomeRecords) {
    ScriptedCommandManager manager;
    Strings str;
    uint64_t ticket = 1;
    int32_t value = -1;
    MvErrorRecord r = MvCommandManager_waitForReturnValue(&manager, 1000050, &ticket, &value);
    EXPECT_EQ(r.code, 256u);
    EXPECT_STREQ(r.message, "Wrong return type");
    EXPECT_EQ(value, -1);

    MvMetaInfo* meta = nullptr;
    r = MvCommandManager_getMetaInfo(&manager, str("X"), &meta);
    EXPECT_EQ(r.code, 256u);
    EXPECT_STREQ(r.message, "Wrong return type");
    EXPECT_EQ(meta, nullptr);

    r = MvCommandManager_sendCommand(&manager, str("X"), 52, nullptr, 0, &ticket);
    EXPECT_EQ(r.code, 256u);
    EXPECT_EQ(ticket, 1u);
}

TEST_F(ManagerExports, Catalogue) {
    int32_t count = 0;
    EXPECT_EQ(MvCommandManager_getCommandCount(&commands, &count).code, 0u);
    EXPECT_EQ(count, 4);
    MvString* name = str("");
    MvErrorRecord r = MvCommandManager_getCommandName(&commands, 2, name);
    EXPECT_EQ(r.code, 0u);
    EXPECT_STREQ(r.message, "");  // the zero record
    EXPECT_STREQ(MvString_ptr(name), "Check");
    EXPECT_EQ(MvCommandManager_getCommandName(&commands, 9, name).code, 1284u);
    EXPECT_STREQ(MvString_ptr(name), "Check");
    uint32_t id = 0;
    EXPECT_EQ(MvCommandManager_getCommandType(&commands, str("Count"), &id).code, 0u);
    EXPECT_EQ(id, 25u);
    EXPECT_EQ(MvCommandManager_getMetaInfoType(&commands, str("Count"), &id).code, 0u);
    EXPECT_EQ(id, 4000151u);
    uint32_t attributes = 99;
    EXPECT_EQ(MvCommandManager_getAttributes(&commands, str("Count"), &attributes).code, 0u);
    EXPECT_EQ(attributes, 0u);
    MvMetaInfo* meta = nullptr;
    EXPECT_EQ(MvCommandManager_getMetaInfo(&commands, str("Count"), &meta).code, 0u);
    ASSERT_NE(meta, nullptr);
    EXPECT_NE(dynamic_cast<MV::MetaInfo<Return<int>(const String&)>*>(meta), nullptr);
    ulvo_destroyMetaInfo(meta);
    meta = nullptr;
    EXPECT_EQ(MvCommandManager_getMetaInfo(&commands, str("Nothing"), &meta).code, 1284u);
    EXPECT_EQ(meta, nullptr);
    EXPECT_EQ(MvCommandManager_getCommandCount(nullptr, &count).code, 1024u);
    EXPECT_EQ(MvCommandManager_getCommandCount(&commands, nullptr).code, 256u);
}

int statusCalls = 0;
uint32_t lastStatus = 0;
extern "C" void onStatus(const MvString*, const MvEnum* status) {
    ++statusCalls;
    lastStatus = static_cast<unsigned int>(*status);
}

TEST(EventManagerExports, CatalogueAndListenersOnBothRoads) {
    test::TestEventManager events;
    events.declare("DEVICE.Status", 60);
    Strings str;
    int32_t count = 0;
    EXPECT_EQ(MvEventManager_getEventCount(&events, &count).code, 0u);
    EXPECT_EQ(count, 1);
    MvString* name = str("");
    EXPECT_EQ(MvEventManager_getEventName(&events, 0, name).code, 0u);
    EXPECT_STREQ(MvString_ptr(name), "DEVICE.Status");
    uint32_t id = 0;
    EXPECT_EQ(MvEventManager_getEventType(&events, name, &id).code, 0u);
    EXPECT_EQ(id, 60u);
    MvMetaInfo* meta = nullptr;
    EXPECT_EQ(MvEventManager_getMetaInfo(&events, name, &meta).code, 1284u);
    EXPECT_EQ(meta, nullptr);

    const auto f = reinterpret_cast<MvListenerFunction>(&onStatus);
    EXPECT_EQ(MvEventManager_registerCDeclEventListener(nullptr, name, f, 60).code, 1024u);
    EXPECT_EQ(MvEventManager_registerCDeclEventListener(&events, name, nullptr, 60).code, 256u);
    EXPECT_EQ(MvEventManager_registerStdCallEventListener(&events, name, nullptr, 60).code, 256u);
    EXPECT_EQ(MvEventManager_registerStdCallEventListener(&events, nullptr, f, 60).code, 256u);
    EXPECT_EQ(events.listenerCount("DEVICE.Status"), 0u);

    MvErrorRecord r = MvEventManager_registerCDeclEventListener(&events, str("DEVICE.Status"), f, 60);
    EXPECT_EQ(r.code, 0u);
    EXPECT_STREQ(r.message, "Success");
    EXPECT_EQ(MvEventManager_registerStdCallEventListener(&events, str("DEVICE.Status"), f, 60).code, 0u);
    statusCalls = 0;
    ASSERT_TRUE(MV::EventThrower<MV::StatusEvent>("DEVICE.Status", &events)(MV::Enum(3)).succeeded());
    EXPECT_EQ(statusCalls, 2);
    EXPECT_EQ(lastStatus, 3u);
    r = MvEventManager_registerCDeclEventListener(&events, str("NO.Event"), f, 60);
    EXPECT_EQ(r.code, 1284u);
    EXPECT_STREQ(r.message, "Event NO.Eventdoes not exists");

    EXPECT_EQ(MvEventManager_unregisterCDeclEventListener(&events, str("DEVICE.Status"), f, 60).code, 0u);
    EXPECT_EQ(MvEventManager_unregisterCDeclEventListener(&events, str("DEVICE.Status"), f, 60).code, 1284u);
    EXPECT_EQ(MvEventManager_unregisterStdCallEventListener(&events, str("DEVICE.Status"), f, 60).code, 0u);
    EXPECT_EQ(events.listenerCount("DEVICE.Status"), 0u);
}

}  // namespace
