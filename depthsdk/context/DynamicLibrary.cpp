/*
 * Ties the lifetime of a loaded module to the objects that wrap it. A wrapper of a non-null module
 * adds one count when built and gives it back when destroyed, and the module is unloaded once the
 * last count goes. The counts sit in one process-wide map behind a recursive lock.
 */
#include "mv/DynamicLibrary.h"

#include <map>
#include <mutex>

#include "ModuleTable.h"
#include "platform/os/DynLib.h"

namespace MV {

// Never destroyed: libraries may still be released while the process's statics go.
ModuleTable& ModuleTable::get() {
    static ModuleTable* table = new ModuleTable();
    return *table;
}

void ModuleTable::add(void* module) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    ++counts[module];
}

uint32_t ModuleTable::count(void* module) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    auto it = counts.find(module);
    return it != counts.end() ? it->second : 0;
}

void ModuleTable::release(void* module) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    auto it = counts.find(module);
    if (it != counts.end()) {
        // With two objects on one module, the first release takes 2 to 1 and returns; the second
        // reaches 0, erases the entry and goes on to unload.
        if (--it->second > 0) {
            return;
        }
        counts.erase(it);
    }
    os::FreeLibraryHandle(module);
}

DynamicLibrary::DynamicLibrary(void* m) : module(m) {
    if (module != nullptr) {
        ModuleTable::get().add(module);
    }
}

DynamicLibrary::~DynamicLibrary() {
    if (module != nullptr) {
        ModuleTable::get().release(module);
    }
}

void* DynamicLibrary::getSymbol(const char* name) const {
    return module != nullptr && name != nullptr ? os::FindSymbol(module, name) : nullptr;
}

uint32_t DynamicLibrary::moduleCount(void* module) {
    return ModuleTable::get().count(module);
}

}  // namespace MV
