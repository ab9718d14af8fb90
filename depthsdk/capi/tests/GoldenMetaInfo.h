#pragma once
// The default meta-information objects as documented, typed independently of the
// type list: the kind of the meta-information of every type id that occurs, the numeric limits
// as bit patterns, and the signature parts (from the golden function-type table).
#include <cstdint>
#include <map>
#include <vector>

#include "ulvo_types_testing/GoldenSignature.h"

namespace golden {

enum class Kind { AttributeLess, Numeric, Flag, Text, EnumKind, Image, MapperEvent, Signature };

struct Limits {
    uint32_t elementId;  // type id of DEFAULT_VALUE, RANGE_MIN and RANGE_MAX
    uint32_t bytes;
    uint64_t minBits;  // little-endian patterns of the element type
    uint64_t maxBits;
};

inline const Limits kInt8{1000030, 1, 0x80, 0x7F};
inline const Limits kInt16{1000040, 2, 0x8000, 0x7FFF};
inline const Limits kInt32{1000050, 4, 0x80000000u, 0x7FFFFFFFu};
inline const Limits kInt64{1000060, 8, 0x8000000000000000ull, 0x7FFFFFFFFFFFFFFFull};
inline const Limits kUint8{1000070, 1, 0, 0xFF};
inline const Limits kUint16{1000080, 2, 0, 0xFFFF};
inline const Limits kUint32{1000090, 4, 0, 0xFFFFFFFFu};
inline const Limits kUint64{1000100, 8, 0, 0xFFFFFFFFFFFFFFFFull};
inline const Limits kFloat{1000020, 4, 0xFF7FFFFFu, 0x7F7FFFFFu};

// Numeric meta-information type ids: scalar, its array, and the two numeric results.
inline const std::map<uint32_t, Limits> kNumeric = {
    {1000035, kInt8},   {1000037, kInt8},   {1000045, kInt16},  {1000047, kInt16},  {1000055, kInt32},
    {1000057, kInt32},  {1000065, kInt64},  {1000067, kInt64},  {1000075, kUint8},  {1000077, kUint8},
    {1000085, kUint16}, {1000087, kUint16}, {1000095, kUint32}, {1000097, kUint32}, {1000105, kUint64},
    {1000107, kUint64}, {1000025, kFloat},  {1000027, kFloat},  {2000145, kInt32},  {2000215, kFloat},
};

// The 26 meta-information types whose manager supports a default value.
inline const uint32_t kSupportingDefault[] = {
    1000035, 1000037, 1000045, 1000047, 1000055, 1000057, 1000065, 1000067, 1000075,
    1000077, 1000085, 1000087, 1000095, 1000097, 1000105, 1000107, 1000025, 1000027,
    2000145, 2000215, 1000005, 1000007, 2000125, 1000195, 2000165, 1000135,
};

inline Kind kindOf(uint32_t metaId) {
    if (kNumeric.count(metaId) != 0) {
        return Kind::Numeric;
    }
    switch (metaId) {
        case 1000005:
        case 1000007:
        case 2000125:
            return Kind::Flag;
        case 1000195:
        case 2000165:
            return Kind::Text;
        case 1000135:
            return Kind::EnumKind;
        case 1000155:
            return Kind::Image;
        case 3000261:
        case 3000271:
        case 3000321:
            return Kind::MapperEvent;
        case 9:
            return Kind::Signature;
        default:
            break;
    }
    if (metaId >= 4000000 || (metaId >= 3000000 && metaId % 10 == 2)) {
        return Kind::Signature;
    }
    return Kind::AttributeLess;
}

// The type a parameter stands for: const X& counts as X, an array reference as the array.
inline uint32_t parameterValueId(uint32_t typeId) {
    if (typeId >= 3000000) {
        return typeId - typeId % 10;  // an event by value or by constant reference
    }
    switch (typeId % 10) {
        case 1:
            return typeId - 1;
        case 4:
            return typeId - 2;
        default:
            return typeId;
    }
}

// The meta-information type id of a value type id.
inline uint32_t metaInfoIdOf(uint32_t typeId) { return typeId >= 3000000 ? typeId + 1 : typeId + 5; }

struct SignatureParts {
    bool hasResult;
    std::vector<uint32_t> parts;  // value type ids, result first when there is one
};

// Parts of the signature whose meta-information type id is metaId (a signature kind).
inline SignatureParts signaturePartsOf(uint32_t metaId) {
    if (metaId >= 3000000 && metaId < 4000000) {
        return {false, {metaId - 2}};  // listener void(E)
    }
    for (const test::GoldenSignature& s : test::kGoldenSignatures) {
        if (s.metaInfoTypeId != metaId) {
            continue;
        }
        SignatureParts parts{s.resultTypeId != 0 && s.resultTypeId != 2000070, {}};
        if (parts.hasResult) {
            parts.parts.push_back(s.resultTypeId);
        }
        for (uint32_t i = 0; i < s.parameterCount; ++i) {
            parts.parts.push_back(parameterValueId(s.parameters[i]));
        }
        return parts;
    }
    return {false, {}};
}

// The 244 meta-information type ids that have a manager.
inline std::vector<uint32_t> metaInfoManagerIds() {
    std::vector<uint32_t> ids;
    for (uint32_t k = 0; k < 26; ++k) {
        ids.push_back(1000005 + 10 * k);
        ids.push_back(1000007 + 10 * k);
    }
    for (uint32_t k = 0; k < 22; ++k) {
        ids.push_back(2000005 + 10 * k);
        ids.push_back(2000007 + 10 * k);
    }
    for (uint32_t k = 0; k < 33; ++k) {
        ids.push_back(3000001 + 10 * k);
        ids.push_back(3000002 + 10 * k);
    }
    for (uint32_t k = 0; k < 81; ++k) {
        ids.push_back(4000001 + 10 * k);
    }
    ids.push_back(9);
    return ids;
}

}  // namespace golden
