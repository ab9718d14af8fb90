#pragma once
// Root of every meta-information class: a description and the attribute protocol. Attributes
// are numbered densely from 0, named and typed by a fixed table per kind; reads hand out an
// unmanaged RawData on the field itself, writes copy into the field after checking the type
// id. Failures are results, never exceptions.
#include <cstdint>

#include "mv/Export.h"
#include "mv/RawData.h"
#include "mv/Return.h"
#include "mv/String.h"
#include "mv/TypeInfo.h"

namespace MV {

class ULVO_API MetaInfoBase {
public:
    explicit MetaInfoBase(const String& description);
    MetaInfoBase(const MetaInfoBase& other);
    MetaInfoBase& operator=(const MetaInfoBase& other);
    virtual ~MetaInfoBase();

    virtual Return<RawData> getAttributeFromID(unsigned int id) const = 0;
    virtual Return<void> setAttributeFromID(unsigned int id, const RawData& value) = 0;
    virtual unsigned int getNumberOfAttributes() const = 0;
    virtual String getAttributeName(unsigned int id) const = 0;
    virtual TypeInfo getAttributeType(const String& name) const = 0;
    virtual TypeInfo getAttributeTypeFromID(unsigned int id) const = 0;
    virtual Return<RawData> getAttribute(const String& name, const TypeInfo& type) const = 0;
    virtual Return<void> setAttribute(const String& name, const void* value, const TypeInfo& type) = 0;

    String getDescription() const { return description; }
    void setDescription(const String& text) { description = text; }

private:
    String description;
};

namespace detail {

// One attribute of a kind's table: its name, the type id of its value, the field and how to
// assign the field from a value of that type.
struct AttributeRow {
    const char* name;
    uint32_t typeId;
    void* field;
    void (*assign)(void* field, const void* value);
};

template <typename T>
void assignField(void* field, const void* value) {
    *static_cast<T*>(field) = *static_cast<const T*>(value);
}

// Largest attribute table of any kind (a signature with a result and five parameters).
inline constexpr uint32_t kMaxAttributes = 6;

// The protocol over a table of rows. Kinds without attributes answer the by-id operations
// with "No such attributes" (noSuchAttributeForIds) or "Invalid ID".
class ULVO_API AttributeTable {
public:
    AttributeTable(const AttributeRow* rows, uint32_t count, bool noSuchAttributeForIds = false)
        : rows(rows), count(count), noSuchAttributeForIds(noSuchAttributeForIds) {}

    Return<RawData> getFromID(uint32_t id) const;
    Return<void> setFromID(uint32_t id, const RawData& value) const;
    String name(uint32_t id) const;
    TypeInfo type(const String& name) const;
    TypeInfo typeFromID(uint32_t id) const;
    Return<RawData> get(const String& name, const TypeInfo& type) const;
    Return<void> set(const String& name, const void* value, const TypeInfo& type) const;

private:
    // Index of the row named name, or count.
    uint32_t find(const String& name) const;
    Return<void> write(const AttributeRow& row, uint32_t typeId, const void* value) const;

    const AttributeRow* rows;
    uint32_t count;
    bool noSuchAttributeForIds;
};

}  // namespace detail

// The eight attribute operations of a kind answered from its table; the kind provides
// `uint32_t attributeRows(detail::AttributeRow* out) const`.
#define MV_META_INFO_TABLE(noSuchForIds)                            \
    detail::AttributeRow rows_[detail::kMaxAttributes];            \
    const uint32_t count_ = attributeRows(rows_);                  \
    const detail::AttributeTable table_(rows_, count_, noSuchForIds)

#define MV_META_INFO_ATTRIBUTE_OPERATIONS(noSuchForIds)                                                  \
    Return<RawData> getAttributeFromID(unsigned int id) const override {                               \
        MV_META_INFO_TABLE(noSuchForIds);                                                              \
        return table_.getFromID(id);                                                                   \
    }                                                                                                  \
    Return<void> setAttributeFromID(unsigned int id, const RawData& value) override {                   \
        MV_META_INFO_TABLE(noSuchForIds);                                                              \
        return table_.setFromID(id, value);                                                            \
    }                                                                                                  \
    unsigned int getNumberOfAttributes() const override {                                              \
        detail::AttributeRow rows_[detail::kMaxAttributes];                                            \
        return attributeRows(rows_);                                                                   \
    }                                                                                                  \
    String getAttributeName(unsigned int id) const override {                                          \
        MV_META_INFO_TABLE(noSuchForIds);                                                              \
        return table_.name(id);                                                                        \
    }                                                                                                  \
    TypeInfo getAttributeType(const String& name) const override {                                     \
        MV_META_INFO_TABLE(noSuchForIds);                                                              \
        return table_.type(name);                                                                      \
    }                                                                                                  \
    TypeInfo getAttributeTypeFromID(unsigned int id) const override {                                  \
        MV_META_INFO_TABLE(noSuchForIds);                                                              \
        return table_.typeFromID(id);                                                                  \
    }                                                                                                  \
    Return<RawData> getAttribute(const String& name, const TypeInfo& type) const override {            \
        MV_META_INFO_TABLE(noSuchForIds);                                                              \
        return table_.get(name, type);                                                                 \
    }                                                                                                  \
    Return<void> setAttribute(const String& name, const void* value, const TypeInfo& type) override {  \
        MV_META_INFO_TABLE(noSuchForIds);                                                              \
        return table_.set(name, value, type);                                                          \
    }

}  // namespace MV
