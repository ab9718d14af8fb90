#pragma once
// The shared converter and serializer instances of every property value type, and the
// name tables of enumerations.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/CColor.h"
#include "core/CFilename.h"
#include "core/CMatrix.h"
#include "core/CPropertyInfo.h"
#include "core/CVector2.h"
#include "core/CVector3.h"
#include "core/IStringConverter.h"

namespace brisko {

class CBaseClass;

const IStringConverter* BoolConverter();
const IStringConverter* IntConverter();
const IStringConverter* FloatConverter();
const IStringConverter* StringConverter();
const IStringConverter* FilenameConverter();
const IStringConverter* ColorConverter();
const IStringConverter* Vector3Converter();
const IStringConverter* Vector2Converter();
const IStringConverter* MatrixConverter();
const IStringConverter* ObjectPointerConverter();

const ISerializer* BoolSerializer();
const ISerializer* IntSerializer();
const ISerializer* FloatSerializer();
const ISerializer* StringSerializer();
const ISerializer* FilenameSerializer();
const ISerializer* ColorSerializer();
const ISerializer* Vector3Serializer();
const ISerializer* Vector2Serializer();
const ISerializer* MatrixSerializer();
// Forwards to the implementation installed with SetObjectPointerSerializer (object
// references need the package contexts); without one it fails with kGenericFailure.
const ISerializer* ObjectPointerSerializer();
void SetObjectPointerSerializer(const ISerializer* implementation);

// Name table of one enumeration: short names are the full names without the prefix.
class CStringConverterEnum : public IStringConverter {
public:
    // The prefix length is fixed here; values are then added with their full names.
    explicit CStringConverterEnum(const char* prefix);
    CStringConverterEnum(const char* prefix, std::initializer_list<std::pair<const char*, int32_t>> values);

    // Keeps the short name: the full name from the prefix length on.
    void AddValue(const char* fullName, int32_t value);

    void ToString(const void* value, std::string& text, int32_t unit) const override;
    void FromString(void* value, const std::string& text, int32_t unit) const override;
    const std::vector<std::pair<std::string, int32_t>>& GetNames() const { return m_names; }
    size_t GetPrefixLength() const { return m_prefixLength; }
    // First value of the short name; false when the table has none.
    bool FindValue(const std::string& shortName, int32_t& value) const;
    // The value of a short name, or of the number shown for a value outside the table.
    bool ParseValue(const std::string& text, int32_t& value) const;

private:
    std::vector<std::pair<std::string, int32_t>> m_names;
    size_t m_prefixLength;
};

// Binary storage holds the value as a signed 32-bit number, text storage the short name.
class CSerializerEnum : public ISerializer {
public:
    explicit CSerializerEnum(const CStringConverterEnum& converter) : m_converter(converter) {}
    Result Write(const void* value, CStructuredStorage& storage) const override;
    Result Read(void* value, CStructuredStorage& storage) const override;

private:
    const CStringConverterEnum& m_converter;
};

// Type code, name, converter and serializer of each value type.
template <typename T>
struct PropertyTraits;

#define BRISKO_PROPERTY_TRAITS(T, code, name, conv, ser)                 \
    template <>                                                         \
    struct PropertyTraits<T> {                                          \
        static constexpr int32_t kTypeCode = code;                      \
        static const char* TypeName() { return name; }                  \
        static const IStringConverter* Converter() { return conv(); }   \
        static const ISerializer* Serializer() { return ser(); }        \
    };
BRISKO_PROPERTY_TRAITS(bool, kTypeBool, "Bool", BoolConverter, BoolSerializer)
BRISKO_PROPERTY_TRAITS(int32_t, kTypeInt, "Int", IntConverter, IntSerializer)
BRISKO_PROPERTY_TRAITS(float, kTypeFloat, "Float", FloatConverter, FloatSerializer)
BRISKO_PROPERTY_TRAITS(std::string, kTypeString, "String", StringConverter, StringSerializer)
BRISKO_PROPERTY_TRAITS(CFilename, kTypeFilename, "CFilename", FilenameConverter, FilenameSerializer)
BRISKO_PROPERTY_TRAITS(CColor, kTypeColor, "CColor", ColorConverter, ColorSerializer)
BRISKO_PROPERTY_TRAITS(CVector3, kTypeVector3, "CVector3", Vector3Converter, Vector3Serializer)
BRISKO_PROPERTY_TRAITS(CVector2, kTypeVector2, "CVector2", Vector2Converter, Vector2Serializer)
BRISKO_PROPERTY_TRAITS(CMatrix, kTypeMatrix, "CMatrix", MatrixConverter, MatrixSerializer)
#undef BRISKO_PROPERTY_TRAITS

}  // namespace brisko
