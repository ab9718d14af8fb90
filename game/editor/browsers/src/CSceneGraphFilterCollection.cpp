/*
 * Decides whether a scene node belongs to a category: one matching class name is enough, derived
 * classes count, and an empty list or a null node matches nothing.
 */
#include "editorbrowsers/CSceneGraphFilterCollection.h"

#include "scene/CSceneNode.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CSceneGraphFilterCollection, CBaseClass, false)
void CSceneGraphFilterCollection::RegisterProperties(CClassInfo*) {}

CSceneGraphFilterCollection::CSceneGraphFilterCollection() { BRISKO_CONSTRUCT_CLASS(); }

bool CSceneGraphFilterCollection::Matches(CSceneNode* node) const {
    if (!node) return false;
    for (const std::string& name : ClassNames)
        if (node->IsKindOf(name)) return true;
    return false;
}

}  // namespace brisko
