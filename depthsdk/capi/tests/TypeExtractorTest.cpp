// Type extractors against the documented id tables: which ids are covered and what each of the three
// removals answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>

#include "GoldenDispatch.h"
#include "TypeExtractor.h"
#include "mv/TypeInfo.h"
#include "mv/TypeTable.h"

namespace {

struct Removals {
    uint32_t removeReturn;
    uint32_t removeArray;
    uint32_t removeConstRef;
};

// Every covered id with its three answers, built from the numbering rules per family and offset.
std::map<uint32_t, Removals> goldenExtractors() {
    std::map<uint32_t, Removals> rows;
    auto same = [&](uint32_t id) { rows[id] = {id, id, id}; };
    for (uint32_t id : {0u, 1u, 2u, 5u, 6u, 9u}) {
        same(id);
    }
    for (uint32_t base : golden::dataTypeBaseIds()) {
        same(base);
        rows[base + 1] = {base + 1, base + 1, base};
        rows[base + 2] = {base + 2, base, base + 2};
        rows[base + 4] = {base + 4, base + 4, base + 2};
        same(base + 5);
        same(base + 7);
    }
    for (const golden::ResultRow& r : golden::kResults) {
        rows[r.id].removeReturn = r.valueId;
    }
    for (uint32_t k = 0; k < golden::kEventCount; ++k) {
        const uint32_t base = 3000000 + 10 * k;
        same(base);
        same(base + 1);
        same(base + 2);
        rows[base + 3] = {base + 3, base + 3, base};
    }
    for (uint32_t k = 0; k < golden::kCommandSignatureCount; ++k) {
        same(4000001 + 10 * k);
    }
    return rows;
}

Removals removalsOf(uint32_t id) {
    auto extractor = BaseTypeExtractor::createFromID(MV::TypeTable::descriptor(id));
    EXPECT_NE(extractor, nullptr) << id;
    if (!extractor) {
        return {};
    }
    return {extractor->removeReturn().typeID(), extractor->removeArray().typeID(),
            extractor->removeConstRef().typeID()};
}

TEST(TypeExtractor, EveryCoveredIdRemovesOnlyItsOutermostWrapper) {
    const auto golden = goldenExtractors();
    ASSERT_EQ(golden.size(), 507u);
    for (const auto& [id, want] : golden) {
        const Removals got = removalsOf(id);
        EXPECT_EQ(got.removeReturn, want.removeReturn) << "removeReturn of " << id;
        EXPECT_EQ(got.removeArray, want.removeArray) << "removeArray of " << id;
        EXPECT_EQ(got.removeConstRef, want.removeConstRef) << "removeConstRef of " << id;
    }
}

TEST(TypeExtractor, DocumentedExamples) {
    struct Case {
        uint32_t id;
        Removals want;
    };
    const Case cases[] = {
        {1000002, {1000002, 1000000, 1000002}}, {1000004, {1000004, 1000004, 1000002}},
        {2000070, {0, 2000070, 2000070}},       {2000121, {2000121, 2000121, 2000120}},
        {2000122, {2000122, 2000120, 2000122}}, {2000170, {2000170, 2000170, 2000170}},
        {3000003, {3000003, 3000003, 3000000}}, {0, {0, 0, 0}},
        {1, {1, 1, 1}},                         {9, {9, 9, 9}},
        {1000005, {1000005, 1000005, 1000005}}, {3000002, {3000002, 3000002, 3000002}},
        {4000801, {4000801, 4000801, 4000801}},
    };
    for (const Case& c : cases) {
        const Removals got = removalsOf(c.id);
        EXPECT_EQ(got.removeReturn, c.want.removeReturn) << c.id;
        EXPECT_EQ(got.removeArray, c.want.removeArray) << c.id;
        EXPECT_EQ(got.removeConstRef, c.want.removeConstRef) << c.id;
    }
}

TEST(TypeExtractor, ResultsAnswerTheValueDescriptor) {
    for (const golden::ResultRow& r : golden::kResults) {
        auto extractor = BaseTypeExtractor::createFromID(MV::TypeTable::descriptor(r.id));
        ASSERT_NE(extractor, nullptr) << r.id;
        EXPECT_STREQ(MV::TypeTable::descriptor(r.id).name(), r.name);
        EXPECT_STREQ(extractor->removeReturn().name(), r.valueName);
        // The answer is the static descriptor itself, not a copy.
        EXPECT_EQ(&extractor->removeReturn(), &MV::TypeTable::descriptor(r.valueId));
    }
}

TEST(TypeExtractor, RegisteredButUncoveredAndUnregisteredIdsGiveAnEmptyHolder) {
    for (uint32_t id : {3u, 4u, 7u, 8u, 10u, 1000003u, 1000006u, 1000008u, 1000009u, 1000016u, 1000259u,
                        1000260u, 2000003u, 2000006u, 2000220u, 3000004u, 3000330u, 4000000u, 4000002u,
                        4000810u, 4000811u, 999999u, 0xFFFFFFFFu}) {
        EXPECT_EQ(BaseTypeExtractor::createFromID(id), nullptr) << id;
    }
    // The registered ones also through their descriptors.
    for (uint32_t id : {3u, 4u, 1000006u, 1000009u, 1000256u}) {
        EXPECT_EQ(BaseTypeExtractor::createFromID(MV::TypeTable::descriptor(id)), nullptr) << id;
    }
}

TEST(TypeExtractor, RandomIdsAreCoveredOrEmpty) {
    const auto golden = goldenExtractors();
    std::mt19937 random(20261214);
    std::uniform_int_distribution<uint32_t> near(0, 4001000);
    for (int i = 0; i < 200000; ++i) {
        const uint32_t id = (i % 2 == 0) ? random() : near(random);
        const bool covered = BaseTypeExtractor::createFromID(id) != nullptr;
        EXPECT_EQ(covered, golden.count(id) == 1) << id;
    }
}

}  // namespace
