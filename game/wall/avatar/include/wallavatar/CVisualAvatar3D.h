#pragma once
// A scene node linked to the player's avatar that keeps a sprite layout and, once its buffer
// size is set after initialisation, sprite buffers; it draws nothing itself.
#include <cstdint>

#include "core/ClassMacros.h"
#include "render/CShaderEffect.h"
#include "scene/CSceneNode.h"
#include "wall/CGameAvatar.h"
#include "wall/WallFields.h"
#include "wallavatar/AvatarQuad.h"

namespace brisko {

class CVisualAvatar3D : public CSceneNode {
    BRISKO_REFLECTED_CLASS(CVisualAvatar3D, CSceneNode)
public:
    CVisualAvatar3D() { BRISKO_CONSTRUCT_CLASS(); }
    ~CVisualAvatar3D() override;

    Result Initialize() override;
    Result Uninitialize() override;

    int32_t GetDefaultBufferSize() const { return m_DefaultBufferSize; }
    // Stored; after initialisation the sprite buffers are made for the new size.
    void SetDefaultBufferSize(int32_t n);
    void StoreDefaultBufferSize(int32_t n) { m_DefaultBufferSize = n; }

    CVertexDeclaration* GetSpriteDeclaration() const { return m_declaration; }
    CVertexBuffer* GetSpriteVertexBuffer() const { return m_vertices; }
    CIndexBuffer* GetSpriteIndexBuffer() const { return m_indices; }

    BRISKO_WALL_LINK(CShaderEffect, AvatarShader)
    BRISKO_WALL_LINK(CGameAvatar, GameAvatar)
    BRISKO_WALL_VALUE(bool, Diamond, false)
    BRISKO_WALL_VALUE(float, SphereRadius, 0.05f)

private:
    int32_t m_DefaultBufferSize = 2048;
    bool m_initialised = false;
    CVertexDeclaration* m_declaration = nullptr;
    CVertexBuffer* m_vertices = nullptr;
    CIndexBuffer* m_indices = nullptr;
};

}  // namespace brisko
