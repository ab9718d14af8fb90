/*
 * Recomputes the players' fit against the upcoming wall in each frame that shows it and draws the
 * result on a quad placed at that wall. The base Render fixes the sequence: the virtual
 * UpdateScoreTexture fills and binds a texture, UpdateWallQuad places the vertices, then the
 * effect draws them unless m_hidden is set. The debug class replaces only the texture step and
 * adds its text afterwards. Both forms have ComputeShapeFit fill the shared m_playerGrid, and the
 * base form writes the fade into the texels instead of passing it to the effect.
 */
#include "wallscore/CShortWallScoreVisualization.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "core/PropertyRegistration.h"
#include "render/CRenderer.h"
#include "wallmasks/MaskFilters.h"
#include "wallobjects/WallObjectHooks.h"

namespace brisko {

int32_t ShortWallAlpha(float z, int32_t alphaValue, float startDistance, float disappearDistance) {
    // With the defaults z = 30 or more keeps 128, z = 25 gives 64 and z = 20 gives 0. A
    // disappearDistance of 0 divides to infinity, which clamps to 1, so the alpha drops to 0 at
    // once.
    if (!(startDistance > z)) return alphaValue;
    const float t = std::clamp((startDistance - z) / disappearDistance, 0.0f, 1.0f);
    return static_cast<int32_t>((1.0f - t) * static_cast<float>(alphaValue));
}

BRISKO_IMPLEMENT_CLASS(CShortWallScoreVisualization, CSceneFrame, false)

void CShortWallScoreVisualization::RegisterProperties(CClassInfo* ci) {
    using C = CShortWallScoreVisualization;
    auto* level = BRISKO_WALL_REGISTER_LINK(CLevel, Level);
    level->SetSaved(false);
    level->SetEditorFlag(0);
    BRISKO_WALL_REGISTER_LINK(CShaderEffect, ShaderEffect);
    // Registered with its own setter because a new grid also needs new textures and work buffers.
    auto* tuning = RegisterPointerProperty<CWallShapeGameData, C>(ci, "WallShapeGameData", "CWallShapeGameData",
                                                                 &C::m_WallShapeGameData, &C::GetWallShapeGameData,
                                                                 nullptr, &C::SetWallShapeGameData);
    tuning->SetSaved(false);
    tuning->SetEditorFlag(0);
    BRISKO_WALL_REGISTER_VALUE(int32_t, AlphaValue, 128);
    BRISKO_WALL_REGISTER_VALUE(float, StartDisappearingDistance, 30.0f);
    BRISKO_WALL_REGISTER_VALUE(float, DisappearDistance, 10.0f);
}

CShortWallScoreVisualization::~CShortWallScoreVisualization() {
    for (CObjectRef* r : {&m_Level, &m_ShaderEffect, &m_WallShapeGameData}) r->Reset();
}

void CShortWallScoreVisualization::GridSize(int32_t& x, int32_t& y) const {
    const CWallShapeGameData* tuning = GetWallShapeGameData();
    x = tuning ? tuning->GetPixelCountOnX() : 128;
    y = tuning ? tuning->GetPixelCountOnY() : 64;
}

void CShortWallScoreVisualization::ReleaseTextures() {
    ReleaseSlot(m_front);
    ReleaseSlot(m_back);
}

void CShortWallScoreVisualization::CreateTexturesForGrid(int32_t x, int32_t y) {
    if (x < 1 || y < 1) return;
    auto make = [&] {
        auto* t = static_cast<CTexture*>(CTexture::CreateInstance());
        t->StoreFormat(TEXTURE_FORMAT_A8);
        t->StoreUsage(TEXTURE_USAGE_Dynamic);
        t->StoreWidth(4 * x);
        t->StoreHeight(4 * y);
        t->Initialize();
        return t;
    };
    // Overwrites both pointers, so the caller must have called ReleaseTextures first, as
    // SetWallShapeGameData and Initialize do.
    m_front = make();
    m_back = make();
    // Room for the first doubling, 2 * x by 2 * y; the second goes straight into the texture. A
    // 128 by 64 grid needs 32768 bytes here and 512 by 256 textures.
    const size_t bytes = static_cast<size_t>(x) * static_cast<size_t>(y) * 4;
    m_bufferA.assign(bytes, 0);
    m_bufferB.assign(bytes, 0);
}

void CShortWallScoreVisualization::SetWallShapeGameData(CWallShapeGameData* data) {
    m_WallShapeGameData.Set(data);
    ReleaseTextures();
    // Null leaves no textures, a state UpdateScoreTexture checks for before writing.
    if (data) CreateTexturesForGrid(data->GetPixelCountOnX(), data->GetPixelCountOnY());
}

Result CShortWallScoreVisualization::Initialize() {
    if (Failed(CSceneFrame::Initialize())) return kGenericFailure;
    LinkPropertyToId(this, "Level", "ID_LEVEL");
    LinkPropertyToId(this, "WallShapeGameData", "ID_WALL_SHAPE_GAME_DATA");
    if (!m_declaration) m_declaration = CreateSpriteDeclaration();
    CreateSpriteBuffers(6, m_vertices, m_indices);
    // Has to follow the links above: grid data that arrived through SetWallShapeGameData has
    // already built the textures. The fallback size matches the defaults in GridSize.
    if (!m_front || !m_back) {
        ReleaseTextures();
        CreateTexturesForGrid(128, 64);
    }
    return kOk;
}

Result CShortWallScoreVisualization::Uninitialize() {
    ReleaseSlot(m_vertices);
    ReleaseSlot(m_indices);
    ReleaseSlot(m_declaration);
    ReleaseTextures();
    RemoveAllChildren();
    if (CSceneNode* parent = GetParent()) parent->RemoveChild(this);
    return Failed(CSceneFrame::Uninitialize()) ? kGenericFailure : kOk;
}

Result CShortWallScoreVisualization::Render() {
    CLevel* level = GetLevel();
    CWallBasedObject* wall = level ? level->GetUpcomingWall() : nullptr;
    const std::vector<int8_t>* map = nullptr;
    if (!wall || !wall->GetShapeMap(map)) return kOk;
    // Must come before the m_hidden test, as the base form decides there whether the wall is too
    // near to draw.
    UpdateScoreTexture(wall);
    UpdateWallQuad(wall);
    CShaderEffect* effect = GetShaderEffect();
    if (m_hidden || !effect) return kOk;
    DrawEffectQuad(effect, m_vertices, m_declaration, m_indices);
    if (CRenderer* renderer = CRenderer::Get()) renderer->EndInstancedDraw();
    return kOk;
}

void CShortWallScoreVisualization::UpdateWallQuad(CWallBasedObject* wall) {
    const CVector3 m = wall->GetShapeBoxMin();
    const CVector3 M = wall->GetShapeBoxMax();
    const CMatrix& world = wall->GetWorldMatrix();
    const CVector3 P = world.GetTranslation();
    const CVector3 zAxis = world.GetAxis(2);
    const float v = wall->GetShapeValue();
    // The shape value moves the top edge, and r cuts the same share off the bottom of the picture.
    // With m.y = 0, M.y = 2 and v = -0.5 the quad is 1.5 high and shows v from 0.25 to 1, three
    // quarters of the texture, so the silhouette keeps its scale.
    const float H = M.y + v;
    // A box without height would divide by 0: its texture is then not scrolled.
    const float r = M.y != 0.0f ? std::fabs(v) / M.y : 0.0f;
    const CVector3 Q = P - zAxis * 0.05f;
    // Two triangles. The box corners are added to the wall's position without its rotation.
    // Texture v = 1 is at the top, so grid row 0 lies at the bottom.
    const CVector3 corners[6] = {Q + CVector3(m.x, H, 0), Q + CVector3(M.x, H, 0), Q + CVector3(M.x, m.y, 0),
                                 Q + CVector3(M.x, m.y, 0), Q + CVector3(m.x, m.y, 0), Q + CVector3(m.x, H, 0)};
    const float uv[6][2] = {{0, 1}, {1, 1}, {1, r}, {1, r}, {0, r}, {0, 1}};
    if (!m_vertices || m_vertices->GetVertexCount() < 6 || Failed(m_vertices->Lock()) || !m_vertices->GetLockedData())
        return;
    auto* out = static_cast<SSpriteVertex*>(m_vertices->GetLockedData());
    for (int32_t i = 0; i < 6; ++i) {
        out[i].x = corners[i].x;
        out[i].y = corners[i].y;
        out[i].z = corners[i].z;
        out[i].u = uv[i][0];
        out[i].v = uv[i][1];
    }
    m_vertices->Unlock();
}

void CShortWallScoreVisualization::UpdateScoreTexture(CWallBasedObject* wall) {
    const float z = wall->GetWorldMatrix().GetTranslation().z;
    // The limit, 20 with the defaults, is where ShortWallAlpha reaches 0, so the fit and the
    // texture work are skipped once nothing would be visible.
    if (z < m_StartDisappearingDistance - m_DisappearDistance) {
        m_hidden = true;
        return;
    }
    m_hidden = false;
    // Alternates the two textures, so the one written now is not the one filled for the previous
    // shown frame. The effect has to be given the new front each time.
    std::swap(m_front, m_back);
    if (CShaderEffect* effect = GetShaderEffect()) effect->SetTextureByName("Texture", m_front);
    SShapeFitCounts counts;
    wall->ComputeShapeFit(counts, m_playerGrid, CWallBasedObject::kPlayersBoth);
    int32_t X = 0, Y = 0;
    GridSize(X, Y);
    // Without textures (the grid data was cleared) there is nothing to write into.
    if (!m_front || X < 1 || Y < 1) return;
    const size_t cells = static_cast<size_t>(X) * static_cast<size_t>(Y);
    // CleanMask is told that the grid holds this many cells, so a shorter one is padded with 0.
    if (m_playerGrid.size() < cells) m_playerGrid.resize(cells, 0);
    m_front->LockSurface();
    const gfx::D3DLOCKED_RECT& rect = m_front->GetLockedRect();
    if (!rect.pBits) return;
    // Only the low byte survives: an alpha of 300 would be written as 44.
    const auto a = static_cast<uint8_t>(ShortWallAlpha(z, m_AlphaValue, m_StartDisappearingDistance, m_DisappearDistance));
    CleanMask(m_playerGrid.data(), cells, X, Y, X, X - 2, 1, m_bufferA.data(), m_bufferA.size(), 5, 7, a);
    Scale2xMask(m_bufferA.data(), m_bufferA.size(), X, Y, X, 2 * X, m_bufferB.data(), m_bufferB.size());
    const size_t surface = static_cast<size_t>(rect.Pitch) * static_cast<size_t>(m_front->GetHeight());
    Scale2xMask(m_bufferB.data(), m_bufferB.size(), 2 * X, 2 * Y, 2 * X, rect.Pitch, static_cast<uint8_t*>(rect.pBits),
                surface);
    m_front->UnlockSurface();
}

// ---- Debug form

BRISKO_IMPLEMENT_CLASS(CShortWallScoreDebugVisualization, CShortWallScoreVisualization, false)

void CShortWallScoreDebugVisualization::RegisterProperties(CClassInfo* ci) {
    using C = CShortWallScoreDebugVisualization;
    BRISKO_WALL_REGISTER_LINK(CHudText, HelpText);
}

CShortWallScoreDebugVisualization::~CShortWallScoreDebugVisualization() { m_HelpText.Reset(); }

Result CShortWallScoreDebugVisualization::Initialize() {
    return Failed(CShortWallScoreVisualization::Initialize()) ? kGenericFailure : kOk;
}

Result CShortWallScoreDebugVisualization::Uninitialize() {
    ReleaseSlot(m_debugTexture);
    return Failed(CShortWallScoreVisualization::Uninitialize()) ? kGenericFailure : kOk;
}

Result CShortWallScoreDebugVisualization::Render() {
    CShortWallScoreVisualization::Render();
    // Drawn even when the base had no wall to show; the text is then the last one set.
    if (CHudText* text = GetHelpText()) text->Render2d();
    return kOk;
}

// Leaves m_hidden at its initial false, so the debug picture does not vanish as the wall comes
// near.
void CShortWallScoreDebugVisualization::UpdateScoreTexture(CWallBasedObject* wall) {
    const std::vector<int8_t>* map = nullptr;
    if (!wall->GetShapeMap(map) || !map) return;
    SShapeFitCounts counts;
    const float f = wall->ComputeShapeFit(counts, m_playerGrid, CWallBasedObject::kPlayersBoth);
    if (CHudText* text = GetHelpText()) {
        char line[32];
        std::snprintf(line, sizeof line, "%3.2f%%", static_cast<double>(f * 100.0f));
        text->SetText(line);
    }
    // Indexed by category. The two reds are categories 0 and 1, the ones
    // CPassedWallScoreVisualization marks as hits.
    const uint32_t colours[5] = {CColor(1.0f, 0.0f, 0.0f, 0.5f).ToARGB(), CColor::Red().ToARGB(),
                                 CColor::White().ToARGB(), CColor::Green().ToARGB(), CColor::DarkGreen().ToARGB()};
    const uint32_t white = CColor::White().ToARGB(), black = CColor::Black().ToARGB();
    int32_t X = 0, Y = 0;
    GridSize(X, Y);
    const size_t cells = static_cast<size_t>(X) * static_cast<size_t>(Y);
    if (X < 1 || Y < 1 || map->size() < cells) return;
    if (!m_debugTexture) {
        m_debugTexture = static_cast<CTexture*>(CTexture::CreateInstance());
        m_debugTexture->StoreFormat(TEXTURE_FORMAT_A8R8G8B8);
        m_debugTexture->StoreUsage(TEXTURE_USAGE_Dynamic);
        m_debugTexture->StoreWidth(X);
        m_debugTexture->StoreHeight(Y);
        m_debugTexture->Initialize();
    }
    if (CShaderEffect* effect = GetShaderEffect()) effect->SetTextureByName("Texture", m_debugTexture);
    m_debugTexture->LockSurface();
    const gfx::D3DLOCKED_RECT& rect = m_debugTexture->GetLockedRect();
    // The texture keeps the size of its first grid, so a larger grid would write past its rows. A
    // successful lock is undone before leaving.
    if (!rect.pBits || m_debugTexture->GetWidth() < X || m_debugTexture->GetHeight() < Y) {
        if (rect.pBits) m_debugTexture->UnlockSurface();
        return;
    }
    auto row = [&](int32_t r) {
        // Pitch counts bytes and may exceed X * 4, so the step is made before the cast to pixels.
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(rect.pBits) + static_cast<size_t>(r) * rect.Pitch);
    };
    // Starting at 0 keeps 0 inside the range: categories 1 to 4 give lo = 0 and hi = 4, so
    // category 1 gets s = 0.25. The two are equal only when the whole map is 0.
    int32_t lo = 0, hi = 0;
    for (size_t i = 0; i < cells; ++i) {
        lo = std::min<int32_t>(lo, (*map)[i]);
        hi = std::max<int32_t>(hi, (*map)[i]);
    }
    for (int32_t r = 0; r < Y; ++r) {
        uint32_t* out = row(r);
        for (int32_t c = 0; c < X; ++c) {
            const size_t i = static_cast<size_t>(r) * X + c;
            const int32_t category = (*map)[i];
            // The bounds protect the five-entry colour table; other categories fall through to the
            // grey-blue scale.
            if (i < m_playerGrid.size() && m_playerGrid[i] == 1 && category >= 0 && category <= 4) {
                out[c] = colours[category];
                continue;
            }
            // A map of one category has no range: its grey level is 0.
            const float s = hi != lo ? std::clamp(static_cast<float>(category - lo) / static_cast<float>(hi - lo), 0.0f, 1.0f)
                                     : 0.0f;
            out[c] = CColor(0.75f * s, 0.75f * s, s, 0.75f).ToARGB();
        }
    }
    // Bars overwrite the map from the last row down, which the quad shows at its top.
    int32_t barRow = Y - 1;
    for (int32_t i = 0; i < 5 && barRow >= 0; ++i) {
        // Entry 0 is measured against categories 3 and 4 together, the others against their own
        // totals. Covering 30 of 40 cells gives 0.75, or 96 of 128 columns. A category without
        // cells takes no row, so later bars move up.
        const int32_t d = i == 0 ? counts.totals[3] + counts.totals[4] : counts.totals[i];
        if (d <= 0) continue;
        const float share = std::clamp(static_cast<float>(counts.covered[i]) / static_cast<float>(d), 0.0f, 1.0f);
        const auto w = static_cast<int32_t>(static_cast<float>(X) * share);
        uint32_t* out = row(barRow--);
        for (int32_t c = 0; c < X; ++c) out[c] = c < w ? colours[i] : black;
    }
    if (barRow >= 0) {
        // The overall fit goes in the next free row, capped at the full width.
        const int32_t w = std::min(static_cast<int32_t>(static_cast<float>(X) * f), X);
        uint32_t* out = row(barRow);
        for (int32_t c = 0; c < X; ++c) out[c] = c < w ? white : black;
    }
    m_debugTexture->UnlockSurface();
}

}  // namespace brisko
