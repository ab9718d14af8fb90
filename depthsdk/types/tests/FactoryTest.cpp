// The factories of every registered id, and what each family's copy, clone and create do.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "mv/Array.h"
#include "mv/Color4c.h"
#include "mv/Color4f.h"
#include "mv/Error.h"
#include "mv/Frame.h"
#include "mv/ImageInfos.h"
#include "mv/ImageSizer.h"
#include "mv/Matrix3.h"
#include "mv/MetaInfo.h"
#include "mv/RawData.h"
#include "mv/RawDataFactory.h"
#include "mv/Return.h"
#include "mv/TypeTable.h"
#include "mv/Vertex.h"

namespace {

using MV::RawData;
using MV::TypeInfo;

// Runs the factories that createRawDataFactory makes from type descriptors. One test walks the
// type table and puts each row that has a factory through the same life cycle, comparing the live
// heap blocks before and after. The others pick single ids and check default values, array
// capacities and which copies share their content with the source. A value made by create is
// unmanaged, so each test has to acquire it or hand it to destroy, or its block stays allocated.
std::unique_ptr<MV::BaseRawDataFactory> factoryOf(uint32_t id) {
    return MV::createRawDataFactory(MV::TypeTable::descriptor(id));
}

// The id a factory's values are typed with: the plain type for a const-reference id.
uint32_t valueIdOf(const MV::TypeTableRow& row) {
    // A const-reference row sits one id above its plain type, or two above it for arrays: 1000001
    // gives 1000000 and 2000024 gives 2000022.
    if ((row.characteristics & MV::TypeInfoCharacteristic::CONST_REFERENCE) != 0) {
        return row.id - ((row.characteristics & MV::TypeInfoCharacteristic::ARRAY) != 0 ? 2 : 1);
    }
    return row.id;
}

// create, acquire, clone, copy, copyContent, share and destroy for every factory, with every
// block the SDK allocated released at the end.
TEST(Factories, EveryFamilyRunsItsLifecycleWithoutLeaks) {
    uint32_t checked = 0;
    for (uint32_t i = 0; i < MV::TypeTable::size(); ++i) {
        const MV::TypeTableRow& row = MV::TypeTable::row(i);
        if (!row.hasFactory) {
            continue;
        }
        const int64_t before = test::liveAllocations();
        // Results go into plain locals and are checked after the second count, so nothing the
        // assertions allocate falls between the two counts.
        uint32_t createdId = 0, clonedId = 0;
        bool createdManaged = true, cloneUnique = false, twoFactoriesDiffer = false;
        {
            auto factory = factoryOf(row.id);
            // Both factories are alive at once, so different addresses prove two objects and not
            // one reused block.
            auto second = factoryOf(row.id);
            twoFactoriesDiffer = factory && second && factory.get() != second.get();
            RawData created = factory->create();
            createdId = created.getType().typeID();
            createdManaged = created.hasManagedContent();
            // Without this the created block would outlive its wrapper and show up in the count.
            created.acquire();
            RawData cloned = created.clone();
            clonedId = cloned.getType().typeID();
            cloneUnique = cloned.hasManagedContent() && cloned.isUnique();
            created.copyTo(cloned.getData());
            // copyContent hands back a bare block that no RawData owns, so the factory has to
            // destroy it here.
            void* content = cloned.copyContent();
            factory->destroy(content);
            RawData shared(cloned);
            RawData assigned;
            // cloned, shared and assigned now own one block together; it must be freed once, when
            // the last of them ends.
            assigned = shared;
            factory->destroy(nullptr);
        }
        const int64_t after = test::liveAllocations();
        EXPECT_TRUE(twoFactoriesDiffer) << row.id;
        EXPECT_EQ(createdId, valueIdOf(row)) << row.id;
        EXPECT_EQ(clonedId, valueIdOf(row)) << row.id;
        EXPECT_FALSE(createdManaged) << row.id;
        EXPECT_TRUE(cloneUnique) << row.id;
        EXPECT_EQ(after, before) << row.id << " " << row.name;
        ++checked;
    }
    // Keeps the loop from passing by skipping rows: 436 is also the factory total in the type
    // table test.
    EXPECT_EQ(checked, 436u);
}

TEST(Factories, PlainValuesStartAtTheirDefaults) {
    std::vector<RawData> kept;  // owners of the created values
    // The pointer argument only lets T be deduced, so callers pass a typed null. The returned
    // pointer stays good while kept grows, because the vector relocates the RawData owners and not
    // the content they point to.
    auto created = [&kept]<typename T>(uint32_t id, T*) {
        kept.push_back(factoryOf(id)->create());
        kept.back().acquire();
        return static_cast<T*>(kept.back().getData());
    };
    auto f = factoryOf(1000001);  // const bool&: a bool typed as bool
    RawData b = f->create();
    EXPECT_EQ(b.getType().typeID(), 1000000u);
    EXPECT_STREQ(b.getType().name(), "ULVO DATA TYPE : bool");
    EXPECT_FALSE(*static_cast<bool*>(b.getData()));
    // b never acquired the bool, so it is freed by hand, and b does not free it again at the end
    // of the scope.
    f->destroy(b.getData());

    EXPECT_TRUE(*created(1000140, static_cast<MV::Frame*>(nullptr)) == MV::Frame::IDENTITY);
    const MV::Color4c* c = created(1000110, static_cast<MV::Color4c*>(nullptr));
    // The AND gives 255 only if all eight low bits are set in each of the four channels; one
    // channel at 254 would already give 254.
    EXPECT_EQ(c->r & c->g & c->b & c->a, 255);
    EXPECT_TRUE(*created(1000120, static_cast<MV::Color4f*>(nullptr)) == MV::Color4f(1, 1, 1, 1));
    const MV::Vertex* v = created(1000250, static_cast<MV::Vertex*>(nullptr));
    EXPECT_EQ(v->color.r & v->color.a, 255);
    EXPECT_EQ(v->field1 + v->field2, 0);
    const MV::ImageInfos* infos = created(2000040, static_cast<MV::ImageInfos*>(nullptr));
    EXPECT_EQ(static_cast<int>(infos->depth), 7);
    EXPECT_EQ(static_cast<int>(infos->pixelType), 7);
    EXPECT_EQ(created(2000050, static_cast<MV::ImageSizer*>(nullptr))->size(640, 480), 0u);
    // The unknown id differs by descriptor: 0 for a function type, 1 for a type.
    EXPECT_EQ(created(2000030, static_cast<MV::FunctionTypeInfo*>(nullptr))->typeID(), 0u);
    EXPECT_EQ(created(2000170, static_cast<TypeInfo*>(nullptr))->typeID(), 1u);
    EXPECT_TRUE(created(2000020, static_cast<MV::Error*>(nullptr))->getCode() == 0);
    RawData* inner = created(2000060, static_cast<RawData*>(nullptr));
    EXPECT_FALSE(inner->isValid());
}

TEST(Factories, ErrorCopyCarriesTheCauseChain) {
    MV::Error cause(MV::ErrorMessage("disk"), 5, 2);
    MV::Error outer(cause, MV::ErrorMessage("save"), 7, 1);
    MV::Error destination;
    // outer lives on the stack, so the temporary wrapper must be unmanaged or it would try to
    // delete it.
    factoryOf(2000020)->copy(RawData(&outer, false), &destination);
    ASSERT_NE(destination.getChild(), nullptr);
    EXPECT_STREQ(destination.getChild()->getMessage().ptr(), "disk");
}

TEST(Factories, ArrayCopyTakesTheSourceCapacity) {
    MV::Array<MV::Error> source;
    // Growing to 5 and shrinking to 2 leaves size 2 with capacity 5. The copy takes over both
    // numbers, so the destination ends with capacity 5 although it had room for 10.
    source.resize(5);
    source.resize(2);
    MV::Array<MV::Error> destination;
    destination.resize(10);
    factoryOf(2000024)->copy(RawData(&source, TypeInfo::createFromID(2000024), false), &destination);
    EXPECT_EQ(destination.size(), 2u);
    EXPECT_EQ(destination.capacity(), 5u);

    MV::Array<MV::Error> empty;
    // An empty source also drops the destination's storage: capacity goes from 5 to 0.
    factoryOf(2000022)->copy(RawData(&empty, false), &destination);
    EXPECT_EQ(destination.size(), 0u);
    EXPECT_EQ(destination.capacity(), 0u);

    RawData fresh = factoryOf(2000024)->create();
    EXPECT_EQ(fresh.getType().typeID(), 2000022u);
    EXPECT_EQ(static_cast<MV::Array<MV::Error>*>(fresh.getData())->capacity(), 0u);
    fresh.acquire();
}

TEST(Factories, ResultsShareTheirValueAndMarkTheSource) {
    RawData failed = factoryOf(2000120)->create();
    failed.acquire();
    auto* b = static_cast<MV::Return<bool>*>(failed.getData());
    EXPECT_EQ(b->getErrorCode(), 256u);
    EXPECT_STREQ(b->getDescription().ptr(), "Using uninitialized return");
    // A default Return<void> is a success with code 0, unlike the default Return<bool> above,
    // which carries error 256.
    RawData success = factoryOf(2000071)->create();
    success.acquire();
    EXPECT_EQ(success.getType().typeID(), 2000070u);
    EXPECT_EQ(static_cast<MV::Return<void>*>(success.getData())->getErrorCode(), 0u);

    MV::Return<MV::String> abc(MV::String("abc"));
    auto f = factoryOf(2000160);
    auto* clone = static_cast<MV::Return<MV::String>*>(f->clone(&abc));
    // Equal addresses show that the clone shares the string instead of copying it. Cloning marks
    // the source as checked, while the clone starts unchecked.
    EXPECT_EQ(&clone->get(), &abc.get());
    EXPECT_TRUE(abc.isChecked());
    EXPECT_FALSE(clone->isChecked());
    f->destroy(clone);

    MV::Return<float> self(1.0f);
    // Source and destination are one object here, and it must end unchecked, as a destination
    // does, not checked as a source does.
    factoryOf(2000210)->copy(RawData(&self, false), &self);
    EXPECT_FALSE(self.isChecked());

    MV::Array<MV::Return<int>> results;
    results.resize(3);
    for (unsigned i = 0; i < 3; ++i) results[i] = MV::Return<int>(static_cast<int>(i));
    MV::Array<MV::Return<int>> copies;
    factoryOf(2000142)->copy(RawData(&results, false), &copies);
    for (unsigned i = 0; i < 3; ++i) {
        // The array copy treats each element like a single result: the source element is marked
        // and its value is shared.
        EXPECT_TRUE(results[i].isChecked());
        EXPECT_EQ(&copies[i].get(), &results[i].get());
    }
}

TEST(Factories, RawDataValuesShareTheirInnerContent) {
    const int64_t before = test::liveAllocations();
    {
        RawData inner(new int(11), true);
        auto f = factoryOf(2000060);
        auto* clone = static_cast<RawData*>(f->clone(&inner));
        EXPECT_FALSE(inner.isUnique());
        EXPECT_EQ(clone->getData(), inner.getData());
        // Only the clone's share goes away; the int survives because inner still owns it.
        f->destroy(clone);
        EXPECT_TRUE(inner.isUnique());
        EXPECT_EQ(*static_cast<int*>(inner.getData()), 11);
    }
    EXPECT_EQ(test::liveAllocations(), before);
}

}  // namespace
