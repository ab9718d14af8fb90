/*
 * Keeps a list of id and name pairs and looks them up in either direction by a linear scan that
 * stops at the first match. A failed lookup is reported inside the returned Return, not by an
 * exception or a default value.
 */
#include "mv/EnumMapper.h"

namespace MV {

namespace {
constexpr unsigned int kEnumMappingError = 258;
}

EnumMapper::EnumValue::EnumValue() : id(0) {}
EnumMapper::EnumValue::EnumValue(unsigned int i, String n) : id(i), name(n) {}
EnumMapper::EnumValue::EnumValue(const EnumValue& other) = default;
EnumMapper::EnumValue& EnumMapper::EnumValue::operator=(const EnumValue& other) = default;
EnumMapper::EnumValue::~EnumValue() = default;

EnumMapper::EnumMapper() = default;
EnumMapper::EnumMapper(const EnumMapper& other) = default;
EnumMapper& EnumMapper::operator=(const EnumMapper& other) = default;
EnumMapper::~EnumMapper() = default;

// Adding a known id renames its entry in place, so its position and numID() stay the same. Names
// are not checked: after adding "A" under 1 and then 2, looking up "A" gives 1.
void EnumMapper::add(unsigned int id, const String& name) {
    for (unsigned int i = 0; i < values.size(); ++i) {
        if (values[i].id == id) {
            values[i].name = name;
            return;
        }
    }
    values.pushBack(EnumValue(id, name));
}

unsigned int EnumMapper::numID() const { return values.size(); }
// Takes a position below numID(), not an id.
EnumMapper::EnumValue& EnumMapper::getEnum(unsigned int index) { return values[index]; }
const EnumMapper::EnumValue& EnumMapper::getEnum(unsigned int index) const { return values[index]; }

Return<String> EnumMapper::operator[](unsigned int id) const {
    for (unsigned int i = 0; i < values.size(); ++i) {
        if (values[i].id == id) {
            return Return<String>(values[i].name);
        }
    }
    // The error travels in a Return<void>, from which the typed Return is built without a value.
    return Return<String>(Return<void>(ErrorMessage("Id not found"), kEnumMappingError, 0));
}

Return<unsigned int> EnumMapper::operator[](const String& name) const {
    for (unsigned int i = 0; i < values.size(); ++i) {
        if (values[i].name == name) {
            return Return<unsigned int>(values[i].id);
        }
    }
    return Return<unsigned int>(Return<void>(ErrorMessage("Name not found"), kEnumMappingError, 0));
}

}  // namespace MV
