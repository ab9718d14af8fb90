// The type-id dispatch: which ids travel, how values are labelled on arrival, and a round trip
// of a sample value for every one of them.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "GoldenRows.h"
#include "ReportRecorder.h"
#include "Samples.h"
#include "WireFactory.h"
#include "WireTestUtil.h"
#include "mv/TypeTable.h"

namespace {

using MV::BaseDeserializationFactory;
using MV::BaseSerializationFactory;
using MV::RawData;
using MV::TypeInfo;
using test::Bytes;
using test::bytesOf;
using test::hex;

using test::GoldenRow;
using test::kGoldenRows;

TypeInfo descriptorOf(uint32_t id) { return MV::TypeTable::descriptor(id); }

Bytes writeRaw(const RawData& value) {
    MV::UNE_PODSerializer out;
    out.write(value);
    return bytesOf(out);
}

RawData readRaw(const Bytes& bytes, uint32_t* consumed = nullptr) {
    MV::NetworkPODDeserializer in;
    test::load(in, bytes);
    RawData value;
    in.read(value);
    EXPECT_FALSE(in.failed()) << in.status().getDescription().ptr();
    if (consumed != nullptr) {
        *consumed = in.getPosition();
    }
    return value;
}

TEST(WireFactories, BothLookupsCoverExactlyThe436IdsThatTravel) {
    uint32_t travelling = 0;
    for (const GoldenRow& row : kGoldenRows) {
        const TypeInfo type = descriptorOf(row.id);
        const bool writer = BaseSerializationFactory::createFromID(type) != nullptr;
        const bool reader = BaseDeserializationFactory::createFromID(type) != nullptr;
        EXPECT_EQ(writer, row.hasFactory) << row.id << " " << row.name;
        EXPECT_EQ(reader, row.hasFactory) << row.id << " " << row.name;
        travelling += row.hasFactory ? 1 : 0;
    }
    EXPECT_EQ(travelling, 436u);
    for (uint32_t id : {1000003u, 1000006u, 1000009u, 0u, 1u, 3000000u, 3000003u, 4000000u, 5000000u}) {
        EXPECT_EQ(BaseSerializationFactory::createFromID(descriptorOf(id)), nullptr) << id;
        EXPECT_EQ(BaseDeserializationFactory::createFromID(descriptorOf(id)), nullptr) << id;
    }
}

// Every travelling id: its sample is written as id + form, read back under the same id, and
// the value read writes the same bytes again, so nothing of it was lost on the way.
TEST(WireFactories, EveryTravellingIdRoundTripsItsSample) {
    test::ReportRecorder reports;
    uint32_t checked = 0;
    for (const GoldenRow& row : kGoldenRows) {
        if (!row.hasFactory) {
            continue;
        }
        const RawData original = test::sampleOf(row.id);
        ASSERT_TRUE(original.isValid()) << row.id;
        const Bytes written = writeRaw(original);
        ASSERT_GE(written.size(), 4u) << row.id;
        uint32_t consumed = 0;
        const RawData received = readRaw(written, &consumed);
        EXPECT_EQ(consumed, written.size()) << row.id << " " << row.name;
        EXPECT_EQ(received.getType().typeID(), row.id) << row.name;
        EXPECT_TRUE(received.hasManagedContent()) << row.id;
        EXPECT_EQ(writeRaw(received), written) << row.id << " " << row.name;
        ++checked;
    }
    EXPECT_EQ(checked, 436u);
    EXPECT_TRUE(reports.reports().empty());
}

// The size of a value without writing it is the size it is written at: every travelling id's
// sample, and the values whose size is counted rather than written (texts, images of each depth
// and of none, arrays empty and long).
TEST(WireFactories, AValueIsSizedAtTheBytesItIsWrittenAt) {
    test::ReportRecorder reports;
    for (const GoldenRow& row : kGoldenRows) {
        if (row.hasFactory) {
            const RawData sample = test::sampleOf(row.id);
            EXPECT_EQ(MV::UNE_PODSerializer::wireSize(sample), writeRaw(sample).size()) << row.id << " " << row.name;
        }
    }
    std::vector<RawData> counted;
    auto add = [&](auto* value) {
        using T = std::remove_pointer_t<decltype(value)>;
        counted.emplace_back(value, MV::typeInfoOf<T>(), true);
    };
    for (const MV::ImageDepthEnum depth :
         {MV::IMAGE_DEPTH_BOOL, MV::IMAGE_DEPTH_UCHAR, MV::IMAGE_DEPTH_CHAR, MV::IMAGE_DEPTH_USHORT,
          MV::IMAGE_DEPTH_SHORT, MV::IMAGE_DEPTH_INT, MV::IMAGE_DEPTH_FLOAT}) {
        add(new MV::Image(MV::ImageInfos(5, 3, 2, depth, MV::PIXEL_TYPE_GRAY), 16));
    }
    add(new MV::Image());
    add(new MV::String(std::string(100000, 't').c_str()));
    add(new MV::Array<MV::Vertex>());
    auto* vertices = new MV::Array<MV::Vertex>();
    vertices->resize(70000);
    add(vertices);
    auto* texts = new MV::Array<MV::String>();
    for (const char* text : {"", "one", "three"}) {
        texts->pushBack(MV::String(text));
    }
    add(texts);
    for (const RawData& value : counted) {
        EXPECT_EQ(MV::UNE_PODSerializer::wireSize(value), writeRaw(value).size()) << value.getType().typeID();
    }
    EXPECT_TRUE(reports.reports().empty());
}

TEST(WireFactories, ConstReferencesArriveUnderTheirOwnIdAndTravelAsTheirType) {
    bool value = true;
    const RawData asBool(&value, descriptorOf(1000000), false);
    const RawData asConstBool(&value, descriptorOf(1000001), false);
    EXPECT_EQ(readRaw(writeRaw(asBool)).getType().typeID(), 1000000u);
    EXPECT_EQ(readRaw(writeRaw(asConstBool)).getType().typeID(), 1000001u);

    MV::String text("abc");
    const Bytes plain = writeRaw(RawData(&text, descriptorOf(1000190), false));
    const Bytes constRef = writeRaw(RawData(&text, descriptorOf(1000191), false));
    EXPECT_EQ(Bytes(plain.begin() + 4, plain.end()), Bytes(constRef.begin() + 4, constRef.end()));
}

TEST(WireFactories, GoldenBytesOfTypedValues) {
    unsigned short u16 = 300;
    EXPECT_EQ(writeRaw(RawData(&u16, descriptorOf(1000080), false)), hex("00 0F 42 90 01 2C"));

    // A Quaternion and a Colour4f with the same numbers differ only by their id.
    MV::Quaternion q(4.0f, 1.0f, 2.0f, 3.0f);  // w, x, y, z
    MV::Color4f c(1.0f, 2.0f, 3.0f, 4.0f);
    const Bytes qBytes = writeRaw(RawData(&q, descriptorOf(1000180), false));
    const Bytes cBytes = writeRaw(RawData(&c, descriptorOf(1000120), false));
    EXPECT_EQ(Bytes(qBytes.begin() + 4, qBytes.end()), Bytes(cBytes.begin() + 4, cBytes.end()));
    EXPECT_NE(Bytes(qBytes.begin(), qBytes.begin() + 4), Bytes(cBytes.begin(), cBytes.begin() + 4));

    // RawData carried as a value: two ids in a row.
    RawData inner = test::sampleOf(1000080);
    const Bytes nested = writeRaw(RawData(&inner, descriptorOf(2000060), false));
    EXPECT_EQ(Bytes(nested.begin(), nested.begin() + 8), hex("00 1E 84 BC 00 0F 42 90"));
    const RawData outer = readRaw(nested);
    ASSERT_EQ(outer.getType().typeID(), 2000060u);
    const auto* held = static_cast<const RawData*>(outer.getData());
    EXPECT_EQ(held->getType().typeID(), 1000080u);
    EXPECT_EQ(held->getValue<unsigned short>(), 60000);
}

TEST(WireFactories, DeserializeLabelsByAsTypeOnlyWhenItNamesTheValuesType) {
    const Bytes body = hex("00 00 00 03 61 62 63");
    auto factory = BaseDeserializationFactory::createFromID(descriptorOf(1000190));
    struct Case {
        uint32_t asType;
        uint32_t expected;
    };
    // Unknown Type: the value's own type; its const reference: kept; any other type would
    // make the value be destroyed as that type, so the value's own type wins.
    for (const Case& c : {Case{1, 1000190}, Case{1000191, 1000191}, Case{1000220, 1000190}}) {
        MV::NetworkPODDeserializer in;
        test::load(in, body);
        RawData out;
        factory->deserialize(in, out, descriptorOf(c.asType));
        EXPECT_EQ(out.getType().typeID(), c.expected) << c.asType;
        EXPECT_STREQ(out.getValue<MV::String>().ptr(), "abc");
    }
}

TEST(WireFactories, IdsWithoutFactoriesTravelAsTheirIdAloneAndAreReported) {
    test::ReportRecorder reports;
    int dummy = 0;
    EXPECT_EQ(writeRaw(RawData(&dummy, descriptorOf(3000000), false)), hex("00 2D C6 C0"));
    EXPECT_EQ(writeRaw(RawData()), hex("00 00 00 01"));
    EXPECT_EQ(reports.count("Couldn't serialize data of unknown type"), 2u);

    for (const char* wire : {"00 2D C6 C0 AA", "00 4C 4B 40 AA", "00 00 00 01 AA"}) {
        MV::NetworkPODDeserializer in;
        test::load(in, hex(wire));
        RawData target = test::sampleOf(1000000);
        in.read(target);
        EXPECT_EQ(in.getPosition(), 4u) << wire;
        EXPECT_EQ(target.getType().typeID(), 1000000u) << "the target keeps what it held";
        EXPECT_FALSE(in.failed());
    }
    EXPECT_EQ(reports.count("Couldn't deserialize data of unknown type"), 3u);
    for (const auto& report : reports.reports()) {
        EXPECT_EQ(report.code, 256u);
        EXPECT_FALSE(report.fatal);
    }
}

TEST(WireFactories, ArraysOfImagesAndListenerMetaInfoKeepTheirIds) {
    for (uint32_t id : {1000152u, 3000052u, 9u, 4000751u}) {
        EXPECT_EQ(readRaw(writeRaw(test::sampleOf(id))).getType().typeID(), id);
    }
}

}  // namespace
