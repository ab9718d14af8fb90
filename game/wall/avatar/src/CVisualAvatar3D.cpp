/*
 * Keeps the sprite declaration and buffers of an avatar node through its lifetime. Initialize
 * makes the declaration and opens the way for buffers, which appear only when the buffer size is
 * set afterwards. Uninitialize releases them all and closes that way again.
 */
#include "wallavatar/CVisualAvatar3D.h"

#include "core/PropertyRegistration.h"
#include "wallobjects/WallObjectHooks.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CVisualAvatar3D, CSceneNode, false)

void CVisualAvatar3D::RegisterProperties(CClassInfo* ci) {
    using C = CVisualAvatar3D;
    BRISKO_WALL_REGISTER_LINK(CShaderEffect, AvatarShader);
    BRISKO_WALL_REGISTER_LINK(CGameAvatar, GameAvatar);
    // Both a plain store and the full setter are registered; only the setter makes buffers.
    RegisterValueProperty<int32_t, C>(ci, "DefaultBufferSize", &C::GetDefaultBufferSize, &C::StoreDefaultBufferSize,
                                      &C::SetDefaultBufferSize, 2048);
    BRISKO_WALL_REGISTER_VALUE(bool, Diamond, false);
    BRISKO_WALL_REGISTER_VALUE(float, SphereRadius, 0.05f);
}

CVisualAvatar3D::~CVisualAvatar3D() {
    m_AvatarShader.Reset();
    m_GameAvatar.Reset();
}

void CVisualAvatar3D::SetDefaultBufferSize(int32_t n) {
    m_DefaultBufferSize = n;
    if (m_initialised) CreateSpriteBuffers(n, m_vertices, m_indices);
}

Result CVisualAvatar3D::Initialize() {
    if (Failed(CSceneNode::Initialize())) return kGenericFailure;
    LinkPropertyToId(this, "GameAvatar", "ID_GAME_AVATAR");
    if (!m_declaration) m_declaration = CreateSpriteDeclaration();
    m_initialised = true;
    return kOk;
}

Result CVisualAvatar3D::Uninitialize() {
    ReleaseSlot(m_declaration);
    ReleaseSlot(m_indices);
    ReleaseSlot(m_vertices);
    m_initialised = false;
    RemoveAllChildren();
    if (CSceneNode* parent = GetParent()) parent->RemoveChild(this);
    const Result r = CSceneNode::Uninitialize();
    // Keeps just the top bit, the failure flag: a result of 1 becomes 0, while 0x80004005 becomes
    // 0x80000000.
    return r & static_cast<Result>(0x80000000u);
}

}  // namespace brisko
