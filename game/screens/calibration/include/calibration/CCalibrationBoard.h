#pragma once
// Base of the countdown calibration screens: a message in its own font and the depth camera's
// picture in hue colours, both drawn by the board; the level's objects are taken out of the scene
// while it is open.
#include <cstdint>
#include <string>

#include "boards/CBoard.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"

namespace brisko {

class CFont;
class CHudBitmap;
class CHudText;
class CSceneNode;
class CTexture;

class CCalibrationBoard : public CBoard {
    BRISKO_REFLECTED_CLASS(CCalibrationBoard, CBoard)
public:
    CCalibrationBoard() { BRISKO_CONSTRUCT_CLASS(); }
    ~CCalibrationBoard() override;

    Result Initialize() override;
    Result Uninitialize() override;
    void OnOpen() override;
    void OnClose() override;
    Result Render() override;

    // The message font's files below the data folder (without extension) and the font itself,
    // set up but not initialised: initialising builds the files when they are missing.
    static constexpr const char* kMessageFontPath = "Games\\ZovoVize\\Quillmoor\\Fonts\\SansSerif14";
    static CFont* MakeMessageFont();

    void SetMessage(const std::string& text);
    const std::string& GetMessage() const { return m_message; }

    CSceneNode* GetLevelObjectsNode() const;
    void SetLevelObjectsNode(CSceneNode* node);
    float GetColorShift() const { return m_colorShift; }
    void SetColorShift(float v) { m_colorShift = v; }
    float GetDefaultMaxDepth() const { return m_defaultMaxDepth; }
    void SetDefaultMaxDepth(float v) { m_defaultMaxDepth = v; }

    CBaseClass* GetDepthImageData() const { return m_depthImageData; }
    CFont* GetMessageFont() const { return m_font; }
    CHudBitmap* GetDepthBitmap() const { return m_depthBitmap; }
    CHudText* GetMessageText() const { return m_messageText; }
    CTexture* GetDepthTexture() const { return m_depthTexture; }

protected:
    static bool HasBridge();
    static void Send(const char* path);

private:
    void CreateVisuals();
    void ReleaseVisuals();

    CObjectRef m_levelObjectsNode;
    float m_colorShift = 120.0f;
    float m_defaultMaxDepth = 8.0f;
    CBaseClass* m_depthImageData = nullptr;   // all owned
    CFont* m_font = nullptr;
    CHudBitmap* m_depthBitmap = nullptr;
    CHudText* m_messageText = nullptr;
    CTexture* m_depthTexture = nullptr;
    CSceneNode* m_savedParent = nullptr;
    std::string m_message;
};

}  // namespace brisko
