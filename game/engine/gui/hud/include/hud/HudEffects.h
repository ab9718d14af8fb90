#pragma once
// Named parameters of the HUD's shader effects: a name the effect does not have is skipped; a
// float reaches the effect only when it changed, and its parameter cache follows it.
#include <string>

namespace brisko {

class CBaseClass;
class CShaderEffect;
struct CIntRect;

bool HasEffectParameter(CShaderEffect* effect, const std::string& name);
void SetEffectFloat(CShaderEffect* effect, const std::string& name, float value);
// The effect's current value; false (value untouched) when it has no such parameter.
bool GetEffectFloat(CShaderEffect* effect, const std::string& name, float& value);
// A texture object, the texture of a texture asset, or none.
void SetEffectTexture(CShaderEffect* effect, const std::string& name, CBaseClass* textureOrAsset);
// The rectangle drawn once under pass 0 of the effect (texture coordinates 0 to 1 across it).
void DrawRectInFirstPass(CShaderEffect* effect, const CIntRect& rect);

}  // namespace brisko
