#pragma once
// The names of a reflected class's own properties, in registration order; a class whose
// registered parent is not the one named answers "parent <name>" instead.
#include <string>
#include <vector>

#include "core/CClassInfo.h"
#include "core/CObjectRegistry.h"
#include "core/CPropertyInfo.h"

namespace brisko {

inline std::vector<std::string> OwnProperties(const char* className, const char* parentName) {
    CClassInfo* ci = CObjectRegistry::Get()->FindClass(className);
    if (!ci) return {"no class"};
    if (!ci->GetParent() || ci->GetParent()->GetClassName() != parentName)
        return {"parent " + (ci->GetParent() ? ci->GetParent()->GetClassName() : std::string())};
    std::vector<std::string> names;
    for (CPropertyInfo* p : ci->GetOwnProperties()) names.push_back(p->GetName());
    return names;
}

}  // namespace brisko
