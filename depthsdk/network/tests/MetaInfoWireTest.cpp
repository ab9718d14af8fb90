// The one form of meta-information: golden bytes, and what the readers keep when the wire
// brings too few, too many or wrongly typed attributes.
#include <gtest/gtest.h>

#include <stdexcept>

#include "Samples.h"
#include "WireFactory.h"
#include "WireTestUtil.h"
#include "mv/EventClasses.h"
#include "mv/MetaInfo.h"
#include "mv/TypeTable.h"

namespace {

using MV::MetaInfo;
using MV::NetworkPODDeserializer;
using MV::RawData;
using MV::UNE_PODSerializer;
using test::Bytes;
using test::bytesOf;
using test::hex;

// Hex text of a value with its type id in front, so two values can be compared by their wire
// bytes.
std::string typedForm(const RawData& value) {
    UNE_PODSerializer out;
    out.write(value);
    return test::toHex(bytesOf(out));
}

// Wraps a caller's object without taking ownership of it. A non-const RawData variable would also
// pick this overload, because T& fits it better than const RawData&, so pass a RawData as a const
// or a temporary.
template <typename T>
std::string typedForm(T& info) {
    return typedForm(RawData(&info, MV::typeInfoOf<T>(), false));
}

// Reads one typed value; the reader's position after it goes to *position.
RawData readTyped(const Bytes& bytes, uint32_t* position = nullptr) {
    NetworkPODDeserializer in;
    test::load(in, bytes);
    RawData value;
    in.read(value);
    // EXPECT rather than ASSERT, since a fatal assertion can be used only in a function that
    // returns void.
    EXPECT_FALSE(in.failed()) << in.status().getDescription().ptr();
    if (position != nullptr) {
        *position = in.getPosition();
    }
    return value;
}

// Copies one attribute out of a value that must hold meta-information. The cast from void* checks
// nothing, and V must be the attribute's own type.
template <typename V>
V attribute(const RawData& info, unsigned int id) {
    auto* base = static_cast<MV::MetaInfoBase*>(info.getData());
    MV::Return<RawData> value = base->getAttributeFromID(id);
    EXPECT_TRUE(value.succeeded());
    return value.get().getValue<V>();
}

// The reference points into the object held by value, so that RawData must outlive it; the tests
// keep it in a named variable.
const MV::MetaInfoBase& asMeta(const RawData& value) { return *static_cast<MV::MetaInfoBase*>(value.getData()); }

TEST(MetaInfoWire, GoldenBytes) {
    MetaInfo<MV::Vector3> position = MV::makeDefaultMetaInfo<MV::Vector3>();
    // The description is written as a length and its bytes, 3 and 70 6F 73, between the type id
    // and the entry count, which is 0 here.
    position.setDescription("pos");
    EXPECT_EQ(typedForm(position), test::toHex(hex("00 0F 43 21 | 00 00 00 03 | 70 6F 73 | 00 00 00 00")));

    MetaInfo<bool> flag = MV::makeDefaultMetaInfo<bool>();
    // Both entries then read as present bools holding true: flag 01, bool id 000F4240, value 01.
    flag.setDefaultValue(true);
    EXPECT_EQ(typedForm(flag),
              test::toHex(hex("00 0F 42 45 | 00 00 00 00 | 00 00 00 02 | 01 00 0F 42 40 01 | 01 00 0F 42 40 01")));

    // The parameter's meta-information is itself an entry, so it is written as a full typed value:
    // present flag, its own id 002DC6C1, an empty description and no entries.
    MetaInfo<void(MV::ActivationGestureEvent)> listener = MV::makeDefaultMetaInfo<void(MV::ActivationGestureEvent)>();
    EXPECT_EQ(typedForm(listener),
              test::toHex(hex("00 2D C6 C2 | 00 00 00 00 | 00 00 00 01 | 01 00 2D C6 C1 | 00 00 00 00 | 00 00 00 00")));

    // In C++ char is a type distinct from signed char. Here it has no entries, while signed char
    // has the four of a number.
    MetaInfo<char> plain = MV::makeDefaultMetaInfo<char>();
    EXPECT_EQ(typedForm(plain), test::toHex(hex("00 0F 42 4F 00 00 00 00 00 00 00 00")));
    MetaInfo<signed char> numeric = MV::makeDefaultMetaInfo<signed char>();
    EXPECT_EQ(numeric.getNumberOfAttributes(), 4u);
}

TEST(MetaInfoWire, FewerEntriesLeaveFreshValues) {
    // Id 000F4295 is 1000085, followed by the one-letter description "d" and an entry count of 0.
    // The description must arrive although no attribute does.
    const RawData u16 = readTyped(hex("000F4295 00000001 64 00000000"));
    ASSERT_EQ(u16.getType().typeID(), 1000085u);
    EXPECT_STREQ(asMeta(u16).getDescription().ptr(), "d");
    EXPECT_FALSE(attribute<bool>(u16, 1));
    // Without entries the range stays the full one of the type, 0 to 65535, instead of collapsing
    // to zeros.
    EXPECT_EQ(attribute<unsigned short>(u16, 2), 0);
    EXPECT_EQ(attribute<unsigned short>(u16, 3), 65535);

    // void(const String&, int32_t) with no entries: both members fresh.
    const RawData signature = readTyped(hex("003D0B27 00000000 00000000"));
    ASSERT_EQ(signature.getType().typeID(), 4000551u);
    // Attribute 1 is the second parameter, since a signature that returns void has no return entry
    // in front.
    const auto p2 = static_cast<MV::MetaInfoBase*>(signature.getData())->getAttributeFromID(1);
    ASSERT_TRUE(p2.succeeded());
    const MetaInfo<int> second = p2.get().getValue<MetaInfo<int>>();
    EXPECT_FALSE(second.hasDefaultValue());
    EXPECT_EQ(second.getAttributeFromID(2).get().getValue<int>(), INT32_MIN);
    EXPECT_EQ(second.getAttributeFromID(3).get().getValue<int>(), INT32_MAX);

    // A mapper that did not arrive is empty rather than absent, so it can still be asked for its
    // size.
    const RawData mover = readTyped(hex("002DC801 00000000 00000000"));
    EXPECT_EQ(attribute<MV::EnumMapper>(mover, 0).numID(), 0u);
}

TEST(MetaInfoWire, WrongTypesAndExtraEntriesAreReadAndDropped) {
    // MetaInfo<int32_t>: entry 0 carries an int16 (refused), entries 1 to 3 apply.
    const RawData numbers = readTyped(
        hex("000F4277 00000000 00000004 | 01 000F4268 0005 | 01 000F4240 01 | 01 000F4272 FFFFFFF6 | "
            "01 000F4272 0000000A"));
    // The refused int16 held 5, so 0 shows it was not converted. Its two bytes still had to be
    // consumed, or the entries after it would be read from the wrong place.
    EXPECT_EQ(attribute<int>(numbers, 0), 0);
    EXPECT_TRUE(attribute<bool>(numbers, 1));
    // FFFFFFF6 is -10 in two's complement.
    EXPECT_EQ(attribute<int>(numbers, 2), -10);
    EXPECT_EQ(attribute<int>(numbers, 3), 10);

    // MetaInfo<bool> with five entries: two apply, three are read and dropped, the next
    // value of the message follows them.
    Bytes body = hex("000F4245 00000000 00000005 | 01 000F4240 01 | 01 000F4240 01 | 00 00000001 78 00000000 00000005 00 00 |"
                     " 01 000F4240 00 | 01 000F4240 00");
    const Bytes next = hex("000F4240 01");
    // The extra value sits directly behind the fifth entry, so it reads correctly only if the
    // dropped entries were consumed to the byte.
    body.insert(body.end(), next.begin(), next.end());
    NetworkPODDeserializer in;
    test::load(in, body);
    RawData flag, following;
    in.read(flag);
    in.read(following);
    ASSERT_FALSE(in.failed());
    // The last two dropped entries hold false, so true in both attributes shows that they
    // overwrote nothing.
    EXPECT_TRUE(attribute<bool>(flag, 0));
    EXPECT_TRUE(attribute<bool>(flag, 1));
    EXPECT_TRUE(following.getValue<bool>());
    EXPECT_EQ(in.getPosition(), body.size());

    // A listener signature keeps its nested meta-information when another event's arrives.
    const RawData wave = readTyped(hex("002DC7B2 00000000 00000001 | 01 002DC6F3 00000001 41 00000000"));
    // The nested value that arrives is described as "A"; the empty text shows that nothing of it
    // was taken over.
    EXPECT_STREQ(attribute<MetaInfo<MV::WaveGestureEvent>>(wave, 0).getDescription().ptr(), "");
}

TEST(MetaInfoWire, SignatureAttributes) {
    // The expected shape of one signature; first and last are compared only when count is not
    // zero.
    struct Case {
        uint32_t id;
        unsigned int count;
        const char* first;
        const char* last;
    };
    // A signature with a return value lists it before the parameters, so a count of 4 means the
    // return and P1 to P3, while 5 without one means P1 to P5.
    const Case cases[] = {
        {4000421, 0, "", ""},
        {4000331, 0, "", ""},
        {4000221, 1, "P1_META_INFO", "P1_META_INFO"},
        {9, 1, "P1_META_INFO", "P1_META_INFO"},
        {4000001, 2, "RETURN_META_INFO", "P1_META_INFO"},
        {4000171, 4, "RETURN_META_INFO", "P3_META_INFO"},
        {4000751, 5, "P1_META_INFO", "P5_META_INFO"},
    };
    for (const Case& c : cases) {
        const RawData sample = test::sampleOf(c.id);
        UNE_PODSerializer out;
        out.write(sample);
        const RawData back = readTyped(bytesOf(out));
        ASSERT_EQ(back.getType().typeID(), c.id);
        const MV::MetaInfoBase& info = asMeta(back);
        EXPECT_EQ(info.getNumberOfAttributes(), c.count) << c.id;
        // With a count of 0 there is no name to ask for, and count - 1 would wrap to the largest
        // unsigned value.
        if (c.count != 0) {
            EXPECT_STREQ(info.getAttributeName(0).ptr(), c.first) << c.id;
            EXPECT_STREQ(info.getAttributeName(c.count - 1).ptr(), c.last) << c.id;
        }
    }
}

TEST(MetaInfoWire, SevenEntriesForFiveParametersAreAllConsumed) {
    // void(const String&, const Enum&, int32_t, const Vector3&, const Vector3&), 7 entries:
    // five plain nested values of the right kinds would do; use failures for the extra two.
    Bytes body = hex("003D0BEF 00000000 00000007");
    // Nested meta-information with the description "S" and two entries, an empty String and a
    // bool. The description is what the last check of this test looks for.
    const Bytes entryString = hex("01 000F4303 00000001 53 00000002 01 000F42FE 00000000 01 000F4240 00");
    const Bytes entryEnum =
        hex("01 000F42C7 00000000 00000003 01 000F42C2 00000000 01 000F4240 00 01 001E848A 00000000");
    const Bytes entryInt = hex("01 000F4277 00000000 00000000");
    const Bytes entryVector = hex("01 000F4321 00000000 00000000");
    // A failed entry has flag 00 and then an error: empty text, module 0, code 5, no success, no
    // cause. That makes 15 bytes.
    const Bytes failure = hex("00 00000000 00000000 00000005 00 00");
    // The order follows the parameters, with the vector entry used twice, so the two failures fall
    // on places six and seven.
    for (const Bytes* part : {&entryString, &entryEnum, &entryInt, &entryVector, &entryVector, &failure, &failure}) {
        body.insert(body.end(), part->begin(), part->end());
    }
    uint32_t position = 0;
    const RawData info = readTyped(body, &position);
    // A reader that stopped after the five parameters would end 30 bytes short of this.
    EXPECT_EQ(position, body.size());
    EXPECT_STREQ(attribute<MetaInfo<MV::String>>(info, 0).getDescription().ptr(), "S");
}

TEST(MetaInfoWire, AStringMetaInfoAtAnIntMemberIsRefused) {
    // void(const String&, int32_t): P1 MetaInfo<String>, P2 MetaInfo<int32_t>.
    const RawData info = readTyped(hex(
        "003D0B27 00000000 00000002 | 01 000F4303 00000001 61 00000000 | 01 000F4303 00000001 62 00000000"));
    EXPECT_STREQ(attribute<MetaInfo<MV::String>>(info, 0).getDescription().ptr(), "a");
    // P2 keeps its fresh, empty description rather than the "b" sent for it, while P1, whose type
    // matches, takes "a".
    EXPECT_STREQ(attribute<MetaInfo<int>>(info, 1).getDescription().ptr(), "");
}

TEST(MetaInfoWire, ImageAndEventMetaInfoRoundTrip) {
    const RawData image = test::sampleOf(1000155);
    UNE_PODSerializer out;
    out.write(image);
    const RawData back = readTyped(bytesOf(out));
    // Comparing typed bytes checks type and content together, whatever type each attribute has.
    for (unsigned int id = 0; id < 3; ++id) {
        EXPECT_EQ(typedForm(asMeta(image).getAttributeFromID(id).get()),
                  typedForm(asMeta(back).getAttributeFromID(id).get()))
            << id;
    }
    // Attribute 3 is meta-information inside meta-information, so its own fields are checked one
    // by one.
    const MetaInfo<int> range = attribute<MetaInfo<int>>(back, 3);
    EXPECT_STREQ(range.getDescription().ptr(), "meta");
    EXPECT_TRUE(range.hasDefaultValue());
    EXPECT_EQ(range.getDefaultValue(), test::sample<int>());

    const RawData mover = test::sampleOf(3000321);
    // Without this the image's bytes would still come first, and readTyped would return the image
    // again.
    out.clear();
    out.write(mover);
    const RawData moverBack = readTyped(bytesOf(out));
    const MV::EnumMapper mapper = attribute<MV::EnumMapper>(moverBack, 0);
    ASSERT_EQ(mapper.numID(), 2u);
    // Index 1 is the second entry, so the order of the mapper's entries must survive as well as
    // their number.
    EXPECT_STREQ(mapper.getEnum(1).name.ptr(), "twenty");
}

// A read that throws frees the new meta-information through its type's factory and leaves the
// target untouched (LeakSanitizer checks the free).
TEST(MetaInfoWire, AReadThatThrowsFreesTheNewValue) {
    // An empty payload will do, because the callback throws before it reads a byte.
    NetworkPODDeserializer in;
    test::load(in, Bytes{});
    RawData out;
    const MV::TypeInfo& own = MV::typeInfoOf<MetaInfo<int>>();
    // The return type must be spelled out: a lambda that only throws would be deduced to return
    // void.
    const auto throwing = [](void*) -> MV::MetaInfoBase* { throw std::runtime_error("read"); };
    EXPECT_THROW(MV::detail::readMetaInfoValue(in, out, own, own, throwing), std::runtime_error);
    // out started empty, so null data and no managed content mean that nothing was stored before
    // the exception left.
    EXPECT_EQ(out.getData(), nullptr);
    EXPECT_FALSE(out.hasManagedContent());
}

}  // namespace
