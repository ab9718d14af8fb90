#pragma once
// Walls on the track: the scored base with the shape fit, the wall body that shows a shape's
// mesh.
#include <cstdint>
#include <vector>

#include "render/CShaderEffect.h"
#include "render/CShaderGroup.h"
#include "animation/CFreeObject.h"
#include "sceneobjects/CMeshInstance.h"
#include "wall/CGameAvatar.h"
#include "wall/WallLinks.h"
#include "wall/WallRecords.h"
#include "wallobjects/CTrackObject.h"
#include "wallobjects/WallShapes.h"

namespace brisko {

// Counts of a fit: cells per category that the players cover, and in the counted grid part.
struct SShapeFitCounts {
    int32_t covered[5] = {};
    int32_t totals[5] = {};
};

class CWallBasedObject : public CTrackObject, public IFlashWall {
    BRISKO_REFLECTED_CLASS(CWallBasedObject, CTrackObject)
public:
    enum : int32_t { kPlayerLeft = 0, kPlayerRight = 1, kPlayersBoth = 2 };
    static constexpr float kFallbackCompletionOffset = 0.3f;

    CWallBasedObject() { BRISKO_CONSTRUCT_CLASS(); }
    ~CWallBasedObject() override;

    Result Initialize() override;
    void Update(float elapsed) override;

    virtual bool GetShapeMap(const std::vector<int8_t>*& map) const;
    virtual CVector3 GetShapeBoxMin() const { return CVector3(0, 0, 0); }
    virtual CVector3 GetShapeBoxMax() const { return CVector3(0, 0, 0); }
    virtual float GetShapeValue() const { return 0.0f; }

    // The fit of the players' bodies against the shape map; grid receives the covered cells.
    float ComputeShapeFit(SShapeFitCounts& counts, std::vector<uint8_t>& grid, int32_t players,
                          int32_t* maxScore = nullptr, int32_t* score = nullptr);
    void RasterisePlayerPoints(const CGameAvatar* avatar, std::vector<uint8_t>& grid) const;
    // Stamps points of four floats (x, y used) into a grid of the wall's size.
    void RasterisePoints(const SAvatarPoint* points, int32_t count, std::vector<uint8_t>& grid) const;
    // Grid rows from the hip row up; every row without the rule, a tracker or a skeleton.
    int32_t ChooseHipRow(int32_t rows) const;
    // Stamps points into a width x height byte grid over the wall's shape box (row 0 at its
    // minimum y): one cell per point, or the cell with its right, upper and upper-right cells.
    void StampPoints1x1(const SAvatarPoint* points, int32_t count, uint8_t* grid, uint8_t value, int32_t width,
                        int32_t height) const {
        StampPoints(points, count, grid, value, width, height, false);
    }
    void StampPoints2x2(const SAvatarPoint* points, int32_t count, uint8_t* grid, uint8_t value, int32_t width,
                        int32_t height) const {
        StampPoints(points, count, grid, value, width, height, true);
    }
    void StampPoints(const SAvatarPoint* points, int32_t count, uint8_t* grid, uint8_t value, int32_t width,
                     int32_t height, bool block) const;
    static void CountCategoryCells(const std::vector<int8_t>& map, const std::vector<uint8_t>& grid, int32_t x,
                                   int32_t y, int32_t players, int32_t hipRow, SShapeFitCounts& counts);

    bool GetScored() const { return m_scored; }
    void SetScored(bool on) { m_scored = on; }
    bool GetFinished() const { return m_finished; }
    void SetFinished(bool on) { m_finished = on; }
    float GetFlashDuration() const { return m_flashDuration; }
    void SetFlashDuration(float v) { m_flashDuration = v; }
    float GetFlashElapsed() const { return m_flashElapsed; }
    float GetFlashRatio() const { return m_flashRatio; }
    float GetFadeDuration() const { return m_fadeDuration; }
    void SetFadeDuration(float v) { m_fadeDuration = v; }
    float GetFadeElapsed() const { return m_fadeElapsed; }
    float GetFadeRatio() const { return m_fadeRatio; }
    int32_t GetEffectTechnique() const { return m_effectTechnique; }
    void SetEffectTechnique(int32_t t) { m_effectTechnique = t; }
    // The screen flash's mode, applied to the wall's effects when it is drawn.
    void SetFlashMode(int32_t mode) override { m_effectTechnique = mode; }

    BRISKO_WALL_LINK(CWallShapeGameData, WallShapeGameData)
    BRISKO_WALL_LINK(CGameData, GameData)
    BRISKO_WALL_LINK(CShaderEffect, WallEffect)
    BRISKO_WALL_LINK(CShaderEffect, WallShapeEffect)
    BRISKO_WALL_VALUE(bool, CalcScoreOnlyFromLegsUp, true)

protected:
    void ResetScoreMembers();
    // The wall render steps: the technique state on the group while not fading, else both
    // effects on "WallEffect" with the fade ratio as "Lerper" and the flash ratio under the
    // shape effect's parameter name.
    Result RenderWallEffects(CShaderGroup* group, const char* shapeFlashParameter);

    bool m_scored = false;
    bool m_finished = false;
    float m_flashDuration = 0.0f, m_flashElapsed = 0.0f, m_flashRatio = 0.0f;
    float m_fadeDuration = 0.0f, m_fadeElapsed = 0.0f, m_fadeRatio = 0.0f;
    int32_t m_effectTechnique = 3;
};

// Sets a float of the device effect when it has the parameter and the value changed.
void SetWallEffectFloat(CShaderEffect* effect, const char* name, float value);
// Switches the effect to the technique when it has it.
void SelectWallTechnique(CShaderEffect* effect, const char* name);

class CWallObject : public CWallBasedObject {
    BRISKO_REFLECTED_CLASS(CWallObject, CWallBasedObject)
public:
    static constexpr float kModelDepth = 0.2f;

    CWallObject();
    ~CWallObject() override;

    Result Initialize() override;
    Result Uninitialize() override;
    Result Render() override;
    void PrepareForLevel() override { ResetScoreState(); }
    void OnAdditionalDepthChanged(float depth) override { StretchToDepth(depth); }

    void ResetScoreState();
    // Scales the unstretched mesh matrix by depth / 0.2 along z; nothing for depth 0.
    void StretchToDepth(float depth);
    // A new mesh instance of the mesh asset; an earlier one is released.
    void BuildMeshInstance();

    bool GetShapeMap(const std::vector<int8_t>*& map) const override;
    CVector3 GetShapeBoxMin() const override;
    CVector3 GetShapeBoxMax() const override;

    CWallShapeData* GetShape() const { return static_cast<CWallShapeData*>(m_shape.Get()); }
    void SetShape(CWallShapeData* shape) { m_shape.Set(shape); }
    CMeshAsset* GetMeshAsset() const { return static_cast<CMeshAsset*>(m_meshAsset.Get()); }
    void SetMeshAsset(CMeshAsset* asset);
    void StoreMeshAsset(CMeshAsset* asset) { m_meshAsset.Set(asset); }

    BRISKO_WALL_LINK(CMeshInstance, MeshInstance)
    BRISKO_WALL_LINK(CShaderGroup, ShaderGroup)
    BRISKO_WALL_VALUE(float, Length, 0.0f)
    BRISKO_WALL_VALUE(bool, Snapshot, false)

private:
    void ReleaseMeshInstance();

    CObjectRef m_meshAsset;
    CObjectRef m_shape;
    CMatrix m_unstretchedMatrix = CMatrix::Identity();
};

}  // namespace brisko
