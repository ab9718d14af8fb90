#pragma once
// The decorations lining a default level's track: pillars, banners and stalks on both sides at
// every fourth beat, referring to the shared package's decoration types by Id.
#include <string>
#include <vector>

namespace brisko {
class CBaseClass;
class CLevelData;
class CPackage;
class CSceneNode;
}

namespace brisko::tools {

struct SLevelText;

// The decoration types' Ids, in the order the track cycles through them.
inline constexpr const char* kDecorationTypeIds[] = {"ID_DECORATION_TYPE_PILLAR", "ID_DECORATION_TYPE_BANNER",
                                                     "ID_DECORATION_TYPE_STALK"};

// Stand-ins carrying the types' Ids (the types themselves live in the shared package), for the
// levels' decorations to refer to; the caller uninitialises them after the last save.
std::vector<CBaseClass*> DecorationTypeStandIns();

// Adds the level's decorations to the package under `objects`, each at its track time and placed
// at that time's distance; the pillars on every other row bounce by an animation of their own
// instead of their type's. Those animations are saved inside their objects, which do not free them:
// they go to `held`, for the caller to uninitialise once the package is gone.
void AddLevelDecorations(CPackage* package, CSceneNode* objects, CLevelData* data, const SLevelText& level,
                         const std::vector<CBaseClass*>& types, std::vector<CBaseClass*>& held);

}  // namespace brisko::tools
