/*
 * Checks how call results carry either a value or a chain of errors, and who owns each of them.
 * Errors wrap their causes, results wrap errors together with a flag that records whether the
 * caller looked at the outcome, and copies of a result share one value through counted ownership.
 * Lifetimes are observed with small counting types whose static counters each test resets before
 * use.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "mv/Array.h"
#include "mv/Error.h"
#include "mv/ErrorMessage.h"
#include "mv/Return.h"
#include "mv/SharedPtr.h"

using namespace MV;

namespace {

// Compared word for word with the exception text, so a change in wording has to be made in both
// places.
constexpr const char* kAccessError =
    "You cannot access a data if the call failed. Please always check for the success of your call before "
    "accessing the return values.";

// Counts living instances. The copy constructor counts too, so a hidden copy shows up in the total
// as long as it lives.
struct Tracked {
    static int alive;
    Tracked() { ++alive; }
    Tracked(const Tracked&) { ++alive; }
    virtual ~Tracked() { --alive; }
};
int Tracked::alive = 0;

// Its own counter rises only if destruction starts at the derived class.
struct Derived : Tracked {
    static int derivedDestroyed;
    ~Derived() override { ++derivedDestroyed; }
};
int Derived::derivedDestroyed = 0;

// Returns the text of the exception thrown by get(), or an empty string if it did not throw. Other
// exception types pass through and fail the test.
template <typename R>
std::string accessMessage(const R& r) {
    try {
        r.get();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(SharedPtr, NullIsEmpty) {
    SharedPtr<int> p(nullptr);
    EXPECT_EQ(p.get(), nullptr);
    SharedPtr<int> copy(p);
    EXPECT_EQ(copy.get(), nullptr);
    // An empty pointer has no counter, so the count is 0, not 1, and copying, assigning and
    // resetting it are all harmless.
    EXPECT_EQ(copy.useCount(), 0);
    p = copy;
    p.reset();
    EXPECT_EQ(p.get(), nullptr);
}

TEST(SharedPtr, LastHolderDeletesObject) {
    Tracked::alive = 0;
    {
        SharedPtr<Tracked> a(new Tracked);
        SharedPtr<Tracked> b(a);
        {
            SharedPtr<Tracked> c(a);
            // Holders are a, b and c. Resetting b and leaving the scope of c bring the count to 1
            // with the object still alive.
            EXPECT_EQ(a.useCount(), 3);
            b.reset();
        }
        EXPECT_EQ(a.useCount(), 1);
        EXPECT_EQ(Tracked::alive, 1);
    }
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(SharedPtr, AssignmentRules) {
    Tracked::alive = 0;
    SharedPtr<Tracked> a(new Tracked);
    SharedPtr<Tracked>& self = a;
    // The count is 1 here. Releasing the old object before taking the new one would delete the
    // very object being assigned.
    a = self;
    EXPECT_EQ(a.useCount(), 1);
    SharedPtr<Tracked> b(a);
    b = a;  // same counter: down one and up one, never 0
    EXPECT_EQ(a.useCount(), 2);
    EXPECT_EQ(Tracked::alive, 1);
    // The temporary brings no object, so a merely gives up its share; b is then the last holder.
    a = SharedPtr<Tracked>();
    b = SharedPtr<Tracked>();  // empty over the only holder deletes
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(SharedPtr, DeletesAsMostDerivedType) {
    Derived::derivedDestroyed = 0;
    { SharedPtr<Tracked> p(new Derived); }
    EXPECT_EQ(Derived::derivedDestroyed, 1);
}

TEST(Error, DefaultIsSuccess) {
    const Error e;
    EXPECT_FALSE(e.hasError());
    EXPECT_EQ(e.getCode(), 0u);
    EXPECT_EQ(e.getModuleID(), 0u);
    EXPECT_STREQ(e.getMessage().ptr(), "Success");
    EXPECT_STREQ(e.getDescription().ptr(), "Success");
    EXPECT_EQ(e.getChild(), nullptr);
    // Only the code decides: with code 0 this is a success, whatever the message says.
    EXPECT_FALSE(Error("x", 0, 0).hasError());
    EXPECT_TRUE(Error("x", 3, 0).hasError());
}

TEST(Error, ChainDescriptionAndCopies) {
    const Error c("C", 1, 0);
    const Error b(c, "B", 1, 0);
    Error* a = new Error(b, "A", 1, 0);
    const Error copy(*a);
    // The original is deleted before the copy is read, so the copy must keep the whole chain of
    // causes alive by itself.
    delete a;
    // The description walks from the outermost error to the root cause, while getMessage() gives
    // one level only.
    EXPECT_STREQ(copy.getDescription().ptr(), "A\n   >> B\n   >> C");
    ASSERT_NE(copy.getChild(), nullptr);
    ASSERT_NE(copy.getChild()->getChild(), nullptr);
    EXPECT_STREQ(copy.getChild()->getChild()->getMessage().ptr(), "C");
    EXPECT_STREQ(copy.getMessage().ptr(), "A");
}

// In each row the module comes from the cause, even when it is 0 and the wrapper names another
// one. The code varies: 1283 survives a wrapper with 256, 256 gives way to 769, and a cause or
// wrapper with code 0 yields to the other side.
TEST(Error, WrappingKeepsSpecificCodeAndInnerModule) {
    struct Case {
        unsigned causeCode, causeModule, code, module;
        unsigned expectCode, expectModule;
        bool expectError;
    };
    const Case cases[] = {
        {1283, 0, 256, 5, 1283, 0, true},
        {256, 7, 769, 0, 769, 7, true},
        {0, 0, 769, 3, 769, 0, true},
        {0, 0, 0, 0, 0, 0, false},
        {258, 2, 0, 0, 258, 2, true},
    };
    for (const Case& c : cases) {
        const Error cause("inner", c.causeCode, c.causeModule);
        const Error wrap(cause, "outer", c.code, c.module);
        EXPECT_EQ(wrap.getCode(), c.expectCode) << c.causeCode << "/" << c.code;
        EXPECT_EQ(wrap.getModuleID(), c.expectModule);
        EXPECT_EQ(wrap.hasError(), c.expectError);
        EXPECT_STREQ(wrap.getDescription().ptr(), "outer\n   >> inner");
    }
}

TEST(Error, AssigningOwnCauseKeepsLiveMemory) {
    Error e(Error(Error("C", 5, 0), "B", 4, 0), "A", 3, 0);
    // The source is owned by the target. The assignment has to secure the child before it lets go
    // of the old chain, or it would read freed memory.
    e = *e.getChild();
    EXPECT_STREQ(e.getDescription().ptr(), "B\n   >> C");
    Error& self = e;
    e = self;
    EXPECT_STREQ(e.getDescription().ptr(), "B\n   >> C");
}

TEST(ErrorMessage, StreamsConcatenate) {
    ErrorMessage m("abc");
    m << String("def") << "gh";
    EXPECT_STREQ(static_cast<const char*>(m), "abcdefgh");
    m << 42;
    EXPECT_STREQ(static_cast<String>(m).ptr(), "abcdefgh42");
    // A null C string counts as empty text.
    EXPECT_STREQ(static_cast<const char*>(ErrorMessage(static_cast<const char*>(nullptr))), "");
}

TEST(Return, VoidResults) {
    const Return<void> zero(ErrorMessage("fine"), 0, 0);
    EXPECT_TRUE(zero.succeeded());
    const Return<void> bad("bad", 769, 0);
    EXPECT_TRUE(bad.failed());
    EXPECT_EQ(bad.getErrorCode(), 769u);
    // Wrapping a result follows the same rule as wrapping an error: 769 and module 0 from the
    // cause win over 256 and 9.
    const Return<void> wrapped(bad, "outer", 256, 9);
    EXPECT_EQ(wrapped.getErrorCode(), 769u);
    EXPECT_EQ(wrapped.getModuleID(), 0u);
    // The shared success constant counts as checked from the start.
    EXPECT_TRUE(Return<void>::NoError.isChecked());
    EXPECT_FALSE(Return<void>::NoError.getError().hasError());
}

TEST(Return, CheckedFlagMovesToTheCopy) {
    const Return<void> source("x", 1, 0);
    // Reading the description, error or code does not count as checking. failed() does, as the end
    // of this test shows for the copy.
    EXPECT_FALSE(source.isChecked());
    (void)source.getDescription();
    (void)source.getError();
    (void)source.getErrorCode();
    EXPECT_FALSE(source.isChecked());
    // Copying passes the duty to check along: the source becomes checked and the copy starts
    // unchecked.
    const Return<void> copy(source);
    EXPECT_TRUE(source.isChecked());
    EXPECT_FALSE(copy.isChecked());
    Return<void> target;
    // Sets the target's flag, so that the assignment below can show that the flag is not taken
    // from the source.
    target.ignoreError();
    const Return<void> other("y", 2, 0);
    target = other;
    EXPECT_TRUE(other.isChecked());
    EXPECT_TRUE(target.isChecked());  // the target's own flag is unchanged
    EXPECT_EQ(target.getErrorCode(), 2u);
    EXPECT_TRUE(copy.failed());
    EXPECT_TRUE(copy.isChecked());
}

TEST(Return, TypedFromSuccessIsMisuse) {
    // A plain success brings no String, so the typed result cannot succeed; it becomes a failure
    // with code 256 and get() throws.
    const Return<String> r(Return<void>::NoError);
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.getErrorCode(), 256u);
    EXPECT_STREQ(r.getError().getMessage().ptr(), "Return<X> constructed from non-failed Result");
    EXPECT_EQ(accessMessage(r), kAccessError);
}

TEST(Return, DefaultTypedIsUninitialised) {
    // A typed result without a value starts as a failure, while Return<void> starts as a success.
    // The arrays below show the same for elements created by resize().
    const Return<int> r;
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.getErrorCode(), 256u);
    EXPECT_STREQ(r.getError().getMessage().ptr(), "Using uninitialized return");
    EXPECT_THROW(r.get(), std::exception);

    Array<Return<int>> typed;
    typed.resize(3);
    Array<Return<void>> plain;
    plain.resize(3);
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_TRUE(typed[i].failed());
        EXPECT_TRUE(plain[i].succeeded());
    }
}

TEST(Return, FailedTypedCarriesError) {
    const Return<void> failure("nope", 1283, 0);
    // Converting a failure keeps its code and marks the source as checked; toResult() does the
    // same on the way back.
    const Return<float> r(failure);
    EXPECT_TRUE(failure.isChecked());
    EXPECT_EQ(r.getErrorCode(), 1283u);
    EXPECT_THROW(r.get(), std::runtime_error);
    const Return<void> back = r.toResult();
    EXPECT_TRUE(r.isChecked());
    EXPECT_EQ(back.getErrorCode(), 1283u);
}

TEST(Return, CopiesShareOneValue) {
    Tracked::alive = 0;
    {
        const Return<String> a(String("abc"));
        const Return<String> b(a);
        // get() on a const result still gives a writable reference, and the change shows through a
        // because both hold the same String.
        b.get()[0] = 'x';
        EXPECT_STREQ(a.get().ptr(), "xbc");
        // Braces are needed: with parentheses this line would declare a function. The temporary is
        // gone after the statement, which leaves one instance.
        Return<Tracked> t{Tracked()};
        EXPECT_EQ(Tracked::alive, 1);
        {
            Return<Tracked> u(t);
            Return<Tracked> w;
            // The uninitialised w takes a share of the same object; no further Tracked is made.
            w = u;
            EXPECT_EQ(Tracked::alive, 1);
        }
        EXPECT_EQ(Tracked::alive, 1);
    }
    EXPECT_EQ(Tracked::alive, 0);
}

// A value handed over as a temporary is moved in: the result holds the very buffer; one handed
// as a variable is copied and the variable keeps its own.
TEST(Return, TemporaryValueIsMovedInNamedOneCopied) {
    String temporary("moved");
    // Noted before the move, because afterwards the source no longer points at this buffer.
    const char* buffer = temporary.ptr();
    const Return<String> moved(static_cast<String&&>(temporary));
    EXPECT_EQ(moved.get().ptr(), buffer);
    EXPECT_STREQ(moved.get().ptr(), "moved");

    const String named("copied");
    const Return<String> copied(named);
    EXPECT_NE(copied.get().ptr(), named.ptr());
    EXPECT_STREQ(copied.get().ptr(), "copied");
    EXPECT_STREQ(named.ptr(), "copied");
}

TEST(Return, PointerForms) {
    struct Device {
        int id = 7;
    };
    Device device;
    const Return<Device*> ok(&device);
    EXPECT_EQ(ok.get()->id, 7);
    // A null pointer is a successful result, yet get() throws the same message as for a failed
    // call. Testing succeeded() is not enough before using get().
    const Return<Device*> null(static_cast<Device*>(nullptr));
    EXPECT_TRUE(null.succeeded());
    EXPECT_EQ(accessMessage(null), kAccessError);
    const Return<Device*> failed(Return<void>("gone", 1024, 0));
    EXPECT_THROW(failed.get(), std::runtime_error);
    EXPECT_EQ(failed.getErrorCode(), 1024u);

    // The reference form holds the address of the device and makes no copy, so the device must
    // outlive the result.
    const Return<Device&> ref(device);
    const Return<Device&> refCopy(ref);
    EXPECT_TRUE(ref.isChecked());
    EXPECT_EQ(&refCopy.get(), &device);
    const Return<Device&> fromSuccess(Return<void>::NoError);
    EXPECT_EQ(fromSuccess.getErrorCode(), 256u);
    EXPECT_THROW(fromSuccess.get(), std::runtime_error);
}
