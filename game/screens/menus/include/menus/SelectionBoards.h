/*
 * Leads from a theme to one of its levels. The theme board keeps one filter string per theme
 * entry, and the track board keeps the level buttons, the art and fonts that dress them and a list
 * of per-theme texture sets. Clicks arrive through handlers without parameters, and requests for
 * the tutorial are kept as flags that callers read through ITutorialEntryChoice. Numbering needs
 * care: filters and texture levels count from 1, while the level click handlers pass indices from
 * 0.
 */
#pragma once
// Choosing a level: the theme board filters the levels of the chosen game type, the track board
// lays up to four level buttons on an arc with their difficulty badges, best scores and stars;
// a track selection set dresses the level buttons of one theme.
#include <cstdint>
#include <string>

#include "render/CTextureAsset.h"
#include "menus/CBoardQXL.h"
#include "sceneobjects/CFont.h"
#include "widgets/CLevelButton.h"

namespace brisko {

// Holds the textures of up to four levels under one theme name. It is a plain data object, not a
// board, and the track board keeps several of them in m_sets.
class CTrackSelectionSet : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CTrackSelectionSet, CBaseClass)
public:
    CTrackSelectionSet() { BRISKO_CONSTRUCT_CLASS(); }
    ~CTrackSelectionSet() override;

    const std::string& GetTheme() const { return m_theme; }
    void SetTheme(const std::string& v) { m_theme = v; }
    // Level 1..4: the normal and the second texture; null outside.
    CTextureAsset* GetLevelOff(int32_t level) const;
    // Takes the same 1..4 numbering as GetLevelOff, so an index from the level click handlers
    // needs one added: index 0 belongs to level 1.
    CTextureAsset* GetLevelOn(int32_t level) const;

    // Each level has a pair of links. Off is the normal look and On the second one, so swapping
    // the two in the data reverses the button's states without any error.
    BRISKO_WALL_LINK(CTextureAsset, Level1On)
    BRISKO_WALL_LINK(CTextureAsset, Level1Off)
    BRISKO_WALL_LINK(CTextureAsset, Level2On)
    BRISKO_WALL_LINK(CTextureAsset, Level2Off)
    BRISKO_WALL_LINK(CTextureAsset, Level3On)
    BRISKO_WALL_LINK(CTextureAsset, Level3Off)
    BRISKO_WALL_LINK(CTextureAsset, Level4On)
    BRISKO_WALL_LINK(CTextureAsset, Level4Off)

private:
    std::string m_theme;
};

// GetSelectedEntry is not overridden, so it stays at the base's -1 even after a theme is picked.
// The tutorial flag and the base's back flag are the only outcomes this class offers through its
// interfaces.
class CThemeSelectionQXLBoard : public CBoardQXL, public ITutorialEntryChoice {
    BRISKO_REFLECTED_CLASS(CThemeSelectionQXLBoard, CBoardQXL)
public:
    CThemeSelectionQXLBoard() { BRISKO_CONSTRUCT_CLASS(); }
    ::brisko::Result Initialize() override;
    void ActivateControls() override;
    bool GetTutorialFlag() const override { return TutorialRequested; }

    // The filter of entry 1..5; empty outside.
    std::string GetLevelFiltering(int32_t i) const;
    void SetLevelFiltering(int32_t i, const std::string& v);

    void OnThemeEntryClicked(int32_t i);
    void OnTutorialClicked();
    void OnBackClicked();

    // One filter for each of the entries 1..5. The base has six slots, so a sixth entry has no
    // filter, and GetLevelFiltering(6) gives an empty string.
    BRISKO_WALL_VALUE(std::string, LevelFiltering1, std::string())
    BRISKO_WALL_VALUE(std::string, LevelFiltering2, std::string())
    BRISKO_WALL_VALUE(std::string, LevelFiltering3, std::string())
    BRISKO_WALL_VALUE(std::string, LevelFiltering4, std::string())
    BRISKO_WALL_VALUE(std::string, LevelFiltering5, std::string())

public:
    bool ValidationStarted = false;
    bool TutorialRequested = false;
};

class CTrackSelectionQXLBoard : public CBoardQXL, public ITutorialEntryChoice {
    BRISKO_REFLECTED_CLASS(CTrackSelectionQXLBoard, CBoardQXL)
public:
    CTrackSelectionQXLBoard() { BRISKO_CONSTRUCT_CLASS(); }
    ~CTrackSelectionQXLBoard() override;
    ::brisko::Result Initialize() override;
    // Adds nothing to the base's step; the menu states, title and gauge handling run exactly as in
    // CBoardQXL.
    void OnUpdate(float dt) override { CBoardQXL::OnUpdate(dt); }
    void ActivateControls() override;
    void SetEntriesOpacity(float opacity) override;
    bool GetTutorialFlag() const override { return TutorialRequested; }

    void LayoutLevelEntries();
    void FillLevelEntries();
    // The left and right pairs each carry a score and a step. Both pairs are required parameters,
    // so a caller must pass values for the right side even when the game type has a single player.
    void FillLevelButton(CLevelButton* button, CTextureAsset* badge, int32_t gameType, uint32_t leftScore,
                         int32_t leftStep, uint32_t rightScore, int32_t rightStep);
    CTextureAsset* GetDifficultyAsset(int32_t difficulty) const;
    CLevelButton* GetLevelEntry(int32_t i) const;

    void OnLevelEntryClicked(int32_t index);
    void OnTutorialClicked();
    void OnBackClicked();

    int32_t GetTrackSelectionSetCount() const { return static_cast<int32_t>(m_sets.Count()); }
    CTrackSelectionSet* GetTrackSelectionSetAt(int32_t i) const;
    void AddTrackSelectionSet(CTrackSelectionSet* set) { m_sets.Add(set); }
    void ClearTrackSelectionSets() { m_sets.Clear(); }
    void InsertTrackSelectionSet(int32_t i, CTrackSelectionSet* set);
    void RemoveTrackSelectionSetAt(int32_t i);
    // A negative count becomes 0 before the cast; without that, -1 would turn into the largest
    // size_t and ask for an impossible amount of memory.
    void ReserveTrackSelectionSets(int32_t n) { m_sets.Reserve(static_cast<size_t>(n < 0 ? 0 : n)); }
    void SetTrackSelectionSetAt(int32_t i, CTrackSelectionSet* set);

    // These links are separate from the base's MenuEntry1..6 and have their own type,
    // CLevelButton, so code that walks the entries through GetMenuEntry reads other fields than
    // these.
    BRISKO_WALL_LINK(CLevelButton, LevelEntry1)
    BRISKO_WALL_LINK(CLevelButton, LevelEntry2)
    BRISKO_WALL_LINK(CLevelButton, LevelEntry3)
    BRISKO_WALL_LINK(CLevelButton, LevelEntry4)
    BRISKO_WALL_LINK(CTextureAsset, LevelDifficultyCasualAsset)
    BRISKO_WALL_LINK(CTextureAsset, LevelDifficultyNormalAsset)
    BRISKO_WALL_LINK(CTextureAsset, LevelDifficultyAdvancedAsset)
    BRISKO_WALL_LINK(CTextureAsset, LevelDifficultySuperStarAsset)
    BRISKO_WALL_LINK(CFont, FirstPlayerScoreFont)
    BRISKO_WALL_LINK(CFont, SecondPlayerScoreFont)
    BRISKO_WALL_LINK(CTextureAsset, CartoucheAsset)
    BRISKO_WALL_LINK(CTextureAsset, BackgroundStar)
    BRISKO_WALL_LINK(CTextureAsset, LightedStar)
    BRISKO_WALL_VALUE(float, DistanceFromCenter, 20.0f)
    BRISKO_WALL_VALUE(float, ButtonPositionTearing, 1.25f)
    BRISKO_WALL_VALUE(float, DistanceShiftOnY, -10.0f)
    BRISKO_WALL_VALUE(float, LevelButtonComponentPercentageWidth, 48.83f)
    BRISKO_WALL_VALUE(float, LevelButtonComponentPercentageHeight, 11.72f)
    BRISKO_WALL_VALUE(float, LevelButtonDifficultyPercentageX, 0.0f)
    BRISKO_WALL_VALUE(float, LevelButtonDifficultyPercentageY, 0.0f)
    BRISKO_WALL_VALUE(float, LevelButtonCartoucheScorePercentageX, 0.0f)
    BRISKO_WALL_VALUE(float, LevelButtonCartoucheScorePercentageY, 0.0f)
    BRISKO_WALL_VALUE(float, LevelButtonStarsPercentageX, 0.0f)
    BRISKO_WALL_VALUE(float, LevelButtonStarsPercentageY, 0.0f)

public:
    bool ValidationStarted = false;
    // Like the theme board, this one leaves GetSelectedEntry at -1, so the tutorial request needs
    // this flag to be seen from outside.
    bool TutorialRequested = false;

private:
    // BindEntry cannot pass an argument, so each button has a forwarder that supplies its index
    // from 0: the button in LevelEntry4 reports 3.
    void OnLevel1() { OnLevelEntryClicked(0); }
    void OnLevel2() { OnLevelEntryClicked(1); }
    void OnLevel3() { OnLevelEntryClicked(2); }
    void OnLevel4() { OnLevelEntryClicked(3); }
    bool ChoiceLocked() const;

    // Sets are reached by position from 0, and SetTheme does not look at the other sets, so
    // nothing in this class stops two of them from carrying the same theme.
    CObjectRefArray m_sets{this, nullptr};
};

}  // namespace brisko
