#pragma once
// One drawable range of a mesh: a primitive kind and the vertex or index range, the shader
// slot that draws it and its local bounds.
#include <cstdint>

#include "core/CBaseClass.h"
#include "core/CBoundingSphere.h"
#include "core/COrientedBoundingBox.h"
#include "core/ClassMacros.h"

namespace brisko {

class CPrimitiveSet : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CPrimitiveSet, CBaseClass)
public:
    CPrimitiveSet() { BRISKO_CONSTRUCT_CLASS(); }

    // Draws from the streams already bound, without an effect; the device's failure code or 0.
    Result Draw();

    bool IsIndexed() const { return m_indexed; }
    void SetIndexed(bool on) { m_indexed = on; }
    int32_t GetPrimitiveCount() const { return m_primitiveCount; }
    void SetPrimitiveCount(int32_t n) { m_primitiveCount = n; }
    // The mesh's shader slot (material index) that draws this set.
    int32_t GetShaderIndex() const { return m_shaderIndex; }
    void SetShaderIndex(int32_t i) { m_shaderIndex = i; }
    int32_t GetMinVertexIndex() const { return m_minVertexIndex; }
    void SetMinVertexIndex(int32_t i) { m_minVertexIndex = i; }
    int32_t GetVertexCount() const { return m_vertexCount; }
    void SetVertexCount(int32_t n) { m_vertexCount = n; }
    int32_t GetStartIndex() const { return m_startIndex; }
    void SetStartIndex(int32_t i) { m_startIndex = i; }
    int32_t GetStartVertex() const { return m_startVertex; }
    void SetStartVertex(int32_t i) { m_startVertex = i; }
    // Renderer primitive code: 3 triangle list, 4 strip, 5 fan (0 to 2 points and lines).
    int32_t GetPrimitiveKind() const { return m_primitiveKind; }
    void SetPrimitiveKind(int32_t k) { m_primitiveKind = k; }

    const CBoundingSphere& GetBoundingSphere() const { return m_sphere; }
    void SetBoundingSphere(const CBoundingSphere& s) { m_sphere = s; }
    const COrientedBoundingBox& GetBox() const { return m_box; }
    COrientedBoundingBox& Box() { return m_box; }

private:
    bool m_indexed = false;
    int32_t m_primitiveCount = 0;
    int32_t m_shaderIndex = 0;
    int32_t m_minVertexIndex = 0;
    int32_t m_vertexCount = -1;
    int32_t m_startIndex = 0;
    int32_t m_startVertex = 0;
    int32_t m_primitiveKind = 0;
    CBoundingSphere m_sphere;
    COrientedBoundingBox m_box;
};

}  // namespace brisko
