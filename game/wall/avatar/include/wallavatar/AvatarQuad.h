#pragma once
// The avatar quad's and the sprite quads' vertex layouts and the operations that make their
// declarations and buffers; the depth-map avatar, the 3D avatar and the score visuals share them.
#include <cstdint>

#include "render/CIndexBuffer.h"
#include "render/CVertexBuffer.h"
#include "render/CVertexDeclaration.h"

namespace brisko {

// One vertex of the avatar quad: position in metres (w = 1), texture coordinate into the
// silhouette texture, and the corner's place in the game mask.
struct SAvatarQuadVertex {
    float x, y, z, w;
    float u, v;
    float maskU, maskV;
};
static_assert(sizeof(SAvatarQuadVertex) == 32);

// One sprite vertex: position (z and w set when the buffer is made) and texture coordinate.
struct SSpriteVertex {
    float x, y, z, w;
    float u, v;
};
static_assert(sizeof(SSpriteVertex) == 24);

inline constexpr int32_t kAvatarQuadVertices = 36;
// Texture coordinates of the six vertices of every quad.
inline constexpr float kQuadCornerUv[6][2] = {{1, 0}, {0, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}};

// POSITION float4 at 0, TEXCOORD0 float2 at 16, TEXCOORD1 float2 at 24; added to the object
// list and initialised.
CVertexDeclaration* CreateAvatarQuadDeclaration();
// Six quads of six vertices and 36 indices; nothing when the vertex slot already holds six.
void CreateAvatarQuadBuffers(CVertexBuffer*& vertices, CIndexBuffer*& indices);

// POSITION float4 at 0, TEXCOORD0 float2 at 16.
CVertexDeclaration* CreateSpriteDeclaration();
// Buffers for n sprites (twice n when a smaller buffer is replaced); false when the vertex
// total does not fit in 32 bits or n is not positive.
bool CreateSpriteBuffers(int32_t n, CVertexBuffer*& vertices, CIndexBuffer*& indices);

class CShaderEffect;
// Draws the buffer's first two triangles with pass 0 of the effect, in world coordinates.
void DrawEffectQuad(CShaderEffect* effect, CVertexBuffer* vertices, CVertexDeclaration* declaration,
                    CIndexBuffer* indices);

// Uninitialises the object in the slot and clears the slot.
template <typename T>
void ReleaseSlot(T*& slot) {
    if (slot) slot->Uninitialize();
    slot = nullptr;
}

}  // namespace brisko
