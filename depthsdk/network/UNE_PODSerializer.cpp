/*
 * Builds one message payload by appending values to a byte buffer. Composite types are broken down
 * into calls to the scalar overloads, so the order of those calls is itself the wire layout and
 * must match what the reader expects. Texts and raw pixels go through writeBytes, which with
 * lending on may record a pointer to a large run instead of copying it; pieces and toByteString
 * later put such runs back at their recorded offsets. The size functions count the same bytes
 * without producing the payload, so a change to a writer's layout needs the same change in its
 * counterpart.
 */
#include "UNE_PODSerializer.h"

#include <cstring>

#include "ByteSwap.h"
#include "NetworkReport.h"
#include "WireFactory.h"

namespace MV {

namespace {

// Copies the bit pattern, since reading a float through an integer pointer would break the
// aliasing rules. 1.0f gives 0x3F800000, which goes out as 3F 80 00 00.
uint32_t floatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

}  // namespace

UNE_PODSerializer::UNE_PODSerializer() = default;
UNE_PODSerializer::~UNE_PODSerializer() = default;

void UNE_PODSerializer::writeBytes(const void* bytes, size_t length) {
    const auto* first = static_cast<const uint8_t*>(bytes);
    if (lending && length >= kLentBytes) {
        // The position is kept as an offset, not a pointer, so it survives a reallocation of the
        // buffer. A run of exactly 65536 bytes is already lent; one of 65535 is copied.
        lent.push_back({buffer.size(), Piece{first, length}});
        lentBytes += length;
        return;
    }
    copyBytes(bytes, length);
}

void UNE_PODSerializer::copyBytes(const void* bytes, size_t length) {
    const auto* first = static_cast<const uint8_t*>(bytes);
    buffer.insert(buffer.end(), first, first + length);
}

// With 10 bytes written, a run of 70000 lent and 5 more bytes written, the result is buffer bytes
// 0 to 9, the run, then buffer bytes 10 to 14. The pieces point into the buffer, so a later write
// or clear can leave them dangling.
std::vector<UNE_PODSerializer::Piece> UNE_PODSerializer::pieces() const {
    std::vector<Piece> out;
    size_t written = 0;
    for (const auto& [at, run] : lent) {
        // Two runs lent back to back share one offset; the test keeps an empty piece from landing
        // between them.
        if (at > written) {
            out.push_back(Piece{buffer.data() + written, at - written});
            written = at;
        }
        out.push_back(run);
    }
    // An empty payload still yields one piece, of size zero, so callers get at least one element.
    if (buffer.size() > written || out.empty()) {
        out.push_back(Piece{buffer.data() + written, buffer.size() - written});
    }
    return out;
}

void UNE_PODSerializer::write(bool value) { buffer.push_back(value ? 1 : 0); }
void UNE_PODSerializer::write(char value) { buffer.push_back(static_cast<uint8_t>(value)); }
void UNE_PODSerializer::write(signed char value) { buffer.push_back(static_cast<uint8_t>(value)); }
void UNE_PODSerializer::write(unsigned char value) { buffer.push_back(value); }
// The cast to unsigned keeps the two's complement bits: -2 goes out as FF FE.
void UNE_PODSerializer::write(short value) { writeBigEndian(static_cast<uint16_t>(value)); }
void UNE_PODSerializer::write(unsigned short value) { writeBigEndian(static_cast<uint16_t>(value)); }
void UNE_PODSerializer::write(int value) { writeBigEndian(static_cast<uint32_t>(value)); }
void UNE_PODSerializer::write(unsigned int value) { writeBigEndian(static_cast<uint32_t>(value)); }
// Widened to eight bytes, so the wire form does not depend on how wide the platform makes long.
void UNE_PODSerializer::write(long value) { writeBigEndian(static_cast<uint64_t>(value)); }
void UNE_PODSerializer::write(unsigned long value) { writeBigEndian(static_cast<uint64_t>(value)); }
void UNE_PODSerializer::write(long long value) { writeBigEndian(static_cast<uint64_t>(value)); }
void UNE_PODSerializer::write(unsigned long long value) { writeBigEndian(static_cast<uint64_t>(value)); }
void UNE_PODSerializer::write(float value) { writeBigEndian(floatBits(value)); }

void UNE_PODSerializer::write(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    writeBigEndian(bits);
}

void UNE_PODSerializer::write(const String& value) {
    // The length goes into the buffer first, so a lent run's offset falls right after its own
    // prefix.
    write(value.size());
    writeBytes(value.ptr(), value.size());
}

void UNE_PODSerializer::write(const ByteString& value) {
    write(value.size());
    writeBytes(value.data(), value.size());
}

void UNE_PODSerializer::write(String&& value) {
    write(value.size());
    copyBytes(value.ptr(), value.size());
}

void UNE_PODSerializer::write(ByteString&& value) {
    write(value.size());
    copyBytes(value.data(), value.size());
}

void UNE_PODSerializer::write(const Vector2& v) {
    write(v.x);
    write(v.y);
}

void UNE_PODSerializer::write(const Vector2i& v) {
    write(v.x);
    write(v.y);
}

void UNE_PODSerializer::write(const Vector3& v) {
    write(v.x);
    write(v.y);
    write(v.z);
}

void UNE_PODSerializer::write(const Vector3i& v) {
    write(v.x);
    write(v.y);
    write(v.z);
}

void UNE_PODSerializer::write(const Vector4& v) {
    // Component 3 leads.
    write(v[3]);
    write(v[0]);
    write(v[1]);
    write(v[2]);
}

void UNE_PODSerializer::write(const Quaternion& q) {
    write(q.x);
    write(q.y);
    write(q.z);
    write(q.w);
}

void UNE_PODSerializer::write(const Color4c& c) {
    // Memory holds b, g, r, a; the wire carries r, g, b, a.
    write(c.r);
    write(c.g);
    write(c.b);
    write(c.a);
}

void UNE_PODSerializer::write(const Color4f& c) {
    for (unsigned int i = 0; i < 4; ++i) {
        write(c[i]);
    }
}

void UNE_PODSerializer::write(const Matrix3& m) {
    for (unsigned int i = 0; i < 3; ++i) {
        for (unsigned int j = 0; j < 3; ++j) {
            write(m(i, j));
        }
    }
}

void UNE_PODSerializer::write(const Matrix4& m) {
    // Row by row, whatever the storage order.
    for (unsigned int i = 0; i < 4; ++i) {
        for (unsigned int j = 0; j < 4; ++j) {
            write(m(i, j));
        }
    }
}

void UNE_PODSerializer::write(const Frame& f) {
    write(f.translation);
    write(f.rotation);
}

void UNE_PODSerializer::write(const Vertex& v) {
    write(v.color);
    write(v.position);
    write(v.field1);
    write(v.field2);
}

void UNE_PODSerializer::write(const Enum& value) { write(static_cast<unsigned int>(value)); }
void UNE_PODSerializer::write(const Attributes& value) { write(value.value); }
void UNE_PODSerializer::write(const TypeInfo& value) { write(value.typeID()); }
void UNE_PODSerializer::write(const FunctionTypeInfo& value) { write(value.typeID()); }

// Must keep a constant length: valueSize multiplies the size of an array's first element for this
// type.
void UNE_PODSerializer::write(const ImageInfos& value) {
    write(value.width);
    write(value.height);
    write(value.channels);
    write(static_cast<uint32_t>(value.depth));
    write(static_cast<uint32_t>(value.pixelType));
}

void UNE_PODSerializer::write(const ImageSizer& value) { write(static_cast<int>(value.getMode())); }

void UNE_PODSerializer::write(const EnumMapper& value) {
    write(value.numID());
    for (unsigned int i = 0; i < value.numID(); ++i) {
        const EnumMapper::EnumValue& entry = value.getEnum(i);
        write(entry.id);
        write(entry.name);
    }
}

// Recurses along the chain of causes, each record ending in a flag that tells whether another
// follows. An error with one cause writes two records, the first ending in 01 and the second in
// 00. The flag before it is true when there is no error.
void UNE_PODSerializer::write(const Error& value) {
    write(value.getMessage());
    write(value.getModuleID());
    write(value.getCode());
    write(!value.hasError());
    const Error* cause = value.getChild();
    write(cause != nullptr);
    if (cause != nullptr) {
        write(*cause);
    }
}

namespace {

// Whether an image travels with its pixels: an unknown depth travels as its description alone.
bool carriesPixels(const Image& value, const ImageInfos& infos) {
    // The unsigned cast turns a negative depth into a huge value, which fails the test. Callers
    // rely on this check before they index IMAGE_DEPTH_BYTE with the depth.
    return static_cast<uint32_t>(infos.depth) <= IMAGE_DEPTH_FLOAT && value.getRAW() != nullptr;
}

uint64_t elementCount(const ImageInfos& infos) { return uint64_t{infos.width} * infos.height * infos.channels; }

}  // namespace

// Mirrors the image writer: the description, plus pixel bytes under the same carriesPixels
// condition. A 640 x 480 image with 3 one-byte channels adds 921600.
size_t UNE_PODSerializer::imageSize(const Image& value) {
    const ImageInfos infos = value.getImageInfos();
    size_t total = valueSize(infos);
    if (carriesPixels(value, infos)) {
        total += elementCount(infos) * static_cast<uint32_t>(IMAGE_DEPTH_BYTE[infos.depth]);
    }
    return total;
}

void UNE_PODSerializer::write(const Image& value) {
    const ImageInfos infos = value.getImageInfos();
    write(infos);
    if (!carriesPixels(value, infos)) {
        return;
    }
    const uint32_t elementBytes = static_cast<uint32_t>(IMAGE_DEPTH_BYTE[infos.depth]);
    const uint64_t count = elementCount(infos);
    const uint8_t* raw = value.getRAW();
    // Single bytes have no byte order, so they can go through writeBytes and be lent. Wider
    // elements are swapped into the buffer and therefore never lent.
    if (elementBytes == 1) {
        writeBytes(raw, count);
        return;
    }
    const size_t start = buffer.size();
    buffer.resize(start + count * elementBytes);
    // Taken after the resize, which may move the buffer.
    uint8_t* out = buffer.data() + start;
    // Pixels are little-endian in memory.
    if (elementBytes == 2) {
        wire::swapBytes16(out, raw, count);
    } else {
        wire::swapBytes32(out, raw, count);
    }
}

void UNE_PODSerializer::write(const RawData& value) {
    const TypeInfo& type = value.getType();
    write(type.typeID());
    std::unique_ptr<BaseSerializationFactory> factory = BaseSerializationFactory::createFromID(type);
    // The id is already written here, so an unknown type leaves an id with no value after it.
    if (!factory) {
        NetworkReport::reportError("Couldn't serialize data of unknown type", 256, false);
        return;
    }
    factory->serialize(*this, value);
}

size_t UNE_PODSerializer::wireSize(const RawData& value) {
    std::unique_ptr<BaseSerializationFactory> factory = BaseSerializationFactory::createFromID(value.getType());
    // A missing factory counts as zero value bytes, matching the writer, which then appends just
    // the four-byte id.
    return sizeof(uint32_t) + (factory ? factory->valueSize(value) : 0);
}

void UNE_PODSerializer::writeReturn(const Return<void>& result) {
    if (result.succeeded()) {
        write(true);
    } else {
        write(false);
        write(result.getError());
    }
}

void UNE_PODSerializer::writeMetaInfo(const MetaInfoBase& info) {
    write(info.getDescription());
    const unsigned int count = info.getNumberOfAttributes();
    write(count);
    for (unsigned int id = 0; id < count; ++id) {
        // Each attribute carries its own success flag, so one that fails puts its error in its
        // place and the count still holds.
        writeReturn(info.getAttributeFromID(id));
    }
}

ByteString UNE_PODSerializer::toByteString() const {
    if (lent.empty()) {
        return ByteString(buffer.data(), size());
    }
    // Lent runs are copied into the result here, so it no longer depends on their owners' memory.
    ByteString whole(static_cast<uint32_t>(payloadSize()));
    size_t at = 0;
    for (const Piece& piece : pieces()) {
        std::memcpy(whole.data() + at, piece.data, piece.size);
        at += piece.size;
    }
    return whole;
}

}  // namespace MV
