/*
 * Registers CShader and CShaderEffectTechnique with the object model as classes that add no
 * properties of their own.
 */
#include "render/CShader.h"

#include "render/CShaderEffectTechnique.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CShader, CBaseClass, false)
void CShader::RegisterProperties(CClassInfo*) {}

BRISKO_IMPLEMENT_CLASS(CShaderEffectTechnique, CBaseClass, false)
void CShaderEffectTechnique::RegisterProperties(CClassInfo*) {}

}  // namespace brisko
