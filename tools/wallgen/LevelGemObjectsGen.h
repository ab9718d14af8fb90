#pragma once
// The gems, bumpers, squids and debris of a default level: gems between the walls in threes, a
// spline of gems on the gem path and one whose gems cycle through the pickup visuals, bumpers on
// beats, two groups of squids and the debris manager.
#include <string>
#include <vector>

#include "LevelGen.h"

namespace brisko {
class CBaseClass;
class CPackage;
class CSceneNode;
}  // namespace brisko

namespace brisko::tools {

// The level's beats of its first gem spline, its gradient spline and its bumpers.
inline constexpr float kPathSplineBeat = 12.0f;
inline constexpr float kGradientSplineBeat = 28.0f;
inline constexpr float kBumperBeats[] = {20.0f, 36.0f};

// Adds the objects to the level's package; `scene` is the level's node, under which the debris
// manager hangs. The objects of the gem package they name (visuals, meshes, shader groups, the
// debris effect) are stood in for by objects carrying their Ids, made once and appended to
// `standIns` for the caller to release after saving; so are the records saved inside the managers,
// which do not free them.
void AddLevelGemObjects(CPackage* package, CSceneNode* scene, const SLevelText& level,
                        std::vector<CBaseClass*>& standIns);

}  // namespace brisko::tools
