#pragma once
// The fixed table of function types (84 signatures), expanded from TypeList.h: name, the type
// id of the signature's meta-information and its composition (result and parameter type ids).
#include <cstdint>

#include "mv/Export.h"
#include "mv/FunctionTypeInfo.h"

namespace MV {

struct SignatureRow {
    static constexpr uint32_t kMaxParameters = 5;

    uint32_t functionTypeId;
    const char* name;
    uint32_t metaInfoTypeId;
    uint32_t resultTypeId;  // 0 for void
    uint32_t parameterCount;
    uint32_t parameterTypeIds[kMaxParameters];  // 0 past parameterCount

    // The type id of parameter index; 1 ("Unknown Type") at or past the parameter count.
    uint32_t parameterTypeId(uint32_t index) const {
        return index < parameterCount ? parameterTypeIds[index] : 1u;
    }
};

class ULVO_API SignatureTable {
public:
    static uint32_t size();
    // Rows in function-type id order.
    static const SignatureRow& row(uint32_t index);
    // The row of a function-type id; that of id 0 for an id outside the table.
    static const SignatureRow& find(uint32_t functionTypeId);
    // The static descriptor of a function-type id; that of id 0 for an id outside the table.
    static const FunctionTypeInfo& descriptor(uint32_t functionTypeId);
};

}  // namespace MV
