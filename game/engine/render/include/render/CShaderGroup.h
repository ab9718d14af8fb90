#pragma once
// The list of shaders a mesh instance draws its parts with, by shader index.
#include <cstdint>
#include <vector>

#include "core/CBaseClass.h"
#include "core/ClassMacros.h"

namespace brisko {

class CShader;

class CShaderGroup : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CShaderGroup, CBaseClass)
public:
    CShaderGroup() { BRISKO_CONSTRUCT_CLASS(); }

    const std::vector<CShader*>& GetShaders() const { return m_shaders; }
    // The shader at the index, or null beyond the list.
    CShader* GetShader(int32_t index) const;

    void AddShader(CShader* shader) { m_shaders.push_back(shader); }
    void ClearShaders() { m_shaders.clear(); }
    int32_t GetShaderCount() const { return static_cast<int32_t>(m_shaders.size()); }
    CShader* GetShaderAt(int32_t index) const { return GetShader(index); }
    void InsertShader(int32_t index, CShader* shader);
    void RemoveShaderAt(int32_t index);
    void SetShaderAt(int32_t index, CShader* shader);

private:
    std::vector<CShader*> m_shaders;   // not owned
};

}  // namespace brisko
