/*
 * Stores the properties of a media type as a flat list of GUID and value pairs, searched from the
 * front. SetItem, DeleteItem and the untyped GetItem work on the list itself; the typed getters go
 * through GetAs, which adds the type check, and GetPair and GetArea unpack what those getters
 * return. Failures come back as result codes, with the caller's output left as it was.
 */
#include "platform/video/Attributes.h"

#include <algorithm>
#include <cstring>

namespace video {

ValueType TypeOf(const Value& value) {
    // Indexed by the position of the alternative inside Value, so index 2 gives UInt32. The order
    // must follow the variant's declaration; reordering either one alone reports wrong types.
    static constexpr ValueType kTypes[] = {ValueType::Double, ValueType::Unknown, ValueType::UInt32, ValueType::UInt64,
                                           ValueType::String, ValueType::Guid,    ValueType::Blob};
    return kTypes[value.index()];
}

Result Attributes::GetCount(uint32_t* count) const {
    if (count == nullptr) return kPointer;
    *count = static_cast<uint32_t>(m_items.size());
    return kOk;
}

Result Attributes::GetItemByIndex(uint32_t index, Guid* key, Value* value) const {
    if (key == nullptr) return kPointer;
    if (index >= m_items.size()) return kInvalidArgument;
    *key = m_items[index].first;
    // A null value asks for the key alone; GetItem likewise takes null as a test for presence.
    if (value != nullptr) *value = m_items[index].second;
    return kOk;
}

Result Attributes::GetItem(const Guid& key, Value* value) const {
    const auto it = std::find_if(m_items.begin(), m_items.end(), [&](const auto& item) { return item.first == key; });
    if (it == m_items.end()) return kAttributeNotFound;
    if (value != nullptr) *value = it->second;
    return kOk;
}

Result Attributes::SetItem(const Guid& key, Value value) {
    const auto it = std::find_if(m_items.begin(), m_items.end(), [&](const auto& item) { return item.first == key; });
    if (it != m_items.end()) {
        // Replacing in place keeps the item's index and keeps keys unique.
        it->second = std::move(value);
    } else {
        m_items.emplace_back(key, std::move(value));
    }
    return kOk;
}

Result Attributes::DeleteItem(const Guid& key) {
    // Succeeds for an absent key too. Items after a removed one move down by one index.
    std::erase_if(m_items, [&](const auto& item) { return item.first == key; });
    return kOk;
}

namespace {
template <typename T>
Result GetAs(const Attributes& attributes, const Guid& key, T* out) {
    if (out == nullptr) return kPointer;
    Value value;
    const Result r = attributes.GetItem(key, &value);
    if (Failed(r)) return r;
    const T* typed = std::get_if<T>(&value);
    // There is no conversion between types: a UInt32 item read through GetUINT64 gives
    // kInvalidType.
    if (typed == nullptr) return kInvalidType;
    *out = *typed;
    return kOk;
}
}  // namespace

Result Attributes::GetUINT32(const Guid& key, uint32_t* value) const { return GetAs(*this, key, value); }
Result Attributes::GetUINT64(const Guid& key, uint64_t* value) const { return GetAs(*this, key, value); }
Result Attributes::GetDouble(const Guid& key, double* value) const { return GetAs(*this, key, value); }
Result Attributes::GetGUID(const Guid& key, Guid* value) const { return GetAs(*this, key, value); }
Result Attributes::GetString(const Guid& key, std::wstring* value) const { return GetAs(*this, key, value); }
Result Attributes::GetBlob(const Guid& key, std::vector<uint8_t>* value) const { return GetAs(*this, key, value); }

Result Attributes::GetPair(const Guid& key, uint32_t* high, uint32_t* low) const {
    if (high == nullptr || low == nullptr) return kPointer;
    // Two 32-bit halves share one UInt64 item: a frame size of 1920 by 1080 is 0x0000078000000438,
    // with the width in the high half.
    uint64_t packed = 0;
    const Result r = GetUINT64(key, &packed);
    if (Failed(r)) return r;
    *high = static_cast<uint32_t>(packed >> 32);
    *low = static_cast<uint32_t>(packed);
    return kOk;
}

Result Attributes::GetArea(const Guid& key, VideoArea* area) const {
    if (area == nullptr) return kPointer;
    std::vector<uint8_t> blob;
    const Result r = GetBlob(key, &blob);
    if (Failed(r)) return r;
    // A longer blob is accepted and its tail ignored.
    if (blob.size() < sizeof(VideoArea)) return kBufferTooSmall;
    std::memcpy(area, blob.data(), sizeof(VideoArea));
    return kOk;
}

Result Attributes::SetArea(const Guid& key, const VideoArea& area) {
    std::vector<uint8_t> blob(sizeof(VideoArea));
    // The blob is the struct's own memory image, the layout GetArea copies back.
    std::memcpy(blob.data(), &area, sizeof area);
    return SetBlob(key, std::move(blob));
}

}  // namespace video
