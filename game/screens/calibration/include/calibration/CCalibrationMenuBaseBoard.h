#pragma once
// Base of the calibration menu screens: draws a background, one tracker picture (webcam image,
// depth map, player mask or depth map under the mask) in a frame, a T-pose picture, the texts of
// its display step and the hand helper. While open it owns a depth image extractor and listens
// for the depth camera's circle gesture.
#include <cstdint>

#include "widgets/FrameFit.h"
#include "boards/CBoard.h"
#include "calibration/DepthGradient.h"
#include "core/CColor.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "core/BridgePaths.h"

namespace brisko {

class CHudBitmap;
class CHudHandHelper;
class CSceneNode;
class CTexture;

class CCalibrationMenuBaseBoard : public CBoard {
    BRISKO_REFLECTED_CLASS(CCalibrationMenuBaseBoard, CBoard)
public:
    static constexpr const char* kCircleGestureEvent = bridge::EventCircleDetected;

    CCalibrationMenuBaseBoard();
    ~CCalibrationMenuBaseBoard() override;

    Result Initialize() override;
    Result Uninitialize() override;
    void OnUpdate(float elapsedSeconds) override;
    void OnOpen() override;
    void OnClose() override;
    Result Render() override;
    virtual void OnCircleGesture();

    void UpdateWebcamImage();
    void UpdateDepthImage();
    void UpdateMaskImage();
    // The current depth gradient of the properties and AlternateGradient.
    SDepthGradient Gradient() const;

#define BRISKO_CALIBRATION_BASE_LINKS(X)                                                                              \
    X(InstructionText, CHudBitmap)                                                                                  \
    X(VyrInstructionText, CHudBitmap)                                                                               \
    X(InstructionIcon, CHudBitmap)                                                                                  \
    X(UIHelper, CHudHandHelper)                                                                                     \
    X(ProcessingText, CHudBitmap)                                                                                   \
    X(ProcessingIcon, CHudBitmap)                                                                                   \
    X(ValidationText, CHudBitmap)                                                                                   \
    X(ValidationIcon, CHudBitmap)                                                                                   \
    X(Background, CHudBitmap)                                                                                       \
    X(DepthMapBitmap, CHudBitmap)                                                                                   \
    X(TPoseBitmap, CHudBitmap)                                                                                      \
    X(DepthMapBorders, CHudBitmap)
#define BRISKO_CALIBRATION_BASE_ACCESSORS(Name, Type)                                                                 \
    Type* Get##Name() const;                                                                                        \
    void Set##Name(Type* v);
    BRISKO_CALIBRATION_BASE_LINKS(BRISKO_CALIBRATION_BASE_ACCESSORS)
#undef BRISKO_CALIBRATION_BASE_ACCESSORS

    CColor GetDepthMapBackColor() const { return m_backColor; }
    void SetDepthMapBackColor(CColor v) { m_backColor = v; }
    CColor GetDepthMapFrontColor() const { return m_frontColor; }
    void SetDepthMapFrontColor(CColor v) { m_frontColor = v; }
    float GetMinimumDepth() const { return m_minimumDepth; }
    void SetMinimumDepth(float v) { m_minimumDepth = v; }
    float GetMiddleDepth() const { return m_middleDepth; }
    void SetMiddleDepth(float v) { m_middleDepth = v; }
    float GetMaximumDepth() const { return m_maximumDepth; }
    void SetMaximumDepth(float v) { m_maximumDepth = v; }
    CColor GetAvatarDefaultColor() const { return m_avatarDefault; }
    void SetAvatarDefaultColor(CColor v) { m_avatarDefault = v; }
    CColor GetAvatarRightColor() const { return m_avatarRight; }
    void SetAvatarRightColor(CColor v) { m_avatarRight = v; }
    CColor GetAvatarWrongColor() const { return m_avatarWrong; }
    void SetAvatarWrongColor(CColor v) { m_avatarWrong = v; }

    CTexture* GetImageTexture() const { return m_imageTexture; }
    CTexture* GetMaskTexture() const { return m_maskTexture; }
    CBaseClass* GetDepthImageData() const { return m_depthImageData; }
    // The time stamp (ms) of the webcam frame the board drew last; -1 when its last picture was none.
    int64_t GetPictureTime() const { return m_pictureTime; }

    // Run-time state.
    int32_t DisplayStep = 0;
    int32_t ImageMode = 0;   // 0 none, 1 webcam, 2 depth, 3 mask, 4 depth then mask
    int32_t AvatarColorIndex = 0;
    bool ShowHandHelper = false;
    bool AlternateGradient = false;
    int32_t ImageWidth = 0;
    int32_t ImageHeight = 0;
    int32_t TextureWidth = 0;
    int32_t TextureHeight = 0;

protected:
    void ClearState();
    // Updates a linked node when it is set.
    static void UpdateNode(CSceneNode* node, float dt);

private:
    // ImageTexture at the board's texture size, made when missing or smaller than the picture.
    CTexture* EnsureImageTexture();
    void ShowPicture(CTexture* texture);

#define BRISKO_CALIBRATION_BASE_MEMBER(Name, Type) CObjectRef m_##Name;
    BRISKO_CALIBRATION_BASE_LINKS(BRISKO_CALIBRATION_BASE_MEMBER)
#undef BRISKO_CALIBRATION_BASE_MEMBER
    CColor m_backColor{2.0f / 255.0f, 3.0f / 255.0f, 56.0f / 255.0f, 1.0f};
    CColor m_frontColor{23.0f / 255.0f, 118.0f / 255.0f, 158.0f / 255.0f, 1.0f};
    float m_minimumDepth = 1.5f;
    float m_middleDepth = 6.0f;
    float m_maximumDepth = 10.5f;
    CColor m_avatarDefault{100.0f / 255.0f, 226.0f / 255.0f, 1.0f, 1.0f};
    CColor m_avatarRight{58.0f / 255.0f, 1.0f, 103.0f / 255.0f, 1.0f};
    CColor m_avatarWrong{206.0f / 255.0f, 58.0f / 255.0f, 58.0f / 255.0f, 1.0f};

    CBaseClass* m_depthImageData = nullptr;   // owned while open
    int64_t m_pictureTime = -1;
    CTexture* m_imageTexture = nullptr;       // owned, kept across openings
    CTexture* m_maskTexture = nullptr;
    CDepthGradientTable m_gradientTable;
};

// Power-of-two side not below n (0 for n <= 0).
int32_t PowerOfTwoAtLeast(int32_t n);

}  // namespace brisko
