#pragma once
// Run-time description of a type: its fixed id (the identity, exchanged with peers), its
// display name and its characteristic bits. Descriptors are compared by id only.
#include <cstdint>

#include "mv/Export.h"
#include "mv/String.h"

namespace MV {

namespace TypeInfoCharacteristic {
enum Type : uint32_t {
    SPECIAL_TYPE = 1,
    CONST_REFERENCE = 2,
    META_INFO = 4,
    EVENT = 8,
    ULVO_DATA_TYPE = 16,
    DATA_TYPE = 32,
    ARRAY = 64,
};
}  // namespace TypeInfoCharacteristic

class ULVO_API TypeInfo {
public:
    TypeInfo();  // "Unknown Type", id 1
    TypeInfo(const TypeInfo& other);
    TypeInfo& operator=(const TypeInfo& other);
    ~TypeInfo();

    unsigned int typeID() const { return id; }
    const char* name() const { return nameText.ptr(); }
    TypeInfoCharacteristic::Type getCharacteristics() const { return characteristics; }

    // A copy of the descriptor of id; "Unknown Type" (id 1) for an id it does not know.
    static TypeInfo createFromID(unsigned int id);

private:
    friend class TypeTable;
    TypeInfo(uint32_t id, const char* name, uint32_t characteristics);

    uint32_t id;
    String nameText;
    TypeInfoCharacteristic::Type characteristics;
};

}  // namespace MV
