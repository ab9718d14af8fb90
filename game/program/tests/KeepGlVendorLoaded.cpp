// Preloaded into the program by the depth program's process test in address-checked builds.
// The X GL dispatch library unloads its vendor library (libGLX_mesa) in its own destructor, before
// the leak check runs, and the vendor's per-display data (screen configurations, the software
// driver's screen) is then held by nothing the checker can see. Loading the vendor library once
// more with RTLD_NODELETE keeps it resident, so that data stays reachable from its statics and the
// leak check reports only memory nothing holds.
#include <dlfcn.h>

namespace {

[[gnu::constructor]] void KeepGlVendorLoaded() {
    dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_NODELETE);
}

}  // namespace
