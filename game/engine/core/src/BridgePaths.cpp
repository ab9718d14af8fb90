#include "core/BridgePaths.h"

namespace brisko::bridge {

const NamedPath* AllPaths(size_t& count) {
    static const NamedPath paths[] = {
#define BRISKO_BRIDGE_PATH(name, value) {#name, value},
#include "core/BridgePaths.inc"
#undef BRISKO_BRIDGE_PATH
    };
    count = sizeof paths / sizeof paths[0];
    return paths;
}

std::string FormatPath(const std::string& path, int index) {
    if (index == -1) return path;
    std::string out = path;
    const std::string number = std::to_string(index + 1);
    for (size_t at = out.find("%d"); at != std::string::npos; at = out.find("%d", at + number.size()))
        out.replace(at, 2, number);
    return out;
}

}  // namespace brisko::bridge
