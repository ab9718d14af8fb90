#pragma once
// The ordered (id, name) table that names the values of an enumeration. Ids are unique;
// adding an existing id renames it in place.
#include <cstdint>

#include "mv/Array.h"
#include "mv/Export.h"
#include "mv/Return.h"
#include "mv/String.h"

namespace MV {

class ULVO_API EnumMapper {
public:
    class ULVO_API EnumValue {
    public:
        EnumValue();
        EnumValue(unsigned int id, String name);
        EnumValue(const EnumValue& other);
        EnumValue& operator=(const EnumValue& other);
        ~EnumValue();

        uint32_t id;
        String name;
    };

    EnumMapper();
    EnumMapper(const EnumMapper& other);
    EnumMapper& operator=(const EnumMapper& other);
    ~EnumMapper();

    void add(unsigned int id, const String& name);
    unsigned int numID() const;
    EnumValue& getEnum(unsigned int index);
    const EnumValue& getEnum(unsigned int index) const;

    // The name of id, or "Id not found" (code 258).
    Return<String> operator[](unsigned int id) const;
    // The id of the first entry named name, or "Name not found" (code 258).
    Return<unsigned int> operator[](const String& name) const;

private:
    Array<EnumValue> values;
};

}  // namespace MV
