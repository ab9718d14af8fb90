// What each kind stores: initial values, the independence of defaults and flags, deep copies
// of mappers and members, and the image and signature members.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>

#include "mv/MetaInfo.h"
#include "mv/RawData.h"
#include "mv/RawDataFactory.h"
#include "mv/TypeTable.h"

namespace {

using MV::EnumMapper;
using MV::MetaInfo;
using MV::RawData;
using MV::String;
using MV::TypeInfo;

// The result is null for an id without a factory, so callers that use it directly must pass an id
// that has one.
std::unique_ptr<MV::BaseRawDataFactory> factoryOf(uint32_t id) {
    return MV::createRawDataFactory(MV::TypeTable::descriptor(id));
}

// A value made by the factory of id, owned by the returned RawData.
RawData created(uint32_t id) {
    RawData r = factoryOf(id)->create();
    // Ownership moves to r here, so the object is released with its last holder instead of
    // outliving the test.
    r.acquire();
    return r;
}

// Casts without comparing type ids: M must be the type stored in r or its MetaInfoBase part. The
// reference is valid only while r or another holder keeps the object alive.
template <typename M>
M& as(const RawData& r) {
    return *static_cast<M*>(r.getData());
}

// Reads through MetaInfoBase by attribute id: 2 is the minimum, 3 the maximum and 1 the default
// flag, which must start out false. T has to be the exact type of the stored range, because the
// untyped pointer is cast to it unchecked.
template <typename T, typename M = MetaInfo<T>>
void expectRange(uint32_t id, T low, T high) {
    RawData r = created(id);
    const MV::MetaInfoBase& m = as<MV::MetaInfoBase>(r);
    EXPECT_EQ(*static_cast<T*>(m.getAttributeFromID(2).get().getData()), low) << id;
    EXPECT_EQ(*static_cast<T*>(m.getAttributeFromID(3).get().getData()), high) << id;
    EXPECT_FALSE(*static_cast<bool*>(m.getAttributeFromID(1).get().getData())) << id;
}

// Ids 1000045 and 1000047 both expect the limits of short: the meta information of an array
// describes the range of its elements.
TEST(NumericMetaInfo, FullRangeOfEveryType) {
    expectRange<signed char>(1000035, -128, 127);
    expectRange<short>(1000045, -32768, 32767);
    expectRange<short>(1000047, -32768, 32767);
    expectRange<int>(1000055, std::numeric_limits<int>::min(), 2147483647);
    // The minimum comes from numeric_limits because 9223372036854775808, the literal without its
    // minus sign, does not fit in long long.
    expectRange<long long>(1000067, std::numeric_limits<long long>::min(), 9223372036854775807LL);
    expectRange<unsigned char>(1000075, 0, 255);
    expectRange<unsigned short>(1000085, 0, 65535);
    expectRange<unsigned int>(1000095, 0, 4294967295u);
    expectRange<unsigned long long>(1000105, 0, 18446744073709551615ull);
    expectRange<int>(2000145, std::numeric_limits<int>::min(), 2147483647);

    // Float ranges are compared as bit patterns. 0x7F7FFFFF is the largest finite float, about
    // 3.4028235e38, and 0xFF7FFFFF is the same value with the sign bit set. The minimum is
    // therefore the most negative float and not the smallest positive one.
    for (uint32_t id : {1000025u, 1000027u, 2000215u}) {
        RawData r = created(id);
        const MV::MetaInfoBase& m = as<MV::MetaInfoBase>(r);
        uint32_t low = 0, high = 0;
        // memcpy reads the four bytes as an integer without breaking the aliasing rules, which a
        // cast to uint32_t pointer would do.
        std::memcpy(&low, m.getAttributeFromID(2).get().getData(), 4);
        std::memcpy(&high, m.getAttributeFromID(3).get().getData(), 4);
        EXPECT_EQ(low, 0xFF7FFFFFu) << id;
        EXPECT_EQ(high, 0x7F7FFFFFu) << id;
    }
}

TEST(NumericMetaInfo, DefaultAndFlagAreIndependent) {
    // Braces are needed: with parentheses around String() this would declare a function instead of
    // an object.
    MetaInfo<int> m{String()};
    int five = 5;
    // Writing attribute 0 stores the default but leaves the flag alone, whereas setDefaultValue
    // below sets both.
    EXPECT_TRUE(m.setAttributeFromID(0, RawData(&five, false)).succeeded());
    EXPECT_FALSE(m.hasDefaultValue());
    m.setDefaultValue(5);
    EXPECT_TRUE(m.hasDefaultValue());
    EXPECT_EQ(m.getDefaultValue(), 5);
    // Nothing relates the attributes: a default outside the range is stored as given.
    int big = 500, hundred = 100;
    // Lowers the maximum to 100, so that the default of 500 written next lies outside the range.
    m.setAttributeFromID(3, RawData(&hundred, false));
    EXPECT_TRUE(m.setAttributeFromID(0, RawData(&big, false)).succeeded());
    EXPECT_EQ(m.getDefaultValue(), 500);

    MetaInfo<bool> flag{String()};
    bool yes = true;
    // The flag can also be raised alone, without a default having been written.
    flag.setAttribute(String("HAS_DEFAULT_VALUE"), &yes, MV::TypeTable::descriptor(1000000));
    EXPECT_TRUE(flag.hasDefaultValue());
    MetaInfo<MV::Array<short>> shorts{String()};
    short s = 3;
    // The default of an array's meta information is a single element, so the id of short is
    // accepted. The array id 1000042 is refused by its number alone, before the pointer is read as
    // an array.
    EXPECT_TRUE(shorts.setAttribute(String("DEFAULT_VALUE"), &s, MV::TypeTable::descriptor(1000040)).succeeded());
    EXPECT_TRUE(shorts.setAttribute(String("DEFAULT_VALUE"), &s, MV::TypeTable::descriptor(1000042)).failed());
}

TEST(StringMetaInfo, DefaultTextAndFlag) {
    MetaInfo<String> m{String()};
    // Taken before any write, this copy serves as the control: its default text must still be
    // empty at the end.
    const MetaInfo<String> before(m);
    String abc("abc");
    EXPECT_TRUE(m.setAttributeFromID(0, RawData(&abc, false)).succeeded());
    EXPECT_FALSE(m.hasDefaultValue());
    // The stored default must stay "abc" when its source changes, so the write cannot merely keep
    // a reference to the source.
    abc = String("changed");
    bool yes = true;
    EXPECT_TRUE(m.setAttribute(String("HAS_DEFAULT_VALUE"), &yes, MV::TypeTable::descriptor(1000000)).succeeded());
    EXPECT_TRUE(m.hasDefaultValue());
    EXPECT_STREQ(static_cast<String*>(m.getAttributeFromID(0).get().getData())->ptr(), "abc");
    EXPECT_STREQ(static_cast<String*>(before.getAttributeFromID(0).get().getData())->ptr(), "");

    bool flag = false;
    // A refused write must also leave the earlier text in place, which the next line confirms.
    EXPECT_TRUE(m.setAttributeFromID(0, RawData(&flag, false)).failed());
    EXPECT_STREQ(static_cast<String*>(m.getAttributeFromID(0).get().getData())->ptr(), "abc");
}

// The values 1, 2 and 3 sit at positions 0, 1 and 2. getEnum takes the position, so getEnum(2)
// gives "three" although the value 2 is named "two".
EnumMapper threeValues() {
    EnumMapper mapper;
    mapper.add(1, String("one"));
    mapper.add(2, String("two"));
    mapper.add(3, String("three"));
    return mapper;
}

// Copies a filled Enum description over a default one, then changes the source to show that
// nothing is shared between them.
TEST(EnumMetaInfo, MapperIsCopiedDeep) {
    MetaInfo<MV::Enum> source(String("mode"), threeValues());
    MV::Enum two(2);
    source.setAttributeFromID(0, RawData(&two, false));
    bool yes = true;
    source.setAttributeFromID(1, RawData(&yes, false));

    RawData destination = created(1000135);
    auto& d = as<MetaInfo<MV::Enum>>(destination);
    EXPECT_FALSE(d.hasDefaultValue());
    // This view is taken before the copy and read again after it, so the copy has to fill the
    // existing mapper in place rather than put another object elsewhere.
    RawData view = d.getAttributeFromID(2).get();
    EXPECT_EQ(static_cast<EnumMapper*>(view.getData())->numID(), 0u);
    // copy assigns to an object that already exists; clone, used further down, makes a new one.
    factoryOf(1000135)->copy(RawData(&source, false), destination.getData());
    EXPECT_TRUE(d.hasDefaultValue());
    EXPECT_EQ(static_cast<unsigned>(*static_cast<MV::Enum*>(d.getAttributeFromID(0).get().getData())), 2u);
    const EnumMapper& copied = *static_cast<EnumMapper*>(view.getData());  // the view shows the new table
    ASSERT_EQ(copied.numID(), 3u);
    EXPECT_STREQ(copied.getEnum(2).name.ptr(), "three");

    EnumMapper other;
    other.add(9, String("nine"));
    source.setAttribute(String("ENUM_MAPPER"), &other, MV::TypeTable::descriptor(2000010));
    // The source now holds one entry, so three entries here prove that the destination has its own
    // table.
    EXPECT_EQ(copied.numID(), 3u);
}

TEST(EventMetaInfo, NameIsCheckedBeforeType) {
    // The first request pairs an unknown name with a type this object does use; the second pairs a
    // known name with a foreign type. The different messages show which check runs first.
    RawData r = created(3000261);
    const MV::MetaInfoBase& m = as<MV::MetaInfoBase>(r);
    EXPECT_STREQ(m.getAttribute(String("DEFAULT_VALUE"), MV::TypeTable::descriptor(2000010)).getDescription().ptr(),
                 "No such attributes");
    EXPECT_STREQ(m.getAttribute(String("ENUM_MAPPER"), MV::TypeTable::descriptor(1000130)).getDescription().ptr(),
                 "Wrong attribute type");

    // A listener's parameter member keeps its own mapper through copies.
    RawData listener = created(3000272);
    // The cast relies on 3000272 being the id of exactly this listener signature. Its single
    // attribute, id 0, describes the event parameter.
    auto& l = as<MetaInfo<void(MV::UserClippedByFrustumEvent)>>(listener);
    MetaInfo<MV::UserClippedByFrustumEvent> parameter(String("clip"), threeValues());
    EXPECT_TRUE(l.setAttributeFromID(0, RawData(&parameter, false)).succeeded());
    // The clone belongs to the caller. It is deleted through a MetaInfoBase pointer, which
    // requires a virtual destructor in that class.
    std::unique_ptr<MV::MetaInfoBase> copy(static_cast<MV::MetaInfoBase*>(factoryOf(3000272)->clone(&l)));
    EnumMapper empty;
    RawData member = l.getAttributeFromID(0).get();
    // Empties the mapper inside the original after cloning; the clone must still report its three
    // entries.
    static_cast<MV::MetaInfoBase*>(member.getData())->setAttributeFromID(0, RawData(&empty, false));
    RawData copiedMember = copy->getAttributeFromID(0).get();
    const MV::MetaInfoBase& cm = *static_cast<MV::MetaInfoBase*>(copiedMember.getData());
    EXPECT_STREQ(cm.getDescription().ptr(), "clip");
    EXPECT_EQ(static_cast<EnumMapper*>(cm.getAttributeFromID(0).get().getData())->numID(), 3u);
}

TEST(ImageMetaInfo, DefaultsAndRange) {
    RawData r = created(1000155);
    auto& m = as<MetaInfo<MV::Image>>(r);
    // Returns a bare pointer into m. The temporary RawData does not own the field, so the pointer
    // outlives it and stays usable as long as r holds the object.
    auto attribute = [&m](uint32_t id) { return m.getAttributeFromID(id).get().getData(); };
    // A default sizer gives 0 bytes for any size tried here, in this case 64 by 64.
    EXPECT_EQ(static_cast<MV::ImageSizer*>(attribute(0))->size(64, 64), 0u);
    // Kept as a view so that the later write of 7 can be seen through it.
    RawData code = m.getAttributeFromID(1).get();
    EXPECT_EQ(static_cast<unsigned>(*static_cast<MV::Enum*>(code.getData())), 3u);
    EXPECT_EQ(static_cast<unsigned>(*static_cast<MV::Enum*>(attribute(2))), 0u);
    auto* range = static_cast<MetaInfo<int>*>(attribute(3));
    EXPECT_FALSE(range->hasDefaultValue());

    MV::Enum seven(7);
    EXPECT_TRUE(m.setAttributeFromID(1, RawData(&seven, false)).succeeded());
    EXPECT_EQ(static_cast<unsigned>(*static_cast<MV::Enum*>(code.getData())), 7u);
    bool wrong = true;
    EXPECT_TRUE(m.setAttributeFromID(1, RawData(&wrong, false)).failed());
    // The name is right and the pointer valid, but 2000050 is the type of IMAGE_SIZER, so the
    // write must fail.
    EXPECT_TRUE(m.setAttribute(String("PIXEL_RELATION_ENUM"), &seven, MV::TypeTable::descriptor(2000050)).failed());

    MetaInfo<int> narrow(String("pixels"));
    narrow.setDefaultValue(10);
    // Replaces the nested description as a whole. range was obtained earlier and must show both
    // the new default and the new text, which means the member is assigned in place.
    EXPECT_TRUE(m.setAttributeFromID(3, RawData(&narrow, false)).succeeded());
    EXPECT_EQ(range->getDefaultValue(), 10);
    EXPECT_STREQ(range->getDescription().ptr(), "pixels");

    MetaInfo<MV::Image> copy(m);
    // Changing the nested member of the copy to 20 must leave the original at 10.
    static_cast<MetaInfo<int>*>(copy.getAttributeFromID(3).get().getData())->setDefaultValue(20);
    EXPECT_EQ(range->getDefaultValue(), 10);
}

TEST(SignatureMetaInfo, MembersStartEmptyAndCopyDeep) {
    RawData r = created(4000741);  // void(const String&, float, const Enum&, unsigned int)
    const MV::MetaInfoBase& m = as<MV::MetaInfoBase>(r);
    // A void result has no member of its own, so parameter 2 is attribute 1. With a described
    // result, attribute 0 is the result and parameter 2 becomes attribute 2.
    RawData p2 = m.getAttributeFromID(1).get();
    EXPECT_EQ(p2.getType().typeID(), 1000025u);
    EXPECT_EQ(static_cast<MetaInfo<float>*>(p2.getData())->getDefaultValue(), 0.0f);
    RawData p4 = m.getAttributeFromID(3).get();
    // Two levels are crossed: attribute 3 of the signature is its fourth parameter, and attribute
    // 3 of that member is the maximum of unsigned int.
    EXPECT_EQ(*static_cast<unsigned*>(static_cast<MV::MetaInfoBase*>(p4.getData())->getAttributeFromID(3).get().getData()),
              4294967295u);

    // Fill the Enum member, then clone and copy: both carry the table and the default.
    RawData p3 = m.getAttributeFromID(2).get();
    MetaInfo<MV::Enum> filled(String("e"), threeValues());
    MV::Enum one(1);
    filled.setAttributeFromID(0, RawData(&one, false));
    bool yes = true;
    filled.setAttributeFromID(1, RawData(&yes, false));
    // m is only a const view of an object that was created non-const, so casting the const away to
    // write is allowed.
    EXPECT_TRUE(const_cast<MV::MetaInfoBase&>(m).setAttributeFromID(2, RawData(&filled, false)).succeeded());

    auto f = factoryOf(4000741);
    std::unique_ptr<MV::MetaInfoBase> clone(static_cast<MV::MetaInfoBase*>(f->clone(r.getData())));
    RawData other = created(4000741);
    f->copy(r, other.getData());
    // Both results go through the same checks, one made anew by clone and one assigned over a
    // default object by copy.
    const MV::MetaInfoBase* targets[] = {clone.get(), static_cast<const MV::MetaInfoBase*>(other.getData())};
    for (const MV::MetaInfoBase* target : targets) {
        RawData member = target->getAttributeFromID(2).get();
        auto& e = *static_cast<MetaInfo<MV::Enum>*>(member.getData());
        EXPECT_TRUE(e.hasDefaultValue());
        EXPECT_EQ(static_cast<EnumMapper*>(e.getAttributeFromID(2).get().getData())->numID(), 3u);
        // Equal contents would also pass with a shared member; different addresses rule that out.
        EXPECT_NE(member.getData(), p3.getData());
    }

    // Copying a default value back replaces the entries, the mapper included.
    f->copy(created(4000741), clone.get());
    RawData emptied = clone->getAttributeFromID(2).get();
    // Ends at 0 rather than 3: copying replaces the table and does not merge the entries.
    EXPECT_EQ(static_cast<EnumMapper*>(
                  static_cast<MV::MetaInfoBase*>(emptied.getData())->getAttributeFromID(2).get().getData())
                  ->numID(),
              0u);
}

TEST(SignatureMetaInfo, SameClassMembersStaySeparate) {
    MetaInfo<String(const String&)> m = MV::makeDefaultMetaInfo<String(const String&)>();
    // Result and parameter have the same member type, so a type id cannot tell them apart; only
    // the attribute name or id can.
    EXPECT_EQ(m.getAttributeTypeFromID(0).typeID(), m.getAttributeTypeFromID(1).typeID());
    MetaInfo<String> text(String("result"));
    EXPECT_TRUE(m.setAttribute(String("RETURN_META_INFO"), &text, MV::TypeTable::descriptor(1000195)).succeeded());
    EXPECT_STREQ(static_cast<MV::MetaInfoBase*>(m.getAttributeFromID(0).get().getData())->getDescription().ptr(), "result");
    // The parameter's text stays empty, so the write by name reached the result alone.
    EXPECT_STREQ(static_cast<MV::MetaInfoBase*>(m.getAttributeFromID(1).get().getData())->getDescription().ptr(), "");

    MetaInfo<MV::Return<void>(const MV::Enum&, const MV::Array<short>&)> r =
        MV::makeDefaultMetaInfo<MV::Return<void>(const MV::Enum&, const MV::Array<short>&)>();
    // Return<void> adds no result member, just like void, so id 1 is the second parameter and not
    // the first.
    RawData shorts = r.getAttributeFromID(1).get();
    EXPECT_EQ(static_cast<MetaInfo<MV::Array<short>>*>(shorts.getData())->getAttributeFromID(2).get().getValue<short>(),
              -32768);
    // The first parameter is an Enum, whose description has another type id than that of int, so
    // this write must be refused.
    MetaInfo<int> wrong{String()};
    EXPECT_STREQ(r.setAttributeFromID(0, RawData(&wrong, false)).getDescription().ptr(), "Wrong attribute type");
}

TEST(SignatureMetaInfo, PlaceholderSignaturesDescribeTheirResult) {
    // Allocated with new because owner takes it over at the end. The checks in between are EXPECT
    // and not ASSERT, so a failure still reaches that point and the object is released.
    auto* unknown = new MetaInfo<MV::UnknownType()>(MV::makeDefaultMetaInfo<MV::UnknownType()>());
    EXPECT_STREQ(unknown->getAttributeName(0).ptr(), "RETURN_META_INFO");
    const TypeInfo member = unknown->getAttributeTypeFromID(0);
    EXPECT_EQ(member.typeID(), 3u);
    EXPECT_STREQ(member.name(), "Unknown Type");
    // 36 is also the value by which the protocol test selects meta information: the member
    // describing the unknown result counts as meta information itself.
    EXPECT_EQ(static_cast<uint32_t>(member.getCharacteristics()), 36u);
    MetaInfo<MV::InternalType()> internal = MV::makeDefaultMetaInfo<MV::InternalType()>();
    EXPECT_EQ(internal.getAttributeTypeFromID(0).typeID(), 4u);
    // No factory serves id 5, yet managed content of that type is released when dropped.
    RawData owner(unknown, MV::TypeTable::descriptor(5), true);
    // The factory is null for this type, so releasing the content held by owner cannot depend on
    // one.
    EXPECT_EQ(MV::createRawDataFactory(owner.getType()), nullptr);
}

}  // namespace
