// The attribute protocol run over every meta-information type that has a factory, and over
// one object of each kind with its attribute table written out.
#include <gtest/gtest.h>

#include "ulvo_types_testing/GoldenSignature.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "mv/MetaInfo.h"
#include "mv/RawData.h"
#include "mv/RawDataFactory.h"
#include "mv/TypeTable.h"

namespace {

using MV::RawData;
using MV::String;
using MV::TypeInfo;

using test::GoldenSignature;
using test::kGoldenSignatures;

// Attribute counts of the meta-information types that have attributes; all others have none.
std::map<uint32_t, uint32_t> expectedCounts() {
    // The map is filled from fixed rows, two id progressions and the golden signatures. A type
    // missing from it is expected to have 0 attributes.
    std::map<uint32_t, uint32_t> counts = {
        {1000005, 2}, {1000007, 2}, {1000135, 3}, {1000155, 4}, {1000195, 2},
        {2000125, 2}, {2000145, 4}, {2000165, 2}, {2000215, 4},
        {3000261, 1}, {3000271, 1}, {3000321, 1},
    };
    // Nine bases with two ids each: 1000050, for example, yields 1000055 and 1000057. The four
    // attributes are default, flag, minimum and maximum.
    for (uint32_t numeric = 1000020; numeric <= 1000100; numeric += 10) {
        counts[numeric + 5] = 4;
        counts[numeric + 7] = 4;
    }
    // Covers 33 ids, 3000002 to 3000322 in steps of 10, each with its single parameter member.
    for (uint32_t listener = 3000002; listener <= 3000322; listener += 10) {
        counts[listener] = 1;
    }
    // Entries are keyed by the id of the signature's meta-information type, not by the signature's
    // own id.
    for (const GoldenSignature& s : kGoldenSignatures) {
        if (s.id < 9) continue;
        // A result other than void (0) or Return<void> (2000070) is one more member.
        const bool result = s.resultTypeId != 0 && s.resultTypeId != 2000070;
        // The bool adds 0 or 1, so three parameters and a described result give 4. A sum of 0 adds
        // no entry, which the lookup later reads as no attributes.
        if (s.parameterCount + result > 0) counts[s.metaInfoTypeId] = s.parameterCount + result;
    }
    return counts;
}

// Checks all four parts of a failure; the module id is 0 for each attribute error.
void expectFailure(const MV::ReturnBase& r, const char* message, unsigned code) {
    EXPECT_TRUE(r.failed());
    EXPECT_STREQ(r.getDescription().ptr(), message);
    EXPECT_EQ(r.getErrorCode(), code);
    EXPECT_EQ(r.getModuleID(), 0u);
}

// meta points into the object held by value, so it is usable only while value or another holder
// keeps that object alive.
struct Created {
    RawData value;
    MV::MetaInfoBase* meta;
};

// id must belong to a type with a factory, as the factory pointer is used directly. The factory is
// a temporary that is gone after the first statement, while the created object lives on in the
// RawData. The final cast starts from an untyped pointer and adjusts nothing, so the MetaInfoBase
// part has to sit at the start of the created object.
Created create(uint32_t id) {
    RawData r = MV::createRawDataFactory(MV::TypeTable::descriptor(id))->create();
    r.acquire();
    return {r, static_cast<MV::MetaInfoBase*>(r.getData())};
}

// Walks the type table instead of a list of ids, so a newly added type is covered without editing
// the loop. Names and types found here are checked against each other, not against fixed values;
// the next test does that.
TEST(AttributeProtocol, EveryMetaInformationType) {
    const std::map<uint32_t, uint32_t> counts = expectedCounts();
    // A default TypeInfo has id 1, which matches no attribute and so provokes the type error
    // below.
    const TypeInfo unknown;
    uint32_t kinds = 0;
    for (uint32_t i = 0; i < MV::TypeTable::size(); ++i) {
        const MV::TypeTableRow& row = MV::TypeTable::row(i);
        // create needs a factory, and the characteristics value 36 picks out the meta-information
        // types.
        if (!row.hasFactory || row.characteristics != 36) continue;
        ++kinds;
        Created c = create(row.id);
        MV::MetaInfoBase& m = *c.meta;
        const auto expected = counts.find(row.id);
        const uint32_t n = expected == counts.end() ? 0 : expected->second;
        // Fatal on mismatch, because n bounds the id loop and marks the first invalid id
        // afterwards.
        ASSERT_EQ(m.getNumberOfAttributes(), n) << row.name;
        EXPECT_STREQ(m.getDescription().ptr(), "");

        std::set<std::string> names;
        for (uint32_t id = 0; id < n; ++id) {
            const String name = m.getAttributeName(id);
            names.insert(name.ptr());
            const TypeInfo type = m.getAttributeTypeFromID(id);
            EXPECT_EQ(m.getAttributeType(name).typeID(), type.typeID()) << row.name << " " << id;
            // Id 1 is the answer for an unknown attribute, so a real one must never report it.
            EXPECT_NE(type.typeID(), 1u);

            MV::Return<RawData> byId = m.getAttributeFromID(id);
            ASSERT_TRUE(byId.succeeded()) << row.name;
            const RawData field = byId.get();
            // The read refers to the field, and dropping this RawData must not destroy it.
            EXPECT_FALSE(field.hasManagedContent());
            EXPECT_EQ(field.getType().typeID(), type.typeID());
            MV::Return<RawData> byName = m.getAttribute(name, type);
            ASSERT_TRUE(byName.succeeded());
            // Equal addresses prove that both routes reach the same field rather than equal
            // copies.
            EXPECT_EQ(byName.get().getData(), field.getData());

            // Name before type: a bad name fails as such whatever the type.
            expectFailure(m.getAttribute(name, unknown), "Wrong attribute type", 1283);
            expectFailure(m.getAttribute(String("NO_SUCH"), unknown), "No such attributes", 1289);
            // The pointer is valid here, so the refusal can only come from the type comparison.
            expectFailure(m.setAttributeFromID(id, RawData(field.getData(), unknown, false)),
                          "Wrong attribute type", 1283);
            expectFailure(m.setAttribute(name, field.getData(), unknown), "Wrong attribute type", 1283);
            // Writing a field's own value back is a valid write of the right type.
            EXPECT_TRUE(m.setAttributeFromID(id, field).succeeded()) << row.name << " " << id;
            // Source and destination are the same address, so the row's assign function has to
            // survive self-assignment.
            EXPECT_TRUE(m.setAttribute(name, field.getData(), type).succeeded());
            // The mended check: a write with no value is refused.
            EXPECT_TRUE(m.setAttributeFromID(id, RawData(nullptr, type, false)).failed());
            EXPECT_TRUE(m.setAttribute(name, nullptr, type).failed());
        }
        // The set drops duplicates, so its size equals n only if the names are unique. A repeated
        // name would hide the later attribute from lookup by name.
        EXPECT_EQ(names.size(), n) << row.name;
        // n is the first id past the end.
        EXPECT_STREQ(m.getAttributeName(n).ptr(), "");
        EXPECT_EQ(m.getAttributeTypeFromID(n).typeID(), 1u);
        // The largest id catches a bounds check that adds 1, since 4294967295 + 1 wraps to 0.
        EXPECT_EQ(m.getAttributeTypeFromID(4294967295u).typeID(), 1u);
        // The trailing space must prevent a match: names are compared exactly, without trimming.
        EXPECT_EQ(m.getAttributeType(String("DEFAULT_VALUE ")).typeID(), 1u);
        // Kinds without any attribute table answer by-id access with "No such attributes";
        // the empty signatures and every other kind with "Invalid ID".
        const bool generic = n == 0 && row.id != 4000331 && row.id != 4000421;
        // Only the text differs between the two groups; the code is 1289 in both.
        const char* idError = generic ? "No such attributes" : "Invalid ID";
        expectFailure(m.getAttributeFromID(n), idError, 1289);
        // An empty RawData shows that the id is checked before the value is looked at.
        expectFailure(m.setAttributeFromID(n, RawData()), idError, 1289);
        expectFailure(m.getAttribute(String(""), unknown), "No such attributes", 1289);
        // Lower case must not match either, and the name error has to win over both the null value
        // and the wrong type.
        expectFailure(m.setAttribute(String("default_value"), nullptr, unknown), "No such attributes", 1289);
    }
    // Keeps the loop from passing by matching nothing. Adding or removing a type of this kind that
    // has a factory changes the number.
    EXPECT_EQ(kinds, 244u);
}

// names and types run in parallel by attribute id: types[i] belongs to names[i], so both lists
// need the same length.
struct KindCase {
    uint32_t typeId;
    std::vector<const char*> names;
    std::vector<uint32_t> types;
};

// Pins the names, order and types of selected kinds to literal values. The order matters because
// ids are positions in the attribute table.
TEST(AttributeProtocol, AttributeTablesOfEachKind) {
    const KindCase cases[] = {
        {1000225, {}, {}},  // generic: Vector3
        {1000055, {"DEFAULT_VALUE", "HAS_DEFAULT_VALUE", "RANGE_MIN", "RANGE_MAX"}, {1000050, 1000000, 1000050, 1000050}},
        {1000067, {"DEFAULT_VALUE", "HAS_DEFAULT_VALUE", "RANGE_MIN", "RANGE_MAX"}, {1000060, 1000000, 1000060, 1000060}},
        {1000007, {"DEFAULT_VALUE", "HAS_DEFAULT_VALUE"}, {1000000, 1000000}},
        {1000195, {"DEFAULT_VALUE", "HAS_DEFAULT_VALUE"}, {1000190, 1000000}},
        {2000165, {"DEFAULT_VALUE", "HAS_DEFAULT_VALUE"}, {1000190, 1000000}},
        {1000135, {"DEFAULT_VALUE", "HAS_DEFAULT_VALUE", "ENUM_MAPPER"}, {1000130, 1000000, 2000010}},
        {3000261, {"ENUM_MAPPER"}, {2000010}},
        {3000002, {"P1_META_INFO"}, {3000001}},
        {1000155, {"IMAGE_SIZER", "SOURCE_SIZE_IMAGE_TYPE", "PIXEL_RELATION_ENUM", "RANGE_META_INFO"},
         {2000050, 1000130, 1000130, 1000055}},
        {9, {"P1_META_INFO"}, {1000195}},
        {4000021, {"RETURN_META_INFO"}, {1000055}},
        {4000641, {"RETURN_META_INFO"}, {2000145}},
        {4000261, {"P1_META_INFO"}, {1000055}},
        {4000171, {"RETURN_META_INFO", "P1_META_INFO", "P2_META_INFO", "P3_META_INFO"},
         {2000145, 1000195, 2000175, 1000005}},
        {4000751, {"P1_META_INFO", "P2_META_INFO", "P3_META_INFO", "P4_META_INFO", "P5_META_INFO"},
         {1000195, 1000135, 1000055, 1000225, 1000225}},
        {4000791, {"P1_META_INFO", "P2_META_INFO"}, {1000135, 1000047}},
    };
    for (const KindCase& k : cases) {
        Created c = create(k.typeId);
        // Fatal on mismatch, since the loop below uses the length of names as the range of valid
        // ids.
        ASSERT_EQ(c.meta->getNumberOfAttributes(), k.names.size()) << k.typeId;
        for (uint32_t id = 0; id < k.names.size(); ++id) {
            EXPECT_STREQ(c.meta->getAttributeName(id).ptr(), k.names[id]) << k.typeId;
            EXPECT_EQ(c.meta->getAttributeTypeFromID(id).typeID(), k.types[id]) << k.typeId << " " << id;
            EXPECT_EQ(c.meta->getAttributeType(String(k.names[id])).typeID(), k.types[id]);
        }
        // The empty check comes first so that names[0] is not read from an empty list. Type
        // 4000021 expects 1000055 here, while 1000225 has no result member and expects 1.
        EXPECT_EQ(c.meta->getAttributeType(String("RETURN_META_INFO")).typeID(),
                  k.names.empty() || std::string(k.names[0]) != "RETURN_META_INFO" ? 1u : k.types[0]);
    }
}

TEST(AttributeProtocol, ReadsReferToTheFieldAndWritesCopy) {
    MV::MetaInfo<int> m{String("range")};
    // Attribute 2 is RANGE_MIN. The view is taken before the write, so reading -5 through it later
    // proves that it refers to the live field.
    RawData field = m.getAttributeFromID(2).get();
    int low = -5;
    EXPECT_TRUE(m.setAttribute(String("RANGE_MIN"), &low, MV::TypeTable::descriptor(1000050)).succeeded());
    // Changing the source after the write must leave the field at -5, which shows that the value
    // was copied.
    low = 99;
    EXPECT_EQ(*static_cast<int*>(field.getData()), -5);
    EXPECT_FALSE(m.hasDefaultValue());

    // A copy is independent of its source.
    MV::MetaInfo<int> copy(m);
    int high = 10;
    copy.setAttributeFromID(3, RawData(&high, false));
    // The copy now has 10 as its maximum, while the source keeps its initial 2147483647.
    EXPECT_EQ(*static_cast<int*>(m.getAttributeFromID(3).get().getData()), 2147483647);
    EXPECT_STREQ(copy.getDescription().ptr(), "range");

    // The const-reference, array and result forms of the type never match.
    for (uint32_t other : {1000051u, 1000052u, 2000140u}) {
        expectFailure(m.setAttribute(String("RANGE_MIN"), &low, MV::TypeTable::descriptor(other)),
                      "Wrong attribute type", 1283);
    }
    // The refused writes all offered 99, so -5 proves that none of them touched the field.
    EXPECT_EQ(*static_cast<int*>(field.getData()), -5);
}

}  // namespace
