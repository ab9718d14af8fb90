/*
 * Wraps the dlopen family and copies each failure's text into a per-thread string, because dlerror
 * forgets its message once read.
 */
#include "platform/os/DynLib.h"

#include <dlfcn.h>

namespace os {

namespace {
thread_local std::string t_lastError;

void Remember() {
    const char* text = dlerror();
    t_lastError = text ? text : "unknown error";
}
}  // namespace

LibraryHandle LoadLibraryPath(const std::string& path) {
    // Drops a message left by an earlier dl call, so Remember stores only this call's.
    dlerror();
    // RTLD_NOW makes a library with unresolved functions fail here, not at its first call.
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        Remember();
    return lib;
}

void* FindSymbol(LibraryHandle lib, const char* name) {
    if (!lib || !name) {
        t_lastError = "invalid library handle or symbol name";
        return nullptr;
    }
    dlerror();
    void* sym = dlsym(lib, name);
    if (!sym)
        Remember();
    return sym;
}

bool FreeLibraryHandle(LibraryHandle lib) {
    if (!lib)
        return false;
    if (dlclose(lib) != 0) {
        Remember();
        return false;
    }
    return true;
}

std::string LibraryError() {
    return t_lastError;
}

}  // namespace os
