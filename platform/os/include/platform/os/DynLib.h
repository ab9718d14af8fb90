#pragma once
// Run-time loading of shared libraries.
#include <string>

namespace os {

using LibraryHandle = void*;

LibraryHandle LoadLibraryPath(const std::string& path);   // null on failure
void* FindSymbol(LibraryHandle lib, const char* name);    // null when absent
bool FreeLibraryHandle(LibraryHandle lib);
std::string LibraryError();   // text of the last failure on this thread

}  // namespace os
