/*
 * Draws one range of a mesh's primitives, with or without indices, through the current renderer,
 * and fails if there is none.
 */
#include "sceneobjects/CPrimitiveSet.h"

#include "render/CRenderer.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CPrimitiveSet, CBaseClass, false)

void CPrimitiveSet::RegisterProperties(CClassInfo*) {}

Result CPrimitiveSet::Draw() {
    CRenderer* renderer = CRenderer::Get();
    if (!renderer) return kGenericFailure;
    // Indexed drawing uses the start index and the range of vertices referred to; plain drawing
    // only needs the first vertex.
    gfx::HRESULT hr = m_indexed
                          ? renderer->DrawIndexedPrimitive(m_primitiveKind, static_cast<uint32_t>(m_minVertexIndex),
                                                           static_cast<uint32_t>(m_vertexCount),
                                                           static_cast<uint32_t>(m_startIndex),
                                                           static_cast<uint32_t>(m_primitiveCount))
                          : renderer->DrawPrimitive(m_primitiveKind, static_cast<uint32_t>(m_startVertex),
                                                    static_cast<uint32_t>(m_primitiveCount));
    // Negative codes are failures and pass through; any other code becomes 0.
    return hr < 0 ? hr : 0;
}

}  // namespace brisko
