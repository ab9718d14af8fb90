#pragma once
// The wall game's collectable and invading objects beyond the plain gem: tinted gems for the
// pickup visuals and the invading squid.
#include "mesh/CMeshFileReader.h"

namespace brisko::tools {

// The gem of MakeGem with every facet colour multiplied by `tint` (same 136 vertices and 192
// indices, so it fits a pickup batch row).
CMeshFileReader MakeTintedGem(const MeshColor& tint);

// The squid: a pointed mantle of radius 0.5 around the y axis from y = 0 up to 1, a rounded
// head below it down to y = -0.3 and eight tentacles hanging to y = -1, position and colour a
// vertex (violet, lighter on upward and downward facets).
CMeshFileReader MakeSquid();

// The data-relative files of the pickup visuals' gems and of the squid.
inline constexpr const char* kGemMeshFiles[] = {"Common/Objects/Gems/Gem.3DO", "Common/Objects/Gems/GemBlue.3DO",
                                                "Common/Objects/Gems/GemRed.3DO"};
inline constexpr const char* kSquidMeshFile = "Common/Objects/Invasion/Squid.3DO";

}  // namespace brisko::tools
