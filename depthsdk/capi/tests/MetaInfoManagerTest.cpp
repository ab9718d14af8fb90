// Meta-information managers and the default objects they create, against golden descriptions
// typed independently of the code under test.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>

#include "GoldenDispatch.h"
#include "GoldenMetaInfo.h"
#include "MetaInfoManager.h"
#include "SdkTypes.h"

namespace {

using golden::Kind;

// The caller owns the object, which outlives the manager that made it, since the manager is
// destroyed on return. An id without a manager is recorded as a failure and gives null, and
// callers test for null before using the object.
std::unique_ptr<MV::MetaInfoBase> createDefault(uint32_t metaId) {
    auto manager = BaseMetaInfoManager::createFromID(metaId);
    EXPECT_NE(manager, nullptr) << metaId;
    if (!manager) {
        return nullptr;
    }
    return std::unique_ptr<MV::MetaInfoBase>(manager->createMetaInfo());
}

// An attribute read by id: its name, type id and value pointer.
struct Attribute {
    std::string name;
    uint32_t typeId;
    // Borrowed, not owned: it has to stay valid after the Return that delivered it is gone, and is
    // to be read only while the meta-information object lives.
    const void* data;
};

// Reads the type by two routes, from the object and from the returned value, and expects them to
// agree. On failure the result has an empty name, type id 0 and a null pointer.
Attribute attributeAt(const MV::MetaInfoBase& m, uint32_t id) {
    MV::Return<MV::RawData> value = m.getAttributeFromID(id);
    EXPECT_TRUE(value.succeeded()) << "attribute " << id;
    if (value.failed()) {
        return {};
    }
    EXPECT_EQ(m.getAttributeTypeFromID(id).typeID(), value.get().getType().typeID());
    return {m.getAttributeName(id).ptr(), value.get().getType().typeID(), value.get().getData()};
}

// Compares raw bits, so one helper serves every numeric width and a float of -0.0 does not pass
// for 0.0. The value is copied into a zeroed 64-bit integer; bytes must be at most 8. On a
// little-endian machine a 4-byte -1 reads as 0x00000000FFFFFFFF, so expected bits are
// zero-extended, not sign-extended.
void expectBits(const void* data, uint32_t bytes, uint64_t bits, const char* what) {
    uint64_t got = 0;
    std::memcpy(&got, data, bytes);
    EXPECT_EQ(got, bits) << what;
}

// Checks the pair that opens each kind with a default value: the value at index 0 and its flag, a
// bool, at index 1. The value's own type and content vary by kind and are left to the caller.
void expectNoFlag(const Attribute& value, const Attribute& flag) {
    EXPECT_EQ(value.name, "DEFAULT_VALUE");
    EXPECT_EQ(flag.name, "HAS_DEFAULT_VALUE");
    EXPECT_EQ(flag.typeId, 1000000u);
    EXPECT_FALSE(*static_cast<const bool*>(flag.data));
}

void expectNoSuchAttributes(const MV::Return<MV::RawData>& r) {
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.getErrorCode(), 1289u);
    EXPECT_EQ(r.getModuleID(), 0u);
    EXPECT_STREQ(r.getError().getMessage().ptr(), "No such attributes");
}

// Checks m against the golden description of the meta-information type metaId; nested parts
// are checked the same way.
void expectDefault(const MV::MetaInfoBase& m, uint32_t metaId) {
    SCOPED_TRACE("meta-information type " + std::to_string(metaId));
    EXPECT_STREQ(m.getDescription().ptr(), "");
    switch (golden::kindOf(metaId)) {
        // With no attributes, reads by id and by name must both fail, while name and type queries
        // still answer: an empty name and type id 1.
        case Kind::AttributeLess: {
            EXPECT_EQ(m.getNumberOfAttributes(), 0u);
            expectNoSuchAttributes(m.getAttributeFromID(0));
            expectNoSuchAttributes(m.getAttribute(MV::String("DEFAULT_VALUE"), MV::TypeTable::descriptor(1000000)));
            EXPECT_STREQ(m.getAttributeName(0).ptr(), "");
            EXPECT_EQ(m.getAttributeTypeFromID(0).typeID(), 1u);
            EXPECT_EQ(m.getAttributeType(MV::String("RANGE_MIN")).typeID(), 1u);
            break;
        }
        case Kind::Numeric: {
            const golden::Limits& limits = golden::kNumeric.at(metaId);
            ASSERT_EQ(m.getNumberOfAttributes(), 4u);
            const Attribute value = attributeAt(m, 0), flag = attributeAt(m, 1);
            const Attribute min = attributeAt(m, 2), max = attributeAt(m, 3);
            expectNoFlag(value, flag);
            EXPECT_EQ(min.name, "RANGE_MIN");
            EXPECT_EQ(max.name, "RANGE_MAX");
            for (const Attribute* a : {&value, &min, &max}) {
                EXPECT_EQ(a->typeId, limits.elementId) << a->name;
            }
            // Zero bits stand for the default in every numeric type, since 0.0 is all zero bits as
            // well. The limits come from the golden table and differ by type.
            expectBits(value.data, limits.bytes, 0, "DEFAULT_VALUE");
            expectBits(min.data, limits.bytes, limits.minBits, "RANGE_MIN");
            expectBits(max.data, limits.bytes, limits.maxBits, "RANGE_MAX");
            break;
        }
        case Kind::Flag: {
            ASSERT_EQ(m.getNumberOfAttributes(), 2u);
            const Attribute value = attributeAt(m, 0);
            expectNoFlag(value, attributeAt(m, 1));
            EXPECT_EQ(value.typeId, 1000000u);
            EXPECT_FALSE(*static_cast<const bool*>(value.data));
            break;
        }
        case Kind::Text: {
            ASSERT_EQ(m.getNumberOfAttributes(), 2u);
            const Attribute value = attributeAt(m, 0);
            expectNoFlag(value, attributeAt(m, 1));
            EXPECT_EQ(value.typeId, 1000190u);
            EXPECT_STREQ(static_cast<const MV::String*>(value.data)->ptr(), "");
            break;
        }
        case Kind::EnumKind: {
            ASSERT_EQ(m.getNumberOfAttributes(), 3u);
            const Attribute value = attributeAt(m, 0), mapper = attributeAt(m, 2);
            expectNoFlag(value, attributeAt(m, 1));
            EXPECT_EQ(value.typeId, 1000130u);
            EXPECT_EQ(static_cast<unsigned int>(*static_cast<const MV::Enum*>(value.data)), 0u);
            EXPECT_EQ(mapper.name, "ENUM_MAPPER");
            EXPECT_EQ(mapper.typeId, 2000010u);
            // The mapper is present even by default but holds no ids.
            EXPECT_EQ(static_cast<const MV::EnumMapper*>(mapper.data)->numID(), 0u);
            break;
        }
        case Kind::Image: {
            ASSERT_EQ(m.getNumberOfAttributes(), 4u);
            const Attribute sizer = attributeAt(m, 0), source = attributeAt(m, 1);
            const Attribute relation = attributeAt(m, 2), range = attributeAt(m, 3);
            EXPECT_EQ(sizer.name, "IMAGE_SIZER");
            EXPECT_EQ(sizer.typeId, 2000050u);
            EXPECT_EQ(static_cast<const MV::ImageSizer*>(sizer.data)->getMode(), 0u);
            EXPECT_EQ(static_cast<const MV::ImageSizer*>(sizer.data)->size(640, 480), 0u);
            EXPECT_EQ(source.name, "SOURCE_SIZE_IMAGE_TYPE");
            EXPECT_EQ(source.typeId, 1000130u);
            EXPECT_EQ(static_cast<unsigned int>(*static_cast<const MV::Enum*>(source.data)), 3u);
            EXPECT_EQ(relation.name, "PIXEL_RELATION_ENUM");
            EXPECT_EQ(relation.typeId, 1000130u);
            EXPECT_EQ(static_cast<unsigned int>(*static_cast<const MV::Enum*>(relation.data)), 0u);
            EXPECT_EQ(range.name, "RANGE_META_INFO");
            // ASSERT, not EXPECT: the cast on the next line is valid only if the attribute really
            // has this type. The range is a full meta-information object and is checked by
            // recursion.
            ASSERT_EQ(range.typeId, 1000055u);
            expectDefault(*static_cast<const MV::MetaInfo<int>*>(range.data), 1000055);
            break;
        }
        case Kind::MapperEvent: {
            ASSERT_EQ(m.getNumberOfAttributes(), 1u);
            const Attribute mapper = attributeAt(m, 0);
            EXPECT_EQ(mapper.name, "ENUM_MAPPER");
            EXPECT_EQ(mapper.typeId, 2000010u);
            EXPECT_EQ(static_cast<const MV::EnumMapper*>(mapper.data)->numID(), 0u);
            break;
        }
        case Kind::Signature: {
            const golden::SignatureParts parts = golden::signaturePartsOf(metaId);
            ASSERT_EQ(m.getNumberOfAttributes(), parts.parts.size());
            for (uint32_t i = 0; i < parts.parts.size(); ++i) {
                const Attribute part = attributeAt(m, i);
                const bool isResult = parts.hasResult && i == 0;
                // With a result, index 0 is the result and index 1 is P1; without one, index 0 is
                // already P1. So the four parts of 4000171 are RETURN, P1, P2 and P3, while the
                // five of 4000751 run from P1 to P5.
                const uint32_t number = parts.hasResult ? i : i + 1;
                EXPECT_EQ(part.name, isResult ? std::string("RETURN_META_INFO")
                                              : "P" + std::to_string(number) + "_META_INFO");
                const uint32_t partMetaId = golden::metaInfoIdOf(parts.parts[i]);
                // Guards the cast from an untyped pointer below. A wrong type ends the check of
                // this signature before the pointer is used.
                ASSERT_EQ(part.typeId, partMetaId) << part.name;
                // Every meta-information class has MetaInfoBase as its only, primary base.
                expectDefault(*static_cast<const MV::MetaInfoBase*>(part.data), partMetaId);
            }
            if (!parts.hasResult) {
                EXPECT_TRUE(m.getAttribute(MV::String("RETURN_META_INFO"), MV::TypeTable::descriptor(1000000)).failed());
            }
            break;
        }
    }
}

TEST(MetaInfoManager, EveryDefaultObjectMatchesItsGoldenDescription) {
    const auto ids = golden::metaInfoManagerIds();
    // Pins the size of the golden list, so that a list that lost entries cannot make the loop pass
    // with less work.
    ASSERT_EQ(ids.size(), 244u);
    for (uint32_t id : ids) {
        auto object = createDefault(id);
        ASSERT_NE(object, nullptr) << id;
        expectDefault(*object, id);
    }
}

TEST(MetaInfoManager, GoldenKindsHaveTheDocumentedCounts) {
    std::map<Kind, int> kinds;
    int withoutResult = 0;
    std::map<size_t, int> byParameterCount;
    for (uint32_t id : golden::metaInfoManagerIds()) {
        const Kind kind = golden::kindOf(id);
        ++kinds[kind];
        // The bound is 3000330. Signatures below it, id 9 among them, count as a kind but stay out
        // of the parameter statistics.
        if (kind == Kind::Signature && id >= 3000000 + 10 * 33) {
            const auto parts = golden::signaturePartsOf(id);
            if (parts.parts.empty()) {
                continue;  // the two signatures without parts belong with the plain kinds
            }
            withoutResult += parts.hasResult ? 0 : 1;
            // The result is not a parameter: 4000171 has four parts, one of them the result, and
            // so counts under three.
            ++byParameterCount[parts.parts.size() - (parts.hasResult ? 1 : 0)];
        }
    }
    // Id 9 is counted with the command signatures.
    const auto nine = golden::signaturePartsOf(9);
    ++withoutResult;
    ++byParameterCount[nine.parts.size()];
    // These three sums make 99 + 25 + 115 = 239 of the 244 ids, which leaves five for the enum,
    // image and mapper kinds.
    EXPECT_EQ(kinds[Kind::AttributeLess], 99);
    EXPECT_EQ(kinds[Kind::Numeric] + kinds[Kind::Flag] + kinds[Kind::Text], 25);
    EXPECT_EQ(kinds[Kind::Signature], 33 + 1 + 81);
    EXPECT_EQ(withoutResult, 45);
    // The counts add up to 80: 79 signatures from the loop and id 9. Together with the two skipped
    // for having no parts, the loop's 79 make the 81 in the sum above.
    EXPECT_EQ(byParameterCount, (std::map<size_t, int>{{0, 5}, {1, 29}, {2, 28}, {3, 13}, {4, 4}, {5, 1}}));
}

TEST(MetaInfoManager, DocumentedExamples) {
    struct Case {
        uint32_t id;
        uint32_t attributes;
        const char* firstName;
    };
    // An object with no attributes is paired with an empty first name, because asking for the name
    // at index 0 is allowed there and gives "".
    const Case cases[] = {
        {1000155, 4, "IMAGE_SIZER"},      {1000135, 3, "DEFAULT_VALUE"},    {3000261, 1, "ENUM_MAPPER"},
        {3000262, 1, "P1_META_INFO"},     {3000002, 1, "P1_META_INFO"},     {4000001, 2, "RETURN_META_INFO"},
        {4000221, 1, "P1_META_INFO"},     {4000431, 1, "P1_META_INFO"},     {4000171, 4, "RETURN_META_INFO"},
        {4000751, 5, "P1_META_INFO"},     {4000331, 0, ""},                 {4000421, 0, ""},
        {9, 1, "P1_META_INFO"},           {1000225, 0, ""},                 {2000195, 0, ""},
    };
    for (const Case& c : cases) {
        auto object = createDefault(c.id);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->getNumberOfAttributes(), c.attributes) << c.id;
        EXPECT_STREQ(object->getAttributeName(0).ptr(), c.firstName) << c.id;
    }
    // The float part of 4000301 and the result of 4000671 span the whole float range.
    for (uint32_t id : {4000301u, 4000671u}) {
        auto object = createDefault(id);
        // Index 0 is the result of 4000671; in 4000301 the float part sits at index 2.
        const uint32_t part = id == 4000301u ? 2 : 0;
        auto value = object->getAttributeFromID(part);
        ASSERT_TRUE(value.succeeded());
        const auto* numeric = static_cast<const MV::MetaInfo<float>*>(value.get().getData());
        auto min = numeric->getAttribute(MV::String("RANGE_MIN"), MV::TypeTable::descriptor(1000020));
        ASSERT_TRUE(min.succeeded());
        // The minimum is the most negative finite float, not the smallest positive one that the
        // C++ numeric limits call min().
        EXPECT_EQ(*static_cast<const float*>(min.get().getData()), -3.4028235e38f);
    }
}

// Both ways of writing, by id and by name, must give the same code as reading does, and a refused
// write must not add an attribute.
TEST(MetaInfoManager, AttributeLessObjectsRefuseWrites) {
    auto object = createDefault(1000225);
    bool flag = true;
    MV::Return<void> byId = object->setAttributeFromID(0, MV::RawData(&flag, false));
    EXPECT_EQ(byId.getErrorCode(), 1289u);
    MV::Return<void> byName = object->setAttribute(MV::String("DEFAULT_VALUE"), &flag, MV::TypeTable::descriptor(1000000));
    EXPECT_EQ(byName.getErrorCode(), 1289u);
    EXPECT_STREQ(byName.getError().getMessage().ptr(), "No such attributes");
    EXPECT_EQ(object->getNumberOfAttributes(), 0u);
}

// Two objects of one type share nothing, nested parts included.
TEST(MetaInfoManager, ObjectsOfOneTypeAreIndependent) {
    for (uint32_t id : {1000005u, 1000155u, 4000171u, 3000262u}) {
        auto first = createDefault(id);
        auto second = createDefault(id);
        ASSERT_NE(first.get(), second.get());
        // The last attribute is a nested meta-information object for the ids that use it below:
        // the range of the image type, or the last parameter of a signature. For 1000005 it is
        // only checked to be readable.
        auto part = first->getAttributeFromID(first->getNumberOfAttributes() - 1);
        ASSERT_TRUE(part.succeeded());
        first->setDescription(MV::String("changed"));
        if (id == 1000005u) {
            bool yes = true;
            // Index 1 is the flag HAS_DEFAULT_VALUE. If the two objects shared storage, the second
            // would now report true and fail expectNoFlag().
            ASSERT_TRUE(first->setAttributeFromID(1, MV::RawData(&yes, false)).succeeded());
        } else {
            // The pointer leads into the first object, so this write changes its nested part in
            // place and not a copy.
            auto* nested = static_cast<MV::MetaInfoBase*>(part.get().getData());
            if (id == 3000262u) {
                MV::EnumMapper mapper;
                // One entry is enough to show sharing: the default check expects a mapper with no
                // ids.
                mapper.add(4, MV::String("four"));
                ASSERT_TRUE(nested->setAttributeFromID(0, MV::RawData(&mapper, false)).succeeded());
            } else {
                nested->setDescription(MV::String("changed"));
            }
        }
        expectDefault(*second, id);
        // The second object was made before the changes and this one after them. It catches a
        // manager that hands out copies of a common template which the writes had altered.
        auto again = createDefault(id);
        expectDefault(*again, id);
    }
}

TEST(MetaInfoManager, SupportDefaultValueForExactlyTheTwentySixKinds) {
    // A set, so a repeated entry in the golden array would lower the size and fail the next line.
    const std::set<uint32_t> supporting(std::begin(golden::kSupportingDefault), std::end(golden::kSupportingDefault));
    ASSERT_EQ(supporting.size(), 26u);
    int trueCount = 0;
    for (uint32_t id : golden::metaInfoManagerIds()) {
        auto manager = BaseMetaInfoManager::createFromID(id);
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->supportDefaultValue(), supporting.count(id) == 1) << id;
        trueCount += manager->supportDefaultValue() ? 1 : 0;
    }
    // The loop visits only ids that have a manager. A golden entry outside that list would go
    // unnoticed there, but would leave this count below 26.
    EXPECT_EQ(trueCount, 26);
}

// The two lookups cover separate ids: each data type id is unknown to createFromID, and each
// meta-information id is unknown to createFromDataTypeID. A data type's manager exists but creates
// null and supports no default value.
TEST(MetaInfoManager, DataTypeManagersCreateNothing) {
    const std::set<uint32_t> dataIds = golden::dataFormIds();
    ASSERT_EQ(dataIds.size(), 192u);
    for (uint32_t id : dataIds) {
        auto manager = BaseMetaInfoManager::createFromDataTypeID(id);
        ASSERT_NE(manager, nullptr) << id;
        EXPECT_EQ(manager->createMetaInfo(), nullptr);
        EXPECT_FALSE(manager->supportDefaultValue());
        EXPECT_EQ(BaseMetaInfoManager::createFromID(id), nullptr) << id;
    }
    for (uint32_t id : golden::metaInfoManagerIds()) {
        EXPECT_EQ(BaseMetaInfoManager::createFromDataTypeID(id), nullptr) << id;
    }
}

TEST(MetaInfoManager, UncoveredIdsGiveEmptyHolders) {
    for (uint32_t id : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 1000006u, 1000009u, 1000003u, 3000000u, 3000003u,
                        4000000u, 4000811u}) {
        EXPECT_EQ(BaseMetaInfoManager::createFromID(id), nullptr) << id;
        EXPECT_EQ(BaseMetaInfoManager::createFromDataTypeID(id), nullptr) << id;
    }
    // Id 9 is known to one lookup only: null here, yet found through createFromID two lines below.
    EXPECT_EQ(BaseMetaInfoManager::createFromDataTypeID(9), nullptr);
    // The overload taking a type descriptor must agree with the one taking a number, for an
    // uncovered id and for a covered one.
    EXPECT_EQ(BaseMetaInfoManager::createFromID(MV::TypeTable::descriptor(1000006)), nullptr);
    EXPECT_NE(BaseMetaInfoManager::createFromID(MV::TypeTable::descriptor(9)), nullptr);

    const auto metaIds = golden::metaInfoManagerIds();
    const std::set<uint32_t> meta(metaIds.begin(), metaIds.end());
    const std::set<uint32_t> data = golden::dataFormIds();
    // The fixed seed repeats the same ids in every run, so a failure can be reproduced.
    std::mt19937 random(11);
    std::uniform_int_distribution<uint32_t> near(0, 4001000);
    for (int i = 0; i < 100000; ++i) {
        // Even rounds draw from all 32-bit values, of which only about one in 1073 falls into the
        // range up to 4001000. Odd rounds draw from that range alone, to test the gaps between
        // neighbouring ids more densely.
        const uint32_t id = (i % 2 == 0) ? random() : near(random);
        // Checked in both directions: an id in the golden set must have a manager and an id
        // outside it must not, so extra managers are found as well as missing ones.
        EXPECT_EQ(BaseMetaInfoManager::createFromID(id) != nullptr, meta.count(id) == 1) << id;
        EXPECT_EQ(BaseMetaInfoManager::createFromDataTypeID(id) != nullptr, data.count(id) == 1) << id;
    }
}

}  // namespace
