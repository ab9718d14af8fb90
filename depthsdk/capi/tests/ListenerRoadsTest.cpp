// C functions as listeners on the two roads: the adapters chosen by function-type id, listener
// equality (plain functor, mapper-bound member functor, clones, null pointers), registration
// and removal one entry at a time, the values that reach the function, and the lifetime of
// the mappers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ulvo_commands_testing/TestEventManager.h"
#include "ListenerAdapters.h"
#include "OddSignature.h"
#include "mv/BaseEventManager.h"
#include "mv/CallingConventionMapper.h"
#include "mv/Enum.h"
#include "mv/EventThrower.h"
#include "mv/Events.h"
#include "mv/TypeList.h"
#include "mv/UlvoC.h"

namespace {

using MV::Function;
using MV::Return;
using MV::String;

// An event manager that takes listeners of any signature under any name, keeps clones and
// removes the first equal one of the same signature; it also hands its clones out for calls.
class AnySignatureEventManager : public MV::BaseEventManager {
public:
    using MV::EventManager::registerEventListener;
    using MV::EventManager::unregisterEventListener;

    ~AnySignatureEventManager() override {
        for (auto& [name, list] : stored) {
            for (Entry& e : list) {
                e.listener->destroy();
            }
        }
    }

    Return<bool> isSystemEvent(const String&) override { return false; }
    Return<unsigned int> getEventCount() override { return 0u; }
    Return<String> getEventName(unsigned int) override { return Return<String>(Return<void>("none", 1284, 0)); }
    Return<bool> eventIsRegistered(const String&) override { return true; }
    Return<void> throwEvent(const String&, const MV::Array<MV::RawData>&, const MV::FunctionTypeInfo&) override {
        return Return<void>("not thrown here", 1284, 0);
    }
    Return<MV::FunctionTypeInfo> getEventType(const String&) override { return MV::FunctionTypeInfo(); }
    Return<MV::Attributes> getAttributes(const String&) override { return MV::Attributes(); }
    Return<MV::TypeInfo> getMetaInfoType(const String&) override { return MV::TypeInfo(); }
    Return<MV::RawData> getMetaInfoImpl(const String&, const MV::TypeInfo&) override { return MV::RawData(); }
    Return<String> translateAlias(const String& name) override { return name; }
    Return<void> registerEventListener(const String& name, const MV::IFunction& listener,
                                       const MV::FunctionTypeInfo& type) override {
        stored[name.ptr()].push_back(Entry{listener.clone(), type.typeID()});
        return Return<void>();
    }
    Return<void> unregisterEventListener(const String& name, const MV::IFunction& listener,
                                         const MV::FunctionTypeInfo& type) override {
        std::vector<Entry>& list = stored[name.ptr()];
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->type == type.typeID() && equalAs(type.typeID(), *it->listener, listener)) {
                it->listener->destroy();
                list.erase(it);
                return Return<void>();
            }
        }
        return Return<void>("Event Listener does not exists", 1284, 0);
    }

    size_t count(const char* name) { return stored[name].size(); }
    uint32_t typeOf(const char* name, size_t i) { return stored[name].at(i).type; }
    template <typename Sig>
    const Function<Sig>& listener(const char* name, size_t i) {
        return static_cast<const Function<Sig>&>(*stored[name].at(i).listener);
    }

private:
    struct Entry {
        MV::IFunction* listener;
        uint32_t type;
    };

    static bool equalAs(uint32_t id, const MV::IFunction& a, const MV::IFunction& b) {
        using namespace MV;
        switch (id) {
#define EQUAL_SPECIAL(f, typeId, fname, mname, known, ...) \
    case f:                                                \
        return static_cast<const Function<__VA_ARGS__>&>(a).equals(static_cast<const Function<__VA_ARGS__>&>(b));
            MV_SPECIAL_SIGNATURES(EQUAL_SPECIAL)
#undef EQUAL_SPECIAL
#define EQUAL(f, text, ...) \
    case f:                 \
        return static_cast<const Function<__VA_ARGS__>&>(a).equals(static_cast<const Function<__VA_ARGS__>&>(b));
            MV_SIGNATURES(EQUAL)
#undef EQUAL
            default:
                return false;
        }
    }

    std::map<std::string, std::vector<Entry>> stored;
};

std::vector<uint32_t> allSignatureIds() {
    std::vector<uint32_t> ids{0, 1};
    for (uint32_t id = 9; id <= 90; ++id) {
        ids.push_back(id);
    }
    return ids;
}

// Addresses for the table; never called.
extern "C" void firstListener() {}
extern "C" void secondListener() {}
const ListenerFunction kFirst = &firstListener;
const ListenerFunction kSecond = &secondListener;

TEST(ListenerAdapters, BothRoadsSelectTheSameSignatureForEveryId) {
    EXPECT_EQ(allSignatureIds().size(), 84u);
    for (uint32_t id : allSignatureIds()) {
        SCOPED_TRACE(id);
        const MV::FunctionTypeInfo& signature = MV::SignatureTable::descriptor(id);
        auto cdecl = createCdeclEventManager_C(signature);
        auto stdcall = createStdEventManager_C(signature);
        ASSERT_TRUE(cdecl && stdcall);
        AnySignatureEventManager manager;
        EXPECT_TRUE(cdecl->registerEventListener(&manager, "E", kFirst).succeeded());
        EXPECT_TRUE(stdcall->registerEventListener(&manager, "E", kFirst).succeeded());
        ASSERT_EQ(manager.count("E"), 2u);
        EXPECT_EQ(manager.typeOf("E", 0), id);
        EXPECT_EQ(manager.typeOf("E", 1), id);
    }
    for (uint32_t id : {2u, 3u, 5u, 8u, 91u, 1000u}) {
        const MV::FunctionTypeInfo odd = oddSignature(id);
        EXPECT_FALSE(createCdeclEventManager_C(odd)) << id;
        EXPECT_FALSE(createStdEventManager_C(odd)) << id;
    }
}

// For every signature: a function is found again only on its own road, by its own address, and
// under its own signature.
TEST(ListenerAdapters, EachRoadRemovesOnlyItsOwnRegistrations) {
    for (uint32_t id : allSignatureIds()) {
        SCOPED_TRACE(id);
        const MV::FunctionTypeInfo& signature = MV::SignatureTable::descriptor(id);
        auto cdecl = createCdeclEventManager_C(signature);
        auto stdcall = createStdEventManager_C(signature);
        AnySignatureEventManager manager;
        ASSERT_TRUE(cdecl->registerEventListener(&manager, "E", kFirst).succeeded());
        ASSERT_TRUE(stdcall->registerEventListener(&manager, "E", kFirst).succeeded());
        EXPECT_NE(manager.findCallingConventionMapper(reinterpret_cast<void*>(kFirst)), nullptr);

        EXPECT_EQ(cdecl->unregisterEventListener(&manager, "E", kSecond).getErrorCode(), 1284u);
        EXPECT_EQ(stdcall->unregisterEventListener(&manager, "E", kSecond).getErrorCode(), 1284u);
        EXPECT_EQ(manager.count("E"), 2u);

        // The stdcall registration is the second entry: the plain removal takes the first.
        ASSERT_TRUE(cdecl->unregisterEventListener(&manager, "E", kFirst).succeeded());
        EXPECT_EQ(cdecl->unregisterEventListener(&manager, "E", kFirst).getErrorCode(), 1284u);
        ASSERT_EQ(manager.count("E"), 1u);
        ASSERT_TRUE(stdcall->unregisterEventListener(&manager, "E", kFirst).succeeded());
        EXPECT_EQ(manager.count("E"), 0u);
        EXPECT_EQ(manager.findCallingConventionMapper(reinterpret_cast<void*>(kFirst)), nullptr);

        // Another signature's unregistration does not match.
        const uint32_t other = id == 52 ? 53 : 52;
        auto otherCdecl = createCdeclEventManager_C(MV::SignatureTable::descriptor(other));
        ASSERT_TRUE(cdecl->registerEventListener(&manager, "E", kFirst).succeeded());
        EXPECT_TRUE(otherCdecl->unregisterEventListener(&manager, "E", kFirst).failed());
        EXPECT_EQ(manager.count("E"), 1u);
    }
}

using Sig65 = void(const String&, int);
using Mapper65 = MV::CallingConventionMapper<Sig65>;

extern "C" void plainA(const String&, int) {}
extern "C" void plainB(const String&, int) {}

Function<Sig65> overMapper(Sig65* f) {
    Mapper65* mapper = Mapper65::create(f);
    return Function<Sig65>(mapper, &Mapper65::call);
}

TEST(ListenerEquality, FunctorsAndMapperBoundFunctors) {
    const Function<Sig65> plain(&plainA);
    const Function<Sig65> plainAgain(&plainA);
    const Function<Sig65> plainOther(&plainB);
    const Function<Sig65> mapped = overMapper(&plainA);
    const Function<Sig65> mappedAgain = overMapper(&plainA);  // another mapper, same pointer
    const Function<Sig65> mappedOther = overMapper(&plainB);
    const Function<Sig65> plainNull(static_cast<Sig65*>(nullptr));
    const Function<Sig65> plainNullAgain(static_cast<Sig65*>(nullptr));
    const Function<Sig65> mappedNull = overMapper(nullptr);
    const Function<Sig65> mappedNullAgain = overMapper(nullptr);

    struct Case {
        const Function<Sig65>* a;
        const Function<Sig65>* b;
        bool equal;
    };
    const Case cases[] = {
        {&plain, &plainAgain, true},          {&plain, &plainOther, false},
        {&plain, &mapped, false},             {&mapped, &plain, false},
        {&mapped, &mappedAgain, true},        {&mapped, &mappedOther, false},
        {&plainNull, &plainNullAgain, true},  {&plainNull, &plain, false},
        {&mappedNull, &mappedNullAgain, true}, {&mappedNull, &mapped, false},
        {&plainNull, &mappedNull, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a->equals(*c.b), c.equal) << (&c - cases);
    }
    EXPECT_TRUE(plainNull.isValid());

    // Clones compare equal to their originals and keep the mapper alive on their own.
    MV::IFunction* plainClone = plain.clone();
    MV::IFunction* mappedClone = mapped.clone();
    EXPECT_TRUE(plain.equals(static_cast<const Function<Sig65>&>(*plainClone)));
    EXPECT_TRUE(mapped.equals(static_cast<const Function<Sig65>&>(*mappedClone)));
    {
        Function<Sig65> temporary = overMapper(&plainB);
        MV::IFunction* survivor = temporary.clone();
        temporary = Function<Sig65>();
        static_cast<const Function<Sig65>&>(*survivor)(String("x"), 1);  // the mapper is still there
        survivor->destroy();
    }
    plainClone->destroy();
    mappedClone->destroy();
}

// What the listener functions saw, for the delivery tests.
struct Seen {
    std::vector<std::string> names;
    std::vector<uint32_t> floatBits;
    std::vector<uint32_t> enums;
    std::vector<uint32_t> uints;
    int calls = 0;
};
Seen seen;

extern "C" void onNamed(const MvString* name, int32_t) {
    seen.names.push_back(MvString_ptr(const_cast<MvString*>(name)));
    ++seen.calls;
}

extern "C" void MV_STDCALL onFloat(const MvString*, float value, const MvEnum* e, uint32_t u) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    seen.floatBits.push_back(bits);
    seen.enums.push_back(static_cast<unsigned int>(*e));
    seen.uints.push_back(u);
}

TEST(ListenerDelivery, TwiceRegisteredIsCalledTwiceAndRemovedOneAtATime) {
    for (bool stdcallRoad : {false, true}) {
        SCOPED_TRACE(stdcallRoad);
        seen = Seen();
        test::TestEventManager manager;
        manager.declare("USER.Count", 65);
        const MV::FunctionTypeInfo& signature = MV::SignatureTable::descriptor(65);
        const auto function = reinterpret_cast<ListenerFunction>(&onNamed);
        std::unique_ptr<CdeclEventManagerBase_C> cdecl = createCdeclEventManager_C(signature);
        std::unique_ptr<StdEventManagerBase_C> stdcall = createStdEventManager_C(signature);
        auto reg = [&] {
            return stdcallRoad ? stdcall->registerEventListener(&manager, "USER.Count", function)
                               : cdecl->registerEventListener(&manager, "USER.Count", function);
        };
        auto unreg = [&] {
            return stdcallRoad ? stdcall->unregisterEventListener(&manager, "USER.Count", function)
                               : cdecl->unregisterEventListener(&manager, "USER.Count", function);
        };
        ASSERT_TRUE(reg().succeeded());
        ASSERT_TRUE(reg().succeeded());
        MV::Array<MV::RawData> arguments;
        String name("USER.Count");
        int value = 3;
        arguments.pushBack(MV::RawData(&name, MV::TypeTraits<const String&>::info(), false));
        arguments.pushBack(MV::RawData(&value, false));
        ASSERT_TRUE(manager.throwEvent(name, arguments, signature).succeeded());
        EXPECT_EQ(seen.calls, 2);
        ASSERT_TRUE(unreg().succeeded());
        ASSERT_TRUE(manager.throwEvent(name, arguments, signature).succeeded());
        EXPECT_EQ(seen.calls, 3);
        ASSERT_TRUE(unreg().succeeded());
        EXPECT_EQ(unreg().getErrorCode(), 1284u);
        ASSERT_TRUE(manager.throwEvent(name, arguments, signature).succeeded());
        EXPECT_EQ(seen.calls, 3);
        EXPECT_EQ(seen.names.front(), "USER.Count");
        // A failed registration (unknown event) leaves no listener and no mapper.
        EXPECT_EQ(stdcall->registerEventListener(&manager, "NO.Event", function).getErrorCode(), 1284u);
        EXPECT_EQ(manager.findCallingConventionMapper(reinterpret_cast<void*>(&onNamed)), nullptr);
    }
}

TEST(ListenerDelivery, FloatArgumentsArriveBitForBit) {
    seen = Seen();
    test::TestEventManager manager;
    manager.declare("HAND.Moved", 84);
    auto stdcall = createStdEventManager_C(MV::SignatureTable::descriptor(84));
    ASSERT_TRUE(stdcall->registerEventListener(&manager, "HAND.Moved", reinterpret_cast<ListenerFunction>(&onFloat))
                    .succeeded());
    const uint32_t patterns[] = {0x3dcccccdu /* 0.1f */, 0x80000000u /* -0 */, 0x00000001u /* smallest denormal */,
                                 0x7f7fffffu /* largest */, 0x7fc00001u /* a quiet NaN with payload */};
    for (uint32_t bits : patterns) {
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        String name("HAND.Moved");
        MV::Enum e(7);
        unsigned int u = 0xFFFFFFFFu;
        MV::Array<MV::RawData> arguments;
        arguments.pushBack(MV::RawData(&name, MV::TypeTraits<const String&>::info(), false));
        arguments.pushBack(MV::RawData(&value, false));
        arguments.pushBack(MV::RawData(&e, MV::TypeTraits<const MV::Enum&>::info(), false));
        arguments.pushBack(MV::RawData(&u, false));
        ASSERT_TRUE(manager.throwEvent(name, arguments, MV::SignatureTable::descriptor(84)).succeeded());
    }
    EXPECT_EQ(seen.floatBits, std::vector<uint32_t>(std::begin(patterns), std::end(patterns)));
    EXPECT_EQ(seen.enums, std::vector<uint32_t>(5, 7u));
    EXPECT_EQ(seen.uints, std::vector<uint32_t>(5, 0xFFFFFFFFu));
}

// C-linkage functions with class results, built as C++: the result comes back through the
// platform's hidden result pointer on both roads.
extern "C" Return<void> failingCheck(const String& a, const String&, float value) {
    return Return<void>(MV::ErrorMessage("refused ") << a << " at " << static_cast<double>(value), 1286, 9);
}
extern "C" String echoed(const String& text) { return String(text); }
int placeholderCalls = 0;
extern "C" MV::UnknownType placeholder() {
    ++placeholderCalls;
    return MV::UnknownType();
}

TEST(ListenerDelivery, ClassResultsComeBackThroughBothRoads) {
    for (bool stdcallRoad : {false, true}) {
        SCOPED_TRACE(stdcallRoad);
        AnySignatureEventManager manager;
        auto reg = [&](uint32_t id, ListenerFunction f) {
            const MV::FunctionTypeInfo& s = MV::SignatureTable::descriptor(id);
            return stdcallRoad ? createStdEventManager_C(s)->registerEventListener(&manager, "E", f)
                               : createCdeclEventManager_C(s)->registerEventListener(&manager, "E", f);
        };
        ASSERT_TRUE(reg(40, reinterpret_cast<ListenerFunction>(&failingCheck)).succeeded());
        ASSERT_TRUE(reg(45, reinterpret_cast<ListenerFunction>(&echoed)).succeeded());
        ASSERT_TRUE(reg(0, reinterpret_cast<ListenerFunction>(&placeholder)).succeeded());
        using Sig40 = Return<void>(const String&, const String&, float);
        const Return<void> r = manager.listener<Sig40>("E", 0)(String("gate"), String("b"), 2.5f);
        EXPECT_EQ(r.getErrorCode(), 1286u);
        EXPECT_EQ(r.getModuleID(), 9u);
        EXPECT_STREQ(r.getDescription().ptr(), "refused gate at 2.5");
        const String echo = manager.listener<String(const String&)>("E", 1)(String("hello"));
        EXPECT_STREQ(echo.ptr(), "hello");
        placeholderCalls = 0;
        manager.listener<MV::UnknownType()>("E", 2)();
        EXPECT_EQ(placeholderCalls, 1);
    }
}

int stdcallCalls = 0;
extern "C" void MV_STDCALL countedStatus(const MvString*, const MvEnum*) { ++stdcallCalls; }

// One stdcall function under two names: removing it from one leaves the other working, and
// every mapper goes with its last listener or with the manager (the sanitizer build checks that
// none is freed early or leaked).
TEST(MapperLifetime, OneFunctionUnderTwoNames) {
    stdcallCalls = 0;
    const auto function = reinterpret_cast<ListenerFunction>(&countedStatus);
    auto stdcall = createStdEventManager_C(MV::SignatureTable::descriptor(60));
    auto throwStatus = [](test::TestEventManager& m, const char* name) {
        return MV::EventThrower<MV::StatusEvent>(name, &m)(MV::Enum(1));
    };
    for (const char* removedFirst : {"DEVICE.Status", "DEVICE.Status2"}) {
        const char* other = std::strcmp(removedFirst, "DEVICE.Status") == 0 ? "DEVICE.Status2" : "DEVICE.Status";
        test::TestEventManager manager;
        manager.declare("DEVICE.Status", 60);
        manager.declare("DEVICE.Status2", 60);
        ASSERT_TRUE(stdcall->registerEventListener(&manager, "DEVICE.Status", function).succeeded());
        ASSERT_TRUE(stdcall->registerEventListener(&manager, "DEVICE.Status2", function).succeeded());
        ASSERT_TRUE(stdcall->unregisterEventListener(&manager, removedFirst, function).succeeded());
        stdcallCalls = 0;
        ASSERT_TRUE(throwStatus(manager, other).succeeded());
        ASSERT_TRUE(throwStatus(manager, removedFirst).succeeded());
        EXPECT_EQ(stdcallCalls, 1);
        EXPECT_EQ(manager.listenerCount(other), 1u);
        // The other registration stays to the end of the manager.
    }
}

TEST(MapperLifetime, MapperFreedWithItsLastListener) {
    // A mapper shared by a stored listener and its clones lives until the last one goes.
    AnySignatureEventManager manager;
    auto stdcall = createStdEventManager_C(MV::SignatureTable::descriptor(65));
    const auto function = reinterpret_cast<ListenerFunction>(&onNamed);
    seen = Seen();
    ASSERT_TRUE(stdcall->registerEventListener(&manager, "A", function).succeeded());
    MV::IFunction* held = manager.listener<Sig65>("A", 0).clone();
    ASSERT_TRUE(stdcall->unregisterEventListener(&manager, "A", function).succeeded());
    static_cast<const Function<Sig65>&>(*held)(String("A"), 1);
    EXPECT_EQ(seen.calls, 1);
    held->destroy();
}

}  // namespace
