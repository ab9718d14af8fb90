#pragma once
// The engine's dependency registry: a singleton made with the engine singletons. It keeps a
// list and a counter that nothing fills yet; ResetDependencies sets the counter to 0.
#include <cstdint>
#include <vector>

#include "core/CBaseClass.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"

namespace brisko {

class CDependencyManager : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CDependencyManager, CBaseClass)
public:
    CDependencyManager() { BRISKO_CONSTRUCT_CLASS(); }

    void ResetDependencies() { m_counter = 0; }
    int32_t GetCounter() const { return m_counter; }
    size_t GetDependencyCount() const { return m_dependencies.size(); }

private:
    std::vector<CObjectRef> m_dependencies;
    int32_t m_counter = 0;
};

}  // namespace brisko
