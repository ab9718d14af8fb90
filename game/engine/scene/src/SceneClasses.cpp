/*
 * Lists the scene's classes in a static table and registers them in one call: the render classes
 * first, then the table, then the light hooks.
 */
#include "scene/SceneClasses.h"

#include "scene/CDebugPrimitive.h"
#include "scene/CDiscoLight.h"

#include "scene/CGridContext.h"
#include "render/RenderClasses.h"
#include "scene/CSceneLight.h"
#include "scene/CCamera.h"
#include "scene/CCameraManager.h"
#include "scene/CLightingContext.h"
#include "scene/CSceneCamera.h"
#include "scene/CSceneFrame.h"
#include "scene/CSceneGraph.h"
#include "scene/CSceneNode.h"

namespace brisko {

// Hands out a pointer to a static array, which stays valid for the whole run. The entries are
// addresses of the getters; none is called here.
const ClassInfoGetter* SceneClassTable(size_t& count) {
    // In the order of the program's class list.
    static const ClassInfoGetter table[] = {
        &CSceneNode::GetClassInfo,       &CSceneFrame::GetClassInfo, &CSceneGraph::GetClassInfo,
        &CCamera::GetClassInfo,          &CLightingContext::GetClassInfo, &CSceneLight::GetClassInfo, &CDiscoLight::GetClassInfo, &CDebugPrimitive::GetClassInfo,
        &CGridContext::GetClassInfo,     &CSceneCamera::GetClassInfo, &CCameraManager::GetClassInfo,
    };
    // Taken from the array itself, so a new class needs no more than its row above.
    count = sizeof table / sizeof table[0];
    return table;
}

void RegisterSceneClasses() {
    RegisterRenderClasses();
    size_t count = 0;
    const ClassInfoGetter* table = SceneClassTable(count);
    RegisterClassTable(table, count);
    InstallSceneLightHooks();
}

}  // namespace brisko
