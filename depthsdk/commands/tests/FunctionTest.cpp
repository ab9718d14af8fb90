// Callable wrappers: binding, equality by target, copies and clones, comparers by id.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "Catalogue.h"
#include "mv/Function.h"
#include "mv/FunctionComparer.h"
#include "mv/SignatureKinds.h"

namespace {

using namespace MV;

int twice(int v) {
    return 2 * v;
}
int thrice(int v) {
    return 3 * v;
}

struct Target {
    int add(int v) { return base + v; }
    int sub(int v) { return base - v; }
    int base = 10;
};

struct Left {
    virtual ~Left() = default;
    int l = 1;
};
// Several bases: the member pointer carries the adjustment to the right part of the object.
struct Multi : Left, Target {};

TEST(Function, EmptyFunctionIsInvalidUntilAssigned) {
    Function<int(int)> empty;
    EXPECT_FALSE(empty.isValid());
    EXPECT_THROW(empty(1), std::bad_function_call);
    const Function<int(int)> bound(&twice);
    empty = bound;
    EXPECT_TRUE(empty.isValid());
    EXPECT_TRUE(empty.equals(bound));
    EXPECT_EQ(empty(4), 8);
    // Null targets still hold a functor.
    EXPECT_TRUE(Function<int(int)>(static_cast<int (*)(int)>(nullptr)).isValid());
    EXPECT_TRUE(Function<int(int)>(static_cast<Target*>(nullptr), &Target::add).isValid());
}

TEST(Function, EqualityIsByTargetWhicheverSideIsAsked) {
    Target t1;
    Target t2;
    Multi m;
    const Function<int(int)> bindings[] = {
        Function<int(int)>(&twice),       Function<int(int)>(&thrice),      Function<int(int)>(&t1, &Target::add),
        Function<int(int)>(&t1, &Target::sub), Function<int(int)>(&t2, &Target::add),
        Function<int(int)>(static_cast<Target*>(&m), &Target::add),
    };
    const size_t n = sizeof(bindings) / sizeof(bindings[0]);
    for (size_t i = 0; i < n; ++i) {
        const Function<int(int)> rebuilt(bindings[i]);
        std::unique_ptr<IFunction, void (*)(IFunction*)> clone(bindings[i].clone(), [](IFunction* f) { f->destroy(); });
        EXPECT_TRUE(bindings[i].equals(rebuilt)) << i;
        EXPECT_TRUE(static_cast<const Function<int(int)>&>(*clone).equals(bindings[i])) << i;
        for (size_t j = 0; j < n; ++j) {
            EXPECT_EQ(bindings[i].equals(bindings[j]), i == j) << i << " vs " << j;
        }
    }
    EXPECT_TRUE(Function<int(int)>(&twice).equals(Function<int(int)>(&twice)));
    EXPECT_TRUE(Function<int(int)>(&t1, &Target::add).equals(Function<int(int)>(&t1, &Target::add)));
    m.base = 5;
    EXPECT_EQ(bindings[5](1), 6);  // called on the Target part of the Multi
}

TEST(Function, CopiesAreIndependentOfTheirSource) {
    Target t;
    auto* source = new Function<int(int)>(&t, &Target::add);
    const Function<int(int)> copy(*source);
    IFunction* clone = source->clone();
    source->destroy();
    EXPECT_EQ(copy(1), 11);
    EXPECT_EQ(static_cast<Function<int(int)>&>(*clone)(2), 12);
    clone->destroy();
    EXPECT_EQ(t.base, 10);

    Function<int(int)> self(&thrice);
    const Function<int(int)>& alias = self;
    self = alias;
    EXPECT_EQ(self(3), 9);
    EXPECT_TRUE(self.equals(Function<int(int)>(&thrice)));
}

TEST(FunctionComparer, ExistsForTheListenerSignaturesOnly) {
    // The 29 listener signatures, typed by hand.
    const std::set<uint32_t> listeners = {9,  52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65,
                                          66, 67, 68, 69, 70, 71, 72, 79, 80, 82, 84, 85, 86, 87};
    int seen = 0;
    test::forEachSignature([&]<typename Sig>(uint32_t id) {
        const auto comparer = BaseFunctionComparer::createFromID(FunctionTypeInfo::createFromID(id));
        EXPECT_EQ(static_cast<bool>(comparer), listeners.count(id) == 1) << "id " << id;
        EXPECT_EQ(isListenerSignature<Sig>, listeners.count(id) == 1) << "id " << id;
        seen += comparer ? 1 : 0;
    });
    EXPECT_EQ(seen, 29);
    for (uint32_t id : {2u, 8u, 91u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(BaseFunctionComparer::createFromID(FunctionTypeInfo::createFromID(id))) << id;
    }
}

struct Listener {
    void onCount(const String&, int) {}
    void other(const String&, int) {}
};

TEST(FunctionComparer, AnswersAsTheFirstFunctionsEquals) {
    Listener a;
    Listener b;
    const auto comparer = BaseFunctionComparer::createFromID(FunctionTypeInfo::createFromID(65));
    ASSERT_TRUE(comparer);
    const Function<void(const String&, int)> fs[] = {
        Function<void(const String&, int)>(&a, &Listener::onCount),
        Function<void(const String&, int)>(&a, &Listener::other),
        Function<void(const String&, int)>(&b, &Listener::onCount),
    };
    for (const auto& x : fs) {
        for (const auto& y : fs) {
            EXPECT_EQ(comparer->compare(x, y), x.equals(y));
        }
    }
}

}  // namespace
