#pragma once
// Whether a shared library is loaded in this process, without loading it.
#include <dlfcn.h>

#include <string>

inline bool isLoaded(const std::string& path) {
    void* h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h == nullptr) {
        return false;
    }
    ::dlclose(h);
    return true;
}
