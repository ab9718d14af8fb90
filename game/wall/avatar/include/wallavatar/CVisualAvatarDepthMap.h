#pragma once
// The player's silhouette as an alpha-textured quad in the scene: the webcam game mask, cropped
// to the avatar's mask bounds, cleaned, optionally outlined and enlarged four times with two
// Scale2x passes straight into an A8 texture.
#include <cstdint>
#include <vector>

#include "core/ClassMacros.h"
#include "render/CShaderEffect.h"
#include "render/CTexture.h"
#include "scene/CSceneNode.h"
#include "wall/CGameAvatar.h"
#include "wall/WallFields.h"
#include "wall/WallLinks.h"
#include "wallavatar/AvatarQuad.h"
#include "walllevel/CPlayerScore.h"

namespace brisko {

enum EDepthAvatarScaling : int32_t {
    DEPTH_AVATAR_NoScale = 0,
    DEPTH_AVATAR_StandardDouble = 1,
    DEPTH_AVATAR_Scale2xAlgorithm = 2,
    DEPTH_AVATAR_Scale4xAlgorithm = 3,
};
enum EDepthAvatarTextureUpdate : int32_t {
    DEPTH_AVATAR_TEXTURE_UPDATE_DuringUpdate = 0,
    DEPTH_AVATAR_TEXTURE_UPDATE_DuringRendering = 1,
};
enum EDepthAvatarBuffering : int32_t {
    DEPTH_AVATAR_Normal = 0,
    DEPTH_AVATAR_DoubleBuffering = 1,
};
const CStringConverterEnum& DepthAvatarScalingConverter();
const CStringConverterEnum& DepthAvatarTextureUpdateConverter();
const CStringConverterEnum& DepthAvatarBufferingConverter();

// What places the quad: the game mask size, the avatar's bounds and height in metres, the
// written image and the texture it lies in.
struct SAvatarQuadPlacement {
    int32_t maskWidth = 0, maskHeight = 0;
    SMaskBounds bounds;
    float worldFrameHeight = 1.0f;
    int32_t imageWidth = 0, imageHeight = 0;
    int32_t textureWidth = 0, textureHeight = 0;
};
// The quad's six vertices (depth 0); corners in metres as (x1, x2, bottom, top) in `corners`.
void ComputeAvatarQuad(const SAvatarQuadPlacement& p, SAvatarQuadVertex out[6], float corners[4]);

// Texture side for an image side: the smallest power of two not below four times it.
int32_t DepthMapTextureSide(int32_t side);

class CVisualAvatarDepthMap : public CSceneNode, public IWallDepthMapVisual {
    BRISKO_REFLECTED_CLASS(CVisualAvatarDepthMap, CSceneNode)
public:
    CVisualAvatarDepthMap() { BRISKO_CONSTRUCT_CLASS(); }
    ~CVisualAvatarDepthMap() override;

    Result Initialize() override;
    Result Uninitialize() override;
    Result Render() override;

    void RefreshFromAvatar(CGameAvatar* avatar) override { (void)avatar; OnAvatarUpdate(); }
    void UpdateFromAvatar(CGameAvatar* avatar);
    void OnAvatarUpdate();
    void UpdateTexture();
    void EnsureTextureSize(int32_t& width, int32_t& height);
    void CreateTextures(int32_t width, int32_t height);
    // The image step: crop, clean, outline, two Scale2x passes into the locked texture.
    void applyScale4x(const uint8_t* source, size_t sourceSize, uint8_t* texels, int32_t pitch, size_t texelBytes);

    // Writes the first six vertices of the buffer; nothing without a texture or a mask.
    void FillQuadVertices(float z, CVertexBuffer* buffer, bool fixedDepth);
    void DrawQuad();
    void DrawDebugFrame();

    // The avatar of the visual's side; null without the avatar manager.
    CGameAvatar* SideAvatar() const;
    CTexture* GetFrontTexture() const { return m_front; }
    CTexture* GetBackTexture() const { return m_back; }
    CVertexBuffer* GetQuadVertexBuffer() const { return m_vertices; }
    CIndexBuffer* GetQuadIndexBuffer() const { return m_indices; }
    CVertexDeclaration* GetQuadDeclaration() const { return m_declaration; }
    int32_t GetImageWidth() const { return m_imageWidth; }
    int32_t GetImageHeight() const { return m_imageHeight; }
    const std::vector<uint8_t>& GetWorkBufferA() const { return m_bufferA; }
    int32_t GetTexturesCreated() const { return m_texturesCreated; }

    BRISKO_WALL_VALUE(EAvatarSide, AvatarSide, AVATAR_SIDE_Right)
    BRISKO_WALL_LINK(CShaderEffect, ShaderEffectAvatar)
    BRISKO_WALL_LINK(CBaseClass, SourcePoints)
    BRISKO_WALL_VALUE(int32_t, DilateFactor, 2)
    BRISKO_WALL_VALUE(int32_t, ErodeFactor, 2)
    BRISKO_WALL_VALUE(int32_t, SmoothValue, 2)
    BRISKO_WALL_VALUE(float, Extend, 0.5f)
    BRISKO_WALL_VALUE(bool, DoOutLine, false)
    BRISKO_WALL_VALUE(bool, AutomaticDepthMapAngleDetection, true)
    BRISKO_WALL_VALUE(bool, PerpendicularToZ, false)
    BRISKO_WALL_VALUE(bool, FixedPositionOnZ, false)
    BRISKO_WALL_VALUE(float, FixedPositionZ, 0.5f)
    BRISKO_WALL_VALUE(bool, DebugFrame, false)
    BRISKO_WALL_VALUE(EDepthAvatarScaling, Upscaling, DEPTH_AVATAR_Scale4xAlgorithm)
    BRISKO_WALL_VALUE(int32_t, TargetAlpha, 175)
    BRISKO_WALL_VALUE(int32_t, TargetAlphaOutline, 220)
    BRISKO_WALL_VALUE(int32_t, CleaningMinimumNeighbourForRemoving, 5)
    BRISKO_WALL_VALUE(int32_t, CleaningMaximumNeighbourForFilling, 7)
    BRISKO_WALL_VALUE(EDepthAvatarTextureUpdate, TextureUpdate, DEPTH_AVATAR_TEXTURE_UPDATE_DuringUpdate)
    BRISKO_WALL_VALUE(EDepthAvatarBuffering, Buffering, DEPTH_AVATAR_DoubleBuffering)

private:
    bool QuadPlacement(SAvatarQuadPlacement& p) const;
    void ReleaseResources();

    CTexture* m_front = nullptr;
    CTexture* m_back = nullptr;
    CVertexDeclaration* m_declaration = nullptr;
    CVertexBuffer* m_vertices = nullptr;
    CIndexBuffer* m_indices = nullptr;
    std::vector<uint8_t> m_bufferA, m_bufferB;
    int32_t m_imageWidth = 0;
    int32_t m_imageHeight = 0;
    int32_t m_texturesCreated = 0;
    bool m_sizeReported = false;
};

// Options the visuals read; false without the application's settings.
bool AvatarOption(const char* name);
// The webcam tracker's game mask; null (sizes 0) without the tracker or its mask.
const uint8_t* WebcamGameMask(int32_t& width, int32_t& height);

}  // namespace brisko
