#pragma once
// Shows where the body hit the wall just passed: the silhouette pixels whose points fell on a
// losing cell, cleaned and enlarged like the depth-map silhouette and drawn in red over it,
// fading fast and then slowly.
#include <cstdint>
#include <vector>

#include "core/ClassMacros.h"
#include "render/CShaderEffect.h"
#include "render/CTexture.h"
#include "scene/CSceneFrame.h"
#include "wallavatar/CVisualAvatarDepthMap.h"
#include "walllevel/CLevel.h"

namespace brisko {

// Opacity e seconds after the wall's time: (1 - t)^2 fast fade, then linear to 0. `hidden` is
// set when the result is 0.
float PassedWallOpacity(float e, float fastLength, float fastValue, float slowLength, bool& hidden);

class CPassedWallScoreVisualization : public CSceneFrame {
    BRISKO_REFLECTED_CLASS(CPassedWallScoreVisualization, CSceneFrame)
public:
    CPassedWallScoreVisualization() { BRISKO_CONSTRUCT_CLASS(); }
    ~CPassedWallScoreVisualization() override;

    Result Initialize() override;
    Result Uninitialize() override;
    Result Render() override;

    bool ShouldShowMistakes() const;
    // False when there is nothing to build from (no tracker mask, no texture surface).
    bool UpdateMistakeTexture(CWallBasedObject* wall);
    void MarkMistakePixels(CWallBasedObject* wall, std::vector<uint8_t>& hits, int32_t width, int32_t height,
                           CGameAvatar* avatar);

    // Draws the quad in red at the opacity with the effect; nothing without the effect.
    void DrawOverlay(float opacity);

    bool IsHiddenOverlay() const { return m_hidden; }
    CWallBasedObject* GetRememberedWall() const { return m_wall; }
    CTexture* GetMistakeTexture() const { return m_texture; }
    CVertexBuffer* GetQuadVertexBuffer() const { return m_vertices; }
    float GetLastOpacity() const { return m_opacity; }
    int32_t GetRebuildCount() const { return m_rebuilds; }

    BRISKO_WALL_LINK(CShaderEffect, ShaderEffect)
    BRISKO_WALL_LINK(CVisualAvatarDepthMap, VisualAvatarDepthMap)
    BRISKO_WALL_VALUE(bool, FollowWall, false)
    BRISKO_WALL_VALUE(float, FadingTime, 0.5f)
    BRISKO_WALL_VALUE(float, FastDisappearingTimeLength, 0.5f)
    BRISKO_WALL_VALUE(float, FastDisappearingValue, 0.35f)
    BRISKO_WALL_VALUE(float, SlowDisappearingTimeLength, 1.5f)
    BRISKO_WALL_LINK(CLevel, Level)
    BRISKO_WALL_LINK(CWallShapeGameData, WallShapeGameData)

private:
    bool m_hidden = true;
    CWallBasedObject* m_wall = nullptr;
    CVertexBuffer* m_vertices = nullptr;
    CIndexBuffer* m_indices = nullptr;
    CVertexDeclaration* m_declaration = nullptr;
    CTexture* m_texture = nullptr;
    float m_opacity = 0.0f;
    int32_t m_rebuilds = 0;
    std::vector<uint8_t> m_hits, m_imageA, m_imageB, m_grid2, m_grid4;
};

}  // namespace brisko
