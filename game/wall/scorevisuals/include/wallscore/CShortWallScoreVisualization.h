#pragma once
// Previews the score of the upcoming wall: the players' points rasterised into the wall's grid,
// cleaned, enlarged and drawn as a translucent silhouette just in front of the wall's shape,
// fading out as the wall comes near. The debug form shows the grid's categories, per-category
// bars and the fill percentage instead.
#include <cstdint>
#include <vector>

#include "core/ClassMacros.h"
#include "hud/CHudText.h"
#include "render/CShaderEffect.h"
#include "render/CTexture.h"
#include "scene/CSceneFrame.h"
#include "wallavatar/AvatarQuad.h"
#include "walllevel/CLevel.h"

namespace brisko {

// Alpha of the silhouette for a wall at world z (the low byte is what is written).
int32_t ShortWallAlpha(float z, int32_t alphaValue, float startDistance, float disappearDistance);

class CShortWallScoreVisualization : public CSceneFrame {
    BRISKO_REFLECTED_CLASS(CShortWallScoreVisualization, CSceneFrame)
public:
    CShortWallScoreVisualization() { BRISKO_CONSTRUCT_CLASS(); }
    ~CShortWallScoreVisualization() override;

    Result Initialize() override;
    Result Uninitialize() override;
    Result Render() override;
    virtual void UpdateScoreTexture(CWallBasedObject* wall);
    void UpdateWallQuad(CWallBasedObject* wall);

    CWallShapeGameData* GetWallShapeGameData() const { return static_cast<CWallShapeGameData*>(m_WallShapeGameData.Get()); }
    // Replaces both textures (and resizes the work buffers) for the new grid.
    void SetWallShapeGameData(CWallShapeGameData* data);

    bool IsHiddenPreview() const { return m_hidden; }
    CTexture* GetFrontTexture() const { return m_front; }
    CTexture* GetBackTexture() const { return m_back; }
    CVertexBuffer* GetSpriteVertexBuffer() const { return m_vertices; }
    size_t GetWorkBufferSize() const { return m_bufferA.size(); }

    BRISKO_WALL_LINK(CLevel, Level)
    BRISKO_WALL_LINK(CShaderEffect, ShaderEffect)
    BRISKO_WALL_VALUE(int32_t, AlphaValue, 128)
    BRISKO_WALL_VALUE(float, StartDisappearingDistance, 30.0f)
    BRISKO_WALL_VALUE(float, DisappearDistance, 10.0f)

protected:
    void GridSize(int32_t& x, int32_t& y) const;
    void CreateTexturesForGrid(int32_t x, int32_t y);
    void ReleaseTextures();

    CObjectRef m_WallShapeGameData;
    CTexture* m_front = nullptr;
    CTexture* m_back = nullptr;
    CVertexBuffer* m_vertices = nullptr;
    CIndexBuffer* m_indices = nullptr;
    CVertexDeclaration* m_declaration = nullptr;
    bool m_hidden = false;
    std::vector<uint8_t> m_bufferA, m_bufferB;
    std::vector<uint8_t> m_playerGrid;
};

class CShortWallScoreDebugVisualization : public CShortWallScoreVisualization {
    BRISKO_REFLECTED_CLASS(CShortWallScoreDebugVisualization, CShortWallScoreVisualization)
public:
    CShortWallScoreDebugVisualization() { BRISKO_CONSTRUCT_CLASS(); }
    ~CShortWallScoreDebugVisualization() override;

    Result Initialize() override;
    Result Uninitialize() override;
    Result Render() override;
    void UpdateScoreTexture(CWallBasedObject* wall) override;

    // Its own X x Y A8R8G8B8 texture: the base's front texture holds alpha only.
    CTexture* GetDebugTexture() const { return m_debugTexture; }

    BRISKO_WALL_LINK(CHudText, HelpText)

private:
    CTexture* m_debugTexture = nullptr;
};

}  // namespace brisko
