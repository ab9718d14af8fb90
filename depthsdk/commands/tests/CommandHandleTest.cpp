// Typed command handles and the manager proxy, through a command manager that runs the
// registered bodies in-process.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>

#include "Catalogue.h"
#include "ulvo_commands_testing/InProcessCommandManager.h"
#include "Samples.h"
#include "mv/CommandHandle.h"
#include "mv/SignatureTable.h"

namespace {

using namespace MV;

// The registered bodies are static functions with no way to hand a mismatch back to the test, so
// they count it here. The catalogue test reads the total once, after its whole loop; nothing
// resets it, so a single bad argument in one signature makes that final check fail.
std::atomic<int> wrongArguments{0};

// A body that checks it got the sample arguments and answers the sample result.
template <typename Sig>
struct Body;
// Splitting the signature into R and P... gives run exactly the parameter types of the command,
// references included, so its address can be wrapped in a Function of the same signature.
template <typename R, typename... P>
struct Body<R(P...)> {
    static R run(P... arguments) {
        // The trailing true gives the fold a value when the pack is empty, so a command without
        // parameters counts as correct. The fold stops at the first mismatch, so one call adds at
        // most one to the counter however many arguments differ.
        const bool ok = (test::same(arguments, test::sample<P>()) && ... && true);
        if (!ok) {
            ++wrongArguments;
        }
        // A void command has no sample to return, and the discarded branch is not instantiated for
        // it.
        if constexpr (!std::is_void_v<R>) {
            return test::sample<R>();
        }
    }
};

// Holds for types that test::same accepts. A result type without such a comparison still compiles
// in expectSampleValue, which then checks success alone.
template <typename T>
concept Comparable = requires(const T& a) { test::same(a, a); };

// The checks of the catalogue cases take results by their base and plain values, so that they
// compile once rather than once per signature.
std::string describe(const ReturnBase& result) {
    // The description is read only from a failure; a success prints a fixed word.
    return result.failed() ? std::string(result.getDescription().ptr()) : std::string("success");
}

// EXPECT is used because the ASSERT macros return without a value and cannot stand in a function
// that returns bool. The bool lets the caller stop before it reads a value that is not there.
bool expectSucceeded(const ReturnBase& result, uint32_t id) {
    EXPECT_TRUE(result.succeeded()) << "id " << id << ": " << describe(result);
    return result.succeeded();
}

// The value a full handle of result R gives back, compared with the body's sample.
template <typename R, typename Result>
void expectSampleValue(const Result& result, uint32_t id) {
    // A failed result is reported once, by expectSucceeded; get() is reached only after a success.
    if (!expectSucceeded(result, id)) {
        return;
    }
    // For these three result types success is the whole check. The value code has to stay in the
    // else branch: a return alone would not keep result.get() from being instantiated for them.
    if constexpr (std::is_same_v<R, Return<void>> || std::is_same_v<R, UnknownType> || std::is_same_v<R, InternalType>) {
        return;
    } else {
        using Value = std::remove_cvref_t<decltype(result.get())>;
        if constexpr (Comparable<Value>) {
            EXPECT_TRUE(test::same(result.get(), test::sample<Value>())) << "id " << id;
        }
    }
}

// The row of the signature table is the expected side here, and the recorded request the actual
// one. The request must have been the latest send, because the callers pass requests().back().
void expectRequest(const test::InProcessCommandManager::Request& request, uint32_t id, bool ignore,
                   const std::vector<const void*>& data) {
    const SignatureRow& row = SignatureTable::find(id);
    EXPECT_EQ(request.signature, id);
    EXPECT_EQ(request.ignoreReturnValue, ignore) << "id " << id;
    // Stops before the loop when the counts differ, since the loop indexes both of the request's
    // lists up to the row's count. ASSERT leaves only this helper; the calling case goes on with
    // its other checks.
    ASSERT_EQ(request.argumentTypes.size(), row.parameterCount) << "id " << id;
    for (uint32_t i = 0; i < row.parameterCount; ++i) {
        EXPECT_EQ(request.argumentTypes[i], row.parameterTypeIds[i]) << "id " << id << " parameter " << i;
        // Unmanaged references to the caller's own objects: nothing is copied.
        EXPECT_EQ(request.argumentData[i], data[i]) << "id " << id << " parameter " << i;
    }
}

// A void command's call: sent with the value unwanted, nothing kept.
void expectVoidCall(const test::InProcessCommandManager& manager, const ReturnBase& sent, uint32_t id,
                    const std::vector<const void*>& data) {
    EXPECT_TRUE(sent.succeeded()) << "id " << id << ": " << describe(sent);
    expectRequest(manager.requests().back(), id, true, data);
    EXPECT_EQ(manager.storedValues(), 0u);
}

// Mode 1: the value is not wanted and is not kept; a status signature gives the send's success,
// the others the failure of a result made from a success.
void expectUnwanted(const test::InProcessCommandManager& manager, const ReturnBase& unwanted, bool status,
                    uint32_t id, const std::vector<const void*>& data) {
    expectRequest(manager.requests().back(), id, true, data);
    EXPECT_EQ(manager.storedValues(), 0u) << "id " << id;
    // status is true only for commands that return Return<void>. There the success of the send is
    // a complete answer, while a Return<String>, for example, would claim a value that was not
    // fetched.
    if (status) {
        EXPECT_TRUE(unwanted.succeeded());
    } else {
        ASSERT_TRUE(unwanted.failed()) << "id " << id;
        EXPECT_EQ(unwanted.getErrorCode(), 256u);
        EXPECT_STREQ(unwanted.getDescription().ptr(), kReturnFromSuccessMessage);
    }
}

// Any other mode: a later ticket, and the value ready to collect.
bool expectReady(const test::InProcessCommandManager& manager, const Return<bool>& ready, uint64_t ticket,
                 uint64_t first, uint32_t id, const std::vector<const void*>& data) {
    expectRequest(manager.requests().back(), id, false, data);
    // first is the ticket of the earlier mode 0 call, so a strictly greater ticket shows that this
    // send received a new one and the handle did not keep the old.
    EXPECT_GT(ticket, first);
    EXPECT_TRUE(ready.succeeded());
    // The bool inside is read only when the query itself succeeded. Returning false makes the
    // caller skip the collecting step, which would only add a second failure.
    if (!ready.succeeded()) {
        return false;
    }
    EXPECT_TRUE(ready.get()) << "id " << id;
    return true;
}

// Meta-information is asked with the descriptor of the signature's meta-information.
void expectMetaInfo(const test::InProcessCommandManager& manager, const ReturnBase& meta, bool typed,
                    const Return<bool>& registered, uint32_t id) {
    EXPECT_EQ(manager.lastMetaInfoTypeAsked(), SignatureTable::find(id).metaInfoTypeId) << "id " << id;
    // Both outcomes are expected ones: the meta-information arrives where its type has a typed
    // constructor, and the query fails for the other signatures although the command is
    // registered.
    EXPECT_EQ(meta.succeeded(), typed) << "id " << id;
    EXPECT_TRUE(registered.succeeded() && registered.get());
}

// The tuple must come in by reference and outlive the result: the vector holds the addresses of
// its elements, and a copy would give addresses that no request contains. An empty tuple gives an
// empty vector.
template <typename... V>
std::vector<const void*> addresses(const std::tuple<V...>& values) {
    return std::apply([](const auto&... v) { return std::vector<const void*>{static_cast<const void*>(&v)...}; },
                      values);
}

template <typename Sig>
struct CatalogueCase;

template <typename R, typename... P>
struct CatalogueCase<R(P...)> {
    // Kept out of line: inlined into the loop over the catalogue, the 84 cases make one function
    // that the optimiser takes longer over than over all of them apart.
    [[gnu::noinline]] static void run(uint32_t id) {
        // A fresh manager for each signature lets the checks expect exactly zero stored values and
        // take the last request as this command's own.
        test::InProcessCommandManager manager;
        const std::string name = "TEST.command" + std::to_string(id);
        manager.add<R(P...)>(name.c_str(), Function<R(P...)>(&Body<R(P...)>::run));
        CommandHandle<R(P...)> handle(&manager, name.c_str());
        EXPECT_STREQ(handle.name(), name.c_str());
        // The tuple stores plain values even for reference parameters, which gives every argument
        // one fixed address. std::apply passes those elements on as lvalues, and expectRequest
        // compares the addresses the manager saw with them.
        const std::tuple<std::remove_cvref_t<P>...> arguments(test::sample<P>()...);
        const std::vector<const void*> data = addresses(arguments);

        if constexpr (std::is_void_v<R>) {
            // A void command takes its own arguments only; the mode and time-out that the other
            // calls append do not exist for it.
            const Return<void> sent = std::apply([&](const auto&... a) { return handle.call(a...); }, arguments);
            expectVoidCall(manager, sent, id, data);
        } else {
            // Mode 0: send, then wait without limit.
            const auto waited = std::apply([&](const auto&... a) { return handle.call(a..., 0, 0); }, arguments);
            expectSampleValue<R>(waited, id);
            expectRequest(manager.requests().back(), id, false, data);
            // Read after the value was collected: waiting does not clear the ticket, so it can
            // serve as the lower bound for the later send.
            const uint64_t first = handle.getTicket();
            EXPECT_NE(first, 0u);

            // Mode 1 comes between the two calls that keep a value, so the check for zero stored
            // values also shows that the mode 0 call left nothing behind.
            const auto unwanted = std::apply([&](const auto&... a) { return handle.call(a..., 1, 0); }, arguments);
            expectUnwanted(manager, unwanted, std::is_same_v<R, Return<void>>, id, data);

            (void)std::apply([&](const auto&... a) { return handle.call(a..., 2, 0); }, arguments);
            const uint64_t later = handle.getTicket();
            // Readiness is asked before the value is collected, because collecting takes it out of
            // the manager; the stored count is back to zero afterwards.
            if (expectReady(manager, handle.isReturnValueReady(), later, first, id, data)) {
                expectSampleValue<R>(handle.tryGetReturnValue(), id);
                EXPECT_EQ(manager.storedValues(), 0u);
            }
        }

        const auto meta = handle.getMetaInfo();
        expectMetaInfo(manager, meta, TypeTraits<MetaInfo<R(P...)>>::typedConstructor, handle.isRegistered(), id);
    }
};

TEST(CommandHandles, EverySignatureSendsWaitsAndPollsWithItsOwnArgumentTypes) {
    int count = 0;
    // The signature arrives as an explicit template argument of the lambda's call operator, so
    // each case is compiled for its own type while the id is an ordinary run-time value.
    test::forEachSignature([&]<typename Sig>(uint32_t id) {
        CatalogueCase<Sig>::run(id);
        ++count;
    });
    // The exact count catches a type list that lost an entry, which the loop by itself would pass
    // over in silence.
    EXPECT_EQ(count, 84);
    EXPECT_EQ(wrongArguments.load(), 0);
}

// Slot of a virtual operation in the table of operations: under the Itanium C++ ABI a pointer to a
// virtual member function holds 1 + the slot's byte offset (a destructor takes two slots).
template <typename Member>
std::ptrdiff_t slotOf(Member member) {
    // Mirrors the two words of a member pointer. With 8-byte pointers, slot 0 is stored as 1, and
    // slot 10 as 81: (81 - 1) / 8 = 10. The bytes are copied with memcpy because no cast turns a
    // member pointer into an integer.
    struct Representation {
        std::ptrdiff_t pointer;
        std::ptrdiff_t adjustment;
    };
    static_assert(sizeof(Member) == sizeof(Representation));
    Representation r{};
    std::memcpy(&r, &member, sizeof r);
    EXPECT_EQ(r.pointer % 2, 1) << "not a virtual member";
    return (r.pointer - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

// A caller built against the interface's table finds the operations where it expects them:
// name first, the destructor after the typed exchanges and just before swap.
TEST(CommandHandles, OperationsSitInTheInterfaceOrder) {
#if !(defined(__x86_64__) || defined(__i386__))
    // Other Itanium targets, such as ARM, keep the virtual flag in the adjustment word instead, so
    // the odd-number test and the subtraction in slotOf would give wrong slots there.
    GTEST_SKIP() << "slot offsets read as the x86 Itanium ABI stores them";
#endif
    using Full = ICommandHandle<Return<bool>(const String&)>;
    EXPECT_EQ(slotOf(&Full::name), 0);
    EXPECT_EQ(slotOf(&Full::getAttributes), 1);
    EXPECT_EQ(slotOf(&Full::isRegistered), 2);
    EXPECT_EQ(slotOf(&Full::getMetaInfo), 3);
    EXPECT_EQ(slotOf(&Full::call), 4);
    EXPECT_EQ(slotOf(&Full::waitForReturnValue), 5);
    EXPECT_EQ(slotOf(&Full::isReturnValueReady), 6);
    EXPECT_EQ(slotOf(&Full::tryGetReturnValue), 7);
    EXPECT_EQ(slotOf(&Full::swap), 10);   // the destructor's two slots come before it

    using Void = ICommandHandle<void(const String&)>;
    // A void interface has no wait, readiness or collect operation. After call in slot 4 come the
    // destructor's slots 5 and 6, which puts swap in slot 7.
    EXPECT_EQ(slotOf(&Void::name), 0);
    EXPECT_EQ(slotOf(&Void::getMetaInfo), 3);
    EXPECT_EQ(slotOf(&Void::call), 4);
    EXPECT_EQ(slotOf(&Void::swap), 7);
    // A virtual function in ICommand would enter the table ahead of name and move every slot
    // checked above.
    EXPECT_FALSE(std::is_polymorphic_v<ICommand>);
}

TEST(CommandHandles, UnboundHandleAnswersNotRegisteredAndKeepsItsTicket) {
    CommandHandle<Return<int>(const String&)> full;
    // The cast picks the constructor taking a C string, since a bare nullptr does not say which
    // kind of name is meant. Null is accepted for both manager and name, and the name reads back
    // as an empty string.
    CommandHandle<void(const String&, int)> none(nullptr, static_cast<const char*>(nullptr));
    EXPECT_STREQ(full.name(), "");
    EXPECT_STREQ(none.name(), "");

    const Return<bool> registered = full.isRegistered();
    // Asking an unbound handle whether it is registered is a successful query with the answer
    // false; the operations checked below fail instead.
    ASSERT_TRUE(registered.succeeded());
    EXPECT_FALSE(registered.get());

    const String text("x");
    const ReturnBase* results[] = {nullptr};
    (void)results;
    for (int mode : {0, 1, 2, -1}) {
        const Return<int> r = full.call(text, mode, 0);
        ASSERT_TRUE(r.failed()) << "mode " << mode;
        EXPECT_EQ(r.getErrorCode(), kCommandNotRegisteredCode);
        EXPECT_STREQ(r.getDescription().ptr(), kCommandNotRegisteredMessage);
    }
    EXPECT_EQ(full.waitForReturnValue(0).getErrorCode(), kCommandNotRegisteredCode);
    EXPECT_EQ(full.tryGetReturnValue().getErrorCode(), kCommandNotRegisteredCode);
    EXPECT_EQ(full.isReturnValueReady().getErrorCode(), kCommandNotRegisteredCode);
    EXPECT_EQ(full.getAttributes().getErrorCode(), kCommandNotRegisteredCode);
    EXPECT_EQ(full.getMetaInfo().getErrorCode(), kCommandNotRegisteredCode);
    // The 3 is the command's own int argument, not a mode: void commands have none.
    EXPECT_EQ(none.call(text, 3).getErrorCode(), kCommandNotRegisteredCode);
    EXPECT_EQ(full.getTicket(), 0u);
    EXPECT_EQ(none.getTicket(), 0u);
}

int countText(const String& text) {
    return static_cast<int>(std::strlen(text.ptr()));
}

// The failure is built as a Return<void> and converted, so the test that uses it also covers code,
// module and text passing through that conversion.
Return<int> failingCount(const String&) {
    return Return<int>(Return<void>("engine says no", 1283, 9));
}

TEST(CommandHandles, CopiesAndAssignmentsStartWithoutACall) {
    test::InProcessCommandManager manager;
    manager.add<int(const String&, const TypeInfo&)>("count", Function<int(const String&, const TypeInfo&)>(
                                                                  [](const String& s, const TypeInfo&) { return countText(s); }));
    manager.add<int(const String&, const TypeInfo&)>("other", Function<int(const String&, const TypeInfo&)>(
                                                                  [](const String&, const TypeInfo&) { return -1; }));
    using Handle = CommandHandle<int(const String&, const TypeInfo&)>;
    Handle a(&manager, "count");
    Handle b(&manager, String("other"));
    const TypeInfo type = TypeInfo::createFromID(1000190);
    (void)a.call(String("abc"), type, 2, 0);
    const uint64_t pending = a.getTicket();
    // This call is left uncollected on purpose. Its value for "abc" stays in the manager to the
    // end and is the first of the two counted there.
    ASSERT_NE(pending, 0u);

    const Handle copy(a);
    EXPECT_EQ(copy.getTicket(), 0u);
    EXPECT_EQ(a.getTicket(), pending);
    EXPECT_STREQ(copy.name(), "count");

    const size_t requestsBefore = manager.requests().size();
    // Assignment takes over b's binding and drops the pending ticket, so a can no longer collect
    // its first call. It sends nothing to the manager, as the request count shows.
    a = b;
    EXPECT_STREQ(a.name(), "other");
    EXPECT_EQ(a.getTicket(), 0u);
    EXPECT_STREQ(b.name(), "other");
    EXPECT_EQ(manager.requests().size(), requestsBefore);
    // The result tells which command ran: "other" answers -1, while "count" would answer 4 for
    // "abcd".
    EXPECT_EQ(a.call(String("abcd"), type, 0, 0).get(), -1);

    b = b;  // self-assignment keeps the binding and forgets the call
    EXPECT_STREQ(b.name(), "other");
    EXPECT_EQ(b.getTicket(), 0u);
    EXPECT_TRUE(b.isRegistered().get());

    Handle c(&manager, "count");
    (void)c.call(String("xy"), type, 2, 0);
    const uint64_t ticketC = c.getTicket();
    // Unlike copying and assigning, swapping moves the ticket together with the binding, and
    // swapping a handle with itself changes neither.
    c.swap(c);
    EXPECT_STREQ(c.name(), "count");
    EXPECT_EQ(c.getTicket(), ticketC);
    Handle unbound;
    c.swap(unbound);
    EXPECT_STREQ(unbound.name(), "count");
    EXPECT_EQ(unbound.getTicket(), ticketC);
    EXPECT_STREQ(c.name(), "");
    EXPECT_FALSE(c.isRegistered().get());
    EXPECT_EQ(unbound.waitForReturnValue(0).get(), 2);  // the swapped handle collects the call

    // A handle ends without telling the manager, which keeps a value nobody collected.
    const size_t before = manager.requests().size();
    {
        Handle pendingHandle(&manager, "count");
        (void)pendingHandle.call(String("abcde"), type, 2, 0);
    }
    EXPECT_EQ(manager.requests().size(), before + 1);
    EXPECT_EQ(manager.storedValues(), 2u);  // a's first call and this one
}

TEST(CommandHandles, CommandFailureArrivesUnwrapped) {
    test::InProcessCommandManager manager;
    manager.add<Return<int>(const String&)>("fail", Function<Return<int>(const String&)>(&failingCount));
    CommandHandle<Return<int>(const String&)> handle(&manager, "fail");
    const Return<int> r = handle.call(String("a"), 0, 0);
    ASSERT_TRUE(r.failed());
    EXPECT_EQ(r.getErrorCode(), 1283u);
    EXPECT_EQ(r.getModuleID(), 9u);
    EXPECT_STREQ(r.getDescription().ptr(), "engine says no");
}

// The name was not added to the manager, so the send fails. Mode 0 would normally go on to wait; a
// wait count of zero and a ticket of zero show that the handle returned at once.
TEST(CommandHandles, FailedSendIsReturnedWithoutAWait) {
    test::InProcessCommandManager manager;
    CommandHandle<Return<void>()> handle(&manager, "missing");
    const Return<void> r = handle.call(0, 0);
    ASSERT_TRUE(r.failed());
    EXPECT_EQ(r.getErrorCode(), 1284u);
    EXPECT_EQ(manager.waitCount(), 0);
    EXPECT_EQ(handle.getTicket(), 0u);
}

TEST(CommandHandles, ValueOfAnotherTypeIsRefusedNotRead) {
    test::InProcessCommandManager manager;
    manager.add<String(unsigned int)>("name", Function<String(unsigned int)>([](unsigned int) { return String("n"); }));
    manager.add<Return<String>()>("text", Function<Return<String>()>([] { return Return<String>(String("t")); }));
    manager.add<UnknownType()>("unknown", Function<UnknownType()>([] { return UnknownType(); }));
    // From here on the manager fills results with a value of another type, so the handles must
    // compare types before they read the bytes as a String.
    manager.fillWithWrongType(true);
    CommandHandle<String(unsigned int)> plain(&manager, "name");
    CommandHandle<Return<String>()> returned(&manager, "text");
    CommandHandle<UnknownType()> placeholder(&manager, "unknown");
    const Return<String> a = plain.call(3u, 0, 0);
    const Return<String> b = returned.call(0, 0);
    ASSERT_TRUE(a.failed());
    ASSERT_TRUE(b.failed());
    EXPECT_EQ(a.getErrorCode(), kCommandValueTypeCode);
    EXPECT_STREQ(a.getDescription().ptr(), "Return value of command 'name' is not of the requested type");
    // A placeholder reads nothing: success whatever the manager put in.
    EXPECT_TRUE(placeholder.call(0, 0).succeeded());
}

TEST(CommandHandles, SecondSendBeforeCollectingConcernsTheSecondCall) {
    // With true, the manager holds results back until release(), which lets the test look at a
    // call that is still under way.
    test::InProcessCommandManager manager(true);
    manager.add<String(unsigned int)>("echo", Function<String(unsigned int)>([](unsigned int n) {
                                           return String(std::to_string(n).c_str());
                                       }));
    CommandHandle<String(unsigned int)> handle(&manager, "echo");
    (void)handle.call(1u, 2, 0);
    const uint64_t first = handle.getTicket();
    (void)handle.call(2u, 2, 0);
    EXPECT_NE(handle.getTicket(), first);
    const Return<bool> early = handle.isReturnValueReady();
    ASSERT_TRUE(early.succeeded());
    EXPECT_FALSE(early.get());
    EXPECT_TRUE(handle.tryGetReturnValue().failed());
    // The time-out goes to the manager unchanged, and so does its failure.
    const Return<String> timedOut = handle.waitForReturnValue(20);
    ASSERT_TRUE(timedOut.failed());
    EXPECT_EQ(timedOut.getErrorCode(), 256u);
    EXPECT_STREQ(timedOut.getDescription().ptr(), "Timeout waiting for value");
    manager.release();
    const Return<String> second = handle.waitForReturnValue(0);
    ASSERT_TRUE(second.succeeded());
    // "2" belongs to the second call. Had the handle kept the first ticket, the text would be "1".
    EXPECT_STREQ(second.get().ptr(), "2");
}

TEST(CommandManagerProxy, ValueSemanticsNeverTouchTheManager) {
    test::InProcessCommandManager first;
    test::InProcessCommandManager second;
    second.add<Return<void>()>("only.second", Function<Return<void>()>([] { return Return<void>(); }));
    CommandManagerProxy detached;
    EXPECT_FALSE(detached.isValid());
    CommandManagerProxy copied(detached);
    EXPECT_FALSE(copied.isValid());
    CommandManagerProxy a(first);
    const CommandManagerProxy b(second);
    a = b;
    EXPECT_TRUE(a.isValid());
    // Only the second manager knows this command, so a success with true proves that the
    // assignment switched the proxy over.
    EXPECT_TRUE(a.commandIsRegistered("only.second").get());
    EXPECT_TRUE(b.commandIsRegistered("only.second").get());
    a = detached;
    EXPECT_FALSE(a.isValid());
    EXPECT_EQ(a.commandIsRegistered("x").getErrorCode(), kCommandNotRegisteredCode);
    // Registration queries are not recorded as requests, so both lists stay empty although both
    // managers exist and one was asked.
    EXPECT_TRUE(first.requests().empty());
    EXPECT_TRUE(second.requests().empty());
}

TEST(CommandManagerProxy, MetaInfoIsCopiedAndOutlivesTheAnswer) {
    // Starts as a failure, so that the success checked at the end can only come from the
    // assignment inside the block.
    Return<MetaInfo<String(unsigned int)>> kept = Return<MetaInfo<String(unsigned int)>>(Return<void>("none", 1, 0));
    {
        test::InProcessCommandManager manager;
        manager.add<String(unsigned int)>("name",
                                          Function<String(unsigned int)>([](unsigned int) { return String(); }));
        CommandHandle<String(unsigned int)> handle(&manager, "name");
        kept = handle.getMetaInfo();
        EXPECT_EQ(manager.lastMetaInfoTypeAsked(), 4000361u);
        const Return<MetaInfo<String(unsigned int)>> missing =
            CommandHandle<String(unsigned int)>(&manager, "missing").getMetaInfo();
        ASSERT_TRUE(missing.failed());
        EXPECT_EQ(missing.getErrorCode(), 1284u);
    }
    // The manager and the handle are gone by now; the result must not depend on either.
    ASSERT_TRUE(kept.succeeded());
    const Return<MetaInfo<String(unsigned int)>> copy(kept);
    EXPECT_EQ(&copy.get(), &kept.get());  // copies share one meta-information object
}

TEST(CommandManagerProxy, MetaInfoTypesAskedBySpecialSignatures) {
    struct Case {
        uint32_t functionTypeId;
        uint32_t metaInfoTypeId;
    };
    // Hand-typed: the rule 4000001 + 10 (id - 10) and its three exceptions.
    const Case cases[] = {{0, 5}, {1, 6}, {9, 9}, {10, 4000001}, {46, 4000361}, {53, 4000431}, {90, 4000801}};
    // By the rule, id 46 gives 4000001 + 10 * 36 = 4000361 and id 90 gives 4000001 + 800 =
    // 4000801. Ids 0, 1 and 9 are the exceptions, with 5, 6 and 9.
    for (const Case& c : cases) {
        EXPECT_EQ(SignatureTable::find(c.functionTypeId).metaInfoTypeId, c.metaInfoTypeId);
    }
    test::InProcessCommandManager manager;
    // Neither name is registered. The requested type is recorded even so, which is all this part
    // looks at, and the answers are discarded.
    CommandHandle<UnknownType()> unknown(&manager, "u");
    CommandHandle<void(const String&)> listener(&manager, "l");
    (void)unknown.getMetaInfo();
    EXPECT_EQ(manager.lastMetaInfoTypeAsked(), 5u);
    (void)listener.getMetaInfo();
    EXPECT_EQ(manager.lastMetaInfoTypeAsked(), 9u);
}

}  // namespace
