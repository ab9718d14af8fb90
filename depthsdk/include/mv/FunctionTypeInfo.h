#pragma once
// Names a function signature by its fixed function-type id. A plain value: the name points
// into constant storage and is never copied or freed.
#include <cstdint>

#include "mv/Export.h"

namespace MV {

class ULVO_API FunctionTypeInfo {
public:
    FunctionTypeInfo();  // id 0, "Unknown Function Type"
    FunctionTypeInfo(const FunctionTypeInfo& other) = default;
    FunctionTypeInfo& operator=(const FunctionTypeInfo& other);
    ~FunctionTypeInfo();

    unsigned int typeID() const;
    const char* name() const;

    // The descriptor of id, or that of id 0 for an id outside the table.
    static FunctionTypeInfo createFromID(unsigned int id);

private:
    friend class SignatureTable;
    constexpr FunctionTypeInfo(uint32_t i, const char* n) : id(i), text(n) {}

    uint32_t id;
    const char* text;
};

}  // namespace MV
