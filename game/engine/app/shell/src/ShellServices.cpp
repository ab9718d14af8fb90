#include "shell/ShellServices.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <utility>

#include "core/ReportingHooks.h"

namespace brisko {

// Built on the first call; every caller gets the same object, so a service set through the
// reference is seen by all.
ShellServices& GetShellServices() {
    static ShellServices services;
    return services;
}

void WarnMissingServices() {
    ShellServices& s = GetShellServices();
    const std::pair<const void*, const char*> services[] = {
        {s.renderer, "renderer"}, {s.scene, "scene"}, {s.gui, "gui"}, {s.editor, "editor"}, {s.assets, "asset"}};
    for (uint32_t i = 0; i < std::size(services); ++i) {
        const auto& [installed, name] = services[i];
        if (installed || (s.warnedMissing & (1u << i)) != 0) continue;
        // Each service's bit is its place in the table: with renderer and gui missing the mask
        // becomes 1 + 4 = 5, and a second call prints nothing. Reordering the table changes what
        // the stored bits mean.
        s.warnedMissing |= 1u << i;
        DebugOutput((std::string("Warning: the ") + name + " services are not installed; the program runs without them.")
                        .c_str());
    }
}

CMatrix MatrixFromKey(const AnimationKey& key) {
    CMatrix local;
    local.SetRotationQuaternion(key.rotation[0], key.rotation[1], key.rotation[2], key.rotation[3]);
    local.AddTranslation(key.translation);
    CMatrix scale;
    scale.SetScale(key.scale);
    return local * scale;
}

}  // namespace brisko
