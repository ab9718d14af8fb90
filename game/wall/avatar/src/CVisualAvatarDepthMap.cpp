/*
 * Turns the webcam game mask into a silhouette texture and draws it on a quad placed where the
 * player stands. An avatar update or the render call, depending on the texture update mode, leads
 * to UpdateTexture, which picks a texture, locks it and lets applyScale4x fill it from the cropped
 * mask. Render then computes the quad from the avatar's current bounds and draws the front
 * texture. The image size members link the two halves: they hold the mask size on entry to the
 * image step and the enlarged size after it, which the texture coordinates rely on.
 */
#include "wallavatar/CVisualAvatarDepthMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "render/CRenderer.h"
#include "render/RenderDevice.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "wall/CAvatarManager.h"
#include "wallmasks/MaskFilters.h"
#include "wallobjects/WallObjectHooks.h"
#include "core/BridgePaths.h"

namespace brisko {

namespace {

// The serializers and converters are function-local statics, built on first use, so class
// registration can ask for them without depending on the initialisation order of other source
// files.
const CSerializerEnum& ScalingSerializer() {
    static const CSerializerEnum s(DepthAvatarScalingConverter());
    return s;
}
const CSerializerEnum& TextureUpdateSerializer() {
    static const CSerializerEnum s(DepthAvatarTextureUpdateConverter());
    return s;
}
const CSerializerEnum& BufferingSerializer() {
    static const CSerializerEnum s(DepthAvatarBufferingConverter());
    return s;
}
const CSerializerEnum& SideSerializer() {
    static const CSerializerEnum s(AvatarSideConverter());
    return s;
}

// Options registered at initialisation, in the order they are applied, with the camera
// parameter each sets when true.
struct CameraOption {
    const char* name;
    bool defaultValue;
    bool dilatation;   // else the maximum gradient
    int32_t value;
};
constexpr CameraOption kCameraOptions[] = {
    {"CeldraMaxGradient100", false, false, 100},     {"CeldraMaxGradient80", false, false, 80},
    {"CeldraMaxGradient60", false, false, 60},       {"CeldraDilatationStepsNone", false, true, 0},
    {"CeldraDilatationStepsLow", false, true, 1},    {"CeldraDilatationStepsMedium", true, true, 2},
    {"CeldraDilatationStepsHigh", false, true, 3},
};
// The camera's parameter paths are empty in this build: the bridge sends nothing for them.
constexpr const char* kMaxGradientPath = bridge::ParamCameraMaxGradient;
constexpr const char* kDilatationStepsPath = bridge::ParamCameraDilatationSteps;

}  // namespace

const uint8_t* WebcamGameMask(int32_t& width, int32_t& height) {
    width = height = 0;
    return WebcamTracker().GameMask(width, height);
}

bool AvatarOption(const char* name) { return GameOptions().Option(name); }

const CStringConverterEnum& DepthAvatarScalingConverter() {
    static const CStringConverterEnum c("DEPTH_AVATAR_", {{"DEPTH_AVATAR_NoScale", DEPTH_AVATAR_NoScale},
                                                         {"DEPTH_AVATAR_StandardDouble", DEPTH_AVATAR_StandardDouble},
                                                         {"DEPTH_AVATAR_Scale2xAlgorithm", DEPTH_AVATAR_Scale2xAlgorithm},
                                                         {"DEPTH_AVATAR_Scale4xAlgorithm", DEPTH_AVATAR_Scale4xAlgorithm}});
    return c;
}
const CStringConverterEnum& DepthAvatarTextureUpdateConverter() {
    static const CStringConverterEnum c(
        "DEPTH_AVATAR_TEXTURE_UPDATE_",
        {{"DEPTH_AVATAR_TEXTURE_UPDATE_DuringRendering", DEPTH_AVATAR_TEXTURE_UPDATE_DuringRendering},
         {"DEPTH_AVATAR_TEXTURE_UPDATE_DuringUpdate", DEPTH_AVATAR_TEXTURE_UPDATE_DuringUpdate}});
    return c;
}
const CStringConverterEnum& DepthAvatarBufferingConverter() {
    static const CStringConverterEnum c("DEPTH_AVATAR_", {{"DEPTH_AVATAR_Normal", DEPTH_AVATAR_Normal},
                                                         {"DEPTH_AVATAR_DoubleBuffering", DEPTH_AVATAR_DoubleBuffering}});
    return c;
}

// Dividing the natural logarithm by ln 2 gives the base 2 exponent, which is rounded up. A side of
// 100 needs 400 texels, exponent 8.64, so the result is 2 to the power 9, or 512; a side of 320
// needs 1280 and gets 2048. The side must be positive, since the logarithm of zero has no finite
// value.
int32_t DepthMapTextureSide(int32_t side) {
    const float scaled = static_cast<float>(static_cast<int32_t>(side * 4.0));
    return static_cast<int32_t>(std::pow(2.0f, std::ceil(std::log(scaled) / 0.6931472f)));
}

void ComputeAvatarQuad(const SAvatarQuadPlacement& p, SAvatarQuadVertex out[6], float corners[4]) {
    // Mask pixels per metre. With a mask 240 high and a frame height of 2.4 m this is 100, and the
    // frame height must not be zero.
    const float s = static_cast<float>(p.maskHeight) / p.worldFrameHeight;
    const int32_t hw = p.maskWidth / 2;
    const int32_t x1 = p.bounds.minX, y1 = p.bounds.minY, x2 = p.bounds.maxX, y2 = p.bounds.maxY;
    // x is measured from the middle column of the mask. In a mask 320 wide at 100 pixels per
    // metre, columns 120 and 200 become -0.4 m and 0.4 m.
    const float X1 = static_cast<float>(x1 - hw) / s;
    const float X2 = static_cast<float>(x2 - hw) / s;
    // Mask rows count downwards but world y goes up from the bottom edge of the mask. With rows 40
    // to 240 of 240, the bottom lies at 0 m and the top at 2 m.
    const float Yb = static_cast<float>(p.maskHeight - y2) / s;
    const float Yt = static_cast<float>(y2 - y1) / s + Yb;
    corners[0] = X1;
    corners[1] = X2;
    corners[2] = Yb;
    corners[3] = Yt;
    // Leaves the outermost texel on each side out of the sampled range, unless the image is too
    // small to lose one. An image 320 wide in a texture 2048 wide is sampled from 1/2048 to
    // 319/2048; the rest of the texture is never reached.
    const int32_t inset = p.imageWidth > 1 && p.imageHeight > 1 ? 1 : 0;
    const float tw = static_cast<float>(p.textureWidth), th = static_cast<float>(p.textureHeight);
    const float uMin = static_cast<float>(inset) / tw, uMax = static_cast<float>(p.imageWidth - inset) / tw;
    const float vMin = static_cast<float>(inset) / th, vMax = static_cast<float>(p.imageHeight - inset) / th;
    const float W = static_cast<float>(p.maskWidth), H = static_cast<float>(p.maskHeight);
    struct Corner {
        float x, y, u, v;
        int32_t c, r;
    };
    // Two triangles that share the diagonal from bottom left to top right. The top corners pair
    // the smaller mask row with the smaller v, because both the mask and the texture start at
    // their top row.
    const Corner table[6] = {{X2, Yt, uMax, vMin, x2, y1}, {X1, Yt, uMin, vMin, x1, y1}, {X1, Yb, uMin, vMax, x1, y2},
                             {X1, Yb, uMin, vMax, x1, y2}, {X2, Yb, uMax, vMax, x2, y2}, {X2, Yt, uMax, vMin, x2, y1}};
    for (int32_t i = 0; i < 6; ++i) {
        const Corner& k = table[i];
        out[i].x = k.x;
        out[i].y = k.y;
        out[i].z = 0.0f;
        out[i].w = 1.0f;
        out[i].u = k.u;
        out[i].v = k.v;
        // Simplifies to column / W - 0.5, so the middle column gives 0 and column 200 of 320 gives
        // 0.125. The row formula below it simplifies to 1 - row / H, which is 1 at the top of the
        // mask and 0 at the bottom.
        out[i].maskU = (2.0f * static_cast<float>(k.c) / W - 1.0f) * 0.5f;
        out[i].maskV = (1.0f - static_cast<float>(k.r) / H) * 2.0f * 0.5f;
    }
}

BRISKO_IMPLEMENT_CLASS(CVisualAvatarDepthMap, CSceneNode, false)

void CVisualAvatarDepthMap::RegisterProperties(CClassInfo* ci) {
    using C = CVisualAvatarDepthMap;
    RegisterEnumProperty<EAvatarSide, C>(ci, "AvatarSide", "EAvatarSide", AvatarSideConverter(), SideSerializer(),
                                         &C::GetAvatarSide, nullptr, &C::SetAvatarSide, AVATAR_SIDE_Right);
    BRISKO_WALL_REGISTER_LINK(CShaderEffect, ShaderEffectAvatar);
    // Not saved with the object, because Initialize links it by its id.
    RegisterPointerProperty<CBaseClass, C>(ci, "SourcePoints", "CUlvoSourcePointsData", &C::m_SourcePoints,
                                           &C::GetSourcePoints, nullptr, &C::SetSourcePoints)
        ->SetSaved(false);
    BRISKO_WALL_REGISTER_VALUE(int32_t, DilateFactor, 2);
    BRISKO_WALL_REGISTER_VALUE(int32_t, ErodeFactor, 2);
    BRISKO_WALL_REGISTER_VALUE(int32_t, SmoothValue, 2);
    BRISKO_WALL_REGISTER_VALUE(float, Extend, 0.5f)->SetRange(0.1f, 0.75f, 0.05f);
    BRISKO_WALL_REGISTER_VALUE(bool, DoOutLine, false);
    BRISKO_WALL_REGISTER_VALUE(bool, AutomaticDepthMapAngleDetection, true);
    BRISKO_WALL_REGISTER_VALUE(bool, PerpendicularToZ, false);
    BRISKO_WALL_REGISTER_VALUE(bool, FixedPositionOnZ, false);
    BRISKO_WALL_REGISTER_VALUE(float, FixedPositionZ, 0.5f);
    BRISKO_WALL_REGISTER_VALUE(bool, DebugFrame, false);
    RegisterEnumProperty<EDepthAvatarScaling, C>(ci, "Upscaling", "EDepthAvatarScaling", DepthAvatarScalingConverter(),
                                                 ScalingSerializer(), &C::GetUpscaling, nullptr, &C::SetUpscaling,
                                                 DEPTH_AVATAR_Scale4xAlgorithm);
    BRISKO_WALL_REGISTER_VALUE(int32_t, TargetAlpha, 175);
    BRISKO_WALL_REGISTER_VALUE(int32_t, TargetAlphaOutline, 220);
    BRISKO_WALL_REGISTER_VALUE(int32_t, CleaningMinimumNeighbourForRemoving, 5);
    BRISKO_WALL_REGISTER_VALUE(int32_t, CleaningMaximumNeighbourForFilling, 7);
    RegisterEnumProperty<EDepthAvatarTextureUpdate, C>(
        ci, "TextureUpdate", "EDepthAvatarTextureUpdate", DepthAvatarTextureUpdateConverter(),
        TextureUpdateSerializer(), &C::GetTextureUpdate, nullptr, &C::SetTextureUpdate,
        DEPTH_AVATAR_TEXTURE_UPDATE_DuringUpdate);
    RegisterEnumProperty<EDepthAvatarBuffering, C>(ci, "Buffering", "EDepthAvatarBuffering",
                                                   DepthAvatarBufferingConverter(), BufferingSerializer(),
                                                   &C::GetBuffering, nullptr, &C::SetBuffering,
                                                   DEPTH_AVATAR_DoubleBuffering);
}

CVisualAvatarDepthMap::~CVisualAvatarDepthMap() {
    m_ShaderEffectAvatar.Reset();
    m_SourcePoints.Reset();
}

Result CVisualAvatarDepthMap::Initialize() {
    if (Failed(CSceneNode::Initialize())) return kGenericFailure;
    LinkPropertyToId(this, "SourcePoints", "ID_ULVO_SOURCE_POINTS_DATA");
    // The declaration is made only into an empty slot and CreateAvatarQuadBuffers keeps a buffer
    // that is large enough, so a repeated call does not replace them.
    if (!m_declaration) m_declaration = CreateAvatarQuadDeclaration();
    CreateAvatarQuadBuffers(m_vertices, m_indices);
    // All options are registered before any is read, so the loop below finds each one with at
    // least its default.
    for (const CameraOption& o : kCameraOptions) GameOptions().RegisterOption(o.name, o.defaultValue);
    IDepthBridge& bridge = DepthBridge();
    if (bridge.Exists() && bridge.CameraName() == "CELDRA") {
        // Options that are on are sent in table order, and several may be on for the same
        // parameter. With the gradients 100 and 60 both on, 60 is sent last. By default only the
        // medium dilatation is on, which sends 2.
        for (const CameraOption& o : kCameraOptions)
            if (AvatarOption(o.name))
                bridge.SetIntParameter(o.value, o.dilatation ? kDilatationStepsPath : kMaxGradientPath, -1);
    }
    return kOk;
}

// ReleaseSlot clears each pointer, so a second call does nothing and a later Initialize starts
// from empty slots.
void CVisualAvatarDepthMap::ReleaseResources() {
    ReleaseSlot(m_front);
    ReleaseSlot(m_back);
    ReleaseSlot(m_declaration);
    ReleaseSlot(m_vertices);
    ReleaseSlot(m_indices);
}

Result CVisualAvatarDepthMap::Uninitialize() {
    ReleaseResources();
    RemoveAllChildren();
    if (CSceneNode* parent = GetParent()) parent->RemoveChild(this);
    const Result r = CSceneNode::Uninitialize();
    // Reduces the base class result to its failure bit; all success codes become 0.
    return r & static_cast<Result>(0x80000000u);
}

CGameAvatar* CVisualAvatarDepthMap::SideAvatar() const {
    CAvatarManager* avatars = CAvatarManager::Get();
    if (!avatars) return nullptr;
    return m_AvatarSide == AVATAR_SIDE_Right ? avatars->GetRightAvatar() : avatars->GetLeftAvatar();
}

// The argument decides only whether the node is shown. The image comes from the avatar that
// SideAvatar finds, so a different avatar passed in here does not change what is drawn.
void CVisualAvatarDepthMap::UpdateFromAvatar(CGameAvatar* avatar) {
    if (!avatar) return;
    if (avatar->GetPlayerPointCount() < 1) {
        SetHidden(true);
        return;
    }
    SetHidden(false);
    OnAvatarUpdate();
}

void CVisualAvatarDepthMap::OnAvatarUpdate() {
    CGameAvatar* avatar = SideAvatar();
    if (!avatar) return;
    const SMaskBounds& b = avatar->GetMaskBounds();
    // Bounds without width or height would give an empty crop, so the texture keeps its previous
    // image. In the rendering mode this path leaves the texture alone and Render updates it.
    if (b.maxX - b.minX > 0 && b.maxY - b.minY > 0 && m_TextureUpdate == DEPTH_AVATAR_TEXTURE_UPDATE_DuringUpdate)
        UpdateTexture();
}

void CVisualAvatarDepthMap::UpdateTexture() {
    if (!AvatarOption("DoAvatarRendering")) return;
    // The new image goes into the texture that the last draw did not use. Both pointers are null
    // on the first call, and the front one is filled in by EnsureTextureSize further down.
    if (m_Buffering == DEPTH_AVATAR_DoubleBuffering) std::swap(m_front, m_back);
    int32_t width = 0, height = 0;
    const uint8_t* mask = WebcamGameMask(width, height);
    // Without the webcam tracker there is no mask to read.
    if (!mask) return;
    // applyScale4x takes its source row length from m_imageWidth, so the full mask size has to be
    // stored here before each image step.
    m_imageWidth = width;
    m_imageHeight = height;
    if (width < 1 || width > 511 || height < 1) {
        // The texture cannot hold such a mask: said once, and the texture keeps its last image.
        if (!m_sizeReported) {
            char text[96];
            std::snprintf(text, sizeof text, "Depth-map avatar: game mask of %d x %d is not supported", width, height);
            Error(text);
            m_sizeReported = true;
        }
        return;
    }
    // EnsureTextureSize overwrites its arguments with the texture sides, while the mask's own size
    // is still needed below to bound the reads.
    int32_t w = width, h = height;
    EnsureTextureSize(w, h);
    if (!m_front) return;
    m_front->LockSurface();
    const gfx::D3DLOCKED_RECT& rect = m_front->GetLockedRect();
    if (!rect.pBits) return;
    // Rows in the locked surface are Pitch bytes apart, which may be more than the texture width,
    // so the writable size is counted with the pitch.
    const size_t texelBytes = static_cast<size_t>(rect.Pitch) * static_cast<size_t>(m_front->GetHeight());
    applyScale4x(mask, static_cast<size_t>(width) * static_cast<size_t>(height), static_cast<uint8_t*>(rect.pBits),
                 rect.Pitch, texelBytes);
    m_front->UnlockSurface();
}

void CVisualAvatarDepthMap::EnsureTextureSize(int32_t& width, int32_t& height) {
    if (width == 0 || height == 0) return;
    // The outline adds two columns: the texture is sized for them so the enlarged image fits.
    width = DepthMapTextureSide(m_DoOutLine ? width + 2 : width);
    height = DepthMapTextureSide(height);
    // An existing front texture of another size is kept as it is. With a matching one the call
    // goes on, because the back texture may still have to be made.
    if (m_front && (m_front->GetHeight() != height || m_front->GetWidth() != width)) return;
    CreateTextures(width, height);
}

void CVisualAvatarDepthMap::CreateTextures(int32_t width, int32_t height) {
    auto make = [&] {
        auto* t = static_cast<CTexture*>(CTexture::CreateInstance());
        t->StoreUsage(TEXTURE_USAGE_Dynamic);
        t->StoreWidth(width);
        t->StoreHeight(height);
        t->StoreFormat(TEXTURE_FORMAT_A8);
        t->Initialize();
        ++m_texturesCreated;
        return t;
    };
    if (!m_front) {
        m_front = make();
        // One byte per texel of the texture. That is ample for the work buffers, whose largest
        // content is the image at twice its size, a quarter of the enlarged one.
        const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height);
        m_bufferA.assign(bytes, 0);
        m_bufferB.assign(bytes, 0);
    }
    // The back texture is made in the same call as the first front one, so the next swap brings a
    // usable texture forward.
    if (!m_back && m_Buffering == DEPTH_AVATAR_DoubleBuffering) m_back = make();
}

// An example with a mask 320 wide and bounds from (120, 40) to (200, 240): the crop starts at byte
// 120 + 40 * 320 = 12920 and is 80 by 200. The outline makes it 82 wide, the first doubling gives
// 164 by 400 in the work buffer and the second 328 by 800 in the texture.
void CVisualAvatarDepthMap::applyScale4x(const uint8_t* source, size_t sourceSize, uint8_t* texels, int32_t pitch,
                                         size_t texelBytes) {
    CGameAvatar* avatar = SideAvatar();
    const int32_t W = m_imageWidth;
    if (!avatar || W <= 0) return;
    const SMaskBounds& b = avatar->GetMaskBounds();
    // Differences and minima are taken without regard to order, so swapped bounds select the same
    // rectangle.
    const int32_t cw = std::abs(b.maxX - b.minX);
    const int32_t ch = std::abs(b.maxY - b.minY);
    const size_t start = static_cast<size_t>(std::min(b.minX, b.maxX)) +
                         static_cast<size_t>(std::min(b.minY, b.maxY)) * static_cast<size_t>(W);
    // An offset beyond the mask would make the remaining size below wrap around, as it is
    // unsigned.
    if (start > sourceSize) return;
    const uint8_t* crop = source + start;
    const size_t cropSize = sourceSize - start;
    // The mask width was saved in W above, so the members can now take the size of the crop.
    m_imageHeight = ch;
    m_imageWidth = cw;
    const auto alpha = static_cast<uint8_t>(m_TargetAlpha);
    uint8_t* a = m_bufferA.data();
    uint8_t* bb = m_bufferB.data();
    const size_t sizeA = m_bufferA.size(), sizeB = m_bufferB.size();
    // Both branches leave their result in the second buffer, where the first doubling reads it.
    // The outlined path needs an extra step through the first buffer because OutlineMask reads one
    // buffer and writes the other.
    if (m_DoOutLine) {
        CleanMask(crop, cropSize, cw, ch, W, cw, 1, a, sizeA, m_CleaningMinimumNeighbourForRemoving,
                  m_CleaningMaximumNeighbourForFilling, alpha);
        m_imageWidth = cw + 2;
        OutlineMask(a, sizeA, cw + 2, ch, bb, sizeB, alpha, static_cast<uint8_t>(m_TargetAlphaOutline));
    } else {
        CleanMask(crop, cropSize, cw, ch, W, cw, 0, bb, sizeB, m_CleaningMinimumNeighbourForRemoving,
                  m_CleaningMaximumNeighbourForFilling, alpha);
    }
    const int32_t w = m_imageWidth;
    Scale2xMask(bb, sizeB, w, ch, w, 2 * w, a, sizeA);
    // The destination row length is the surface pitch here, whereas the work buffers are packed at
    // exactly the image width.
    Scale2xMask(a, sizeA, 2 * w, 2 * ch, 2 * w, pitch, texels, texelBytes);
    m_imageWidth = 4 * w;
    m_imageHeight = 4 * ch;
}

// Mask size and bounds are read afresh, but the image size is that of the last texture update.
// Without a front texture its size stays 0, so the texture coordinates are usable only when there
// is one; the corners in metres do not depend on it.
bool CVisualAvatarDepthMap::QuadPlacement(SAvatarQuadPlacement& p) const {
    CGameAvatar* avatar = SideAvatar();
    if (!avatar) return false;
    if (!WebcamGameMask(p.maskWidth, p.maskHeight) || p.maskWidth <= 0 || p.maskHeight <= 0) return false;
    p.bounds = avatar->GetMaskBounds();
    p.worldFrameHeight = avatar->GetVyrWorldFrameHeightMeter();
    p.imageWidth = m_imageWidth;
    p.imageHeight = m_imageHeight;
    if (m_front) {
        p.textureWidth = m_front->GetWidth();
        p.textureHeight = m_front->GetHeight();
    }
    return true;
}

void CVisualAvatarDepthMap::FillQuadVertices(float z, CVertexBuffer* buffer, bool fixedDepth) {
    SAvatarQuadPlacement p;
    if (!buffer || !m_front || !QuadPlacement(p)) return;
    SAvatarQuadVertex quad[6];
    float corners[4];
    ComputeAvatarQuad(p, quad, corners);
    if (buffer->GetVertexCount() < 6 || buffer->GetVertexSize() != static_cast<int32_t>(sizeof(SAvatarQuadVertex)))
        return;
    if (Failed(buffer->Lock()) || !buffer->GetLockedData()) return;
    auto* out = static_cast<SAvatarQuadVertex*>(buffer->GetLockedData());
    // Only the first quad of the buffer is written, replacing the default texture corners it was
    // created with. Depth is 0 from ComputeAvatarQuad unless the caller asks for a fixed one.
    for (int32_t i = 0; i < 6; ++i) {
        // The w of each vertex stays as the buffer had it.
        const float w = out[i].w;
        out[i] = quad[i];
        out[i].w = w;
        if (fixedDepth) out[i].z = z;
    }
    buffer->Unlock();
}

void CVisualAvatarDepthMap::DrawQuad() {
    CShaderEffect* effect = GetShaderEffectAvatar();
    // Without its effect the quad has nothing to draw with.
    if (!effect || !m_vertices || !m_declaration) return;
    effect->SetTextureByName("Texture", m_front);
    DrawEffectQuad(effect, m_vertices, m_declaration, m_indices);
    if (CRenderer* renderer = CRenderer::Get()) renderer->EndInstancedDraw();
}

// Marks the four corners of the quad with red circles of radius 0.025 m. It uses just the corners
// in metres, so it works before a texture exists.
void CVisualAvatarDepthMap::DrawDebugFrame() {
    SAvatarQuadPlacement p;
    CDrawPrimitives* draw = CDrawPrimitives::Get();
    CRenderer* renderer = CRenderer::Get();
    if (!draw || !renderer || !QuadPlacement(p)) return;
    SAvatarQuadVertex quad[6];
    float c[4];
    ComputeAvatarQuad(p, quad, c);
    draw->SetColor(CColor::Red());
    const float corners[4][2] = {{c[1], c[3]}, {c[0], c[3]}, {c[1], c[2]}, {c[0], c[2]}};
    for (const auto& k : corners) {
        CMatrix m = CMatrix::Identity();
        m.SetTranslation(CVector3(k[0], k[1], 0.0f));
        renderer->SetWorldMatrix(m);
        draw->DrawCircle(0.025f, 0);
    }
    // The drawing helper is shared, so its colour is set to white again for whoever draws next.
    draw->SetColor(CColor::White());
}

Result CVisualAvatarDepthMap::Render() {
    if (!AvatarOption("DoAvatarRendering")) return kOk;
    CGameAvatar* avatar = SideAvatar();
    if (!avatar || avatar->GetPlayerPointCount() <= 0) return kOk;
    // Has to come before the vertices are filled, since the texture coordinates use the image size
    // that this update stores.
    if (m_TextureUpdate == DEPTH_AVATAR_TEXTURE_UPDATE_DuringRendering) UpdateTexture();
    if (m_front) {
        FillQuadVertices(m_FixedPositionZ, m_vertices, m_FixedPositionOnZ);
        DrawQuad();
    }
    if (m_DebugFrame) DrawDebugFrame();
    return kOk;
}

}  // namespace brisko
