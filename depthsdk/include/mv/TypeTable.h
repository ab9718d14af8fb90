#pragma once
// The fixed table of type descriptors, expanded from TypeList.h. One shared set of static
// descriptors lives in the library; every TypeInfo in circulation is a copy of one of them
// (or a default-constructed "Unknown Type").
#include <cstdint>

#include "mv/Export.h"
#include "mv/TypeInfo.h"

namespace MV {

struct TypeTableRow {
    uint32_t id;
    const char* name;
    uint32_t characteristics;
    bool knownToCreateFromID;  // TypeInfo::createFromID answers this id with its own descriptor
    bool hasFactory;           // createRawDataFactory gives a factory for it
    bool hasTypedConstructor;  // a RawData(T*, bool) constructor exists for its C++ type
};

// Offsets of the derived types from the base id B of a data type or event class.
namespace TypeOffset {
inline constexpr uint32_t kValue = 0;
inline constexpr uint32_t kConstRef = 1;
inline constexpr uint32_t kArray = 2;
inline constexpr uint32_t kConstArrayRef = 4;
inline constexpr uint32_t kMetaInfo = 5;
inline constexpr uint32_t kMetaInfoConstRef = 6;
inline constexpr uint32_t kMetaInfoArray = 7;
inline constexpr uint32_t kMetaInfoConstArrayRef = 9;
inline constexpr uint32_t kEvent = 0;
inline constexpr uint32_t kEventMetaInfo = 1;
inline constexpr uint32_t kListenerMetaInfo = 2;
inline constexpr uint32_t kEventConstRef = 3;
inline constexpr uint32_t kSignatureMetaInfo = 1;
}  // namespace TypeOffset

namespace TypeRange {
inline constexpr uint32_t kUlvoData = 1000000;
inline constexpr uint32_t kOtherData = 2000000;
inline constexpr uint32_t kEvent = 3000000;
inline constexpr uint32_t kSignature = 4000000;
}  // namespace TypeRange

class ULVO_API TypeTable {
public:
    static uint32_t size();
    // Rows in id order.
    static const TypeTableRow& row(uint32_t index);
    // The row of id, or null when id is not in the table.
    static const TypeTableRow* find(uint32_t id);
    // The shared static descriptor of id (any row, also those createFromID does not know);
    // the "Unknown Type" descriptor for an id outside the table.
    static const TypeInfo& descriptor(uint32_t id);
};

}  // namespace MV
