/*
 * Builds a mask of hit pixels when the level reports a different scored wall, then redraws that
 * mask frame after frame with falling opacity. Render drives it: ShouldShowMistakes gates the
 * work, UpdateMistakeTexture has MarkMistakePixels fill m_hits and enlarges the cleaned result
 * into m_texture, and DrawOverlay draws the quad. m_wall remembers which wall the mask belongs to,
 * so the costly part is not repeated per frame. Initialize must run first, since it links the
 * level and creates the quad buffers.
 */
#include "wallscore/CPassedWallScoreVisualization.h"

#include <algorithm>
#include <cmath>

#include "core/PropertyRegistration.h"
#include "render/CRenderer.h"
#include "wall/CAvatarManager.h"
#include "wallmasks/MaskFilters.h"
#include "wallobjects/WallObjectHooks.h"

namespace brisko {

namespace {

// The smallest power of two not below the side, worked as the texture sizes are.
int32_t PowerOfTwoAbove(int32_t side) {
    // A side of 320 gives log2 = 8.32, rounded up to 9, so 512; 240 gives 256. The side must be at
    // least 1, as log(0) is not finite; UpdateMistakeTexture checks that before calling.
    return static_cast<int32_t>(std::pow(2.0f, std::ceil(std::log(static_cast<float>(side)) / 0.6931472f)));
}

}  // namespace

float PassedWallOpacity(float e, float fastLength, float fastValue, float slowLength, bool& hidden) {
    float a = 0.0f;
    // With the default settings e = 0.25 gives t = 0.5 and 0.25 * 0.65 + 0.35 = 0.5125. The
    // branches meet at fastValue: e = 0.5 starts the slow part at 0.35, which falls to 0.175 at
    // 1.25 and to 0 from 2.0 on.
    if (fastLength > e) {
        const float t = e / fastLength;
        const double rest = 1.0 - static_cast<double>(t);
        a = static_cast<float>(rest * rest * static_cast<double>(1.0f - fastValue) + static_cast<double>(fastValue));
    } else {
        const float s = std::clamp((e - fastLength) / slowLength, 0.0f, 1.0f);
        a = (1.0f - s) * fastValue;
    }
    if (a < 0.0f) {
        a = 0.0f;
        hidden = true;
    } else if (a > 1.0f) {
        // Reached while the wall's time is still ahead: e = -0.1 gives about 1.29, cut to 1.
        a = 1.0f;
        hidden = false;
    } else {
        hidden = a == 0.0f;
    }
    return a;
}

BRISKO_IMPLEMENT_CLASS(CPassedWallScoreVisualization, CSceneFrame, false)

void CPassedWallScoreVisualization::RegisterProperties(CClassInfo* ci) {
    using C = CPassedWallScoreVisualization;
    BRISKO_WALL_REGISTER_LINK(CShaderEffect, ShaderEffect);
    BRISKO_WALL_REGISTER_LINK(CVisualAvatarDepthMap, VisualAvatarDepthMap);
    BRISKO_WALL_REGISTER_VALUE(bool, FollowWall, false);
    BRISKO_WALL_REGISTER_VALUE(float, FadingTime, 0.5f);
    BRISKO_WALL_REGISTER_VALUE(float, FastDisappearingTimeLength, 0.5f);
    BRISKO_WALL_REGISTER_VALUE(float, FastDisappearingValue, 0.35f);
    BRISKO_WALL_REGISTER_VALUE(float, SlowDisappearingTimeLength, 1.5f);
    // This link and the next are not saved; Initialize makes them again by id.
    BRISKO_WALL_REGISTER_LINK(CLevel, Level)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CWallShapeGameData, WallShapeGameData)->SetSaved(false);
}

CPassedWallScoreVisualization::~CPassedWallScoreVisualization() {
    for (CObjectRef* r : {&m_ShaderEffect, &m_VisualAvatarDepthMap, &m_Level, &m_WallShapeGameData}) r->Reset();
}

Result CPassedWallScoreVisualization::Initialize() {
    if (Failed(CSceneFrame::Initialize())) return kGenericFailure;
    LinkPropertyToId(this, "Level", "ID_LEVEL");
    LinkPropertyToId(this, "WallShapeGameData", "ID_WALL_SHAPE_GAME_DATA");
    if (!m_declaration) m_declaration = CreateAvatarQuadDeclaration();
    CreateAvatarQuadBuffers(m_vertices, m_indices);
    return kOk;
}

Result CPassedWallScoreVisualization::Uninitialize() {
    ReleaseSlot(m_texture);
    ReleaseSlot(m_vertices);
    ReleaseSlot(m_indices);
    ReleaseSlot(m_declaration);
    RemoveAllChildren();
    if (CSceneNode* parent = GetParent()) parent->RemoveChild(this);
    return Failed(CSceneFrame::Uninitialize()) ? kGenericFailure : kOk;
}

bool CPassedWallScoreVisualization::ShouldShowMistakes() const {
    const CLevel* level = GetLevel();
    if (!GetVisualAvatarDepthMap() || !level || !level->GetGameData()) return false;
    // The flag belongs to the completion data picked by the last fill score, so the score decides
    // whether mistakes appear at all.
    const CCompletionData* data = level->GetGameData()->ChooseCompletion(level->GetLastFillScore());
    return data && data->GetShowShapeMistakes();
}

Result CPassedWallScoreVisualization::Render() {
    CLevel* level = GetLevel();
    if (!level || !ShouldShowMistakes()) return kOk;
    CWallBasedObject* wall = level->GetLastScoredWall();
    if (!wall) {
        m_wall = nullptr;
        return kOk;
    }
    const std::vector<int8_t>* map = nullptr;
    if (!wall->GetShapeMap(map)) return kOk;
    // Limits the rebuild and the quad fill to the frame in which the scored wall changes. A wall
    // without a shape map has returned above without being remembered, so it is tried again next
    // frame.
    if (wall != m_wall) {
        m_wall = wall;
        UpdateMistakeTexture(wall);
        if (CVisualAvatarDepthMap* depth = GetVisualAvatarDepthMap()) depth->FillQuadVertices(-0.005f, m_vertices, true);
    }
    // Without the webcam tracker there is no silhouette to lay the overlay on.
    int32_t w = 0, h = 0;
    if (!WebcamGameMask(w, h) || !m_texture) return kOk;
    const float e = level->GetTimeCursor() - wall->GetTrackTimePosition();
    m_opacity = PassedWallOpacity(e, m_FastDisappearingTimeLength, m_FastDisappearingValue,
                                  m_SlowDisappearingTimeLength, m_hidden);
    if (!m_hidden) DrawOverlay(m_opacity);
    return kOk;
}

void CPassedWallScoreVisualization::DrawOverlay(float opacity) {
    CShaderEffect* effect = GetShaderEffect();
    if (!effect) return;
    const float faded[4] = {1.0f, 0.0f, 0.0f, opacity};
    effect->SetVectorByName("Color", faded);
    DrawEffectQuad(effect, m_vertices, m_declaration, m_indices);
    // Puts the colour back to opaque so that the faded alpha does not linger in the effect.
    const float opaque[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    effect->SetVectorByName("Color", opaque);
    if (CRenderer* renderer = CRenderer::Get()) renderer->EndInstancedDraw();
}

bool CPassedWallScoreVisualization::UpdateMistakeTexture(CWallBasedObject* wall) {
    CVisualAvatarDepthMap* depth = GetVisualAvatarDepthMap();
    CAvatarManager* avatars = CAvatarManager::Get();
    // May stay null: MarkMistakePixels then leaves m_hits at 0, and the previous wall's marks are
    // still overwritten.
    CGameAvatar* avatar = nullptr;
    if (avatars && depth)
        avatar = depth->GetAvatarSide() == AVATAR_SIDE_Right ? avatars->GetRightAvatar() : avatars->GetLeftAvatar();
    int32_t W = 0, H = 0;
    if (!WebcamGameMask(W, H) || W < 1 || H < 1) return false;
    const int32_t PW = PowerOfTwoAbove(W), PH = PowerOfTwoAbove(H);
    if (!m_texture) {
        m_texture = static_cast<CTexture*>(CTexture::CreateInstance());
        m_texture->StoreUsage(TEXTURE_USAGE_Dynamic);
        // Two doublings make the picture 4 * W by 4 * H. A 320 by 240 mask gets a 2048 by 1024
        // texture, of which 1280 by 960 is filled.
        m_texture->StoreWidth(4 * PW);
        m_texture->StoreHeight(4 * PH);
        m_texture->StoreFormat(TEXTURE_FORMAT_A8);
        m_texture->Initialize();
        if (CShaderEffect* effect = GetShaderEffect()) effect->SetTextureByName("Texture", m_texture);
    }
    m_texture->LockSurface();
    const gfx::D3DLOCKED_RECT& rect = m_texture->GetLockedRect();
    if (!rect.pBits) return false;
    ++m_rebuilds;
    const size_t cells = static_cast<size_t>(W) * static_cast<size_t>(H);
    m_hits.assign(cells, 0);
    MarkMistakePixels(wall, m_hits, W, H, avatar);
    const size_t work = static_cast<size_t>(PW) * static_cast<size_t>(PH) * 4;
    m_imageA.assign(work, 0);
    m_imageB.assign(work, 0);
    // Rows of A are W apart: a zero at each end, the cleaned row shifted right by one between.
    CleanMask(m_hits.data(), cells, W, H, W, W - 2, 1, m_imageA.data(), work, 5, 7, 255);
    // The cleaned marks carry the full 255 because the fade is applied through the effect's colour
    // at draw time, which is why one build per wall is enough.
    Scale2xMask(m_imageA.data(), work, W, H, W, 2 * W, m_imageB.data(), work);
    const size_t surface = static_cast<size_t>(rect.Pitch) * static_cast<size_t>(m_texture->GetHeight());
    Scale2xMask(m_imageB.data(), work, 2 * W, 2 * H, 2 * W, rect.Pitch, static_cast<uint8_t*>(rect.pBits), surface);
    m_texture->UnlockSurface();
    return true;
}

void CPassedWallScoreVisualization::MarkMistakePixels(CWallBasedObject* wall, std::vector<uint8_t>& hits,
                                                      int32_t width, int32_t height, CGameAvatar* avatar) {
    const std::vector<int8_t>* map = nullptr;
    if (!wall->GetShapeMap(map) || !map) return;
    const CWallShapeGameData* tuning = GetWallShapeGameData();
    const int32_t X = tuning ? tuning->GetPixelCountOnX() : 128;
    const int32_t Y = tuning ? tuning->GetPixelCountOnY() : 64;
    if (X < 1 || Y < 1 || map->size() < static_cast<size_t>(X) * static_cast<size_t>(Y)) return;
    const size_t cells = static_cast<size_t>(X) * static_cast<size_t>(Y);
    // The categories go through the same two doublings as the silhouette, so points are tested
    // against a finer outline than the grid's own cells. They travel as raw bytes; the cast back
    // to int8_t below turns 255 into -1 again.
    m_grid2.assign(cells * 4, 0);
    m_grid4.assign(cells * 16, 0);
    const auto* categories = reinterpret_cast<const uint8_t*>(map->data());
    Scale2xMask(categories, cells, X, Y, X, 2 * X, m_grid2.data(), m_grid2.size());
    Scale2xMask(m_grid2.data(), m_grid2.size(), 2 * X, 2 * Y, 2 * X, 4 * X, m_grid4.data(), m_grid4.size());
    if (!avatar || avatar->GetPlayerPointCount() <= 0) return;
    const CVector3 m = wall->GetShapeBoxMin();
    const CVector3 size = wall->GetShapeBoxMax() - m;
    const auto& points = avatar->GetPlayerPoints();
    const auto& offsets = avatar->GetPointPixelOffsets();
    const int32_t count = std::min<int32_t>(avatar->GetPlayerPointCount(),
                                            static_cast<int32_t>(std::min(points.size(), offsets.size())));
    const float gx = static_cast<float>(4 * X), gy = static_cast<float>(4 * Y);
    for (int32_t i = 0; i < count; ++i) {
        // With X = 128 a point halfway across the box gives 0.5 * 512 + 0.5 = 256.5, so column
        // 256. Points outside the box clamp to its border cells.
        const float u = (points[i].x - m.x) / size.x * gx + 0.5f;
        const float v = (points[i].y - m.y) / size.y * gy + 0.5f;
        // A box without extent can give 0 / 0. NaN passes through clamp, and converting it to an
        // integer is undefined.
        if (std::isnan(u) || std::isnan(v)) continue;
        const int32_t cx = static_cast<int32_t>(std::clamp(u, 0.0f, gx - 1.0f));
        const int32_t cy = static_cast<int32_t>(std::clamp(v, 0.0f, gy - 1.0f));
        const auto category = static_cast<int8_t>(m_grid4[static_cast<size_t>(cy) * 4 * X + cx]);
        const int32_t offset = offsets[i];
        // Categories 0, 1 and below count as hits. The offset is the point's pixel index in the
        // width by height mask, which carries the result from wall space back to the silhouette;
        // offsets outside the mask are ignored.
        if (category < 2 && offset >= 0 && static_cast<size_t>(offset) < hits.size() && offset < width * height)
            hits[static_cast<size_t>(offset)] = 1;
    }
}

}  // namespace brisko
