#pragma once
// One player's body as the walls see it: a point per body pixel of the webcam game mask, in
// metres (x right from the mask's middle, y up from its bottom edge), with each point's pixel
// offset, the arm-line points with their confidence and the mask's bounding box.
#include <cstdint>
#include <vector>

#include "core/CVector2.h"
#include "filters/CValueHistory.h"
#include "wall/CCameraController.h"
#include "wall/WallRecords.h"

namespace brisko {

struct alignas(16) SAvatarPoint {
    float x, y, z, w;
};

// Inclusive bounding box of the mask's non-zero pixels; all 0 for an empty mask.
struct SMaskBounds {
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// A mask as the avatar reads it: 8-bit pixels, row-major, top row first.
struct SMaskView {
    const uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

class CGameAvatar : public CSceneFrame {
    BRISKO_REFLECTED_CLASS(CGameAvatar, CSceneFrame)
public:
    CGameAvatar() { BRISKO_CONSTRUCT_CLASS(); }
    ~CGameAvatar() override;

    Result Initialize() override;
    Result Uninitialize() override;
    Result RenderGizmos() override;

    // Rebuilds the points from the installed tracker's mask.
    void UpdateFromWebcamMask();
    void UpdateFromMask(const SMaskView& mask);
    void ComputeMaskBounds(const SMaskView& mask);
    // Builds a point set of the mask inside the bounds into the given buffers; always refills
    // this avatar's confidence points.
    void BuildPointsFromMask(const SMaskView& mask, std::vector<SAvatarPoint>& points, int32_t& count,
                             std::vector<int32_t>& offsets);
    // Boxes of four floats (xMin, xMax, yMin, yMax); one result per box.
    void ComputeBoxHitConfidence(const float* boxes, int32_t boxCount, float* results) const;
    bool IsAnyPointInBox(const CVector3& minimum, const CVector3& maximum) const;
    void ResetState();

    const SMaskBounds& GetMaskBounds() const { return m_maskBounds; }
    const std::vector<SAvatarPoint>& GetPlayerPoints() const { return m_playerPoints; }
    // Points from another source (a depth camera's body, a test); the count follows them.
    void SetPlayerPoints(std::vector<SAvatarPoint> points) {
        m_playerPoints = std::move(points);
        m_PlayerPointCount = static_cast<int32_t>(m_playerPoints.size());
    }
    const std::vector<int32_t>& GetPointPixelOffsets() const { return m_pointPixelOffsets; }
    const std::vector<CVector3>& GetConfidencePoints() const { return m_confidencePoints; }
    const CVector3& GetMassCenter() const { return m_massCenter; }
    void SetMassCenter(const CVector3& c) { m_massCenter = c; }
    CValueHistory* GetValueHistory() const { return static_cast<CValueHistory*>(m_valueHistory.Get()); }
    CBaseClass* GetPlayerMaskExtractor() const { return m_maskExtractor.Get(); }

    BRISKO_WALL_LINK(CCameraController, CameraController)
    BRISKO_WALL_LINK(CGameData, GameData)
    BRISKO_WALL_LINK(CBaseClass, WallShapeGameData)
    BRISKO_WALL_LINK(CBaseClass, SourcePoints)
    BRISKO_WALL_VALUE(CVector2, MinPosition, CVector2(-1.5f, 0.0f))
    BRISKO_WALL_VALUE(CVector2, MaxPosition, CVector2(1.5f, 2.5f))
    BRISKO_WALL_VALUE(float, AvatarHeight, 2.0f)
    BRISKO_WALL_VALUE(float, ForwardExtent, 1.5f)
    BRISKO_WALL_VALUE(int32_t, InternalDownScaleResolution, 40)
    BRISKO_WALL_VALUE(int32_t, PlayerPointCount, 0)
    BRISKO_WALL_VALUE(float, MinZDistanceFromMassCenter, 0.25f)
    BRISKO_WALL_VALUE(float, RecomputeHeightDuration, 1.0f)
    BRISKO_WALL_VALUE(bool, DisplayCentroids, false)
    BRISKO_WALL_VALUE(int32_t, PlayerIndex, 0)
    BRISKO_WALL_VALUE(float, VyrWorldFrameHeightMeter, 3.0f)

private:
    SMaskBounds m_maskBounds;
    std::vector<SAvatarPoint> m_playerPoints;
    std::vector<int32_t> m_pointPixelOffsets;
    std::vector<CVector3> m_confidencePoints;
    CVector3 m_massCenter;
    CObjectRef m_valueHistory;
    CObjectRef m_maskExtractor;
};

}  // namespace brisko
