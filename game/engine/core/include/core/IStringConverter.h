#pragma once
// Text conversion and storage form of one value; values pass type-erased as pointers to
// the property's value type (CBaseClass* for object pointers, int32_t for enumerations).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/ResultCodes.h"

namespace brisko {

class CStructuredStorage;

// Display units of numbers.
enum DisplayUnit : int32_t { kUnitPlain = 0, kUnitDegrees = 1, kUnitPercent = 2, kUnitSeconds = 3, kUnitMetres = 4 };

class IStringConverter {
public:
    virtual void ToString(const void* value, std::string& text, int32_t unit) const = 0;
    virtual void FromString(void* value, const std::string& text, int32_t unit) const = 0;

protected:
    ~IStringConverter() = default;
};

class ISerializer {
public:
    virtual Result Write(const void* value, CStructuredStorage& storage) const = 0;
    virtual Result Read(void* value, CStructuredStorage& storage) const = 0;

protected:
    ~ISerializer() = default;
};

}  // namespace brisko
