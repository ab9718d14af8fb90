// Type and function-type tables against golden rows typed out independently of TypeList.h.
#include <gtest/gtest.h>

#include "ulvo_types_testing/GoldenSignature.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "mv/EventClasses.h"
#include "mv/FunctionTypeInfo.h"
#include "mv/MetaInfo.h"
#include "mv/RawData.h"
#include "mv/RawDataFactory.h"
#include "mv/SignatureTable.h"
#include "mv/TypeInfo.h"
#include "mv/TypeTable.h"
#include "mv/Attributes.h"
#include "mv/Color4c.h"
#include "mv/Color4f.h"
#include "mv/Frame.h"
#include "mv/ImageInfos.h"
#include "mv/Matrix3.h"
#include "mv/Matrix4.h"
#include "mv/Quaternion.h"
#include "mv/Vector2.h"
#include "mv/Vector2i.h"
#include "mv/Vector3.h"
#include "mv/Vector3i.h"
#include "mv/Vector4.h"
#include "mv/Vertex.h"

namespace {

// Compares the SDK's type and signature tables, and the descriptors and traits that answer from
// them, with separately written golden rows. Rows are compared by position, then ids are looked up
// across whole ranges, and last the typed constructors are collected and matched as a set. The
// three flags of a golden row say whether createFromID knows the id, whether createRawDataFactory
// yields a factory for it and whether a typed RawData constructor produces it. Known and factory
// totals are checked in two tests, so a change to the type list has to be made in both.
struct GoldenType {
    uint32_t id;
    const char* name;
    uint32_t characteristics;
    bool known;
    bool factory;
    bool typed;
};

// The order of these rows matters: the first test compares row i here with row i of the SDK table.
const GoldenType kGoldenTypes[] = {
#include "ulvo_types_testing/GoldenTypeRows.inc"
};

using test::GoldenSignature;
using test::kGoldenSignatures;

// Linear search by id. Null means that the id is in no golden row, which callers take as an id the
// SDK must not know.
const GoldenType* goldenOf(uint32_t id) {
    for (const GoldenType& g : kGoldenTypes) {
        if (g.id == id) {
            return &g;
        }
    }
    return nullptr;
}

// askedFor is not compared; it only names the requested id in a failure message.
void expectUnknown(const MV::TypeInfo& t, uint32_t askedFor) {
    EXPECT_EQ(t.typeID(), 1u) << askedFor;
    EXPECT_STREQ(t.name(), "Unknown Type") << askedFor;
    EXPECT_EQ(static_cast<uint32_t>(t.getCharacteristics()), 1u) << askedFor;
}

TEST(TypeTable, EveryRowMatchesTheGoldenTable) {
    constexpr size_t kRows = sizeof(kGoldenTypes) / sizeof(kGoldenTypes[0]);
    // These must stop the test, since the loop indexes both tables with the same i and would run
    // past the shorter one.
    ASSERT_EQ(kRows, 561u);
    ASSERT_EQ(MV::TypeTable::size(), kRows);
    size_t known = 0, factories = 0, typed = 0;
    for (uint32_t i = 0; i < kRows; ++i) {
        const GoldenType& g = kGoldenTypes[i];
        const MV::TypeTableRow& r = MV::TypeTable::row(i);
        EXPECT_EQ(r.id, g.id);
        EXPECT_STREQ(r.name, g.name) << g.id;
        EXPECT_EQ(r.characteristics, g.characteristics) << g.id;
        EXPECT_EQ(r.knownToCreateFromID, g.known) << g.id;
        EXPECT_EQ(r.hasFactory, g.factory) << g.id;
        EXPECT_EQ(r.hasTypedConstructor, g.typed) << g.id;

        // descriptor answers for every row, including those that createFromID does not know.
        const MV::TypeInfo& d = MV::TypeTable::descriptor(g.id);
        EXPECT_EQ(d.typeID(), g.id);
        EXPECT_STREQ(d.name(), g.name);
        known += g.known;
        factories += g.factory;
        typed += g.typed;
    }
    // The flags are independent of each other: of 561 rows, 54 are not known to createFromID, and
    // fewer still have a factory or a typed constructor.
    EXPECT_EQ(known, 507u);
    EXPECT_EQ(factories, 436u);
    EXPECT_EQ(typed, 342u);
}

// Every id of the four ranges (and a margin past their last id) and of range 0: createFromID
// and the registry answer exactly the golden rows.
TEST(TypeTable, CreateFromIdAndRegistryOverEveryRange) {
    std::vector<uint32_t> ids;
    for (uint32_t id = 0; id < 20; ++id) ids.push_back(id);
    for (uint32_t range : {1000000u, 2000000u, 3000000u, 4000000u}) {
        for (uint32_t id = range; id < range + 850; ++id) ids.push_back(id);
    }
    // The largest 32-bit id, far outside every range. With it the list holds 20 + 4 * 850 + 1 =
    // 3421 ids.
    ids.push_back(4294967295u);
    size_t known = 0, factories = 0;
    for (uint32_t id : ids) {
        const GoldenType* g = goldenOf(id);
        const MV::TypeInfo t = MV::TypeInfo::createFromID(id);
        // A row can exist without being known; createFromID must then answer the unknown type,
        // just as for an id with no row.
        if (g != nullptr && g->known) {
            ++known;
            EXPECT_EQ(t.typeID(), id);
            EXPECT_STREQ(t.name(), g->name);
            EXPECT_EQ(static_cast<uint32_t>(t.getCharacteristics()), g->characteristics);
        } else {
            expectUnknown(t, id);
        }
        // descriptor is asked only for ids that have a row, with id 1 used for the rest.
        MV::TypeInfo probe = MV::TypeTable::descriptor(g != nullptr ? id : 1);
        const bool hasFactory = MV::createRawDataFactory(g != nullptr ? probe : MV::TypeInfo()) != nullptr;
        if (g == nullptr) {
            EXPECT_EQ(MV::TypeTable::find(id), nullptr) << id;
        } else {
            EXPECT_EQ(hasFactory, g->factory) << id;
            factories += hasFactory;
        }
    }
    // Reaching the same totals as the row by row test shows that the scanned ids cover every known
    // type and every factory.
    EXPECT_EQ(known, 507u);
    EXPECT_EQ(factories, 436u);
}

TEST(TypeInfo, DescriptorValueSemantics) {
    const MV::TypeInfo byDefault;
    expectUnknown(byDefault, 1);
    expectUnknown(MV::TypeInfo::createFromID(1), 1);

    MV::TypeInfo t = MV::TypeInfo::createFromID(1000004);
    EXPECT_STREQ(t.name(), "NON ULVO DATA TYPE : const Array< bool >&");
    EXPECT_EQ(static_cast<uint32_t>(t.getCharacteristics()), 98u);
    const MV::TypeInfo& self = t;
    // Assigning a descriptor to itself must keep its name, which would be lost if the old text
    // were dropped before being copied.
    t = self;
    EXPECT_EQ(t.typeID(), 1000004u);
    EXPECT_STREQ(t.name(), "NON ULVO DATA TYPE : const Array< bool >&");

    MV::TypeInfo* source = new MV::TypeInfo(MV::TypeInfo::createFromID(3000003));
    MV::TypeInfo copy(*source);
    // The pointers differ, so the copy has its own text and can still be read after source is
    // deleted.
    EXPECT_NE(copy.name(), source->name());
    delete source;
    EXPECT_STREQ(copy.name(), "EVENT : const ActivationGestureEvent&");
    EXPECT_EQ(static_cast<uint32_t>(copy.getCharacteristics()), 8u);
}

TEST(SignatureTable, EveryRowMatchesTheGoldenTable) {
    constexpr size_t kRows = sizeof(kGoldenSignatures) / sizeof(kGoldenSignatures[0]);
    ASSERT_EQ(kRows, 84u);
    ASSERT_EQ(MV::SignatureTable::size(), kRows);
    for (uint32_t i = 0; i < kRows; ++i) {
        const GoldenSignature& g = kGoldenSignatures[i];
        const MV::SignatureRow& r = MV::SignatureTable::row(i);
        EXPECT_EQ(r.functionTypeId, g.id);
        EXPECT_STREQ(r.name, g.name);
        EXPECT_EQ(r.metaInfoTypeId, g.metaInfoTypeId) << g.id;
        EXPECT_EQ(r.resultTypeId, g.resultTypeId) << g.id;
        ASSERT_EQ(r.parameterCount, g.parameterCount) << g.id;
        // All six slots are read, not just the used ones. Past parameterCount a slot must answer
        // 1, the unknown type: with two parameters, slots 2 to 5 give 1.
        for (uint32_t p = 0; p < 6; ++p) {
            EXPECT_EQ(r.parameterTypeId(p), p < g.parameterCount ? g.parameters[p] : 1u) << g.id << " " << p;
        }
        const MV::FunctionTypeInfo f = MV::FunctionTypeInfo::createFromID(g.id);
        EXPECT_EQ(f.typeID(), g.id);
        EXPECT_STREQ(f.name(), g.name);
        // The meta-information type carries the same signature text.
        const MV::TypeTableRow* meta = MV::TypeTable::find(g.metaInfoTypeId);
        ASSERT_NE(meta, nullptr) << g.id;
        // The comparison skips the 11 characters of the prefix, so "FUNCTION : X" must pair with
        // "METAINFO : X". Ids below 10 are exempt; id 1, for one, is named "Internal Function
        // Type" and has no such prefix.
        if (g.id >= 10) {
            EXPECT_EQ(std::string(meta->name), "METAINFO : " + std::string(g.name + std::strlen("FUNCTION : ")));
        }
    }
}

TEST(FunctionTypeInfo, UnknownIdsAndDescriptorIdentity) {
    const MV::FunctionTypeInfo byDefault;
    EXPECT_EQ(byDefault.typeID(), 0u);
    EXPECT_STREQ(byDefault.name(), "Unknown Function Type");
    for (uint32_t id : {2u, 8u, 91u, 4294967295u}) {
        const MV::FunctionTypeInfo f = MV::FunctionTypeInfo::createFromID(id);
        EXPECT_EQ(f.typeID(), 0u) << id;
        EXPECT_STREQ(f.name(), "Unknown Function Type");
        // Unlike TypeTable::find, which returns null, this lookup still gives a usable row for an
        // unknown id: result type 1 and no parameters.
        EXPECT_EQ(MV::SignatureTable::find(id).resultTypeId, 1u);
        EXPECT_EQ(MV::SignatureTable::find(id).parameterCount, 0u);
    }
    // This compares addresses, not text: two descriptors of one function type point to the same
    // name, while copies of a TypeInfo do not.
    EXPECT_EQ(MV::FunctionTypeInfo::createFromID(90).name(), MV::FunctionTypeInfo::createFromID(90).name());
    MV::FunctionTypeInfo a = MV::FunctionTypeInfo::createFromID(9);
    a = MV::FunctionTypeInfo::createFromID(1);
    EXPECT_STREQ(a.name(), "Internal Function Type");
    EXPECT_EQ(MV::SignatureTable::find(83).parameterTypeId(1), 1u);
}

// The typed constructors and the signature traits resolve each C++ type to the golden id.
TEST(TypeTraits, TypedConstructorsCoverTheGoldenSet) {
    std::set<uint32_t> ids;
    // The checks stay out of the per-type lambda so that each type adds only a constructor call.
    auto check = [&ids](const MV::RawData& r) {
        ids.insert(r.getType().typeID());
        const GoldenType* g = goldenOf(r.getType().typeID());
        // A failing ASSERT leaves only this lambda, so the types after it are still collected.
        ASSERT_NE(g, nullptr);
        EXPECT_STREQ(r.getType().name(), g->name);
    };
    // Only the static type of the pointer picks the id, so a typed null is enough and no value has
    // to be built.
    auto wrap = [&check](auto* typedNull) { check(MV::RawData(typedNull, false)); };
    using namespace MV;
    wrap(static_cast<MetaInfo<UnknownType>*>(nullptr));
    wrap(static_cast<MetaInfo<InternalType>*>(nullptr));
// Each list entry adds four constructor calls: the type, its array, and the meta-information of
// both.
#define WRAP_DATA(k, T, name)                             \
    wrap(static_cast<T*>(nullptr));                       \
    wrap(static_cast<Array<T>*>(nullptr));                \
    wrap(static_cast<MetaInfo<T>*>(nullptr));             \
    wrap(static_cast<MetaInfo<Array<T>>*>(nullptr));
    MV_ULVO_DATA_TYPES(WRAP_DATA)
    MV_OTHER_DATA_TYPES(WRAP_DATA)
#define WRAP_EVENT(k, E)                         \
    wrap(static_cast<MetaInfo<E>*>(nullptr));    \
    wrap(static_cast<MetaInfo<void(E)>*>(nullptr));
    MV_EVENT_CLASSES(WRAP_EVENT)
    wrap(static_cast<MetaInfo<void(const String&)>*>(nullptr));
// The signature comes last as variadic arguments, so it stays whole even if it contains commas
// outside parentheses.
#define WRAP_SIGNATURE(f, text, ...)                          \
    wrap(static_cast<MetaInfo<__VA_ARGS__>*>(nullptr));       \
    EXPECT_EQ(FunctionTraits<__VA_ARGS__>::id, uint32_t(f));
    MV_SIGNATURES(WRAP_SIGNATURE)

    std::set<uint32_t> golden;
    for (const GoldenType& g : kGoldenTypes) {
        if (g.typed) golden.insert(g.id);
    }
    // Set equality fails in both directions: on a golden id that no constructor produced and on a
    // produced id that is not marked typed.
    EXPECT_EQ(ids, golden);

    int32_t value = 7;
    const MV::RawData r(&value, false);
    EXPECT_EQ(r.getType().typeID(), 1000050u);
    EXPECT_STREQ(r.getType().name(), "ULVO DATA TYPE : int32_t");
    EXPECT_EQ(static_cast<uint32_t>(r.getType().getCharacteristics()), 48u);
    // Id offsets differ by family: the const array reference of RawData is 4 above its plain id
    // 2000060, while the const reference of an event is 3 above, 3000320 to 3000323.
    EXPECT_EQ((TypeTraits<const Array<RawData>&>::id), 2000064u);
    EXPECT_EQ((TypeTraits<HandMovingGestureEvent>::id), 3000320u);
    EXPECT_EQ((TypeTraits<const HandMovingGestureEvent&>::id), 3000323u);
}

}  // namespace
