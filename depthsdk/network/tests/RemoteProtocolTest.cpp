// The messages of the remote link: the exact bytes of the requests and replies, and the
// decoders' refusal of malformed payloads (which leave their targets as they were).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataFrameImpl.h"
#include "RemoteProtocol.h"
#include "UNE_PODSerializer.h"
#include "WireTestUtil.h"
#include "mv/Image.h"
#include "mv/TypeTraits.h"

namespace {

using MV::remote::CommandRequest;
using test::Bytes;
using test::hex;
using test::toHex;

using test::bytesOf;

Bytes bytesOf(const MV::ByteString& payload) {
    return Bytes(payload.data(), payload.data() + payload.size());
}

MV::ByteString payloadOf(const Bytes& bytes) {
    return MV::ByteString(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

TEST(RemoteProtocol, ASendRequestCarriesNameArgumentsSignatureAndFlag) {
    const MV::ByteString request = MV::remote::encodeSendCommand(
        MV::String("abc"), MV::Array<MV::RawData>(), MV::FunctionTraits<MV::Return<void>()>::info(), true);
    // "abc", no arguments, catalogue id 43, ignore flag.
    EXPECT_EQ(toHex(bytesOf(request)), toHex(hex("00000003616263" "00000000" "0000002b" "01")));

    CommandRequest read;
    ASSERT_TRUE(MV::remote::decodeRequest(MV::SendCommand, request, read).succeeded());
    EXPECT_STREQ(read.name.ptr(), "abc");
    EXPECT_EQ(read.arguments.size(), 0u);
    EXPECT_EQ(read.signature.typeID(), 43u);
    EXPECT_TRUE(read.ignoreReturnValue);
}

TEST(RemoteProtocol, ArgumentsTravelTypedAndComeBackOwned) {
    const MV::String text("value");
    int number = -7;
    MV::Array<MV::RawData> arguments;
    arguments.pushBack(MV::RawData(const_cast<MV::String*>(&text), MV::TypeTraits<const MV::String&>::info(), false));
    arguments.pushBack(MV::RawData(&number, MV::TypeTraits<int>::info(), false));
    using Sig = MV::Return<void>(int32_t, bool);  // any catalogue signature: the wire does not compare
    const MV::ByteString request =
        MV::remote::encodeSendCommand(MV::String("X"), arguments, MV::FunctionTraits<Sig>::info(), false);
    CommandRequest read;
    ASSERT_TRUE(MV::remote::decodeRequest(MV::SendCommand, request, read).succeeded());
    ASSERT_EQ(read.arguments.size(), 2u);
    EXPECT_EQ(read.arguments[0].getType().typeID(), (MV::TypeTraits<const MV::String&>::id));
    EXPECT_STREQ(static_cast<const MV::String*>(read.arguments[0].getData())->ptr(), "value");
    EXPECT_EQ(*static_cast<const int*>(read.arguments[1].getData()), -7);
}

TEST(RemoteProtocol, StatusRepliesReadFailuresWithTheirCauses) {
    // Byte 2 is no success: an error follows. The error has a cause.
    const MV::Return<void> cause("inner", 7, 0);
    const MV::Return<void> outer(cause, "outer", 256, 0);
    const Bytes encoded = bytesOf(MV::remote::encodeSendReply(outer, 5));
    Bytes asTwo = encoded;
    asTwo[0] = 2;
    for (const Bytes& reply : {encoded, asTwo}) {
        MV::Return<void> status;
        uint64_t ticket = 0;
        ASSERT_TRUE(MV::remote::decodeSendReply(payloadOf(reply), status, ticket).succeeded());
        ASSERT_TRUE(status.failed());
        EXPECT_EQ(ticket, 5u);
        const MV::Error error = status.getError();
        EXPECT_STREQ(error.getMessage().ptr(), "outer");
        ASSERT_NE(error.getChild(), nullptr);
        EXPECT_STREQ(error.getChild()->getMessage().ptr(), "inner");
        EXPECT_EQ(error.getChild()->getCode(), 7u);
        EXPECT_EQ(error.getChild()->getChild(), nullptr);
    }
    // The success flag, a cause-free error ends with has-cause 0.
    const Bytes plain = bytesOf(MV::remote::encodeSendReply(cause, 0));
    EXPECT_EQ(toHex(plain), toHex(hex("00" "00000005696e6e6572" "00000000" "00000007" "00" "00" "0000000000000000")));
}

// The payload of a writer, its pieces joined.
Bytes joinedPieces(const MV::UNE_PODSerializer& writer) {
    Bytes joined;
    for (const MV::UNE_PODSerializer::Piece& piece : writer.pieces()) {
        joined.insert(joined.end(), piece.data, piece.data + piece.size);
    }
    return joined;
}

// A value reply written with lending refers to a large text instead of copying it; its pieces
// in order are the bytes of the copied reply, and a reused writer lends afresh.
TEST(RemoteProtocol, ALentValueReplyHasTheBytesOfTheCopiedOne) {
    for (const size_t length : {size_t{16}, MV::UNE_PODSerializer::kLentBytes, size_t{1} << 20}) {
        SCOPED_TRACE(length);
        MV::Return<MV::String> result(MV::String(std::string(length, 't').c_str()));
        const MV::RawData value(&result, MV::typeInfoOf<MV::Return<MV::String>>(), false);
        const Bytes copied = bytesOf(MV::remote::encodeValueReply(MV::Return<void>(), value, 9));
        MV::UNE_PODSerializer lent;
        lent.lendLargeRuns(true);
        for (int round = 0; round < 2; ++round) {
            MV::remote::writeValueReply(lent, MV::Return<void>(), value, 9);
            const Bytes joined = joinedPieces(lent);
            EXPECT_EQ(joined.size(), lent.payloadSize());
            EXPECT_TRUE(joined == copied);
            EXPECT_TRUE(bytesOf(lent.toByteString()) == copied);
            EXPECT_EQ(lent.size() < copied.size(), length >= MV::UNE_PODSerializer::kLentBytes);
        }
    }
}

// Texts the writer gets as copies (an error's message) are gone before the reply is sent: they
// are copied into it, never lent.
TEST(RemoteProtocol, ALentReplyCopiesALargeErrorMessage) {
    const std::string message(1 << 20, 'e');
    const MV::Return<void> failed(message.c_str(), 256, 0);
    MV::Return<MV::String> result(failed);
    const MV::RawData value(&result, MV::typeInfoOf<MV::Return<MV::String>>(), false);
    const Bytes copied = bytesOf(MV::remote::encodeValueReply(failed, value, 9));
    MV::UNE_PODSerializer lent;
    lent.lendLargeRuns(true);
    MV::remote::writeValueReply(lent, failed, value, 9);
    EXPECT_TRUE(joinedPieces(lent) == copied);
}

TEST(RemoteProtocol, MalformedRepliesLeaveTheTargetsAlone) {
    const Bytes good = bytesOf(MV::remote::encodeSendReply(MV::Return<void>::NoError, 9));
    const std::vector<Bytes> bad = {
        Bytes(good.begin(), good.end() - 1),  // ends early
        [&] { Bytes b = good; b.push_back(0); return b; }(),  // bytes left over
        Bytes(),
    };
    for (const Bytes& reply : bad) {
        MV::Return<void> status("untouched", 1, 0);
        uint64_t ticket = 77;
        const MV::Return<void> decoded = MV::remote::decodeSendReply(payloadOf(reply), status, ticket);
        EXPECT_TRUE(decoded.failed());
        EXPECT_EQ(ticket, 77u);
        EXPECT_STREQ(status.getError().getMessage().ptr(), "untouched");
    }
    // A value reply whose value is of a type this side cannot read is refused.
    Bytes unreadable = hex("01" "7fffffff" "0000000000000001");
    MV::RawData value;
    MV::Return<void> status;
    uint64_t ticket = 3;
    EXPECT_TRUE(MV::remote::decodeValueReply(payloadOf(unreadable), status, value, ticket).failed());
    EXPECT_EQ(ticket, 3u);
    EXPECT_FALSE(value.isValid());
}

// A frame is judged as it is now, not as an earlier one was: it is sized at the bytes it is
// written at, an item that grew, shrank, went or came included, and written only when it takes
// at most the limit (else out is left empty).
TEST(RemoteProtocol, AFrameIsSizedAsItIsAndWrittenOnlyWithinTheLimit) {
    // Each item an array of that many vertices, or absent (-1).
    auto frameOf = [](const std::vector<int>& items) {
        auto frame = std::make_unique<MV::DataFrameImpl>(7);
        frame->getAll().resize(static_cast<unsigned int>(items.size()));
        for (unsigned int i = 0; i < items.size(); ++i) {
            if (items[i] >= 0) {
                auto* vertices = new MV::Array<MV::Vertex>();
                vertices->resize(static_cast<unsigned int>(items[i]));
                frame->getAll()[i].data = MV::RawData(vertices, MV::typeInfoOf<MV::Array<MV::Vertex>>(), true);
                frame->getAll()[i].valid = true;
            }
        }
        return frame;
    };
    struct Case {
        const char* what;
        std::vector<int> items;
    };
    const Case cases[] = {
        {"small items", {3, -1, 5}},   {"an item grown", {3, -1, 5000}}, {"an item shrunk", {3, -1, 0}},
        {"an item gone", {-1, -1, 5}}, {"an item come", {3, 4, 5}},      {"no items", {}},
    };
    MV::UNE_PODSerializer out;
    std::vector<size_t> sizes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<MV::DataFrameImpl> frame = frameOf(c.items);
        MV::UNE_PODSerializer written;
        std::vector<size_t> writtenSizes;
        MV::remote::writeDataFrameItems(written, *frame, &writtenSizes);
        const size_t size = written.payloadSize();
        for (const size_t limit : {size + 1000, size, size - 1}) {
            SCOPED_TRACE("limit " + std::to_string(limit) + " for " + std::to_string(size) + " bytes");
            EXPECT_EQ(MV::remote::writeDataFrameItemsWithin(out, *frame, limit, sizes), size);
            EXPECT_EQ(sizes, writtenSizes);
            EXPECT_EQ(toHex(bytesOf(out)), limit >= size ? toHex(bytesOf(written)) : "");
        }
    }
}

TEST(RemoteProtocol, FrameItemsWriteAbsentItemsAsOneByteAndKeepTheirLastValue) {
    MV::DataFrameImpl source(41);
    int first = 5;
    source.getAll().resize(3);
    source.getAll()[0].data = MV::RawData(&first, false);
    source.getAll()[0].valid = true;
    source.getAll()[1].data = MV::RawData(nullptr, MV::TypeTraits<MV::UnknownType>::info(), false);
    // Item 2 never had a value.
    const Bytes frame = bytesOf(MV::remote::encodeDataFrame(source));
    Bytes expected = hex("00000029" "00000003" "01");
    MV::UNE_PODSerializer item;
    item.write(source.getAll()[0].data);
    expected.insert(expected.end(), item.data(), item.data() + item.size());
    expected.push_back(0);
    expected.push_back(0);
    EXPECT_EQ(toHex(frame), toHex(expected));
    // The same bytes with the size of each item: its present flag, and its value when present.
    MV::UNE_PODSerializer sized;
    std::vector<size_t> sizes{7};
    MV::remote::writeDataFrameItems(sized, source, &sizes);
    EXPECT_EQ(toHex(Bytes(sized.data(), sized.data() + sized.size())), toHex(expected));
    EXPECT_EQ(sizes, (std::vector<size_t>{1 + item.size(), 1, 1}));

    MV::DataFrameImpl target(0);
    ASSERT_TRUE(MV::remote::readDataFrameItems(payloadOf(frame), target).succeeded());
    EXPECT_EQ(target.getFrameID(), 41);
    EXPECT_EQ(target.get(0, MV::typeInfoOf<int>()).get().data.getValue<int>(), 5);
    EXPECT_EQ(target.get(1, MV::typeInfoOf<int>()).getErrorCode(), 1282u);
    EXPECT_EQ(target.get(3, MV::typeInfoOf<int>()).getErrorCode(), 1282u);
    EXPECT_EQ(target.get(0, MV::typeInfoOf<float>()).getErrorCode(), 1283u);

    // A later frame without item 0: it keeps its value but is no longer valid.
    const Bytes next = hex("0000002a" "00000001" "00");
    ASSERT_TRUE(MV::remote::readDataFrameItems(payloadOf(next), target).succeeded());
    EXPECT_EQ(target.get(0, MV::typeInfoOf<int>()).getErrorCode(), 1282u);
    EXPECT_FALSE(target.isValid(0).get());
    EXPECT_EQ(target.getAll()[0].data.getValue<int>(), 5);

    // A malformed frame (a count the payload cannot hold, or a cut item) changes nothing.
    for (const char* bad : {"0000002b" "7fffffff" "00", "0000002b" "00000001" "01" "000000"}) {
        EXPECT_TRUE(MV::remote::readDataFrameItems(payloadOf(hex(bad)), target).failed());
        EXPECT_EQ(target.getFrameID(), 42);
        EXPECT_EQ(target.getAll().size(), 1u);
    }
}

}  // namespace

namespace {

// A one-item frame holding a 4x2 16-bit image whose pixels are all fill.
MV::ByteString imageFrame(int frameId, uint16_t fill) {
    MV::Image image(MV::ImageInfos(4, 2, 1, MV::IMAGE_DEPTH_USHORT, MV::PIXEL_TYPE_GRAY), 16);
    auto* pixels = reinterpret_cast<uint16_t*>(image.getRAW());
    for (unsigned int i = 0; i < 8; ++i) {
        pixels[i] = fill;
    }
    MV::DataFrameImpl source(frameId);
    source.getAll().resize(1);
    source.getAll()[0].data = MV::RawData(&image, false);
    source.getAll()[0].valid = true;
    return MV::remote::encodeDataFrame(source);
}

bool imageIsAll(const MV::RawData& value, uint16_t fill) {
    const auto* image = static_cast<const MV::Image*>(value.getData());
    const auto* pixels = reinterpret_cast<const uint16_t*>(image->getRAW());
    for (unsigned int i = 0; i < 8; ++i) {
        if (pixels[i] != fill) {
            return false;
        }
    }
    return true;
}

}  // namespace

TEST(RemoteProtocol, FrameImagesAreReadIntoTheSpareNobodyHolds) {
    MV::DataFrameImpl target(0);
    std::vector<MV::RawData> spares;
    ASSERT_TRUE(MV::remote::readDataFrameItems(imageFrame(1, 0x0101), target, &spares).succeeded());
    ASSERT_TRUE(MV::remote::readDataFrameItems(imageFrame(2, 0x0202), target, &spares).succeeded());
    // The first frame's image, released, is the spare; the third frame is read into it (the
    // spare stays alive while the frame is read, so a fresh image could not share its address).
    ASSERT_EQ(spares.size(), 1u);
    const void* spareImage = spares[0].getData();
    ASSERT_NE(spareImage, nullptr);
    ASSERT_TRUE(MV::remote::readDataFrameItems(imageFrame(3, 0x0303), target, &spares).succeeded());
    EXPECT_EQ(target.getAll()[0].data.getData(), spareImage);
    EXPECT_TRUE(imageIsAll(target.getAll()[0].data, 0x0303));
    EXPECT_TRUE(target.isValid(0).get());
}

TEST(RemoteProtocol, AMalformedFrameAfterAGoodOneLeavesTheGoodOneIntact) {
    MV::DataFrameImpl target(0);
    std::vector<MV::RawData> spares;
    ASSERT_TRUE(MV::remote::readDataFrameItems(imageFrame(1, 0x0101), target, &spares).succeeded());
    ASSERT_TRUE(MV::remote::readDataFrameItems(imageFrame(2, 0x0202), target, &spares).succeeded());
    const Bytes good = bytesOf(imageFrame(3, 0x0303));
    Bytes trailing = good;
    trailing.push_back(0);
    const Bytes cut(good.begin(), good.end() - 3);
    Bytes twoItems = good;
    twoItems[7] = 2;  // a second item the payload does not carry
    // Each is read as far as its image (into the spare) before it fails.
    for (const Bytes& bad : {trailing, cut, twoItems}) {
        EXPECT_TRUE(MV::remote::readDataFrameItems(payloadOf(bad), target, &spares).failed());
        EXPECT_EQ(target.getFrameID(), 2);
        ASSERT_EQ(target.getAll().size(), 1u);
        EXPECT_TRUE(target.isValid(0).get());
        EXPECT_TRUE(imageIsAll(target.getAll()[0].data, 0x0202));
    }
    ASSERT_TRUE(MV::remote::readDataFrameItems(imageFrame(4, 0x0404), target, &spares).succeeded());
    EXPECT_TRUE(imageIsAll(target.getAll()[0].data, 0x0404));
}

TEST(RemoteProtocol, AHeldFrameImageIsNeverOverwrittenByLaterFrames) {
    MV::DataFrameImpl target(0);
    std::vector<MV::RawData> spares;
    ASSERT_TRUE(MV::remote::readDataFrameItems(imageFrame(1, 0x0101), target, &spares).succeeded());
    ASSERT_TRUE(MV::remote::readDataFrameItems(imageFrame(2, 0x0202), target, &spares).succeeded());
    // A client keeps the second frame's image past its release.
    const MV::RawData held = target.get(0, MV::typeInfoOf<MV::Image>()).get().data;
    for (int id = 3; id < 8; ++id) {
        const auto fill = static_cast<uint16_t>(0x0101 * id);
        ASSERT_TRUE(MV::remote::readDataFrameItems(imageFrame(id, fill), target, &spares).succeeded());
        EXPECT_TRUE(imageIsAll(target.getAll()[0].data, fill));
        EXPECT_NE(target.getAll()[0].data.getData(), held.getData());
        EXPECT_TRUE(imageIsAll(held, 0x0202)) << "after frame " << id;
    }
}
