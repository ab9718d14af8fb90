#pragma once
// One node category of the scene graph browser's filter: a label (the Name), an icon and the
// class names it covers.
#include <string>
#include <vector>

#include "core/CBaseClass.h"
#include "core/ClassMacros.h"

namespace brisko {

class CSceneNode;
struct CSkinPart;

class CSceneGraphFilterCollection : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CSceneGraphFilterCollection, CBaseClass)
public:
    CSceneGraphFilterCollection();
    // True when the node is of any of the class names.
    bool Matches(CSceneNode* node) const;

    CSkinPart* Icon = nullptr;
    std::vector<std::string> ClassNames;
    // True while the category is hidden.
    bool Filtered = false;
};

}  // namespace brisko
