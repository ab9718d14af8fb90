/*
 * Looks up, reads and writes an object's attributes through an array of rows, each with a name, a
 * type id, a field pointer and an assign function. Reads return a RawData that points at the field
 * itself, so it shows later writes and is usable only while the field exists. Access by name goes
 * through find, and both setters end in write, which compares type ids before it copies.
 */
#include "mv/MetaInfoBase.h"
#include "mv/TypeTable.h"

namespace MV::detail {

namespace {

constexpr unsigned int kNoSuchAttributeCode = 1289;
constexpr unsigned int kWrongTypeCode = 1283;

Return<void> failure(const char* message, unsigned int code) {
    return Return<void>(ErrorMessage(message), code, 0);
}

Return<void> invalidId() {
    return failure("Invalid ID", kNoSuchAttributeCode);
}

Return<void> noSuchAttribute() {
    return failure("No such attributes", kNoSuchAttributeCode);
}

Return<void> wrongType() {
    return failure("Wrong attribute type", kWrongTypeCode);
}

// A write with nothing to copy from is refused rather than read through a null pointer.
Return<void> missingValue() {
    // Shares its code with wrongType, so only the message tells the two apart.
    return failure("No attribute value", kWrongTypeCode);
}

// The false flag leaves ownership with the object that holds the field.
Return<RawData> refer(const AttributeRow& row) {
    return Return<RawData>(RawData(row.field, TypeTable::descriptor(row.typeId), false));
}

}  // namespace

// Returns count when nothing matches, so callers must compare the result with count before
// indexing rows. With duplicate names the first row wins.
uint32_t AttributeTable::find(const String& name) const {
    for (uint32_t i = 0; i < count; ++i) {
        if (name == String(rows[i].name)) {
            return i;
        }
    }
    return count;
}

// The type is checked before the pointer: assign reads value as the row's type without checking it
// again.
Return<void> AttributeTable::write(const AttributeRow& row, uint32_t typeId, const void* value) const {
    if (typeId != row.typeId) {
        return wrongType();
    }
    if (value == nullptr) {
        return missingValue();
    }
    row.assign(row.field, value);
    return Return<void>::NoError;
}

Return<RawData> AttributeTable::getFromID(uint32_t id) const {
    // The flag selects only the message; both failures carry code 1289.
    if (id >= count) {
        return Return<RawData>(noSuchAttributeForIds ? noSuchAttribute() : invalidId());
    }
    return refer(rows[id]);
}

Return<void> AttributeTable::setFromID(uint32_t id, const RawData& value) const {
    if (id >= count) {
        return noSuchAttributeForIds ? noSuchAttribute() : invalidId();
    }
    return write(rows[id], value.getType().typeID(), value.getData());
}

String AttributeTable::name(uint32_t id) const {
    return id < count ? String(rows[id].name) : String();
}

TypeInfo AttributeTable::type(const String& name) const {
    const uint32_t index = find(name);
    return index < count ? TypeTable::descriptor(rows[index].typeId) : TypeInfo();
}

TypeInfo AttributeTable::typeFromID(uint32_t id) const {
    return id < count ? TypeTable::descriptor(rows[id].typeId) : TypeInfo();
}

Return<RawData> AttributeTable::get(const String& name, const TypeInfo& type) const {
    const uint32_t index = find(name);
    if (index >= count) {
        return Return<RawData>(noSuchAttribute());
    }
    if (type.typeID() != rows[index].typeId) {
        return Return<RawData>(wrongType());
    }
    return refer(rows[index]);
}

Return<void> AttributeTable::set(const String& name, const void* value, const TypeInfo& type) const {
    const uint32_t index = find(name);
    if (index >= count) {
        return noSuchAttribute();
    }
    return write(rows[index], type.typeID(), value);
}

}  // namespace MV::detail
