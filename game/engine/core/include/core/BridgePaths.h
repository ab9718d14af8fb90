#pragma once
// The dotted paths through which the game names the depth-camera middleware's data,
// parameters, commands and events. Separate constants even where two share a value.
#include <cstddef>
#include <string>

namespace brisko::bridge {

#define BRISKO_BRIDGE_PATH(name, value) inline constexpr char name[] = value;
#include "core/BridgePaths.inc"
#undef BRISKO_BRIDGE_PATH

struct NamedPath {
    const char* name;
    const char* value;
};
// Every constant in definition order.
const NamedPath* AllPaths(size_t& count);

// Replaces "%d" with index + 1 (the user or controller number); index -1 keeps the path.
std::string FormatPath(const std::string& path, int index);

}  // namespace brisko::bridge
