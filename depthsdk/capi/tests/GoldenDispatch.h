#pragma once
// The families of type ids by their numbering rule, typed independently of the type list.
#include <cstdint>
#include <set>
#include <vector>

namespace golden {

inline constexpr uint32_t kUlvoDataCount = 26;
inline constexpr uint32_t kOtherDataCount = 22;
inline constexpr uint32_t kEventCount = 33;
inline constexpr uint32_t kCommandSignatureCount = 81;

// Offset-0 ids of the 26 engine data types and the 22 other SDK types.
inline std::vector<uint32_t> dataTypeBaseIds() {
    std::vector<uint32_t> ids;
    for (uint32_t k = 0; k < kUlvoDataCount; ++k) {
        ids.push_back(1000000 + 10 * k);
    }
    for (uint32_t k = 0; k < kOtherDataCount; ++k) {
        ids.push_back(2000000 + 10 * k);
    }
    return ids;
}

// The 14 results, the type inside each and both descriptor names.
struct ResultRow {
    uint32_t id;
    const char* name;
    uint32_t valueId;
    const char* valueName;
};
inline const ResultRow kResults[] = {
    {2000070, "NON ULVO DATA TYPE : Result", 0, "Void"},
    {2000080, "NON ULVO DATA TYPE : Return< Array<String> >", 1000192, "ULVO DATA TYPE : Array< String >"},
    {2000090, "NON ULVO DATA TYPE : Return< Array<Vector2i> >", 1000212, "ULVO DATA TYPE : Array< Vector2i >"},
    {2000100, "NON ULVO DATA TYPE : Return< Array<Vector2> >", 1000202, "ULVO DATA TYPE : Array< Vector2 >"},
    {2000110, "NON ULVO DATA TYPE : Return<Attributes>", 2000000, "NON ULVO DATA TYPE : Attributes"},
    {2000120, "NON ULVO DATA TYPE : Return<bool>", 1000000, "ULVO DATA TYPE : bool"},
    {2000130, "NON ULVO DATA TYPE : Return<FunctionTypeInfo>", 2000030, "NON ULVO DATA TYPE : FunctionTypeInfo"},
    {2000140, "NON ULVO DATA TYPE : Return<int32_t>", 1000050, "ULVO DATA TYPE : int32_t"},
    {2000150, "NON ULVO DATA TYPE : Return<RawData>", 2000060, "NON ULVO DATA TYPE : RawData"},
    {2000160, "NON ULVO DATA TYPE : Return<String>", 1000190, "ULVO DATA TYPE : String"},
    {2000180, "NON ULVO DATA TYPE : Return<TypeInfo>", 2000170, "NON ULVO DATA TYPE : TypeInfo"},
    {2000190, "NON ULVO DATA TYPE : Return<Vector2i>", 1000210, "ULVO DATA TYPE : Vector2i"},
    {2000200, "NON ULVO DATA TYPE : Return<Vector2>", 1000200, "ULVO DATA TYPE : Vector2"},
    {2000210, "NON ULVO DATA TYPE : Return<float>", 1000020, "ULVO DATA TYPE : float"},
};

// The 192 ids of the four data-type forms T, const T&, Array<T> and const Array<T>&.
inline std::set<uint32_t> dataFormIds() {
    std::set<uint32_t> ids;
    for (uint32_t base : dataTypeBaseIds()) {
        for (uint32_t offset : {0u, 1u, 2u, 4u}) {
            ids.insert(base + offset);
        }
    }
    return ids;
}

}  // namespace golden
