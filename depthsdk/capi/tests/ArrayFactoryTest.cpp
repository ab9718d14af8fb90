// Array factories for the four data-type forms of every data type: which array class each
// form works on, strides of this build, the constant forms and the refused ids.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>

#include "ArrayFactory.h"
#include "GoldenDispatch.h"
#include "SdkTypes.h"

namespace {

using MV::Array;
using MV::Return;

std::unique_ptr<BaseArrayFactory> factory(uint32_t id) {
    auto f = BaseArrayFactory::createFromID(id);
    EXPECT_NE(f, nullptr) << id;
    return f;
}

// The four forms of the data type with offset-0 id base: the value form works on Array<V>,
// the array form on Array<A>.
template <typename V, typename A>
void checkForms(uint32_t base) {
    SCOPED_TRACE(base);
    auto valueForm = factory(base);
    auto constForm = factory(base + 1);
    auto arrayForm = factory(base + 2);
    auto constArrayForm = factory(base + 4);
    ASSERT_TRUE(valueForm && constForm && arrayForm && constArrayForm);

    // A new array of each creating form is empty and is read as such.
    for (BaseArrayFactory* f : {valueForm.get(), arrayForm.get()}) {
        void* array = f->create();
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(f->getSize(array), 0u);
        EXPECT_EQ(f->getPtr(array), nullptr);
        EXPECT_EQ(f->getElementPtr(array, 0), nullptr);
        f->destroy(array);
    }

    // The value form's array: three elements at strides of sizeof(V).
    void* values = valueForm->create();
    auto* typedValues = static_cast<Array<V>*>(values);
    typedValues->resize(3);
    EXPECT_EQ(valueForm->getSize(values), 3u);
    EXPECT_EQ(valueForm->getPtr(values), &(*typedValues)[0]);
    auto* first = static_cast<char*>(valueForm->getPtr(values));
    EXPECT_EQ(valueForm->getElementPtr(values, 2), first + 2 * sizeof(V));
    EXPECT_EQ(valueForm->getElementPtr(values, 3), nullptr);
    EXPECT_EQ(valueForm->getElementPtr(values, 0xFFFFFFFFu), nullptr);

    // The array form's array, also read through the constant array form.
    void* arrays = arrayForm->create();
    auto* typedArrays = static_cast<Array<A>*>(arrays);
    typedArrays->resize(3);
    for (BaseArrayFactory* f : {arrayForm.get(), constArrayForm.get()}) {
        EXPECT_EQ(f->getSize(arrays), 3u);
        EXPECT_EQ(f->getPtr(arrays), &(*typedArrays)[0]);
        EXPECT_EQ(f->getElementPtr(arrays, 2), reinterpret_cast<char*>(&(*typedArrays)[0]) + 2 * sizeof(A));
        EXPECT_EQ(f->getElementPtr(arrays, 3), nullptr);
    }

    // The constant forms never create or delete; the constant value form reads nothing.
    EXPECT_EQ(constForm->create(), nullptr);
    EXPECT_EQ(constArrayForm->create(), nullptr);
    constArrayForm->destroy(arrays);
    constForm->destroy(arrays);
    EXPECT_EQ(typedArrays->size(), 3u);
    EXPECT_EQ(constForm->getSize(arrays), 0u);
    EXPECT_EQ(constForm->getPtr(arrays), nullptr);
    EXPECT_EQ(constForm->getElementPtr(arrays, 0), nullptr);

    // Null is ignored by every form.
    for (BaseArrayFactory* f : {valueForm.get(), constForm.get(), arrayForm.get(), constArrayForm.get()}) {
        f->destroy(nullptr);
    }

    // Where both forms work on one class, an array goes back through the sibling form.
    if constexpr (std::is_same_v<V, A>) {
        arrayForm->destroy(values);
        valueForm->destroy(arrays);
    } else {
        valueForm->destroy(values);
        arrayForm->destroy(arrays);
    }
}

using Check = void (*)(uint32_t);
struct Row {
    uint32_t base;
    Check check;
};

// Element classes by form, as documented: a result of an array stands for the array itself.
#define SAME(id, T) {id, &checkForms<T, T>}
const Row kRows[] = {
    SAME(1000000, bool),
    SAME(1000010, char),
    SAME(1000020, float),
    SAME(1000030, int8_t),
    SAME(1000040, int16_t),
    SAME(1000050, int32_t),
    SAME(1000060, long long),
    SAME(1000070, uint8_t),
    SAME(1000080, uint16_t),
    SAME(1000090, uint32_t),
    SAME(1000100, unsigned long long),
    SAME(1000110, MV::Color4c),
    SAME(1000120, MV::Color4f),
    SAME(1000130, MV::Enum),
    SAME(1000140, MV::Frame),
    SAME(1000150, MV::Image),
    SAME(1000160, MV::Matrix3),
    SAME(1000170, MV::Matrix4),
    SAME(1000180, MV::Quaternion),
    SAME(1000190, MV::String),
    SAME(1000200, MV::Vector2),
    SAME(1000210, MV::Vector2i),
    SAME(1000220, MV::Vector3),
    SAME(1000230, MV::Vector3i),
    SAME(1000240, MV::Vector4),
    SAME(1000250, MV::Vertex),
    SAME(2000000, MV::Attributes),
    SAME(2000010, MV::EnumMapper),
    SAME(2000020, MV::Error),
    SAME(2000030, MV::FunctionTypeInfo),
    SAME(2000040, MV::ImageInfos),
    SAME(2000050, MV::ImageSizer),
    SAME(2000060, MV::RawData),
    SAME(2000070, Return<void>),
    {2000080, &checkForms<MV::String, Return<Array<MV::String>>>},
    {2000090, &checkForms<MV::Vector2i, Return<Array<MV::Vector2i>>>},
    {2000100, &checkForms<MV::Vector2, Return<Array<MV::Vector2>>>},
    SAME(2000110, Return<MV::Attributes>),
    SAME(2000120, Return<bool>),
    SAME(2000130, Return<MV::FunctionTypeInfo>),
    SAME(2000140, Return<int32_t>),
    SAME(2000150, Return<MV::RawData>),
    SAME(2000160, Return<MV::String>),
    SAME(2000170, MV::TypeInfo),
    SAME(2000180, Return<MV::TypeInfo>),
    SAME(2000190, Return<MV::Vector2i>),
    SAME(2000200, Return<MV::Vector2>),
    SAME(2000210, Return<float>),
};
#undef SAME

TEST(ArrayFactory, EveryDataTypeInItsFourForms) {
    ASSERT_EQ(std::size(kRows), golden::dataTypeBaseIds().size());
    for (const Row& row : kRows) {
        row.check(row.base);
    }
}

TEST(ArrayFactory, Vector3ReadThroughTheConstantArrayForm) {
    auto arrayForm = factory(1000222);
    auto constArrayForm = factory(1000224);
    void* array = arrayForm->create();
    static_cast<Array<MV::Vector3>*>(array)->resize(3);
    for (BaseArrayFactory* f : {arrayForm.get(), constArrayForm.get()}) {
        EXPECT_EQ(f->getSize(array), 3u);
        EXPECT_EQ(f->getElementPtr(array, 2), static_cast<char*>(f->getPtr(array)) + 2 * sizeof(MV::Vector3));
    }
    constArrayForm->destroy(array);
    EXPECT_EQ(arrayForm->getSize(array), 3u);
    arrayForm->destroy(array);
}

TEST(ArrayFactory, EmptyArrayWithCapacityAnswersNull) {
    auto f = factory(1000050);
    void* array = f->create();
    auto* typed = static_cast<Array<int32_t>*>(array);
    typed->resize(4);
    typed->resize(0);
    ASSERT_GE(typed->capacity(), 4u);
    EXPECT_EQ(f->getPtr(array), nullptr);
    EXPECT_EQ(f->getElementPtr(array, 0), nullptr);
    f->destroy(array);
}

// Elements with their own storage are released with the array.
TEST(ArrayFactory, DestroyReleasesElementStorage) {
    auto f = factory(2000082);
    void* array = f->create();
    auto* typed = static_cast<Array<Return<Array<MV::String>>>*>(array);
    typed->pushBack(Return<Array<MV::String>>(Array<MV::String>(std::vector<MV::String>{MV::String("a")})));
    EXPECT_EQ(f->getSize(array), 1u);
    f->destroy(array);  // leaks show under the address sanitizer
}

TEST(ArrayFactory, OnlyTheDataTypeFormsAreCovered) {
    const std::set<uint32_t> covered = golden::dataFormIds();
    ASSERT_EQ(covered.size(), 192u);
    for (uint32_t id : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 9u, 1000003u, 1000005u, 1000007u, 2000005u, 3000000u,
                        3000003u, 4000001u, 1000260u, 2000220u}) {
        EXPECT_EQ(BaseArrayFactory::createFromID(id), nullptr) << id;
    }
    std::mt19937 random(7);
    std::uniform_int_distribution<uint32_t> near(0, 2000300);
    for (int i = 0; i < 200000; ++i) {
        const uint32_t id = (i % 2 == 0) ? random() : near(random);
        EXPECT_EQ(BaseArrayFactory::createFromID(id) != nullptr, covered.count(id) == 1) << id;
    }
}

}  // namespace
