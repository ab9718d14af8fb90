/*
 * Hands the class-info getters of the depth-map silhouette and the 3D avatar node to the class
 * registry in one table.
 */
#include "wallavatar/AvatarVisualClasses.h"

#include "core/ClassRegistration.h"
#include "wallavatar/CVisualAvatar3D.h"
#include "wallavatar/CVisualAvatarDepthMap.h"

namespace brisko {

void RegisterAvatarVisualClasses() {
    static const ClassInfoGetter table[] = {&CVisualAvatarDepthMap::GetClassInfo, &CVisualAvatar3D::GetClassInfo};
    RegisterClassTable(table, sizeof table / sizeof table[0]);
}

}  // namespace brisko
