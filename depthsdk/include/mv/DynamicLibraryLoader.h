#pragma once
// Loads shared libraries by path. The library folder is the loader's own setting (nothing
// process-wide changes): a bare file name is looked for there, and every path is made
// absolute before it is loaded, so the file tested is the file loaded.
#include <atomic>
#include <mutex>
#include <string>

#include "mv/DynamicLibrary.h"
#include "mv/Export.h"
#include "mv/Return.h"
#include "mv/String.h"

namespace MV {

class ULVO_API DynamicLibraryLoader {
public:
    DynamicLibraryLoader();
    virtual ~DynamicLibraryLoader();

    void setLibraryDirectory(const String& folder);
    String getLibraryDirectory() const;
    // The absolute path load would open for path.
    String resolve(const String& path) const;
    // A new DynamicLibrary owned by the caller; the system's message, code 256, on failure.
    Return<DynamicLibrary*> load(const String& path);

private:
    mutable std::mutex lock;
    std::string directory;
};

// Creates the process's one loader on first construction; it is never deleted.
template <typename T>
class Singleton;

template <>
class ULVO_API Singleton<DynamicLibraryLoader> {
public:
    Singleton();
    virtual ~Singleton();
    static DynamicLibraryLoader* get();

private:
    static std::atomic<DynamicLibraryLoader*> instance;
};

}  // namespace MV
