#pragma once
// One loaded shared library. Every object for a module is counted process-wide; the module
// is unloaded when the last object for it is released.
#include <cstdint>

#include "mv/Export.h"

namespace MV {

class ULVO_API DynamicLibrary {
public:
    explicit DynamicLibrary(void* module);
    ~DynamicLibrary();

    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // Address of an exported symbol, or null.
    void* getSymbol(const char* name) const;
    void* getModule() const { return module; }

    // Number of objects alive for a module (0 when it is not counted).
    static uint32_t moduleCount(void* module);

private:
    void* module;
};

}  // namespace MV
