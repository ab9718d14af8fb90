#pragma once
// A known sample value of every type that a catalogue signature or an event field uses, and
// equality on them, for tests that loop over the whole catalogue.
#include <cstring>
#include <type_traits>

#include "mv/Array.h"
#include "mv/Attributes.h"
#include "mv/Enum.h"
#include "mv/Error.h"
#include "mv/Frame.h"
#include "mv/FunctionTypeInfo.h"
#include "mv/RawData.h"
#include "mv/Return.h"
#include "mv/String.h"
#include "mv/TypeInfo.h"
#include "mv/UnknownType.h"
#include "mv/Vector2.h"
#include "mv/Vector2i.h"
#include "mv/Vector3.h"

namespace test {

template <typename T>
struct Sample;

template <>
struct Sample<bool> {
    static bool make() { return true; }
};
template <>
struct Sample<signed char> {
    static signed char make() { return -3; }
};
template <>
struct Sample<short> {
    static short make() { return -300; }
};
template <>
struct Sample<int> {
    static int make() { return -70000; }
};
template <>
struct Sample<unsigned int> {
    static unsigned int make() { return 4000000000u; }
};
template <>
struct Sample<float> {
    static float make() { return 1.5f; }
};
template <>
struct Sample<MV::String> {
    static MV::String make() { return MV::String("sample text"); }
};
template <>
struct Sample<MV::Enum> {
    static MV::Enum make() { return MV::Enum(5); }
};
template <>
struct Sample<MV::Vector2> {
    static MV::Vector2 make() { return MV::Vector2(0.5f, -2.0f); }
};
template <>
struct Sample<MV::Vector2i> {
    static MV::Vector2i make() { return MV::Vector2i(3, -4); }
};
template <>
struct Sample<MV::Vector3> {
    static MV::Vector3 make() { return MV::Vector3(1.0f, 2.0f, 3.0f); }
};
template <>
struct Sample<MV::TypeInfo> {
    static MV::TypeInfo make() { return MV::TypeInfo::createFromID(1000190); }
};
template <>
struct Sample<MV::FunctionTypeInfo> {
    static MV::FunctionTypeInfo make() { return MV::FunctionTypeInfo::createFromID(46); }
};
template <>
struct Sample<MV::Attributes> {
    static MV::Attributes make() { return MV::Attributes(6); }
};
template <>
struct Sample<MV::Error> {
    static MV::Error make() { return MV::Error("sample failure", 1283, 7); }
};
template <>
struct Sample<MV::UnknownType> {
    static MV::UnknownType make() { return {}; }
};
template <>
struct Sample<MV::InternalType> {
    static MV::InternalType make() { return {}; }
};
template <>
struct Sample<MV::Frame> {
    static MV::Frame make() { return MV::Frame(); }
};
// An unmanaged reference to a value that lives for the whole test program.
template <>
struct Sample<MV::RawData> {
    static MV::RawData make() {
        static int value = 1234;
        return MV::RawData(&value, false);
    }
};
template <typename T>
struct Sample<MV::Array<T>> {
    static MV::Array<T> make() {
        MV::Array<T> values;
        values.pushBack(Sample<T>::make());
        values.pushBack(Sample<T>::make());
        return values;
    }
};
template <typename X>
struct Sample<MV::Return<X>> {
    static MV::Return<X> make() { return MV::Return<X>(Sample<X>::make()); }
};
template <>
struct Sample<MV::Return<void>> {
    static MV::Return<void> make() { return MV::Return<void>(); }
};

template <typename T>
std::remove_cvref_t<T> sample() {
    return Sample<std::remove_cvref_t<T>>::make();
}

inline bool same(bool a, bool b) { return a == b; }
inline bool same(signed char a, signed char b) { return a == b; }
inline bool same(short a, short b) { return a == b; }
inline bool same(int a, int b) { return a == b; }
inline bool same(unsigned int a, unsigned int b) { return a == b; }
inline bool same(float a, float b) { return a == b; }
inline bool same(const MV::String& a, const MV::String& b) { return std::strcmp(a.ptr(), b.ptr()) == 0; }
inline bool same(const MV::Enum& a, const MV::Enum& b) { return static_cast<unsigned int>(a) == static_cast<unsigned int>(b); }
inline bool same(const MV::Vector3& a, const MV::Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool same(const MV::Vector2& a, const MV::Vector2& b) { return a.x == b.x && a.y == b.y; }
inline bool same(const MV::Vector2i& a, const MV::Vector2i& b) { return a.x == b.x && a.y == b.y; }
inline bool same(const MV::TypeInfo& a, const MV::TypeInfo& b) { return a.typeID() == b.typeID(); }
inline bool same(const MV::Attributes& a, const MV::Attributes& b) { return a.value == b.value; }
inline bool same(const MV::Frame&, const MV::Frame&) { return true; }
inline bool same(const MV::FunctionTypeInfo& a, const MV::FunctionTypeInfo& b) { return a.typeID() == b.typeID(); }
inline bool same(const MV::Error& a, const MV::Error& b) {
    return a.getCode() == b.getCode() && a.getModuleID() == b.getModuleID() && same(a.getMessage(), b.getMessage());
}
inline bool same(const MV::RawData& a, const MV::RawData& b) {
    return a.getData() == b.getData() && a.getType().typeID() == b.getType().typeID();
}
template <typename T>
bool same(const MV::Array<T>& a, const MV::Array<T>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (unsigned int i = 0; i < a.size(); ++i) {
        if (!same(a[i], b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace test
