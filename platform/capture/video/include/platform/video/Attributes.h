#pragma once
// A keyed attribute store, and the media type built on it: what a stream carries and what a
// reader is asked to deliver.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/video/Guid.h"
#include "platform/video/Result.h"

namespace video {

// Value kinds, numbered as the property-variant type tags the dumper prints.
enum class ValueType : uint16_t {
    Double = 5,
    Unknown = 13,   // an interface
    UInt32 = 19,
    UInt64 = 21,
    String = 31,
    Guid = 72,
    Blob = 0x1011,
};

using Value = std::variant<double, std::shared_ptr<void>, uint32_t, uint64_t, std::wstring, Guid, std::vector<uint8_t>>;

ValueType TypeOf(const Value& value);

// A display area: offsets in 16.16 fixed point, then width and height (16 bytes).
struct VideoArea {
    uint16_t offsetXFraction;
    int16_t offsetXValue;
    uint16_t offsetYFraction;
    int16_t offsetYValue;
    int32_t width;
    int32_t height;
};
static_assert(sizeof(VideoArea) == 16);

class Attributes {
public:
    virtual ~Attributes() = default;

    Result GetCount(uint32_t* count) const;
    Result GetItemByIndex(uint32_t index, Guid* key, Value* value) const;
    Result GetItem(const Guid& key, Value* value) const;
    Result SetItem(const Guid& key, Value value);
    Result DeleteItem(const Guid& key);

    Result GetUINT32(const Guid& key, uint32_t* value) const;
    Result GetUINT64(const Guid& key, uint64_t* value) const;
    Result GetDouble(const Guid& key, double* value) const;
    Result GetGUID(const Guid& key, Guid* value) const;
    Result GetString(const Guid& key, std::wstring* value) const;
    Result GetBlob(const Guid& key, std::vector<uint8_t>* value) const;
    Result SetUINT32(const Guid& key, uint32_t value) { return SetItem(key, value); }
    Result SetUINT64(const Guid& key, uint64_t value) { return SetItem(key, value); }
    Result SetDouble(const Guid& key, double value) { return SetItem(key, value); }
    Result SetGUID(const Guid& key, const Guid& value) { return SetItem(key, value); }
    Result SetString(const Guid& key, std::wstring value) { return SetItem(key, std::move(value)); }
    Result SetBlob(const Guid& key, std::vector<uint8_t> value) { return SetItem(key, std::move(value)); }

    // Two 32-bit halves of a UINT64 attribute (frame sizes, rates, ratios).
    Result GetPair(const Guid& key, uint32_t* high, uint32_t* low) const;
    Result SetPair(const Guid& key, uint32_t high, uint32_t low) {
        return SetUINT64(key, (static_cast<uint64_t>(high) << 32) | low);
    }
    Result GetArea(const Guid& key, VideoArea* area) const;
    Result SetArea(const Guid& key, const VideoArea& area);

private:
    std::vector<std::pair<Guid, Value>> m_items;   // in insertion order
};

class MediaType : public Attributes {
public:
    Result GetMajorType(Guid* major) const { return GetGUID(kMtMajorType, major); }
};

using MediaTypePtr = std::shared_ptr<MediaType>;

inline MediaTypePtr CreateMediaType() {
    return std::make_shared<MediaType>();
}

}  // namespace video
