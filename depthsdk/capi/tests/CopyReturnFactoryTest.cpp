// Copy-out by type id and the meta-information factories, against the documented member tables.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <set>

#include "CopyReturnFactory.h"
#include "GoldenDispatch.h"
#include "GoldenMetaInfo.h"
#include "MetaInfoFactory.h"
#include "SdkTypes.h"
#include "mv/RawDataFactory.h"

namespace {

enum class Copy { Plain, Result, Record };

struct Member {
    Copy copy;
    uint32_t expected;  // the id the caller must request (none for the record copy)
};

// The 436 members: every data-type form and every meta-information type with a class.
std::map<uint32_t, Member> goldenCopiers() {
    std::map<uint32_t, Member> members;
    for (uint32_t id : golden::dataFormIds()) {
        members[id] = {Copy::Plain, id};
    }
    for (uint32_t id : golden::metaInfoManagerIds()) {
        members[id] = {Copy::Plain, id};
    }
    for (const golden::ResultRow& r : golden::kResults) {
        members[r.id] = r.id == 2000070 ? Member{Copy::Record, 0} : Member{Copy::Result, r.valueId};
    }
    return members;
}

// A new default value of id, owned by the RawData.
MV::RawData valueOf(uint32_t id) {
    auto factory = MV::createRawDataFactory(MV::TypeTable::descriptor(id));
    EXPECT_NE(factory, nullptr) << id;
    if (!factory) {
        return MV::RawData();
    }
    MV::RawData value = factory->create();
    value.acquire();
    return value;
}

MV::Return<void> copy(const MV::RawData& value, void* destination, uint32_t requested) {
    auto copier = BaseCopyReturnFactory::createFromID(value.getType());
    EXPECT_NE(copier, nullptr) << value.getType().typeID();
    return copier->copyReturnValue(value, destination, MV::TypeInfo::createFromID(requested));
}

TEST(CopyReturnFactory, EveryMemberByItsVariant) {
    const auto members = goldenCopiers();
    ASSERT_EQ(members.size(), 436u);
    std::map<Copy, int> counts;
    for (const auto& [id, member] : members) {
        SCOPED_TRACE(id);
        ++counts[member.copy];
        const MV::RawData value = valueOf(id);
        // A constant-reference form is a value of the referenced type under the form's id.
        const MV::RawData source(value.getData(), MV::TypeTable::descriptor(id), false);
        switch (member.copy) {
            case Copy::Plain: {
                MV::RawData destination = valueOf(id);
                EXPECT_TRUE(copy(source, destination.getData(), id).succeeded());
                for (uint32_t other : {id + 1, 1u, 123u}) {
                    MV::Return<void> refused = copy(source, destination.getData(), other);
                    EXPECT_EQ(refused.getErrorCode(), 256u);
                    EXPECT_STREQ(refused.getError().getMessage().ptr(), "bad type");
                }
                break;
            }
            case Copy::Result: {
                // A default result holds its "uninitialised" failure: that is the outcome.
                MV::RawData destination = valueOf(member.expected);
                MV::Return<void> outcome = copy(source, destination.getData(), member.expected);
                EXPECT_EQ(outcome.getErrorCode(), 256u);
                EXPECT_STREQ(outcome.getError().getMessage().ptr(), "Using uninitialized return");
                EXPECT_EQ(copy(source, destination.getData(), id).getErrorCode(), 256u);
                break;
            }
            case Copy::Record: {
                MvErrorRecord record;
                std::memset(&record, 0xFF, sizeof(record));
                EXPECT_TRUE(copy(source, &record, 123).succeeded());
                EXPECT_EQ(record.code, 0u);
                EXPECT_STREQ(record.message, "Success");
                break;
            }
        }
    }
    EXPECT_EQ(counts[Copy::Plain], 422);
    EXPECT_EQ(counts[Copy::Result], 13);
    EXPECT_EQ(counts[Copy::Record], 1);
}

TEST(CopyReturnFactory, ValuesArriveOnlyInTheirOwnType) {
    bool flag = true;
    unsigned char byte = 0x5A;
    EXPECT_TRUE(copy(MV::RawData(&flag, false), &byte, 1000000).succeeded());
    EXPECT_EQ(byte, 1);
    byte = 0x5A;
    EXPECT_EQ(copy(MV::RawData(&flag, false), &byte, 1000001).getErrorCode(), 256u);
    EXPECT_EQ(byte, 0x5A);

    // A const reference to a String is written into a String.
    MV::String text("hello");
    MV::String out("before");
    const MV::RawData reference(&text, MV::TypeTable::descriptor(1000191), false);
    EXPECT_TRUE(copy(reference, &out, 1000191).succeeded());
    EXPECT_STREQ(out.ptr(), "hello");
    EXPECT_EQ(copy(reference, &out, 1000190).getErrorCode(), 256u);

    // A meta-information object receives description and attributes.
    MV::MetaInfo<int> source = MV::makeDefaultMetaInfo<int>();
    source.setDescription(MV::String("range"));
    source.setDefaultValue(7);
    MV::MetaInfo<int> target = MV::makeDefaultMetaInfo<int>();
    EXPECT_TRUE(copy(MV::RawData(&source, false), &target, 1000055).succeeded());
    EXPECT_STREQ(target.getDescription().ptr(), "range");
    EXPECT_EQ(target.getDefaultValue(), 7);
    EXPECT_EQ(copy(MV::RawData(&source, false), &target, 1000057).getErrorCode(), 256u);
}

TEST(CopyReturnFactory, ResultsHandOutTheValueOrTheStoredError) {
    MV::Return<int> good(42);
    int value = -1;
    const MV::RawData goodData(&good, false);
    EXPECT_TRUE(copy(goodData, &value, 1000050).succeeded());
    EXPECT_EQ(value, 42);
    value = -1;
    EXPECT_EQ(copy(goodData, &value, 2000140).getErrorCode(), 256u);
    EXPECT_EQ(value, -1);

    MV::Return<int> bad(MV::Return<void>(MV::ErrorMessage("Wrong data ID"), 1282, 3));
    const MV::RawData badData(&bad, false);
    MV::Return<void> outcome = copy(badData, &value, 1000050);
    EXPECT_EQ(outcome.getErrorCode(), 1282u);
    EXPECT_EQ(outcome.getModuleID(), 3u);
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(bad.isChecked());

    MV::Return<MV::String> name(MV::String("abc"));
    MV::String out;
    EXPECT_TRUE(copy(MV::RawData(&name, false), &out, 1000190).succeeded());
    EXPECT_STREQ(out.ptr(), "abc");

    MV::Return<void> failed(MV::ErrorMessage("Id not found"), 258, 0);
    MvErrorRecord record{};
    EXPECT_TRUE(copy(MV::RawData(&failed, false), &record, 0xFFFFFFFFu).succeeded());
    EXPECT_EQ(record.code, 258u);
    EXPECT_STREQ(record.message, "Id not found");
    EXPECT_TRUE(failed.isChecked());
}

TEST(CopyReturnFactory, OnlyTheMembersHaveCopiers) {
    const auto members = goldenCopiers();
    for (uint32_t id : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 1000003u, 1000006u, 1000009u, 3000000u, 3000003u, 4000000u}) {
        EXPECT_EQ(BaseCopyReturnFactory::createFromID(id), nullptr) << id;
    }
    std::mt19937 random(3);
    std::uniform_int_distribution<uint32_t> near(0, 4001000);
    for (int i = 0; i < 100000; ++i) {
        const uint32_t id = (i % 2 == 0) ? random() : near(random);
        EXPECT_EQ(BaseCopyReturnFactory::createFromID(id) != nullptr, members.count(id) == 1) << id;
    }
}

TEST(MetaInfoFactory, DataFormsGiveTheirMetaInformationType) {
    const auto forms = golden::dataFormIds();
    for (uint32_t id : forms) {
        auto factory = createMetaInfoFactory(MV::TypeTable::descriptor(id));
        ASSERT_NE(factory, nullptr) << id;
        const uint32_t base = id - id % 10;
        const uint32_t want = (id % 10 == 0 || id % 10 == 1) ? base + 5 : base + 7;
        const MV::TypeInfo type = factory->getMetaInfoType();
        EXPECT_EQ(type.typeID(), want) << id;
        EXPECT_EQ(type.getCharacteristics(), 36u);
    }
    struct Named {
        uint32_t id;
        const char* name;
    };
    for (const Named& n : {Named{1000000, "METAINFO : bool"}, Named{1000001, "METAINFO : bool"},
                           Named{1000004, "METAINFO : Array< bool >"}, Named{2000070, "METAINFO : Result"},
                           Named{2000072, "METAINFO : Array< Result >"}}) {
        EXPECT_STREQ(createMetaInfoFactory(n.id)->getMetaInfoType().name(), n.name) << n.id;
    }
    // Two factories answer independent copies.
    auto first = createMetaInfoFactory(1000050);
    auto second = createMetaInfoFactory(1000050);
    ASSERT_NE(first.get(), second.get());
    {
        const MV::TypeInfo gone = first->getMetaInfoType();
    }
    EXPECT_STREQ(second->getMetaInfoType().name(), "METAINFO : int32_t");

    for (uint32_t id : {1000003u, 1000005u, 1000007u, 1000260u, 999999u, 2000220u, 3000001u, 4000001u, 0u, 1u,
                        2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u}) {
        EXPECT_EQ(createMetaInfoFactory(id), nullptr) << id;
    }
    std::mt19937 random(5);
    for (int i = 0; i < 50000; ++i) {
        const uint32_t id = random() % 2000300;
        EXPECT_EQ(createMetaInfoFactory(id) != nullptr, forms.count(id) == 1) << id;
    }
}

}  // namespace
