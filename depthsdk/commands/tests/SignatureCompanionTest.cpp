// Signature extractors and function runners over the whole catalogue.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "Catalogue.h"
#include "mv/FunctionRunnerFactory.h"
#include "mv/FunctionTypeExtractor.h"
#include "mv/SignatureTable.h"

namespace {

using namespace MV;

std::unique_ptr<BaseFunctionTypeExtractor> extractor(uint32_t id) {
    return BaseFunctionTypeExtractor::createFromID(FunctionTypeInfo::createFromID(id));
}
std::unique_ptr<BaseFunctionRunnerFactory> runner(uint32_t id) {
    return BaseFunctionRunnerFactory::createFromID(FunctionTypeInfo::createFromID(id));
}

// The argument array of a signature's sample arguments, as a handle packs it.
template <typename Sig>
struct SampleArguments;
template <typename R, typename... P>
struct SampleArguments<R(P...)> {
    std::tuple<std::remove_cvref_t<P>...> values{test::sample<P>()...};
    Array<RawData> pack() const {
        return std::apply([](const auto&... v) { return detail::packArguments<P...>(v...); }, values);
    }
};

TEST(FunctionTypeExtractor, EverySignatureAnswersItsTableRow) {
    test::forEachSignature([&]<typename Sig>(uint32_t id) {
        const auto e = extractor(id);
        ASSERT_TRUE(e) << id;
        const SignatureRow& row = SignatureTable::find(id);
        EXPECT_EQ(e->getReturnType().typeID(), row.resultTypeId) << id;
        ASSERT_EQ(e->getNumberOfParameters(), row.parameterCount) << id;
        for (uint32_t i = 0; i <= SignatureRow::kMaxParameters; ++i) {
            EXPECT_EQ(e->getParameterType(i).typeID(), row.parameterTypeId(i)) << id << " index " << i;
        }
        // The very descriptors the signature's own template answers with.
        const FunctionTypeExtractor<Sig> typed;
        EXPECT_EQ(typed.getNumberOfParameters(), row.parameterCount) << id;
        EXPECT_EQ(&e->getReturnType(), &typed.getReturnType()) << id;
        for (uint32_t i : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 0xFFFFFFFFu}) {
            EXPECT_EQ(&e->getParameterType(i), &typed.getParameterType(i)) << id << " index " << i;
        }
    });
}

TEST(FunctionTypeExtractor, HandTypedRows) {
    const auto e85 = extractor(85);
    ASSERT_EQ(e85->getNumberOfParameters(), 5u);
    const uint32_t ids85[] = {1000191, 1000131, 1000050, 1000221, 1000221};
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(e85->getParameterType(i).typeID(), ids85[i]);
    }
    EXPECT_EQ(e85->getParameterType(5).typeID(), 1u);
    EXPECT_EQ(e85->getReturnType().typeID(), 0u);
    EXPECT_EQ(extractor(37)->getReturnType().typeID(), 2000070u);
    EXPECT_EQ(extractor(0)->getReturnType().typeID(), 1u);
    EXPECT_EQ(extractor(1)->getReturnType().typeID(), 2u);
    // An id outside the catalogue never reaches the factories: the descriptor of such an id
    // is that of the unknown signature, 0.
    for (uint32_t id : {2u, 3u, 4u, 5u, 6u, 7u, 8u, 91u}) {
        ASSERT_TRUE(extractor(id)) << id;
        EXPECT_EQ(extractor(id)->getReturnType().typeID(), 1u) << id;
        EXPECT_TRUE(runner(id)->checkArguments(Array<RawData>())) << id;
    }
}

TEST(FunctionRunnerFactory, CheckArgumentsAcceptsExactlyTheSignature) {
    test::forEachSignature([&]<typename Sig>(uint32_t id) {
        const auto r = runner(id);
        ASSERT_TRUE(r) << id;
        const SampleArguments<Sig> sample;
        Array<RawData> arguments = sample.pack();
        EXPECT_TRUE(r->checkArguments(arguments)) << id;
        Array<RawData> longer = arguments;
        longer.pushBack(arguments.size() > 0 ? arguments[0] : RawData());
        EXPECT_FALSE(r->checkArguments(longer)) << id;
        if (arguments.size() > 0) {
            Array<RawData> shorter;
            for (unsigned int i = 0; i + 1 < arguments.size(); ++i) {
                shorter.pushBack(arguments[i]);
            }
            EXPECT_FALSE(r->checkArguments(shorter)) << id;
            // The last parameter with another type id (value 0 names no parameter type).
            Array<RawData> retyped = arguments;
            retyped[arguments.size() - 1] = RawData(arguments[arguments.size() - 1].getData(), TypeInfo(), false);
            EXPECT_FALSE(r->checkArguments(retyped)) << id;
        }
    });
}

TEST(FunctionRunnerFactory, HandTypedArgumentChecks) {
    const auto r46 = runner(46);
    unsigned int n = 7;
    int i = 7;
    String s("x");
    Array<RawData> one;
    one.pushBack(RawData(&n, TypeInfo::createFromID(1000090), false));
    EXPECT_TRUE(r46->checkArguments(one));
    EXPECT_FALSE(r46->checkArguments(Array<RawData>()));
    Array<RawData> two = one;
    two.pushBack(one[0]);
    EXPECT_FALSE(r46->checkArguments(two));
    Array<RawData> signedOne;
    signedOne.pushBack(RawData(&i, TypeInfo::createFromID(1000050), false));
    EXPECT_FALSE(r46->checkArguments(signedOne));
    // A String argument does not fit a const String& parameter.
    Array<RawData> plainString;
    plainString.pushBack(RawData(&s, TypeInfo::createFromID(1000190), false));
    EXPECT_FALSE(runner(9)->checkArguments(plainString));
    EXPECT_TRUE(runner(52)->checkArguments(Array<RawData>()));
    EXPECT_FALSE(runner(52)->checkArguments(one));
}

TEST(FunctionRunnerFactory, CompatibilityDropsTrailingParametersOnly) {
    struct Case {
        uint32_t self;
        uint32_t other;
        bool compatible;
    };
    const Case cases[] = {
        {85, 9, true},   {85, 60, true},  {85, 52, true},  {85, 85, true},  {85, 65, false},
        {85, 37, false}, {9, 85, false},  {67, 65, true},  {65, 67, false}, {68, 67, true},
        {46, 46, true},  {46, 45, false}, {63, 71, true},  {52, 9, false},  {64, 9, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runner(c.self)->isCompatible(FunctionTypeInfo::createFromID(c.other)), c.compatible)
            << c.self << " <- " << c.other;
    }
    test::forEachSignature([&]<typename Sig>(uint32_t id) {
        EXPECT_TRUE(runner(id)->isCompatible(FunctionTypeInfo::createFromID(id))) << id;
    });
}

String numberText(unsigned int n) {
    return String(std::to_string(n).c_str());
}
Return<void> statusOf(bool ok) {
    return ok ? Return<void>() : Return<void>("off", 1283, 0);
}
int calls = 0;
void countCall() {
    ++calls;
}

TEST(FunctionRunnerFactory, RunAppendsAManagedCopyOfTheResult) {
    Array<RawData> results;
    String earlier("earlier");
    results.pushBack(RawData(&earlier, false));

    unsigned int n = 42;
    Array<RawData> arguments;
    arguments.pushBack(RawData(&n, TypeInfo::createFromID(1000090), false));
    runner(46)->run(Function<String(unsigned int)>(&numberText), arguments, results);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].getData(), &earlier);
    EXPECT_EQ(results[1].getType().typeID(), 1000190u);
    EXPECT_TRUE(results[1].hasManagedContent());
    EXPECT_STREQ(static_cast<const String*>(results[1].getData())->ptr(), "42");

    bool off = false;
    Array<RawData> flag;
    flag.pushBack(RawData(&off, TypeInfo::createFromID(1000000), false));
    runner(32)->run(Function<Return<void>(bool)>(&statusOf), flag, results);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[2].getType().typeID(), 2000070u);
    EXPECT_EQ(static_cast<const Return<void>*>(results[2].getData())->getErrorCode(), 1283u);

    runner(52)->run(Function<void()>(&countCall), Array<RawData>(), results);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(results.size(), 3u);
}

void throwing(const String&) {
    throw std::runtime_error("listener failed");
}

TEST(FunctionRunnerFactory, RunPassesExceptionsOnAndAppendsNothing) {
    String name("n");
    Array<RawData> arguments;
    arguments.pushBack(RawData(&name, TypeInfo::createFromID(1000191), false));
    Array<RawData> results;
    EXPECT_THROW(runner(9)->run(Function<void(const String&)>(&throwing), arguments, results), std::runtime_error);
    EXPECT_EQ(results.size(), 0u);
}

}  // namespace
