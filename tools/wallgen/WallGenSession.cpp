/*
 * Brings the engine up in the constructor and takes it down in the destructor. Classes,
 * serialization and animation channel types are registered first, then the device is created and
 * installed globally before the renderer is initialised. Teardown begins with the renderer, while
 * that device is still installed.
 */
#include "WallGenSession.h"

#include "animation/AnimationKinds.h"
#include "core/ClassRegistration.h"
#include "core/CFileSystem.h"
#include "core/ObjectSerialization.h"
#include "decorations/DecorationClasses.h"
#include "meshloading/MeshLoadingClasses.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/CRenderer.h"
#include "render/RenderClasses.h"
#include "render/RenderDevice.h"
#include "wall/WallClasses.h"
#include "wallavatar/AvatarVisualClasses.h"
#include "wallscore/ScoreVisualClasses.h"
#include "wallobjects/WallObjectClasses.h"

namespace brisko::tools {

WallGenSession::WallGenSession() {
    RegisterCoreClasses();
    RegisterRenderClasses();
    RegisterMeshLoadingClasses();
    RegisterWallClasses();
    RegisterWallObjectClasses();
    RegisterAvatarVisualClasses();
    RegisterScoreVisualClasses();
    RegisterDecorationClasses();
    InstallObjectSerialization();
    RegisterAnimationChannelTypes();
    gfx::D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = params.BackBufferHeight = 16;
    m_device = std::make_unique<gfx::RecordingDevice>(params);
    SetD3DDevice(m_device.get());
    m_renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
    m_renderer->Initialize();
}

WallGenSession::~WallGenSession() {
    m_renderer->Uninitialize();
    CFileSystem::DestroyInstance();
    // Clears the global pointer while the device still exists: m_device frees it only after this
    // body ends, so the pointer never dangles.
    SetD3DDevice(nullptr);
}

}  // namespace brisko::tools
