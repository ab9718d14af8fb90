/*
 * Expands the type lists into one constant table sorted by id, giving each type's name,
 * characteristics and flags. Both find and descriptor locate a row by binary search, but a miss is
 * null from the first and the unknown descriptor from the second. The descriptors are copied from
 * the rows in order, so a row index is also a descriptor index. The sort order is checked at
 * compile time.
 */
#include "mv/TypeTable.h"

#include <algorithm>
#include <array>
#include <vector>

#include "mv/TypeList.h"

namespace MV {

namespace {

// Characteristic words of the kinds of descriptors.
constexpr uint32_t kSpecial = TypeInfoCharacteristic::SPECIAL_TYPE;
// Each word is a union of bits: kMeta is 32 + 4 = 36, and kUlvoArray is kArray's 96 + 16 = 112.
constexpr uint32_t kMeta = TypeInfoCharacteristic::DATA_TYPE | TypeInfoCharacteristic::META_INFO;
constexpr uint32_t kEvent = TypeInfoCharacteristic::EVENT;
constexpr uint32_t kData = TypeInfoCharacteristic::DATA_TYPE;
constexpr uint32_t kUlvo = kData | TypeInfoCharacteristic::ULVO_DATA_TYPE;
constexpr uint32_t kConstRef = kData | TypeInfoCharacteristic::CONST_REFERENCE;
constexpr uint32_t kArray = kData | TypeInfoCharacteristic::ARRAY;
constexpr uint32_t kUlvoArray = kArray | TypeInfoCharacteristic::ULVO_DATA_TYPE;
constexpr uint32_t kConstArrayRef = kArray | TypeInfoCharacteristic::CONST_REFERENCE;
// Pins the numeric values, so a change to the enum's bits stops the build.
static_assert(kSpecial == 1 && kMeta == 36 && kEvent == 8 && kData == 32 && kUlvo == 48 && kConstRef == 34 &&
              kArray == 96 && kUlvoArray == 112 && kConstArrayRef == 98);

#define MV_ROW_SPECIAL(id, name, ch, T, typed) {id, name, ch, true, false, typed},
// The one known argument sets all three flags of the row.
#define MV_ROW_SPECIAL_SIGNATURE(f, typeId, fname, mname, known, ...) {typeId, mname, kMeta, known, known, known},

// Eight rows for each k, in blocks of ten ids: k = 2 puts the value at kUlvoData + 20 and its
// const array reference at + 24. Offsets 3 and 8 have no row. References lose the ULVO bit even
// though the value has it. The meta-information of the two reference forms has every flag false,
// so TypeInfo::createFromID answers those ids with the default type.
#define MV_ROW_ULVO(k, T, name)                                                                            \
    {TypeRange::kUlvoData + 10 * k + 0, "ULVO DATA TYPE : " name, kUlvo, true, true, true},                \
    {TypeRange::kUlvoData + 10 * k + 1, "NON ULVO DATA TYPE : const " name "&", kConstRef, true, true, false}, \
    {TypeRange::kUlvoData + 10 * k + 2, "ULVO DATA TYPE : Array< " name " >", kUlvoArray, true, true, true}, \
    {TypeRange::kUlvoData + 10 * k + 4, "NON ULVO DATA TYPE : const Array< " name " >&", kConstArrayRef, true, \
     true, false},                                                                                          \
    {TypeRange::kUlvoData + 10 * k + 5, "METAINFO : " name, kMeta, true, true, true},                       \
    {TypeRange::kUlvoData + 10 * k + 6, "METAINFO : const " name "&", kMeta, false, false, false},          \
    {TypeRange::kUlvoData + 10 * k + 7, "METAINFO : Array< " name " >", kMeta, true, true, true},           \
    {TypeRange::kUlvoData + 10 * k + 9, "METAINFO : const Array< " name " >&", kMeta, false, false, false},

// The same offsets as above without 6 and 9, so the meta-information of reference forms has no row
// in this range. No row here carries the ULVO bit.
#define MV_ROW_OTHER(k, T, name)                                                                           \
    {TypeRange::kOtherData + 10 * k + 0, "NON ULVO DATA TYPE : " name, kData, true, true, true},           \
    {TypeRange::kOtherData + 10 * k + 1, "NON ULVO DATA TYPE : const " name "&", kConstRef, true, true, false}, \
    {TypeRange::kOtherData + 10 * k + 2, "NON ULVO DATA TYPE : Array< " name " >", kArray, true, true, true}, \
    {TypeRange::kOtherData + 10 * k + 4, "NON ULVO DATA TYPE : const Array< " name " >&", kConstArrayRef, true, \
     true, false},                                                                                          \
    {TypeRange::kOtherData + 10 * k + 5, "METAINFO : " name, kMeta, true, true, true},                      \
    {TypeRange::kOtherData + 10 * k + 7, "METAINFO : Array< " name " >", kMeta, true, true, true},

// Events use a block layout of their own: value, meta-information of the event, meta-information
// of its listener signature, const reference.
#define MV_ROW_EVENT(k, E)                                                                    \
    {TypeRange::kEvent + 10 * k + 0, "EVENT : " #E, kEvent, true, false, false},              \
    {TypeRange::kEvent + 10 * k + 1, "METAINFO : " #E, kMeta, true, true, true},              \
    {TypeRange::kEvent + 10 * k + 2, "METAINFO : void(" #E ")", kMeta, true, true, true},     \
    {TypeRange::kEvent + 10 * k + 3, "EVENT : const " #E "&", kEvent, true, false, false},

#define MV_ROW_SIGNATURE(f, text, ...) \
    {TypeRange::kSignature + 10 * (f - 10) + 1, "METAINFO : " text, kMeta, true, true, true},

// The lists are joined in order of their ranges; an entry moved out of id order fails the
// assertion below.
constexpr TypeTableRow kTypeRows[] = {
    MV_SPECIAL_TYPES(MV_ROW_SPECIAL) MV_SPECIAL_SIGNATURES(MV_ROW_SPECIAL_SIGNATURE)
        MV_ULVO_DATA_TYPES(MV_ROW_ULVO) MV_OTHER_DATA_TYPES(MV_ROW_OTHER) MV_EVENT_CLASSES(MV_ROW_EVENT)
            MV_SIGNATURES(MV_ROW_SIGNATURE)};

constexpr uint32_t kTypeRowCount = sizeof(kTypeRows) / sizeof(kTypeRows[0]);

constexpr bool typesSortedById() {
    for (uint32_t i = 1; i < kTypeRowCount; ++i) {
        // Using >= rejects equal neighbours as well as falling ones, so an id has at most one row.
        if (kTypeRows[i - 1].id >= kTypeRows[i].id) {
            return false;
        }
    }
    return true;
}
static_assert(typesSortedById(), "type ids must be listed in rising order without repeats");

int32_t typeIndexOf(uint32_t id) {
    const TypeTableRow* end = kTypeRows + kTypeRowCount;
    const TypeTableRow* it =
        std::lower_bound(kTypeRows, end, id, [](const TypeTableRow& row, uint32_t value) { return row.id < value; });
    // For a listed Ulvo k, id 10 * k + 3 in that range has no row: the search stops at the + 4
    // row, the ids differ, and the result is -1. Unlike the signature lookup, a miss is kept apart
    // from index 0.
    return (it != end && it->id == id) ? static_cast<int32_t>(it - kTypeRows) : -1;
}

}  // namespace

uint32_t TypeTable::size() {
    return kTypeRowCount;
}

const TypeTableRow& TypeTable::row(uint32_t index) {
    // No bounds check: index must be below size().
    return kTypeRows[index];
}

const TypeTableRow* TypeTable::find(uint32_t id) {
    const int32_t index = typeIndexOf(id);
    // The pointer refers to the constant table, so it stays valid and the caller must not free it.
    return index < 0 ? nullptr : &kTypeRows[index];
}

// The descriptors are built once, on first use, and read-only afterwards.
const TypeInfo& TypeTable::descriptor(uint32_t id) {
    static const std::vector<TypeInfo> descriptors = [] {
        std::vector<TypeInfo> built;
        built.reserve(kTypeRowCount);
        for (const TypeTableRow& r : kTypeRows) {
            built.push_back(TypeInfo(r.id, r.name, r.characteristics));
        }
        return built;
    }();
    // Static because a reference to it is returned.
    static const TypeInfo unknown;
    const int32_t index = typeIndexOf(id);
    // The row's flags are not consulted here, so ids that TypeInfo::createFromID refuses still get
    // their own descriptor.
    return index < 0 ? unknown : descriptors[static_cast<uint32_t>(index)];
}

}  // namespace MV

#undef MV_ROW_EVENT
#undef MV_ROW_OTHER
#undef MV_ROW_SIGNATURE
#undef MV_ROW_SPECIAL
#undef MV_ROW_SPECIAL_SIGNATURE
#undef MV_ROW_ULVO
