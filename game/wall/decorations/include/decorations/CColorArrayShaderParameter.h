#pragma once
// Feeds a list of colours into one effect: the colours to an array parameter, their number to
// an integer parameter; the batch container drawing that effect's decorations gets them too.
#include <cstdint>
#include <string>
#include <vector>

#include "core/CBaseClass.h"
#include "core/CColor.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"

namespace brisko {

class CShaderEffect;

class CColorArrayShaderParameter : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CColorArrayShaderParameter, CBaseClass)
public:
    CColorArrayShaderParameter() { BRISKO_CONSTRUCT_CLASS(); }
    ~CColorArrayShaderParameter() override;

    // Writes the colours to ShaderEffect and to the batch container's effect of its asset.
    void FlushColors();
    // Writes the colours into one effect: the array on every call, the count when it changed.
    void ApplyToEffect(CShaderEffect* effect, const std::vector<CColor>& colors);

    const std::vector<CColor>& GetColors() const { return m_colors; }
    int32_t GetColorCount() const { return static_cast<int32_t>(m_colors.size()); }
    CColor GetColorAt(int32_t index) const;
    void AddColor(CColor c) { m_colors.push_back(c); }
    void ClearColors() { m_colors.clear(); }
    void InsertColor(int32_t index, CColor c);
    void RemoveColorAt(int32_t index);
    void ReserveColors(int32_t n) { m_colors.reserve(static_cast<size_t>(n > 0 ? n : 0)); }
    void ResizeColors(int32_t n) { m_colors.resize(static_cast<size_t>(n > 0 ? n : 0), CColor(1, 1, 1, 1)); }
    // Replaces one colour, then writes them all.
    void SetColorAt(int32_t index, CColor c);

    std::string GetParameterName() const { return m_parameterName; }
    void SetParameterName(std::string n) { m_parameterName = std::move(n); }
    std::string GetParameterCountName() const { return m_parameterCountName; }
    void SetParameterCountName(std::string n) { m_parameterCountName = std::move(n); }
    CShaderEffect* GetShaderEffect() const;
    void StoreShaderEffect(CShaderEffect* effect);
    void SetShaderEffect(CShaderEffect* effect);
    bool GetFlushColorsValue() const { return false; }
    void SetFlushColorsValue(bool) { FlushColors(); }

private:
    std::vector<CColor> m_colors;
    std::string m_parameterName;
    std::string m_parameterCountName;
    CObjectRef m_shaderEffect;
};

}  // namespace brisko
