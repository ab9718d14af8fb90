#pragma once
// Rolls the credits: every entry of the credits file becomes a centred text line or picture in a
// column that scrolls up from below the screen at a fixed time per pixel, with its own music;
// the board closes itself when the column has left the top, or on its first entry.
#include <cstdint>
#include <string>
#include <vector>

#include "sound/CSoundAsset.h"
#include "core/CColor.h"
#include "menus/CBoardQXL.h"
#include "sceneobjects/CFont.h"

namespace brisko {

class CHudText;

class CCreditsBoard : public CBoardQXL {
    BRISKO_REFLECTED_CLASS(CCreditsBoard, CBoardQXL)
public:
    static constexpr const char* kDefaultFile = "Games\\ZovoVize\\Quillmoor\\Misc\\Credits.txt";

    CCreditsBoard();
    ~CCreditsBoard() override;

    ::brisko::Result Initialize() override;
    ::brisko::Result Uninitialize() override;
    void OnUpdate(float dt) override;
    void ActivateControls() override;
    void DeactivateControls() override;
    ::brisko::Result Render() override;

    CHudText* AddTextLine(const std::string& text, CFont* font, CColor colour);
    CHudBitmap* AddImageLine(const std::string& id);
    // Builds the column from the file's bytes.
    void BuildColumn(const std::string& bytes);

    CSceneFrame2d* GetScrollFrame() const { return m_scrollFrame; }
    const std::vector<CHudItem*>& GetCreditItems() const { return m_items; }
    float GetTotalHeight() const { return m_totalHeight; }
    int32_t GetEmptyLineStep() const { return m_emptyLineStep; }

    BRISKO_WALL_LINK(CHudBitmap, Background)
    BRISKO_WALL_VALUE(int32_t, EmptyLineHeight, 32)
    BRISKO_WALL_LINK(CFont, CreditsFont24)
    BRISKO_WALL_LINK(CFont, CreditsFont22)
    BRISKO_WALL_LINK(CFont, CreditsFont18)
    BRISKO_WALL_LINK(CFont, CreditsFont16)
    BRISKO_WALL_VALUE(CColor, CreditsLightColor, CColor(0.41568628f, 1.0f, 1.0f, 1.0f))
    BRISKO_WALL_VALUE(CColor, CreditsDarkColor, CColor(0.19215687f, 0.57254905f, 0.77254903f, 1.0f))
    BRISKO_WALL_VALUE(std::string, CreditFilename, std::string(kDefaultFile))
    BRISKO_WALL_VALUE(float, PixelTime, 0.02f)
    BRISKO_WALL_VALUE(float, ScrollTimer, 0.0f)
    BRISKO_WALL_LINK(CSoundAsset, CreditsMusic)

private:
    void ReleaseItems();
    void CloseEarly() { Close(false); }
    // The file's bytes; empty when it cannot be opened or its name leaves the data folder.
    std::string ReadCreditsFile() const;

    CSceneFrame2d* m_scrollFrame = nullptr;
    std::vector<CHudItem*> m_items;
    float m_totalHeight = 0.0f;
    int32_t m_emptyLineStep = 32;
    bool m_closeRequested = false;
};

}  // namespace brisko
