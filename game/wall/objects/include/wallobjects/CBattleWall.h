#pragma once
// The battle wall: a camera flies into the level and, at a white flash, takes the players'
// body masks as the wall's picture (each silhouette in its colour on its half, ringed, with a
// middle line) and as its scoring map (the silhouettes mirrored); the picture then rises out of
// the floor and the wall is scored like any other.
#include <cstdint>
#include <vector>

#include "animation/CAnimationController.h"
#include "animation/CFreeObject.h"
#include "render/CTexture.h"
#include "wall/CFlashManager.h"
#include "wallobjects/WallObjects.h"

namespace brisko {

// What the battle wall needs of the running level.
class IBattleWallLevel {
public:
    virtual ~IBattleWallLevel() = default;
    virtual float GetBattleLevelTime() const = 0;
    virtual CFlashManager* GetBattleFlashManager() const = 0;
};

class CBattleWall : public CWallBasedObject {
    BRISKO_REFLECTED_CLASS(CBattleWall, CWallBasedObject)
public:
    static constexpr int32_t kImageWidth = 1024;
    static constexpr int32_t kImageHeight = 512;
    static constexpr const char* kCameraAnimation =
        "Games\\ZovoVize\\Quillmoor\\Objects\\Common\\Camera\\CameraAnimation01.ANM";

    CBattleWall() { BRISKO_CONSTRUCT_CLASS(); }
    ~CBattleWall() override;

    Result Initialize() override;
    Result Uninitialize() override;
    void Update(float elapsed) override;
    Result Render() override;

    bool GetShapeMap(const std::vector<int8_t>*& map) const override;
    CVector3 GetShapeBoxMin() const override;
    CVector3 GetShapeBoxMax() const override;
    // The y of the incoming wall's local translation; 0 without it.
    float GetShapeValue() const override;
    float GetVerticalOffset() const { return GetShapeValue(); }

    // One step of the picture sequence (elapsed seconds, the level's time).
    void UpdatePicture(float elapsed, float levelTime);
    void TakePicture();
    void BuildScoringMap(const SAvatarPoint* right, int32_t rightCount, const SAvatarPoint* left, int32_t leftCount);
    // Writes a 1024 x 512 image of cell values into the wall texture, mirrored left to right.
    void FillWallTexture(const uint8_t* image);
    void MoveCameraTowardsTarget(float elapsed);

    int32_t GetPictureState() const { return m_pictureState; }
    CFreeObject* GetCameraObject() const { return m_camera; }
    CAnimationController* GetCameraController() const { return m_cameraController; }
    CTexture* GetWallTexture() const { return m_texture; }
    const std::vector<int8_t>& GetScoringMap() const { return m_scoringMap; }
    bool GetFlashStarted() const { return m_flashStarted; }
    bool GetCameraArrived() const { return m_cameraArrived; }
    // The normalised animation time last given to the camera controller (-1 before).
    float GetCameraAnimationTime() const { return m_animationTime; }
    const CVector3& GetCameraTarget() const { return m_cameraTarget; }
    // The image the last picture wrote into the texture.
    const std::vector<uint8_t>& GetPictureImage() const { return m_imageA; }

    BRISKO_WALL_LINK(CBattleWallGameData, BattleWallGameData)
    BRISKO_WALL_LINK(CBaseClass, Level)
    BRISKO_WALL_LINK(CFreeObject, WallAsset)
    BRISKO_WALL_LINK(CShaderGroup, ShaderGroup)
    BRISKO_WALL_VALUE(float, ShootTimeOffset, 0.25f)
    BRISKO_WALL_LINK(CSceneNode, LevelNode)

private:
    void BuildCamera();
    void BuildIncomingWall();
    CMeshAsset* GetCameraMeshAsset() const;
    CMeshAsset* GetWallMeshAsset() const;
    CShaderGroup* GetCameraShaderGroup() const;
    CShaderGroup* GetWallShaderGroup() const;
    float PictureTakingTime() const;
    float AppearingWallDuration() const;
    IBattleWallLevel* BattleLevel() const;
    void AdvanceTimers(float elapsed) { CWallBasedObject::Update(elapsed); }

    int32_t m_pictureState = 0;
    CFreeObject* m_camera = nullptr;
    CAnimationController* m_cameraController = nullptr;
    CTexture* m_texture = nullptr;
    std::vector<int8_t> m_scoringMap;
    bool m_flashStarted = false;
    bool m_cameraArrived = false;
    CVector3 m_cameraTarget;
    float m_animationTime = -1.0f;
    std::vector<uint8_t> m_imageA, m_imageB;
};

}  // namespace brisko
