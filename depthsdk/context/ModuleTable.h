#pragma once
// Process-wide count of DynamicLibrary objects per loaded module.
#include <cstdint>
#include <map>
#include <mutex>

namespace MV {

class ModuleTable {
public:
    static ModuleTable& get();

    std::recursive_mutex& mutex() { return lock; }
    void add(void* module);
    uint32_t count(void* module);
    // Drops one count; unloads the module when it was the last (or was not counted).
    void release(void* module);

private:
    std::recursive_mutex lock;
    std::map<void*, uint32_t> counts;
};

}  // namespace MV
