#pragma once
// A value of every carried type that is not its type's default, for round trips: sample<T>()
// by C++ type, sampleOf(id) as a managed RawData labelled with that id.
#include <cstdint>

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
#include "mv/MetaInfo.h"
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

namespace test {

// A managed value of the carried type of id with a sample value; empty for ids that do not
// travel.
MV::RawData sampleOf(uint32_t id);

template <typename T>
struct Sample;

template <typename T>
T sample() {
    return Sample<T>::make();
}

#define TEST_SAMPLE(T, ...)                 \
    template <>                             \
    struct Sample<T> {                      \
        static T make() { return __VA_ARGS__; } \
    };
TEST_SAMPLE(bool, true)
TEST_SAMPLE(char, 'x')
TEST_SAMPLE(float, 1.5f)
TEST_SAMPLE(signed char, -5)
TEST_SAMPLE(short, -300)
TEST_SAMPLE(int, -70000)
TEST_SAMPLE(long long, -5000000000000LL)
TEST_SAMPLE(unsigned char, 200)
TEST_SAMPLE(unsigned short, 60000)
TEST_SAMPLE(unsigned int, 4000000000u)
TEST_SAMPLE(unsigned long long, 10000000000000000000ull)
TEST_SAMPLE(MV::Color4c, MV::Color4c(0x11, 0x22, 0x33, 0x44))
TEST_SAMPLE(MV::Color4f, MV::Color4f(0.25f, 0.5f, 0.75f, 1.0f))
TEST_SAMPLE(MV::Enum, MV::Enum(7))
TEST_SAMPLE(MV::Frame, MV::Frame(MV::Quaternion(0.5f, 0.5f, 0.5f, 0.5f), MV::Vector3(1.0f, 2.0f, 3.0f)))
TEST_SAMPLE(MV::Matrix3, MV::Matrix3(1, 2, 3, 4, 5, 6, 7, 8, 9))
TEST_SAMPLE(MV::Matrix4, MV::Matrix4(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16))
TEST_SAMPLE(MV::Quaternion, MV::Quaternion(0.1f, 0.2f, 0.3f, 0.4f))
TEST_SAMPLE(MV::String, MV::String("sample"))
TEST_SAMPLE(MV::Vector2, MV::Vector2(1.0f, -2.0f))
TEST_SAMPLE(MV::Vector2i, MV::Vector2i(-3, 4))
TEST_SAMPLE(MV::Vector3, MV::Vector3(1.0f, 2.0f, 3.0f))
TEST_SAMPLE(MV::Vector3i, MV::Vector3i(5, -6, 7))
TEST_SAMPLE(MV::Vector4, MV::Vector4(1.0f, 2.0f, 3.0f, 4.0f))
TEST_SAMPLE(MV::Attributes, MV::Attributes(0xA5))
TEST_SAMPLE(MV::FunctionTypeInfo, MV::FunctionTypeInfo::createFromID(64))
TEST_SAMPLE(MV::ImageInfos, MV::ImageInfos(640, 480, 3, MV::IMAGE_DEPTH_UCHAR, MV::PIXEL_TYPE_RGB))
TEST_SAMPLE(MV::ImageSizer, MV::ImageSizer(2))
TEST_SAMPLE(MV::TypeInfo, MV::TypeInfo::createFromID(1000220))
TEST_SAMPLE(MV::Return<void>, MV::Return<void>("refused", 300, 0))
#undef TEST_SAMPLE

template <>
struct Sample<MV::Vertex> {
    static MV::Vertex make() {
        MV::Vertex v;
        v.position = MV::Vector3(0.5f, 1.5f, 2.5f);
        v.color = MV::Color4c(1, 2, 3, 4);
        v.field1 = 0x1234;
        v.field2 = 0xFEDC;
        return v;
    }
};

template <>
struct Sample<MV::EnumMapper> {
    static MV::EnumMapper make() {
        MV::EnumMapper m;
        m.add(1, "one");
        m.add(20, "twenty");
        return m;
    }
};

template <>
struct Sample<MV::Error> {
    static MV::Error make() {
        return MV::Error(MV::Error("inner", 0x101, 3), "outer", 0x202, 4);
    }
};

template <>
struct Sample<MV::Image> {
    static MV::Image make() {
        MV::Image image(MV::ImageInfos(3, 2, 1, MV::IMAGE_DEPTH_USHORT, MV::PIXEL_TYPE_GRAY), 16);
        auto* pixels = reinterpret_cast<uint16_t*>(image.getRAW());
        for (uint16_t i = 0; i < 6; ++i) {
            pixels[i] = static_cast<uint16_t>(0x0102 * (i + 1));
        }
        return image;
    }
};

template <>
struct Sample<MV::RawData> {
    static MV::RawData make() { return sampleOf(1000220); }
};

template <typename X>
struct Sample<MV::Return<X>> {
    static MV::Return<X> make() { return MV::Return<X>(sample<X>()); }
};

template <typename E>
struct Sample<MV::Array<E>> {
    static MV::Array<E> make() {
        MV::Array<E> values;
        values.pushBack(sample<E>());
        values.pushBack(sample<E>());
        return values;
    }
};

// An array of results holds a success and a failure.
template <typename X>
struct Sample<MV::Array<MV::Return<X>>> {
    static MV::Array<MV::Return<X>> make() {
        MV::Array<MV::Return<X>> values;
        values.pushBack(sample<MV::Return<X>>());
        values.pushBack(MV::Return<X>(MV::Return<void>("failed element", 0x303, 0)));
        return values;
    }
};

// Meta-information: a description and a sample for every attribute.
template <typename X>
struct Sample<MV::MetaInfo<X>> {
    static MV::MetaInfo<X> make() {
        MV::MetaInfo<X> info = MV::makeDefaultMetaInfo<X>();
        info.setDescription("meta");
        for (unsigned int i = 0; i < info.getNumberOfAttributes(); ++i) {
            info.setAttributeFromID(i, sampleOf(info.getAttributeTypeFromID(i).typeID())).ignoreError();
        }
        return info;
    }
};

}  // namespace test
