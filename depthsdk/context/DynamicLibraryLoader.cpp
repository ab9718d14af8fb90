/*
 * Turns a library name into an absolute path, loads it and hands the caller a new DynamicLibrary,
 * or an error carrying a message. The module table stays locked from the load until the new object
 * is counted; the directory for bare names has a mutex of its own.
 */
#include "mv/DynamicLibraryLoader.h"

#include <filesystem>

#include "ModuleTable.h"
#include "mv/Path.h"
#include "platform/os/DynLib.h"

namespace MV {

DynamicLibraryLoader::DynamicLibraryLoader() = default;
DynamicLibraryLoader::~DynamicLibraryLoader() = default;

void DynamicLibraryLoader::setLibraryDirectory(const String& folder) {
    std::lock_guard<std::mutex> guard(lock);
    directory = Path(folder).getCanonicalForm().ptr();
}

String DynamicLibraryLoader::getLibraryDirectory() const {
    std::lock_guard<std::mutex> guard(lock);
    return String(directory.c_str());
}

String DynamicLibraryLoader::resolve(const String& path) const {
    std::filesystem::path p(Path(path).getCanonicalForm().ptr());
    {
        std::lock_guard<std::mutex> guard(lock);
        // Only a bare file name is looked up in the set directory: with "/opt/x" set, "a.so"
        // becomes "/opt/x/a.so", while "sub/a.so" is resolved against the working directory.
        if (!p.has_parent_path() && !directory.empty()) {
            p = std::filesystem::path(directory) / p;
        }
    }
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(p, error);
    if (error) {
        absolute = p;
    }
    return String(absolute.lexically_normal().string().c_str());
}

Return<DynamicLibrary*> DynamicLibraryLoader::load(const String& path) {
    const String absolute = resolve(path);
    ModuleTable& table = ModuleTable::get();
    // Counted under the table's lock: a module already counted keeps one system reference,
    // so that releasing its last object really unloads it.
    std::lock_guard<std::recursive_mutex> guard(table.mutex());
    void* module = os::LoadLibraryPath(absolute.ptr());
    if (module == nullptr) {
        std::string message = os::LibraryError();
        if (message.empty()) {
            message = std::string("cannot load '") + absolute.ptr() + "'";
        }
        return Return<void>(message.c_str(), 256, 0);
    }
    if (table.count(module) > 0) {
        os::FreeLibraryHandle(module);
    }
    // The constructor locks the table again on this same thread, which works only because the
    // mutex is recursive.
    return new DynamicLibrary(module);
}

std::atomic<DynamicLibraryLoader*> Singleton<DynamicLibraryLoader>::instance{nullptr};

Singleton<DynamicLibraryLoader>::Singleton() {
    DynamicLibraryLoader* expected = nullptr;
    DynamicLibraryLoader* fresh = new DynamicLibraryLoader();
    // When threads race here one exchange succeeds; a loser finds a pointer already set and
    // deletes its own loader.
    if (!instance.compare_exchange_strong(expected, fresh)) {
        delete fresh;
    }
}

Singleton<DynamicLibraryLoader>::~Singleton() = default;

DynamicLibraryLoader* Singleton<DynamicLibraryLoader>::get() {
    return instance.load();
}

}  // namespace MV
