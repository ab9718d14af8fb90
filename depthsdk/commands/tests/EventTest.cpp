// Event classes, listener callers and proxies, the caller table, throwers and delivery
// through a concrete event manager.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "Catalogue.h"
#include "Samples.h"
#include "ulvo_commands_testing/TestEventManager.h"
#include "mv/BaseEventManager.h"
#include "mv/EventCaller.h"
#include "mv/EventListenerProxy.h"
#include "mv/EventManager.h"
#include "mv/EventThrower.h"
#include "mv/Events.h"
#include "mv/SignatureKinds.h"

namespace {

using namespace MV;

// The fields of an event compared with the samples of its field types.
template <typename E, typename Fields = typename E::FieldSignature>
struct FieldCheck;
template <typename E, typename... P>
struct FieldCheck<E, void(P...)> {
    static bool matchesSamples(const E& event) { return check(event, std::index_sequence_for<P...>()); }
    template <std::size_t... I>
    static bool check(const E& event, std::index_sequence<I...>) {
        // The closing true makes an event without fields match.
        return (test::same(event.template get<I>(), test::sample<P>()) && ... && true);
    }
    // Throws the same samples that matchesSamples compares with, so the round trip needs no
    // expected values written out for each event class.
    static Return<void> throwSamples(EventThrower<E>& thrower) { return thrower(test::sample<P>()...); }
};

// Records how each delivery arrived, in order, and what it carried. The two entry points differ
// only in their parameter type, which is what makes the manager build a proxy for each of them.
template <typename E>
struct Recorder {
    void byValue(E event) { record(event, "value"); }
    void byReference(const E& event) { record(event, "reference"); }
    void record(const E& event, const char* how) {
        calls.push_back(how);
        names.push_back(event.getName().ptr());
        // Once false it stays false, so a later good delivery cannot hide an earlier bad one.
        fieldsMatch = fieldsMatch && FieldCheck<E>::matchesSamples(event);
    }
    std::vector<std::string> calls;
    std::vector<std::string> names;
    bool fieldsMatch = true;
};

unsigned int entryCount(EventManager& manager) {
    // The interface does not offer the count, so this goes down to the concrete table. The cast is
    // unchecked and holds only while the manager passed in uses an EventListenerCallerManager.
    return static_cast<EventListenerCallerManager&>(manager.getCallerManager()).entryCount();
}

TEST(Events, EveryEventClassReachesWholeEventListenersRebuilt) {
    int classes = 0;
    test::forEachEventClass([&]<typename E>(uint32_t k) {
        ++classes;
        // Each event class takes a block of ten type ids. For k = 4 the class itself has 3000040
        // and its const reference 3000043; those two have a proxy factory, while the other offsets
        // tried below give none.
        const uint32_t id = 3000000 + 10 * k;
        EXPECT_EQ(TypeTraits<E>::id, id);
        EXPECT_EQ(TypeTraits<const E&>::id, id + 3);
        EXPECT_TRUE(ProxyfactoryBase::createFromID(TypeInfo::createFromID(id)));
        EXPECT_TRUE(ProxyfactoryBase::createFromID(TypeTable::descriptor(id + 3)));
        for (uint32_t other : {id + 1, id + 2, id + 4, id + 9}) {
            EXPECT_FALSE(ProxyfactoryBase::createFromID(TypeTable::descriptor(other))) << other;
        }

        test::TestEventManager manager;
        const std::string name = "TEST.event" + std::to_string(k);
        // An event has to be declared with the id of its listener signature before a listener can
        // be registered for it.
        manager.declare(name.c_str(), FunctionTraits<ListenerSignatureOf<E>>::id);
        Recorder<E> recorder;
        ASSERT_TRUE(manager.registerEventListener(name.c_str(), &recorder, &Recorder<E>::byValue).succeeded());
        ASSERT_TRUE(manager.registerEventListener(name.c_str(), &recorder, &Recorder<E>::byReference).succeeded());
        EXPECT_EQ(entryCount(manager), 2u) << "by value and by reference give two proxies";

        EventThrower<E> thrower = manager.template getEventThrower<E>(name.c_str());
        const Return<void> thrown = FieldCheck<E>::throwSamples(thrower);
        EXPECT_TRUE(thrown.succeeded()) << name << ": " << thrown.getDescription().ptr();
        EXPECT_EQ(recorder.calls, (std::vector<std::string>{"value", "reference"})) << name;
        // The listener gets a rebuilt event, so its name has to come out of the delivered
        // arguments; it must equal the name the thrower was made for.
        EXPECT_EQ(recorder.names, (std::vector<std::string>{name, name}));
        EXPECT_TRUE(recorder.fieldsMatch) << name;
    });
    EXPECT_EQ(classes, 33);
}

// onClick and other share one signature, so registering both on one object shows that the member
// function, and not only the object and the type, tells targets apart.
struct Clicks {
    void onClick(const ClickGestureEvent& e) {
        ++count;
        // Field 0 is the first value after the event's name: 7 in the first throw below.
        last = e.get<0>();
    }
    void other(const ClickGestureEvent&) {}
    int count = 0;
    int last = 0;
};

int freeClicks = 0;
void freeClick(const ClickGestureEvent&) {
    ++freeClicks;
}

TEST(Events, SameTargetFindsItsProxyAgain) {
    test::TestEventManager manager;
    manager.declare("GESTURE.Click", 67);
    manager.declare("GESTURE.Click2", 67);
    Clicks a;
    Clicks b;
    ASSERT_TRUE(manager.registerEventListener("GESTURE.Click", &a, &Clicks::onClick).succeeded());
    ASSERT_TRUE(manager.registerEventListener("GESTURE.Click", &a, &Clicks::onClick).succeeded());
    EXPECT_EQ(entryCount(manager), 1u);
    EXPECT_EQ(manager.listenerCount("GESTURE.Click"), 2u);  // one proxy, registered twice
    (void)manager.registerEventListener("GESTURE.Click", &b, &Clicks::onClick);
    (void)manager.registerEventListener("GESTURE.Click", &a, &Clicks::other);
    (void)manager.registerEventListener("GESTURE.Click2", &a, &Clicks::onClick);
    // The entries are a.onClick, b.onClick and a.other on GESTURE.Click, and a.onClick again on
    // GESTURE.Click2. Event name, object and member function all take part in the lookup.
    EXPECT_EQ(entryCount(manager), 4u);
    // A free function is another target than any member function.
    (void)manager.registerEventListener("GESTURE.Click", Function<void(const ClickGestureEvent&)>(&freeClick));
    (void)manager.registerEventListener("GESTURE.Click", Function<void(const ClickGestureEvent&)>(&freeClick));
    // Two registrations of the same free function add one entry, just as they do for a member
    // function.
    EXPECT_EQ(entryCount(manager), 5u);

    const Vector3 where(1, 2, 3);
    EXPECT_TRUE(manager.getEventThrower<ClickGestureEvent>("GESTURE.Click")(7, where).succeeded());
    // a.onClick is registered twice on this event and so is called twice; b.onClick is called once
    // and freeClick twice. a.other counts nothing, and the registration on GESTURE.Click2 is not
    // reached by this throw.
    EXPECT_EQ(a.count, 2);
    EXPECT_EQ(b.count, 1);
    EXPECT_EQ(a.last, 7);
    EXPECT_EQ(freeClicks, 2);

    // Release: the entry leaves the table once; the proxy is then unregistered and destroyed.
    IEventListenerCallerManager& callers = manager.getCallerManager();
    // A newly made Function with the same object and member finds the entry, so an application
    // need not keep the Function it registered with.
    const Function<void(const ClickGestureEvent&)> listener(&b, &Clicks::onClick);
    const TypeInfo& type = TypeTraits<const ClickGestureEvent&>::info();
    IEventListenerCaller* released = callers.releaseListenerCaller("GESTURE.Click", listener, type);
    ASSERT_NE(released, nullptr);
    EXPECT_EQ(callers.releaseListenerCaller("GESTURE.Click", listener, type), nullptr);
    // The cast must name the event type used at registration. The manager's list knows the proxy's
    // unpacked function and not the application's listener, so that is what gets unregistered, and
    // it has to be read before the proxy is destroyed.
    auto* proxy = static_cast<EventListenerProxy<const ClickGestureEvent&>*>(released);
    EXPECT_TRUE(manager.unregisterEventListener("GESTURE.Click", proxy->getUnpackedFunction(),
                                                FunctionTypeInfo::createFromID(67))
                    .succeeded());
    callers.destroyListenerCaller(released);
    // Null is accepted and does nothing, so the result of a release that found no entry may be
    // passed on.
    callers.destroyListenerCaller(nullptr);
    EXPECT_TRUE(manager.getEventThrower<ClickGestureEvent>("GESTURE.Click")(8, where).succeeded());
    EXPECT_EQ(b.count, 1);
    // The second throw adds two more calls for the double registration, 2 + 2 = 4, while b stays
    // at one.
    EXPECT_EQ(a.count, 4);
    EXPECT_TRUE(listener.isValid());  // the application's Function is untouched
}

TEST(Events, ProxyRebuildsTheEventAndKeepsItsListener) {
    Clicks clicks;
    Function<void(const ClickGestureEvent&)> listener(&clicks, &Clicks::onClick);
    EventListenerProxy<const ClickGestureEvent&> proxy(listener);
    EventListenerProxy<const ClickGestureEvent&> twin(listener);
    listener = Function<void(const ClickGestureEvent&)>(&clicks, &Clicks::other);  // reassigned later
    // The unpacked function takes the name and each field as separate arguments; calling it makes
    // the proxy build the event and pass it to the listener.
    const Function<void(const String&, int, const Vector3&)>& unpacked = proxy.getUnpackedFunction();
    const Function<void(const String&, int, const Vector3&)> copy(unpacked);
    EXPECT_TRUE(unpacked.equals(copy));
    // Both proxies were made from one listener, yet their unpacked functions differ, so each can
    // be unregistered without touching the other.
    EXPECT_FALSE(unpacked.equals(twin.getUnpackedFunction()));
    unpacked(String("N"), 7, Vector3(1, 2, 3));
    // Had the proxy referred to the caller's Function instead of keeping its own, the call would
    // have gone to other and the count would be 0.
    EXPECT_EQ(clicks.count, 1);
    EXPECT_EQ(clicks.last, 7);
}

int rawCount = 0;
std::string rawName;
void rawListener(const String& name, int value) {
    ++rawCount;
    rawName = name.ptr();
    (void)value;
}
// The prefix tells this listener's record apart from the one rawListener leaves in the same
// variable.
void nameOnly(const String& name) {
    rawName = std::string("prefix:") + name.ptr();
}

TEST(Events, MismatchedArgumentsAreRefusedBeforeAnyListenerReads) {
    test::TestEventManager manager;
    manager.declare("USER.Count", 65);
    ASSERT_TRUE(manager.registerEventListener("USER.Count", Function<void(const String&, int)>(&rawListener)).succeeded());
    String name("USER.Count");
    int value = 3;
    unsigned int unsignedValue = 3;
    // The name is passed with the type of a const String& parameter, whereas the int elements take
    // their type from the pointer.
    const TypeInfo& nameType = TypeTraits<const String&>::info();
    struct Case {
        const char* what;
        std::vector<RawData> elements;
        uint32_t signature;
        const char* message;
    };
    const Case cases[] = {
        {"too few", {RawData(&name, nameType, false)}, 65, "Wrong Event arguments received for 'USER.Count'."},
        {"too many",
         {RawData(&name, nameType, false), RawData(&value, false), RawData(&value, false)},
         65,
         "Wrong Event arguments received for 'USER.Count'."},
        {"wrong type",
         {RawData(&name, nameType, false), RawData(&unsignedValue, false)},
         65,
         "Wrong Event arguments received for 'USER.Count'."},
        {"wrong signature",
         {RawData(&name, nameType, false), RawData(&unsignedValue, false)},
         72,
         "Wrong Event Type received for 'USER.Count'."},
    };
    // The first three cases announce the declared signature 65 and fail on number or type of the
    // elements. The last one announces 72 and is refused for the event type, with a different
    // message but the same code.
    for (const Case& c : cases) {
        Array<RawData> arguments;
        for (const RawData& element : c.elements) {
            arguments.pushBack(element);
        }
        // The arguments go straight to the manager. A typed EventThrower builds its array from the
        // event's own fields and could not produce these mismatches.
        const Return<void> r = manager.throwEvent(name, arguments, FunctionTypeInfo::createFromID(c.signature));
        ASSERT_TRUE(r.failed()) << c.what;
        EXPECT_EQ(r.getErrorCode(), 1284u) << c.what;
        EXPECT_STREQ(r.getDescription().ptr(), c.message) << c.what;
    }
    // None of the refused throws may reach the listener, since it would read an element as a type
    // that it is not.
    EXPECT_EQ(rawCount, 0);
    Array<RawData> good;
    good.pushBack(RawData(&name, nameType, false));
    good.pushBack(RawData(&value, false));
    EXPECT_TRUE(manager.throwEvent(name, good, FunctionTypeInfo::createFromID(65)).succeeded());
    EXPECT_EQ(rawCount, 1);
    EXPECT_EQ(rawName, "USER.Count");

    // A listener whose signature is a prefix of the thrown one gets the leading arguments.
    manager.declare("USER.Named", 9);
    ASSERT_TRUE(manager.registerEventListener("USER.Named", Function<void(const String&)>(&nameOnly)).succeeded());
    good[0] = RawData(&name, nameType, false);
    EXPECT_TRUE(manager.throwEvent("USER.Named", good, FunctionTypeInfo::createFromID(65)).succeeded());
    // The listener sees the first element of the array, which still holds USER.Count; the name
    // given to throwEvent only selects the list of listeners.
    EXPECT_EQ(rawName, "prefix:USER.Count");
    // A list takes one listener signature only.
    const Return<void> mixed = manager.registerEventListener("USER.Named", Function<void(const String&, int)>(&rawListener));
    // The event was declared with signature 9, so a listener of signature 65 is refused even
    // though the throw just before announced 65.
    EXPECT_EQ(mixed.getErrorCode(), 1284u);
}

TEST(Events, UnregisteringRemovesOneRegistrationAtATime) {
    test::TestEventManager manager;
    manager.declare("USER.Count", 65);
    const Function<void(const String&, int)> listener(&rawListener);
    const Return<void> undeclared = manager.registerEventListener("USER.Other", listener);
    EXPECT_EQ(undeclared.getErrorCode(), 1284u);
    EXPECT_STREQ(undeclared.getDescription().ptr(), "Event USER.Otherdoes not exists");
    // Registering the same listener twice makes two registrations; each unregistration below takes
    // away one, so the count goes from 2 to 1 to 0.
    ASSERT_TRUE(manager.registerEventListener("USER.Count", listener).succeeded());
    ASSERT_TRUE(manager.registerEventListener("USER.Count", listener).succeeded());
    const FunctionTypeInfo type = FunctionTypeInfo::createFromID(65);
    EXPECT_TRUE(manager.unregisterEventListener("USER.Count", listener, type).succeeded());
    EXPECT_EQ(manager.listenerCount("USER.Count"), 1u);
    EXPECT_TRUE(manager.unregisterEventListener("USER.Count", listener, type).succeeded());
    const Return<void> third = manager.unregisterEventListener("USER.Count", listener, type);
    EXPECT_EQ(third.getErrorCode(), 1284u);
    EXPECT_STREQ(third.getDescription().ptr(), "Event Listener does not exists");
    // A declared event whose list has run empty answers 1284 for the missing listener, while a
    // name that was not declared answers 1282. Callers can tell the two apart by code as well as
    // by text.
    const Return<void> noList = manager.unregisterEventListener("USER.Never", listener, type);
    EXPECT_EQ(noList.getErrorCode(), 1282u);
    EXPECT_STREQ(noList.getDescription().ptr(), "Event USER.Neverdoes not exists");
}

TEST(EventThrower, UnboundThrowerNamesTheEvent) {
    // A null name is accepted and appears in the message as an empty pair of quotes.
    IEventThrower unnamed(nullptr, FunctionTypeInfo::createFromID(64), nullptr);
    EXPECT_FALSE(unnamed.isValid());
    const Return<void> r = unnamed.throwEvent(Array<RawData>());
    EXPECT_EQ(r.getErrorCode(), 256u);
    EXPECT_STREQ(r.getDescription().ptr(), "Trying to throw an unregistered event ''");
    // The typed thrower brings its own signature and needs only the name and the manager; with a
    // null manager it fails with a result instead of calling through the pointer.
    EventThrower<ErrorEvent> named("SYSTEM.Error", nullptr);
    EXPECT_STREQ(named(Error("e", 1, 0), true).getDescription().ptr(),
                 "Trying to throw an unregistered event 'SYSTEM.Error'");

    test::TestEventManager manager;
    manager.declare("SYSTEM.Error", 64);
    EventThrower<ErrorEvent> bound = manager.getEventThrower<ErrorEvent>("SYSTEM.Error");
    EXPECT_EQ(bound.getListenerType().typeID(), 64u);
    // Assignment carries the manager over, which turns the unbound thrower into a usable one.
    named = bound;
    EXPECT_TRUE(named.isValid());
    EXPECT_TRUE(named(Error("e", 1, 0), true).succeeded());
}

// The key is a plain number turned into a pointer and is not dereferenced here, so the tests can
// pick arbitrary values and give two mappers the same one.
struct Mapper : ICallingConventionMapper {
    explicit Mapper(uintptr_t k) : key(k) {}
    void* getFunctionPointer() const override { return reinterpret_cast<void*>(key); }
    uintptr_t key;
};

TEST(BaseEventManager, MappersAreKeptOnePerKey) {
    test::TestEventManager manager;
    Mapper first(0x1000);
    Mapper second(0x1000);
    Mapper other(0x2000);
    EXPECT_TRUE(manager.addCallingConventionMapper(&first).succeeded());
    EXPECT_TRUE(manager.addCallingConventionMapper(&second).succeeded());
    EXPECT_TRUE(manager.addCallingConventionMapper(&other).succeeded());
    // Adding a second mapper with the same key succeeds but does not replace the first.
    EXPECT_EQ(manager.findCallingConventionMapper(reinterpret_cast<void*>(0x1000)), &first);
    // Removal goes by key and not by object: passing second takes out first, which was the one
    // kept for 0x1000. Doing it again, with nothing left under that key, still succeeds.
    EXPECT_TRUE(manager.removeCallingConventionMapper(&second).succeeded());
    EXPECT_EQ(manager.findCallingConventionMapper(reinterpret_cast<void*>(0x1000)), nullptr);
    EXPECT_TRUE(manager.removeCallingConventionMapper(&second).succeeded());
    EXPECT_EQ(manager.findCallingConventionMapper(reinterpret_cast<void*>(0x2000)), &other);
}

TEST(EventClasses, CopiesOwnTheirArraysAndGesturesStayDistinct) {
    int value = 5;
    Array<RawData> values;
    // The true flag hands the new int to the RawData, which then has to free it. An element made
    // with false only refers to an object of the caller, as value does further down.
    values.pushBack(RawData(new int(9), true));
    Array<int> ids;
    ids.pushBack(4);
    auto* source = new ParameterChangedEvent("DEVICE.ParametersChanged", ids, values);
    const ParameterChangedEvent copy(*source);
    // The elements must lie at different addresses, because the source is deleted next and the 9
    // is then read through the copy.
    EXPECT_NE(&copy.getValues()[0], &source->getValues()[0]);
    delete source;
    EXPECT_EQ(*static_cast<const int*>(copy.getValues()[0].getData()), 9);
    EXPECT_EQ(copy.getParameterIds()[0], 4);

    Array<RawData> forwarded;
    forwarded.pushBack(RawData(&value, false));
    const GenericEvent generic("SYSTEM.Event", "USER.Count", forwarded, FunctionTypeInfo::createFromID(65));
    const GenericEvent genericCopy(generic);
    EXPECT_STREQ(genericCopy.getEventName().ptr(), "USER.Count");
    // An unmanaged element stays a reference when the event is copied: the copy still points to
    // the local value, which must therefore outlive both events.
    EXPECT_EQ(genericCopy.getArguments()[0].getData(), &value);
    EXPECT_EQ(genericCopy.getEventType().typeID(), 65u);

    const CameraOcclusionEvent bare("CAMERA.Occluded");
    EXPECT_STREQ(CameraOcclusionEvent(bare).getName().ptr(), "CAMERA.Occluded");
    const std::set<uint32_t> gestureIds = {TypeTraits<GestureEvent>::id, TypeTraits<ClickGestureEvent>::id,
                                           TypeTraits<WaveGestureEvent>::id};
    // The set drops duplicates, so a size of three means three different ids, although
    // ClickGestureEvent is derived from GestureEvent.
    EXPECT_EQ(gestureIds.size(), 3u);
    EXPECT_TRUE((std::is_base_of_v<GestureEvent, ClickGestureEvent>));
}

TEST(EventCaller, ExistsForTheListenerSignatures) {
    int count = 0;
    test::forEachSignature([&]<typename Sig>(uint32_t id) {
        // An id without a caller gives an empty result that converts to false. Comparing it with
        // isListenerSignature ties the run-time table to the compile-time rule, and the total of
        // 29 fixes how many of the 84 signatures qualify.
        const bool exists = static_cast<bool>(BaseEventCaller::createFromID(FunctionTypeInfo::createFromID(id)));
        EXPECT_EQ(exists, isListenerSignature<Sig>) << id;
        count += exists ? 1 : 0;
    });
    EXPECT_EQ(count, 29);
}

std::vector<std::string> order;
// Keeps the address of each String it receives as well as its text, since equal text alone could
// not show that no copy was made.
struct Named {
    void onCount(const String& name, int value) {
        order.push_back(label + ":" + name.ptr() + ":" + std::to_string(value));
        names.push_back(&name);
    }
    std::string label;
    std::vector<const String*> names;
};

TEST(EventCaller, CallsInRegistrationOrderWithTheArraysOwnObjects) {
    Named l1{"L1", {}};
    Named l2{"L2", {}};
    Named l3{"L3", {}};
    const Function<void(const String&, int)> fs[] = {{&l1, &Named::onCount}, {&l2, &Named::onCount}, {&l3, &Named::onCount}};
    EventListenerList list;
    // The loop variable must be a reference: the list stores the pointer taken from it, and a copy
    // would be gone after each round. fs has to stay alive until the call below is done. The
    // const_cast is there because an entry holds a pointer to a non-const Function.
    for (const auto& f : fs) {
        list.append(EventListenerEntry{const_cast<Function<void(const String&, int)>*>(&f), FunctionTypeInfo::createFromID(65)});
    }
    String name("E");
    int value = 4;
    Array<RawData> arguments;
    arguments.pushBack(RawData(&name, TypeTraits<const String&>::info(), false));
    arguments.pushBack(RawData(&value, false));
    ASSERT_TRUE(BaseEventCaller::createFromID(FunctionTypeInfo::createFromID(65))->call(list, arguments).succeeded());
    EXPECT_EQ(order, (std::vector<std::string>{"L1:E:4", "L2:E:4", "L3:E:4"}));
    // Reference parameters are the very object of the array, for every listener.
    EXPECT_EQ(l1.names[0], &name);
    EXPECT_EQ(l3.names[0], &name);
}

TEST(EventCaller, ReadsValuesByWidthAndNeedsNoArgumentsForVoid) {
    order.clear();
    const Function<void()> none([] { order.push_back("none"); });
    EventListenerList noArguments;
    noArguments.append(EventListenerEntry{const_cast<Function<void()>*>(&none), FunctionTypeInfo::createFromID(52)});
    ASSERT_TRUE(BaseEventCaller::createFromID(FunctionTypeInfo::createFromID(52))
                    ->call(noArguments, Array<RawData>())
                    .succeeded());
    EXPECT_EQ(order, std::vector<std::string>{"none"});
    // Id 9 passes a String to its listeners, yet an empty argument array succeeds here because the
    // list has no listener to read it.
    EXPECT_TRUE(BaseEventCaller::createFromID(FunctionTypeInfo::createFromID(9))
                    ->call(EventListenerList(), Array<RawData>())
                    .succeeded());

    // Bytes read by width: true and -3 arrive unchanged through ids 53 and 57.
    order.clear();
    bool flag = true;
    signed char small = -3;
    bool seenFlag = false;
    signed char seenSmall = 0;
    // The lambdas below capture nothing, so they reach the two local results through these static
    // pointers. The pointers are assigned in the statements that follow, because a static would
    // keep the address from an earlier run.
    static bool* flagOut;
    static signed char* smallOut;
    flagOut = &seenFlag;
    smallOut = &seenSmall;
    const Function<void(bool)> onFlag([](bool b) { *flagOut = b; });
    const Function<void(signed char)> onSmall([](signed char c) { *smallOut = c; });
    EventListenerList flags;
    flags.append(EventListenerEntry{const_cast<Function<void(bool)>*>(&onFlag), FunctionTypeInfo::createFromID(53)});
    // Each signature has a list of its own, as one caller invokes all the listeners of a list with
    // the same parameter types.
    EventListenerList smalls;
    smalls.append(
        EventListenerEntry{const_cast<Function<void(signed char)>*>(&onSmall), FunctionTypeInfo::createFromID(57)});
    Array<RawData> flagArgument;
    flagArgument.pushBack(RawData(&flag, false));
    Array<RawData> smallArgument;
    smallArgument.pushBack(RawData(&small, false));
    (void)BaseEventCaller::createFromID(FunctionTypeInfo::createFromID(53))->call(flags, flagArgument);
    (void)BaseEventCaller::createFromID(FunctionTypeInfo::createFromID(57))->call(smalls, smallArgument);
    EXPECT_TRUE(seenFlag);
    EXPECT_EQ(seenSmall, -3);
}

struct Growing {
    // The first delivery registers another listener: it is called from the next delivery on.
    void onCount(const String&, int) {
        ++calls;
        // Only the first call registers, so exactly one listener is added however often the event
        // is thrown.
        if (calls == 1) {
            (void)manager->registerEventListener("USER.Count", Function<void(const String&, int)>(&rawListener));
        }
    }
    // Has to be set before the first delivery, since onCount uses it without a check.
    test::TestEventManager* manager = nullptr;
    int calls = 0;
};

TEST(Events, ListenerRegisteredDuringADeliveryWaitsForTheNext) {
    test::TestEventManager manager;
    manager.declare("USER.Count", 65);
    Growing growing;
    growing.manager = &manager;
    ASSERT_TRUE(manager.registerEventListener("USER.Count", Function<void(const String&, int)>(&growing, &Growing::onCount))
                    .succeeded());
    rawCount = 0;
    // The event class does not have to belong to the name. It serves here because its listener
    // signature is the one declared, a String and an int, so that thrower(1) delivers the name and
    // 1.
    EventThrower<ControllerDestructionEvent> thrower = manager.getEventThrower<ControllerDestructionEvent>("USER.Count");
    EXPECT_TRUE(thrower(1).succeeded());
    EXPECT_EQ(rawCount, 0);
    EXPECT_TRUE(thrower(2).succeeded());
    // The first throw calls growing alone, which adds rawListener; the second calls both. That
    // leaves two calls for growing and one for rawListener.
    EXPECT_EQ(rawCount, 1);
    EXPECT_EQ(growing.calls, 2);
}

struct Throwing {
    void onCount(const String&, int) { throw std::runtime_error("listener failed"); }
};

TEST(Events, ListenerExceptionReachesTheThrowerAndStopsTheDelivery) {
    test::TestEventManager manager;
    manager.declare("USER.Count", 65);
    Throwing throwing;
    // The counter is shared with other tests, so it starts again from zero here; otherwise the
    // final check would see their deliveries.
    rawCount = 0;
    (void)manager.registerEventListener("USER.Count", Function<void(const String&, int)>(&throwing, &Throwing::onCount));
    (void)manager.registerEventListener("USER.Count", Function<void(const String&, int)>(&rawListener));
    EventThrower<ControllerDestructionEvent> thrower = manager.getEventThrower<ControllerDestructionEvent>("USER.Count");
    // The exception passes through the manager and the thrower unchanged instead of becoming a
    // failed Return. rawListener was registered second, so it is not called any more.
    EXPECT_THROW((void)thrower(1), std::runtime_error);
    EXPECT_EQ(rawCount, 0);
}

}  // namespace
