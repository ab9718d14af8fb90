#pragma once
// The reader of one message payload, the mirror of UNE_PODSerializer. Every byte comes from
// the peer and is untrusted: each read is checked against what is left of the payload, no
// count allocates more elements than the remaining bytes could describe, and nesting is
// limited. The first fault makes the reader fail: it records what and where, every later read
// yields zero values without touching the payload, and the owner fails the message (status).
#include <cstdint>
#include <type_traits>
#include <vector>

#include "ByteString.h"
#include "WireTraits.h"
#include "mv/Array.h"
#include "mv/Attributes.h"
#include "mv/Color4c.h"
#include "mv/Color4f.h"
#include "mv/Enum.h"
#include "mv/EnumMapper.h"
#include "mv/Error.h"
#include "mv/Frame.h"
#include "mv/FunctionTypeInfo.h"
#include "mv/Image.h"
#include "mv/ImageInfos.h"
#include "mv/ImageSizer.h"
#include "mv/Matrix3.h"
#include "mv/Matrix4.h"
#include "mv/MetaInfoBase.h"
#include "mv/Quaternion.h"
#include "mv/RawData.h"
#include "mv/Return.h"
#include "mv/String.h"
#include "mv/TypeInfo.h"
#include "mv/Vector2.h"
#include "mv/Vector2i.h"
#include "mv/Vector3.h"
#include "mv/Vector3i.h"
#include "mv/Vector4.h"
#include "mv/Vertex.h"

namespace MV {

class NetworkPODDeserializer {
public:
    // Deepest nesting of values inside values (typed values, causes of errors, meta-information).
    static constexpr uint32_t kMaxDepth = 64;
    // Entries of one enumeration mapper, and of all mappers of one payload.
    static constexpr uint32_t kMaxMapperEntries = 4096;
    static constexpr uint32_t kMaxMapperEntriesPerPayload = 65536;
    static constexpr uint32_t kMalformedCode = 256;
    // Memory the arrays of one payload may take: this many times its size, plus the slack.
    static constexpr uint64_t kMemoryPerPayloadByte = 16;
    static constexpr uint64_t kMemorySlack = 1u << 20;
    // What one heap block costs beyond its contents, as the budget counts it.
    static constexpr uint64_t kAllocationCost = 16;

    NetworkPODDeserializer();
    virtual ~NetworkPODDeserializer();

    // Copies the bytes; the reader starts at the first one.
    void setData(const void* bytes, uint32_t length);
    // Shares the string's bytes (they never change once received).
    void setData(const ByteString& payload);
    void clear();

    void read(bool& value);
    void read(char& value);
    void read(signed char& value);
    void read(unsigned char& value);
    void read(short& value);
    void read(unsigned short& value);
    void read(int& value);
    void read(unsigned int& value);
    void read(long& value);
    void read(unsigned long& value);
    void read(long long& value);
    void read(unsigned long long& value);
    void read(float& value);
    void read(double& value);
    void read(String& value);
    void read(ByteString& value);
    void read(Vector2& value);
    void read(Vector2i& value);
    void read(Vector3& value);
    void read(Vector3i& value);
    void read(Vector4& value);
    void read(Quaternion& value);
    void read(Color4c& value);
    void read(Color4f& value);
    void read(Matrix3& value);
    void read(Matrix4& value);
    void read(Frame& value);
    void read(Vertex& value);
    void read(Enum& value);
    void read(Attributes& value);
    void read(TypeInfo& value);
    void read(FunctionTypeInfo& value);
    void read(ImageInfos& value);
    void read(ImageSizer& value);
    void read(EnumMapper& value);
    void read(Error& value);
    void read(Image& value);
    // The type id, then the value through the deserialisation factory of that id. An id
    // without a factory is reported and leaves the target as it was.
    void read(RawData& value);

    template <typename E>
    void readArray(Array<E>& values) {
        unsigned int count = 0;
        read(count);
        if (failed()) {
            return;
        }
        // Each element takes at least minimumWireSize<E>() bytes: a count the rest of the
        // payload cannot hold is refused before anything is allocated.
        if (count > remaining() / minimumWireSize<E>()) {
            fail("array count exceeds the payload");
            return;
        }
        // In memory an element can be far larger than its form (a result is one byte on the
        // wire): the arrays of one payload share a budget of memory proportional to it.
        const uint64_t bytesNeeded = uint64_t{count} * sizeof(E);
        if (bytesNeeded > memoryBudget) {
            fail("arrays exceed the memory the payload can justify");
            return;
        }
        memoryBudget -= bytesNeeded;
        values.resize(count);
        for (unsigned int i = 0; i < count && !failed(); ++i) {
            readValue(values[i]);
        }
    }

    void readReturn(Return<void>& target);
    template <typename X>
    void readReturn(Return<X>& target) {
        bool success = false;
        read(success);
        if (failed()) {
            return;
        }
        // A result keeps its value or error in a block of its own.
        if (success) {
            if (!charge(sizeof(X) + 2 * kAllocationCost)) {
                return;
            }
            // Read in place into the result's own value: a large one is copied once.
            target = Return<X>(X{});
            readValue(target.get());
        } else {
            if (!charge(sizeof(Error) + 2 * kAllocationCost)) {
                return;
            }
            Error error;
            read(error);
            target = Return<X>(resultOf(error));
        }
    }

    // Reads a description and attribute values by position into an existing object; values
    // the object refuses (wrong type, position past its attributes) are read and dropped.
    void readMetaInfo(MetaInfoBase& info);

    template <typename T>
    void readValue(T& value) {
        if constexpr (wire::IsArray<T>::value) {
            readArray(value);
        } else if constexpr (wire::IsReturn<T>::value) {
            readReturn(value);
        } else if constexpr (wire::isMetaInfo<T>) {
            readMetaInfo(value);
        } else {
            read(value);
        }
    }

    // Copies n bytes out of the payload; false (and failed) when fewer are left.
    bool readBytes(void* destination, uint32_t n);

    bool failed() const { return fault != nullptr; }
    // Success, or "Malformed message payload: <what> at byte <offset> of <size>" (256).
    Return<void> status() const;
    // True when the message was read without a fault; otherwise reports the status (not
    // fatal) so that the owner drops this message and keeps the connection.
    bool checkComplete() const;
    uint32_t getPosition() const { return position; }
    uint32_t remaining() const { return length - position; }

    // The fewest bytes the form of one E can take.
    template <typename E>
    static constexpr uint32_t minimumWireSize() {
        if constexpr (std::is_arithmetic_v<E>) {
            return sizeof(E);
        } else if constexpr (std::is_same_v<E, Color4f> || std::is_same_v<E, Quaternion> ||
                             std::is_same_v<E, Vector4>) {
            return 16;
        } else if constexpr (std::is_same_v<E, Vector2> || std::is_same_v<E, Vector2i>) {
            return 8;
        } else if constexpr (std::is_same_v<E, Vector3> || std::is_same_v<E, Vector3i>) {
            return 12;
        } else if constexpr (std::is_same_v<E, Matrix3>) {
            return 36;
        } else if constexpr (std::is_same_v<E, Matrix4>) {
            return 64;
        } else if constexpr (std::is_same_v<E, Frame>) {
            return 28;
        } else if constexpr (std::is_same_v<E, Vertex> || std::is_same_v<E, ImageInfos> ||
                             std::is_same_v<E, Image>) {
            return 20;
        } else if constexpr (std::is_same_v<E, Error>) {
            return 14;
        } else if constexpr (wire::IsReturn<E>::value) {
            return 1;
        } else {
            return 4;  // a 32-bit word, a length or a count, or a type id
        }
    }

protected:
    class DepthGuard;

    void fail(const char* what);
    // Takes bytes of memory a value will hold from the payload's budget; false (and failed)
    // when the budget has not that much left. Arrays, strings, results, typed values and
    // causes all draw on the same budget.
    bool charge(uint64_t bytesHeld);
    // The result a received error makes: a success when the error carries none.
    static Return<void> resultOf(Error& error);
    template <typename U>
    U readBigEndian() {
        uint8_t bytes[sizeof(U)];
        if (!readBytes(bytes, sizeof(U))) {
            return 0;
        }
        U bits = 0;
        for (size_t i = 0; i < sizeof(U); ++i) {
            bits = static_cast<U>((bits << 8) | bytes[i]);
        }
        return bits;
    }

    ByteString shared;            // the payload when it was handed over as a ByteString
    std::vector<uint8_t> copied;  // the payload when it was copied in
    const uint8_t* bytes;
    uint32_t length;
    uint32_t position;
    const char* fault;
    uint32_t faultOffset;
    uint32_t depth;
    uint32_t mapperEntries;
    uint64_t memoryBudget;
};

// The reader the remote managers use; it adds nothing to the plain-data reader.
class UNE_Deserializer : public NetworkPODDeserializer {};

}  // namespace MV
