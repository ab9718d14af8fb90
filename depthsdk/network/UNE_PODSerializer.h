#pragma once
// The writer of one message payload: appends values in their plain-data wire form, every
// multi-byte number big-endian, with no tags or padding. The reader (NetworkPODDeserializer)
// must read the same sequence of types.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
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

class UNE_PODSerializer {
public:
    UNE_PODSerializer();
    virtual ~UNE_PODSerializer();

    void write(bool value);
    void write(char value);
    void write(signed char value);
    void write(unsigned char value);
    void write(short value);
    void write(unsigned short value);
    void write(int value);
    void write(unsigned int value);
    void write(long value);
    void write(unsigned long value);
    void write(long long value);
    void write(unsigned long long value);
    void write(float value);
    void write(double value);
    void write(const String& value);
    void write(const ByteString& value);
    // A temporary is gone before the payload is sent: it is copied, never lent.
    void write(String&& value);
    void write(ByteString&& value);
    void write(const Vector2& value);
    void write(const Vector2i& value);
    void write(const Vector3& value);
    void write(const Vector3i& value);
    void write(const Vector4& value);
    void write(const Quaternion& value);
    void write(const Color4c& value);
    void write(const Color4f& value);
    void write(const Matrix3& value);
    void write(const Matrix4& value);
    void write(const Frame& value);
    void write(const Vertex& value);
    void write(const Enum& value);
    void write(const Attributes& value);
    void write(const TypeInfo& value);
    void write(const FunctionTypeInfo& value);
    void write(const ImageInfos& value);
    void write(const ImageSizer& value);
    void write(const EnumMapper& value);
    void write(const Error& value);
    void write(const Image& value);
    // The type id, then the value through the serialisation factory of that id.
    void write(const RawData& value);

    template <typename E>
    void writeArray(const Array<E>& values) {
        write(values.size());
        for (unsigned int i = 0; i < values.size(); ++i) {
            writeValue(values[i]);
        }
    }

    void writeReturn(const Return<void>& result);
    template <typename X>
    void writeReturn(const Return<X>& result) {
        if (result.succeeded()) {
            write(true);
            writeValue(result.get());
        } else {
            write(false);
            write(result.getError());
        }
    }

    void writeMetaInfo(const MetaInfoBase& info);

    // Any carried type: arrays, results and meta-information through their own writers.
    template <typename T>
    void writeValue(const T& value) {
        if constexpr (wire::IsArray<T>::value) {
            writeArray(value);
        } else if constexpr (wire::IsReturn<T>::value) {
            writeReturn(value);
        } else if constexpr (wire::isMetaInfo<T>) {
            writeMetaInfo(value);
        } else {
            write(value);
        }
    }

    // The bytes write(value) appends, without writing them.
    static size_t wireSize(const RawData& value);
    // The bytes writeValue(value) appends, without writing the large values: texts, images and
    // arrays are counted (an array of a type whose size does not depend on the value from its
    // first element); other values are written aside.
    template <typename T>
    static size_t valueSize(const T& value) {
        if constexpr (wire::IsArray<T>::value) {
            using E = typename wire::IsArray<T>::Element;
            size_t total = sizeof(uint32_t);
            if constexpr (hasFixedSize<E>) {
                return value.size() == 0 ? total : total + size_t{value.size()} * valueSize(value[0]);
            } else {
                for (unsigned int i = 0; i < value.size(); ++i) {
                    total += valueSize(value[i]);
                }
                return total;
            }
        } else if constexpr (std::is_same_v<T, String> || std::is_same_v<T, ByteString>) {
            return sizeof(uint32_t) + size_t{value.size()};
        } else if constexpr (std::is_same_v<T, Image>) {
            return imageSize(value);
        } else {
            UNE_PODSerializer aside;
            aside.writeValue(value);
            return aside.payloadSize();
        }
    }

    void writeBytes(const void* bytes, size_t length);

    // With lending on, runs of at least kLentBytes (a large text or image) are not copied: the
    // payload refers to them, and their owner keeps them unchanged until it has been sent
    // (pieces). Off by default.
    static constexpr size_t kLentBytes = 64 * 1024;
    void lendLargeRuns(bool on) { lending = on; }
    struct Piece {
        const uint8_t* data;
        size_t size;
    };
    // The payload in order: the written bytes between the lent runs, and the runs.
    std::vector<Piece> pieces() const;
    size_t payloadSize() const { return buffer.size() + lentBytes; }

    // The written bytes alone, when nothing was lent.
    const uint8_t* data() const { return buffer.data(); }
    uint32_t size() const { return static_cast<uint32_t>(buffer.size()); }
    ByteString toByteString() const;
    void clear() {
        buffer.clear();
        lent.clear();
        lentBytes = 0;
    }
    void reserve(size_t bytes) { buffer.reserve(bytes); }

protected:
    // The types whose wire form takes as many bytes whatever the value.
    template <typename T>
    static constexpr bool hasFixedSize =
        std::is_arithmetic_v<T> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector2i> ||
        std::is_same_v<T, Vector3> || std::is_same_v<T, Vector3i> || std::is_same_v<T, Vector4> ||
        std::is_same_v<T, Quaternion> || std::is_same_v<T, Color4c> || std::is_same_v<T, Color4f> ||
        std::is_same_v<T, Matrix3> || std::is_same_v<T, Matrix4> || std::is_same_v<T, Frame> ||
        std::is_same_v<T, Vertex> || std::is_same_v<T, Enum> || std::is_same_v<T, Attributes> ||
        std::is_same_v<T, TypeInfo> || std::is_same_v<T, FunctionTypeInfo> || std::is_same_v<T, ImageInfos> ||
        std::is_same_v<T, ImageSizer>;
    static size_t imageSize(const Image& value);

    template <typename U>
    void writeBigEndian(U bits) {
        uint8_t bytes[sizeof(U)];
        for (size_t i = 0; i < sizeof(U); ++i) {
            bytes[i] = static_cast<uint8_t>(bits >> (8 * (sizeof(U) - 1 - i)));
        }
        buffer.insert(buffer.end(), bytes, bytes + sizeof(U));
    }

    std::vector<uint8_t> buffer;

private:
    void copyBytes(const void* bytes, size_t length);

    bool lending = false;
    std::vector<std::pair<size_t, Piece>> lent;  // each run after that many written bytes
    size_t lentBytes = 0;
};

// The writer the remote managers use; it adds nothing to the plain-data writer.
class UNE_Serializer : public UNE_PODSerializer {};

}  // namespace MV
