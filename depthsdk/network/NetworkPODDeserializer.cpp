/*
 * Decodes one big-endian message payload into library values. setData installs the bytes and
 * resets the state; reads then move one shared position forward. The first fault is kept and moves
 * the position to the end, so a caller may read a whole structure before asking status or
 * checkComplete. Readers of variable-sized or nested values also limit what a payload can demand,
 * through length checks, a memory budget and counts of nesting depth and mapper entries.
 */
#include "NetworkPODDeserializer.h"

#include <bit>
#include <cstring>
#include <string>

#include "ByteSwap.h"
#include "NetworkReport.h"
#include "WireFactory.h"

namespace MV {

// Multi-byte pixels are always byte-reversed, which is right only where memory order is the
// opposite of the wire's.
static_assert(std::endian::native == std::endian::little, "pixel conversion assumes a little-endian host");

namespace {

// A result made from a received error: Return<void>'s constructor from an error is protected.
class ReceivedResult : public Return<void> {
public:
    explicit ReceivedResult(Error& error) : Return<void>(error) {}
};

}  // namespace

// Counts one level of nesting for as long as it lives; past the limit the reader fails.
class NetworkPODDeserializer::DepthGuard {
public:
    explicit DepthGuard(NetworkPODDeserializer& r) : reader(r) {
        // The count rises even past the limit, so the destructor's decrement always matches. The
        // guarded reader runs on and leaves at its next failed() test.
        if (++reader.depth > kMaxDepth) {
            reader.fail("values nested too deeply");
        }
    }
    ~DepthGuard() { --reader.depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    NetworkPODDeserializer& reader;
};

NetworkPODDeserializer::NetworkPODDeserializer()
    : bytes(nullptr), length(0), position(0), fault(nullptr), faultOffset(0), depth(0), mapperEntries(0), memoryBudget(kMemorySlack) {}

NetworkPODDeserializer::~NetworkPODDeserializer() = default;

void NetworkPODDeserializer::setData(const void* data, uint32_t n) {
    shared = ByteString();
    // The bytes are copied, so the caller's buffer may go once this returns.
    copied.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + n);
    bytes = copied.data();
    length = n;
    position = 0;
    fault = nullptr;
    depth = 0;
    mapperEntries = 0;
    memoryBudget = kMemorySlack + kMemoryPerPayloadByte * length;
}

void NetworkPODDeserializer::setData(const ByteString& payload) {
    copied.clear();
    // Holding the string keeps its storage alive while bytes points into it; nothing is copied.
    shared = payload;
    bytes = shared.data();
    length = shared.size();
    position = 0;
    fault = nullptr;
    depth = 0;
    mapperEntries = 0;
    memoryBudget = kMemorySlack + kMemoryPerPayloadByte * length;
}

// Dropping the old string lets a pooled block go back to its pool.
void NetworkPODDeserializer::clear() { setData(ByteString()); }

// Only the pointer to the text is kept, so the text must outlive its use here; the callers in this
// class pass literals. The offset is noted before the position moves, and later faults, mere
// consequences of the first, change neither.
void NetworkPODDeserializer::fail(const char* what) {
    if (fault == nullptr) {
        fault = what;
        faultOffset = position;
    }
    position = length;  // nothing more is taken from this payload
}

Return<void> NetworkPODDeserializer::status() const {
    if (fault == nullptr) {
        return Return<void>::NoError;
    }
    // With 8 bytes, 6 of them taken, a 4-byte read gives: Malformed message payload: payload ends
    // early at byte 6 of 8.
    std::string text = std::string("Malformed message payload: ") + fault + " at byte " +
                       std::to_string(faultOffset) + " of " + std::to_string(length);
    return Return<void>(ErrorMessage(text.c_str()), kMalformedCode, 0);
}

// All or nothing: a read that does not fit copies no bytes and zeroes the destination, so callers
// do not see leftover memory.
bool NetworkPODDeserializer::readBytes(void* destination, uint32_t n) {
    if (failed() || n > remaining()) {
        if (!failed()) {
            fail("payload ends early");
        }
        std::memset(destination, 0, n);
        return false;
    }
    if (n != 0) {
        std::memcpy(destination, bytes + position, n);
        position += n;
    }
    return true;
}

bool NetworkPODDeserializer::checkComplete() const {
    // Bytes left unread do not count as a fault.
    if (!failed()) {
        return true;
    }
    NetworkReport::reportError(status(), false);
    return false;
}

Return<void> NetworkPODDeserializer::resultOf(Error& error) { return ReceivedResult(error); }

// Called before the memory is taken. Charges are not given back when a value is destroyed, so the
// budget bounds the sum over the payload; setData refills it.
bool NetworkPODDeserializer::charge(uint64_t bytesHeld) {
    if (failed()) {
        return false;
    }
    if (bytesHeld > memoryBudget) {
        fail("values exceed the memory the payload can justify");
        return false;
    }
    memoryBudget -= bytesHeld;
    return true;
}

// The byte starts as 0 and readBytes zeroes it on a fault, which makes the value false.
void NetworkPODDeserializer::read(bool& value) {
    uint8_t byte = 0;
    readBytes(&byte, 1);
    value = byte == 1;  // only 1 is true
}

// Signed types are read as unsigned and cast: the bytes FF FF FF FE become -2 in an int. The long
// types take eight bytes on the wire.
void NetworkPODDeserializer::read(char& value) { value = static_cast<char>(readBigEndian<uint8_t>()); }
void NetworkPODDeserializer::read(signed char& value) { value = static_cast<signed char>(readBigEndian<uint8_t>()); }
void NetworkPODDeserializer::read(unsigned char& value) { value = readBigEndian<uint8_t>(); }
void NetworkPODDeserializer::read(short& value) { value = static_cast<short>(readBigEndian<uint16_t>()); }
void NetworkPODDeserializer::read(unsigned short& value) { value = readBigEndian<uint16_t>(); }
void NetworkPODDeserializer::read(int& value) { value = static_cast<int>(readBigEndian<uint32_t>()); }
void NetworkPODDeserializer::read(unsigned int& value) { value = readBigEndian<uint32_t>(); }
void NetworkPODDeserializer::read(long& value) { value = static_cast<long>(readBigEndian<uint64_t>()); }
void NetworkPODDeserializer::read(unsigned long& value) { value = readBigEndian<uint64_t>(); }
void NetworkPODDeserializer::read(long long& value) { value = static_cast<long long>(readBigEndian<uint64_t>()); }
void NetworkPODDeserializer::read(unsigned long long& value) { value = readBigEndian<uint64_t>(); }

void NetworkPODDeserializer::read(float& value) {
    const uint32_t bits = readBigEndian<uint32_t>();
    std::memcpy(&value, &bits, sizeof(value));
}

void NetworkPODDeserializer::read(double& value) {
    const uint64_t bits = readBigEndian<uint64_t>();
    std::memcpy(&value, &bits, sizeof(value));
}

void NetworkPODDeserializer::read(String& value) {
    const uint32_t n = readBigEndian<uint32_t>();
    if (failed()) {
        return;
    }
    // Checked before resize, so a length of four billion in a short payload allocates nothing.
    // Since the text fits, the readBytes below cannot fail.
    if (n > remaining()) {
        fail("string longer than the payload");
        return;
    }
    if (n != 0 && !charge(n + 1 + kAllocationCost)) {
        return;
    }
    value.resize(n);
    readBytes(value.ptr(), n);
}

void NetworkPODDeserializer::read(ByteString& value) {
    const uint32_t n = readBigEndian<uint32_t>();
    if (failed()) {
        return;
    }
    if (n > remaining()) {
        fail("byte string longer than the payload");
        return;
    }
    if (!charge(n + kAllocationCost)) {
        return;
    }
    // Copies of a byte string share storage, so filling value in place would change the other
    // holders' bytes.
    ByteString received(n);
    readBytes(received.data(), n);
    value = received;
}

// This and the other fixed-layout readers take fields in wire order. No tags or lengths travel, so
// swapping two lines misplaces values without raising a fault.
void NetworkPODDeserializer::read(Vector2& v) {
    read(v.x);
    read(v.y);
}

void NetworkPODDeserializer::read(Vector2i& v) {
    read(v.x);
    read(v.y);
}

void NetworkPODDeserializer::read(Vector3& v) {
    read(v.x);
    read(v.y);
    read(v.z);
}

void NetworkPODDeserializer::read(Vector3i& v) {
    read(v.x);
    read(v.y);
    read(v.z);
}

// The last component travels first: 9, 1, 2, 3 on the wire becomes 1, 2, 3, 9. The quaternion
// below has w last.
void NetworkPODDeserializer::read(Vector4& v) {
    read(v[3]);
    read(v[0]);
    read(v[1]);
    read(v[2]);
}

void NetworkPODDeserializer::read(Quaternion& q) {
    read(q.x);
    read(q.y);
    read(q.z);
    read(q.w);
}

void NetworkPODDeserializer::read(Color4c& c) {
    read(c.r);
    read(c.g);
    read(c.b);
    read(c.a);
}

void NetworkPODDeserializer::read(Color4f& c) {
    for (unsigned int i = 0; i < 4; ++i) {
        read(c[i]);
    }
}

void NetworkPODDeserializer::read(Matrix3& m) {
    for (unsigned int i = 0; i < 3; ++i) {
        for (unsigned int j = 0; j < 3; ++j) {
            read(m(i, j));
        }
    }
}

void NetworkPODDeserializer::read(Matrix4& m) {
    for (unsigned int i = 0; i < 4; ++i) {
        for (unsigned int j = 0; j < 4; ++j) {
            read(m(i, j));
        }
    }
}

void NetworkPODDeserializer::read(Frame& f) {
    read(f.translation);
    read(f.rotation);
}

void NetworkPODDeserializer::read(Vertex& v) {
    read(v.color);
    read(v.position);
    read(v.field1);
    read(v.field2);
}

void NetworkPODDeserializer::read(Enum& value) { value = readBigEndian<uint32_t>(); }
void NetworkPODDeserializer::read(Attributes& value) { value.value = readBigEndian<uint32_t>(); }
void NetworkPODDeserializer::read(TypeInfo& value) { value = TypeInfo::createFromID(readBigEndian<uint32_t>()); }

void NetworkPODDeserializer::read(FunctionTypeInfo& value) {
    value = FunctionTypeInfo::createFromID(readBigEndian<uint32_t>());
}

void NetworkPODDeserializer::read(ImageInfos& value) {
    value.width = readBigEndian<uint32_t>();
    value.height = readBigEndian<uint32_t>();
    value.channels = readBigEndian<uint32_t>();
    value.depth = static_cast<ImageDepthEnum>(readBigEndian<uint32_t>());
    value.pixelType = static_cast<PixelTypeEnum>(readBigEndian<uint32_t>());
}

void NetworkPODDeserializer::read(ImageSizer& value) {
    const uint32_t mode = readBigEndian<uint32_t>();
    if (failed()) {
        return;
    }
    if (mode != 0 && mode != 1 && mode != 2 && mode != 4) {
        fail("unknown image sizer");
        return;
    }
    value = ImageSizer(mode);
}

void NetworkPODDeserializer::read(EnumMapper& value) {
    const uint32_t count = readBigEndian<uint32_t>();
    if (failed()) {
        return;
    }
    // Each entry takes at least 8 bytes. Adding an entry searches the ones before it, so the
    // number of entries is also capped per mapper and per payload.
    if (count > remaining() / 8) {
        // With 40 bytes left the limit is 5 entries: an id and the length of an empty name take 8.
        fail("enumeration mapper count exceeds the payload");
        return;
    }
    // Subtracting from the limit avoids a sum that could wrap; mapperEntries never passes the
    // limit, as it grows only after this test.
    if (count > kMaxMapperEntries || count > kMaxMapperEntriesPerPayload - mapperEntries) {
        fail("enumeration mapper has too many entries");
        return;
    }
    mapperEntries += count;
    String name;
    for (uint32_t i = 0; i < count && !failed(); ++i) {
        const uint32_t id = readBigEndian<uint32_t>();
        read(name);
        if (!failed()) {
            value.add(id, name);
        }
    }
}

// Reads one error and, by recursion, its chain of causes, whose length the depth guard bounds. The
// target is assigned only at the end, so a fault leaves it as it was.
void NetworkPODDeserializer::read(Error& value) {
    DepthGuard guard(*this);
    String message;
    read(message);
    const uint32_t moduleId = readBigEndian<uint32_t>();
    const uint32_t code = readBigEndian<uint32_t>();
    bool success = false;
    read(success);
    bool hasCause = false;
    read(hasCause);
    if (failed()) {
        return;
    }
    if (hasCause) {
        // The cause is kept as a copy of its own.
        if (!charge(sizeof(Error) + kAllocationCost)) {
            return;
        }
        // Read even when the success flag is set, to move past its bytes; the cause is then
        // dropped.
        Error cause;
        read(cause);
        if (failed()) {
            return;
        }
        value = success ? Error() : Error(cause, ErrorMessage(message), code, moduleId);
        return;
    }
    // Code 0 with the flag clear keeps its text and module; the constructor marks it a success.
    value = success ? Error() : Error(ErrorMessage(message), code, moduleId);
}

void NetworkPODDeserializer::read(Image& value) {
    ImageInfos infos;
    read(infos);
    if (failed()) {
        return;
    }
    const uint32_t depthCode = static_cast<uint32_t>(infos.depth);
    // An unknown depth counts as 0 bytes per element instead of indexing the table, so total
    // becomes 0.
    const uint32_t elementBytes = depthCode <= IMAGE_DEPTH_FLOAT ? static_cast<uint32_t>(IMAGE_DEPTH_BYTE[depthCode]) : 0;
    uint64_t count = 0;
    uint64_t total = 0;
    // 640 by 480 with one channel of 2 bytes gives count 307200 and total 614400. Two 32-bit
    // factors fit in 64 bits, but the product with a third may not.
    if (__builtin_mul_overflow(uint64_t{infos.width}, uint64_t{infos.height}, &count) ||
        __builtin_mul_overflow(count, uint64_t{infos.channels}, &count) ||
        __builtin_mul_overflow(count, uint64_t{elementBytes}, &total)) {
        fail("image size overflows");
        return;
    }
    // The pixels are taken straight from the payload, bypassing readBytes, so this test stands in
    // for its length check.
    if (total > remaining()) {
        fail("image pixels exceed the payload");
        return;
    }
    // Same description as before: the buffer is reused (the pixels are all overwritten).
    value.resize(infos, false, 16);
    if (total == 0) {
        return;  // no pixels travel (an unknown depth, or an empty image)
    }
    const uint8_t* in = bytes + position;
    uint8_t* out = value.getRAW();
    if (elementBytes == 1) {
        std::memcpy(out, in, total);
    } else if (elementBytes == 2) {
        wire::swapBytes16(out, in, count);
    } else {
        wire::swapBytes32(out, in, count);
    }
    position += static_cast<uint32_t>(total);
}

void NetworkPODDeserializer::read(RawData& value) {
    DepthGuard guard(*this);
    const uint32_t id = readBigEndian<uint32_t>();
    if (failed()) {
        return;
    }
    const TypeInfo type = TypeInfo::createFromID(id);
    std::unique_ptr<BaseDeserializationFactory> factory = BaseDeserializationFactory::createFromID(type);
    if (!factory) {
        NetworkReport::reportError("Couldn't deserialize data of unknown type", 256, false);
        return;
    }
    // The value gets a block of its own and one for its owner count.
    if (!charge(2 * kAllocationCost + sizeof(int32_t) + 16)) {
        return;
    }
    factory->deserialize(*this, value, TypeInfo());
    value.acquire();
}

void NetworkPODDeserializer::readReturn(Return<void>& target) {
    bool success = false;
    read(success);
    if (failed()) {
        return;
    }
    if (success) {
        target = Return<void>::NoError;
        return;
    }
    if (!charge(sizeof(Error) + 2 * kAllocationCost)) {
        return;
    }
    Error error;
    read(error);
    target = resultOf(error);
}

// Attribute ids are not sent: the position in the list is the id. Entries that succeed, fail,
// succeed set ids 0 and 2, as a failed one still uses up its number.
void NetworkPODDeserializer::readMetaInfo(MetaInfoBase& info) {
    DepthGuard guard(*this);
    String description;
    read(description);
    const uint32_t count = readBigEndian<uint32_t>();
    if (failed()) {
        return;
    }
    info.setDescription(description);
    // Each entry takes at least its flag byte, so the loop ends with the payload.
    for (uint32_t id = 0; id < count && !failed(); ++id) {
        Return<RawData> entry;
        readReturn(entry);
        // The outcome of setting is ignored, so a refused attribute does not stop the ones after
        // it.
        if (!failed() && entry.succeeded()) {
            info.setAttributeFromID(id, entry.get()).ignoreError();
        }
    }
}

}  // namespace MV
