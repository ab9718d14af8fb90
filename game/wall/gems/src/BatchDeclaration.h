#pragma once
// The vertex of the pickup rows and the debris pool: position, colour and the index of the
// matrix that places it, four floats each (48 bytes).
#include "render/CVertexDeclaration.h"

namespace brisko {

inline CVertexDeclaration* CreateBatchDeclaration() {
    auto* declaration = static_cast<CVertexDeclaration*>(CVertexDeclaration::CreateInstance());
    declaration->SetElementCount(3);
    declaration->SetElement(0, 0, VERTEX_TYPE_Float4, VERTEX_USAGE_Position, 0);
    declaration->SetElement(1, 16, VERTEX_TYPE_Float4, VERTEX_USAGE_Color, 0);
    declaration->SetElement(2, 32, VERTEX_TYPE_Float4, VERTEX_USAGE_BlendIndices, 0);
    declaration->SetStride(48);
    declaration->Initialize();
    return declaration;
}

}  // namespace brisko
