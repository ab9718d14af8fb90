#pragma once
// One technique of an effect, listed as an object; its name is the technique's name.
#include "core/CBaseClass.h"
#include "core/ClassMacros.h"

namespace brisko {

class CShaderEffectTechnique : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CShaderEffectTechnique, CBaseClass)
public:
    CShaderEffectTechnique() { BRISKO_CONSTRUCT_CLASS(); }
};

}  // namespace brisko
