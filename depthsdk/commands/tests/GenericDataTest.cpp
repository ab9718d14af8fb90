// Value types entering and leaving the generic form: typed wraps and factory clones.
#include <gtest/gtest.h>

#include <cstring>

#include "mv/Enum.h"
#include "mv/ImageSizer.h"
#include "mv/RawData.h"
#include "mv/RawDataFactory.h"
#include "mv/Return.h"
#include "mv/String.h"
#include "mv/TypeTable.h"
#include "mv/TypeTraits.h"

namespace {

using namespace MV;

struct WrapCase {
    uint32_t id;
    const char* name;
    uint32_t characteristics;
};

template <typename T>
void expectWrap(const WrapCase& expected) {
    T value{};
    {
        const RawData wrapped(&value, false);
        const RawData copy(wrapped);
        EXPECT_EQ(wrapped.getType().typeID(), expected.id);
        EXPECT_STREQ(wrapped.getType().name(), expected.name);
        EXPECT_EQ(static_cast<uint32_t>(wrapped.getType().getCharacteristics()), expected.characteristics);
        EXPECT_FALSE(wrapped.hasManagedContent());
        EXPECT_EQ(copy.getData(), &value);
    }
}

TEST(GenericData, TypedWrapsCarryTheirDescriptors) {
    // Hand-typed descriptors of the wrapped types.
    expectWrap<float>({1000020, "ULVO DATA TYPE : float", 48});
    expectWrap<signed char>({1000030, "ULVO DATA TYPE : int8_t", 48});
    expectWrap<short>({1000040, "ULVO DATA TYPE : int16_t", 48});
    expectWrap<long long>({1000060, "ULVO DATA TYPE : int64_t", 48});
    expectWrap<unsigned char>({1000070, "ULVO DATA TYPE : uint8_t", 48});
    expectWrap<unsigned short>({1000080, "ULVO DATA TYPE : uint16_t", 48});
    expectWrap<unsigned long long>({1000100, "ULVO DATA TYPE : uint64_t", 48});
    expectWrap<Enum>({1000130, "ULVO DATA TYPE : Enum", 48});
    expectWrap<ImageSizer>({2000050, "NON ULVO DATA TYPE : ImageSizer", 32});
    EXPECT_EQ(TypeTraits<Array<unsigned short>>::id, 1000082u);
    EXPECT_EQ(TypeTraits<MetaInfo<unsigned short>>::id, 1000085u);
}

TEST(GenericData, ManagedWrapSharesOneValue) {
    auto* sizer = new ImageSizer(1);
    RawData owner(sizer, true);
    EXPECT_TRUE(owner.isUnique());
    {
        const RawData copy(owner);
        EXPECT_FALSE(owner.isUnique());
        EXPECT_EQ(copy.getData(), sizer);
    }
    EXPECT_TRUE(owner.isUnique());
}

TEST(GenericData, ClonesAreDeepAndMarkTheSourceResult) {
    String text("source");
    const RawData wrapped(&text, false);
    RawData clone = wrapped.clone();
    ASSERT_NE(clone.getData(), &text);
    static_cast<String*>(clone.getData())->ptr()[0] = 'S';
    EXPECT_STREQ(text.ptr(), "source");

    Return<void> status("not tested", 1283, 4);
    EXPECT_FALSE(status.isChecked());
    const RawData wrappedStatus(&status, false);
    const RawData statusClone = wrappedStatus.clone();
    EXPECT_TRUE(status.isChecked());
    const auto* copied = static_cast<const Return<void>*>(statusClone.getData());
    EXPECT_FALSE(copied->isChecked());
    EXPECT_EQ(copied->getErrorCode(), 1283u);
    EXPECT_EQ(copied->getModuleID(), 4u);
    EXPECT_STREQ(copied->getDescription().ptr(), "not tested");
}

}  // namespace
