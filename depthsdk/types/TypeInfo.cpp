/*
 * Holds a type's id, name and characteristics, and rebuilds them from a bare id through TypeTable.
 * The default value is the "Unknown Type" descriptor with id 1.
 */
#include "mv/TypeInfo.h"

#include "mv/TypeTable.h"

namespace MV {

TypeInfo::TypeInfo() : id(1), nameText("Unknown Type"), characteristics(TypeInfoCharacteristic::SPECIAL_TYPE) {}

TypeInfo::TypeInfo(uint32_t i, const char* n, uint32_t c)
    : id(i), nameText(n), characteristics(static_cast<TypeInfoCharacteristic::Type>(c)) {}

TypeInfo::TypeInfo(const TypeInfo& other)
    : id(other.id), nameText(other.nameText), characteristics(other.characteristics) {}

TypeInfo& TypeInfo::operator=(const TypeInfo& other) {
    id = other.id;
    nameText = other.nameText;  // copy first, then swap: self-assignment is safe
    characteristics = other.characteristics;
    return *this;
}

TypeInfo::~TypeInfo() = default;

TypeInfo TypeInfo::createFromID(unsigned int id) {
    const TypeTableRow* row = TypeTable::find(id);
    // A row may exist and still be barred from creation by id; such an id gives the same default
    // as an unlisted one.
    if (row == nullptr || !row->knownToCreateFromID) {
        return TypeInfo();
    }
    return TypeTable::descriptor(id);
}

}  // namespace MV
