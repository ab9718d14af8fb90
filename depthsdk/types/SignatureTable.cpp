/*
 * Builds a compile-time table of function types, one row per signature, with the ids of its result
 * and parameters deduced from the C++ type. Lookups by id run a binary search over the rows, and
 * the descriptors are a second array in the same order, so one index serves both. An unlisted id
 * falls back to row 0.
 */
#include "mv/SignatureTable.h"

#include <algorithm>
#include <array>
#include <utility>

#include "mv/TypeList.h"
#include "mv/TypeTraits.h"

namespace MV {

namespace {

template <typename Sig>
struct Composition;

// A result or parameter has the id of its type as written: by value the plain type, by const
// reference the const-reference type; void is id 0.
template <typename R, typename... P>
struct Composition<R(P...)> {
    static constexpr SignatureRow row(uint32_t f, const char* name, uint32_t metaInfoTypeId) {
        // A signature with more parameters than a row can hold stops the build instead of writing
        // past parameterTypeIds.
        static_assert(sizeof...(P) <= SignatureRow::kMaxParameters);
        SignatureRow r{f, name, metaInfoTypeId, TypeTraits<R>::id, sizeof...(P), {}};
        // The extra 0 keeps the array from having zero length when there are no parameters; the
        // loop never copies it.
        const uint32_t ids[] = {TypeTraits<P>::id..., 0u};
        for (uint32_t i = 0; i < sizeof...(P); ++i) {
            r.parameterTypeIds[i] = ids[i];
        }
        return r;
    }
};

#define MV_SIGNATURE_ROW_SPECIAL(f, typeId, fname, mname, known, ...) \
    Composition<__VA_ARGS__>::row(f, fname, typeId),
// The meta-information id follows from the signature number: f = 12 gives kSignature + 21.
#define MV_SIGNATURE_ROW(f, text, ...) \
    Composition<__VA_ARGS__>::row(f, "FUNCTION : " text, TypeRange::kSignature + 10 * (f - 10) + 1),

constexpr SignatureRow kSignatureRows[] = {
    MV_SPECIAL_SIGNATURES(MV_SIGNATURE_ROW_SPECIAL) MV_SIGNATURES(MV_SIGNATURE_ROW)};
constexpr uint32_t kSignatureRowCount = sizeof(kSignatureRows) / sizeof(kSignatureRows[0]);

constexpr bool signaturesSortedById() {
    for (uint32_t i = 1; i < kSignatureRowCount; ++i) {
        if (kSignatureRows[i - 1].functionTypeId >= kSignatureRows[i].functionTypeId) {
            return false;
        }
    }
    // Row 0 must be id 0 because signatureIndexOf uses index 0 as its answer for a miss.
    return kSignatureRows[0].functionTypeId == 0;
}
static_assert(signaturesSortedById(), "function types must be listed in rising order, starting with id 0");

uint32_t signatureIndexOf(uint32_t id) {
    const SignatureRow* end = kSignatureRows + kSignatureRowCount;
    const SignatureRow* it = std::lower_bound(
        kSignatureRows, end, id, [](const SignatureRow& row, uint32_t value) { return row.functionTypeId < value; });
    // lower_bound stops at the first id not below the wanted one, which may be a larger id or the
    // end, so equality is still checked.
    return (it != end && it->functionTypeId == id) ? static_cast<uint32_t>(it - kSignatureRows) : 0u;
}

}  // namespace

uint32_t SignatureTable::size() {
    return kSignatureRowCount;
}

const SignatureRow& SignatureTable::row(uint32_t index) {
    // The index is not checked; it must be below size().
    return kSignatureRows[index];
}

const SignatureRow& SignatureTable::find(uint32_t functionTypeId) {
    return kSignatureRows[signatureIndexOf(functionTypeId)];
}

const FunctionTypeInfo& SignatureTable::descriptor(uint32_t functionTypeId) {
    // Built once, on first use; the names point at the table's constant texts.
    static const std::array<FunctionTypeInfo, kSignatureRowCount> kDescriptors =
        []<std::size_t... I>(std::index_sequence<I...>) {
            return std::array<FunctionTypeInfo, kSignatureRowCount>{
                FunctionTypeInfo(kSignatureRows[I].functionTypeId, kSignatureRows[I].name)...};
        }(std::make_index_sequence<kSignatureRowCount>());
    return kDescriptors[signatureIndexOf(functionTypeId)];
}

}  // namespace MV

#undef MV_SIGNATURE_ROW
#undef MV_SIGNATURE_ROW_SPECIAL
