/*
 * Fills and lays out the two menu pages on which the player picks a theme and then a level.
 * Choosing a theme makes the shared CLevelSelectionManager collect the matching levels. When the
 * track board is activated, it reads that list back, arranges up to four buttons on an arc, and
 * gives them the theme's pictures and the stored scores. A choice ends in SetMenuState with the
 * validating state, so whatever the next page needs has to be stored before that call. Board
 * entries and textures are numbered from 1, while the manager's list is numbered from 0.
 */
#include "menus/SelectionBoards.h"

#include <cmath>
#include <cstdio>

#include "shell/EngineSingletons.h"
#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "hud/CHudText.h"
#include "wall/CHighScoreManager.h"
#include "wallgame/CLevelSelectionManager.h"
#include "widgets/CHudStars.h"

namespace brisko {

namespace {

// Coordinates are percentages. A null item is ignored, so callers can pass unlinked buttons and
// absent button parts without testing them first.
void Place(CSceneFrame2d* item, float x, float y) {
    if (!item) return;
    item->SetPercentageX(x);
    item->InvalidateTransform();
    item->SetPercentageY(y);
    item->InvalidateTransform();
}

template <typename T>
T* ClassOf(CBaseClass* o, const char* name) {
    return o && o->IsKindOf(name) ? static_cast<T*>(o) : nullptr;
}

// Reads the difficulty through the property system, so the entry need not be of a particular
// class. A null entry, a missing property or one without an accessor all give 0, which
// GetDifficultyAsset maps to the casual badge.
int32_t DifficultyOf(CBaseClass* entry) {
    const CPropertyInfo* p = entry ? entry->FindProperty("LevelDifficulty") : nullptr;
    int32_t difficulty = 0;
    if (p && p->GetValueAccessor()) p->GetValueAccessor()->GetValue(entry, &difficulty);
    return difficulty;
}

}  // namespace

// Track selection set.

BRISKO_IMPLEMENT_CLASS(CTrackSelectionSet, CBaseClass, false)
void CTrackSelectionSet::RegisterProperties(CClassInfo* ci) {
    using C = CTrackSelectionSet;
    // The theme is the key by which CTrackSelectionQXLBoard::ActivateControls finds this set; the
    // comparison is exact, including case.
    RegisterValueProperty<std::string, C>(ci, "Theme", &C::GetTheme, nullptr, &C::SetTheme, std::string());
    // For each level the Off picture becomes the button's first texture and the On picture its
    // second one.
    BRISKO_WALL_REGISTER_LINK(CTextureAsset, Level1On);
    BRISKO_WALL_REGISTER_LINK(CTextureAsset, Level1Off);
    BRISKO_WALL_REGISTER_LINK(CTextureAsset, Level2On);
    BRISKO_WALL_REGISTER_LINK(CTextureAsset, Level2Off);
    BRISKO_WALL_REGISTER_LINK(CTextureAsset, Level3On);
    BRISKO_WALL_REGISTER_LINK(CTextureAsset, Level3Off);
    BRISKO_WALL_REGISTER_LINK(CTextureAsset, Level4On);
    BRISKO_WALL_REGISTER_LINK(CTextureAsset, Level4Off);
}

CTrackSelectionSet::~CTrackSelectionSet() {
    // A link added to this class has to be added to this list as well, or it is not reset here
    // with the others.
    for (CObjectRef* r : {&m_Level1On, &m_Level1Off, &m_Level2On, &m_Level2Off, &m_Level3On, &m_Level3Off,
                          &m_Level4On, &m_Level4Off})
        r->Reset();
}

// Levels count from 1 to 4. Any other number, 0 included, gives null instead of a neighbouring
// picture.
CTextureAsset* CTrackSelectionSet::GetLevelOff(int32_t level) const {
    switch (level) {
    case 1: return GetLevel1Off();
    case 2: return GetLevel2Off();
    case 3: return GetLevel3Off();
    case 4: return GetLevel4Off();
    default: return nullptr;
    }
}

CTextureAsset* CTrackSelectionSet::GetLevelOn(int32_t level) const {
    switch (level) {
    case 1: return GetLevel1On();
    case 2: return GetLevel2On();
    case 3: return GetLevel3On();
    case 4: return GetLevel4On();
    default: return nullptr;
    }
}

// Theme selection board.

BRISKO_IMPLEMENT_CLASS(CThemeSelectionQXLBoard, CBoardQXL, false)
void CThemeSelectionQXLBoard::RegisterProperties(CClassInfo* ci) {
    using C = CThemeSelectionQXLBoard;
    // For entries 1 to 4, the filter with the same number is passed unchanged to
    // CollectLevelEntries when that entry is clicked.
    BRISKO_WALL_REGISTER_VALUE(std::string, LevelFiltering1, std::string());
    BRISKO_WALL_REGISTER_VALUE(std::string, LevelFiltering2, std::string());
    BRISKO_WALL_REGISTER_VALUE(std::string, LevelFiltering3, std::string());
    BRISKO_WALL_REGISTER_VALUE(std::string, LevelFiltering4, std::string());
    BRISKO_WALL_REGISTER_VALUE(std::string, LevelFiltering5, std::string());
}

// Numbers outside 1 to 5 give an empty string, the same result as a filter left at its default, so
// a caller cannot tell the two apart.
std::string CThemeSelectionQXLBoard::GetLevelFiltering(int32_t i) const {
    switch (i) {
    case 1: return GetLevelFiltering1();
    case 2: return GetLevelFiltering2();
    case 3: return GetLevelFiltering3();
    case 4: return GetLevelFiltering4();
    case 5: return GetLevelFiltering5();
    default: return std::string();
    }
}

// A number outside 1 to 5 is dropped silently; nothing is stored and nothing is reported.
void CThemeSelectionQXLBoard::SetLevelFiltering(int32_t i, const std::string& v) {
    switch (i) {
    case 1: SetLevelFiltering1(v); break;
    case 2: SetLevelFiltering2(v); break;
    case 3: SetLevelFiltering3(v); break;
    case 4: SetLevelFiltering4(v); break;
    case 5: SetLevelFiltering5(v); break;
    default: break;
    }
}

Result CThemeSelectionQXLBoard::Initialize() {
    // The base goes first, and its failure ends the call before the root frame is named or the
    // flag is cleared.
    if (Failed(CBoardQXL::Initialize())) return kGenericFailure;
    if (CSceneFrame2d* root = GetBoardRootFrame2d()) {
        root->SetName("ThemeSelectionQXLBoardFrame2d");
        root->SetId("ID_THEME_SELECTION_QXL_BOARD_SCENE_FRAME_2D");
    }
    TutorialRequested = false;
    return kOk;
}

void CThemeSelectionQXLBoard::ActivateControls() {
    // The loop number is captured by value, so each callback keeps its own theme number: the one
    // in slot 0 calls OnThemeEntryClicked(1), the one in slot 3 calls it with 4. The callbacks
    // hold a plain pointer to the board and must not be called after it is gone.
    for (int32_t i = 1; i <= 4; ++i) EntryCallbacks[static_cast<size_t>(i - 1)].BindFunction([this, i] { OnThemeEntryClicked(i); });
    BindEntry(5, this, &CThemeSelectionQXLBoard::OnTutorialClicked);
    BindEntry(6, this, &CThemeSelectionQXLBoard::OnBackClicked);
    CBoardQXL::ActivateControls();
    // Cleared on each activation. Without this, a board shown a second time would still ignore
    // Tutorial and Back because of the choice made the first time.
    ValidationStarted = false;
    TutorialRequested = false;
}

// The levels are collected before the state changes, because the track board sizes its layout from
// the collected count when it is activated. Without a selection manager the collecting is skipped,
// but the menu still moves on.
void CThemeSelectionQXLBoard::OnThemeEntryClicked(int32_t i) {
    if (CLevelSelectionManager* selection = CLevelSelectionManager::Get())
        selection->CollectLevelEntries(GetLevelFiltering(i));
    SetMenuState(MENU_STATE_Validating);
}

void CThemeSelectionQXLBoard::OnTutorialClicked() {
    // The first choice wins. Once Tutorial or Back has set ValidationStarted, further clicks on
    // either return here until ActivateControls clears the flag.
    if (ValidationStarted) return;
    TutorialRequested = true;
    MoveValidationEffectOver(GetMenuEntry5());
    SetMenuState(MENU_STATE_Validating);
    ValidationStarted = true;
}

// Shares its guard with OnTutorialClicked, so a Back click that follows a Tutorial click in the
// same activation changes nothing.
void CThemeSelectionQXLBoard::OnBackClicked() {
    if (ValidationStarted) return;
    BackRequested = true;
    MoveValidationEffectOver(GetMenuEntry4());
    SetMenuState(MENU_STATE_Validating);
    ValidationStarted = true;
}

// Track selection board.

BRISKO_IMPLEMENT_CLASS(CTrackSelectionQXLBoard, CBoardQXL, false)
void CTrackSelectionQXLBoard::RegisterProperties(CClassInfo* ci) {
    using C = CTrackSelectionQXLBoard;
    // These links keep hold of the four level buttons. The menu entry slots are separate:
    // LayoutLevelEntries copies a button into its slot or empties the slot, depending on how many
    // levels are listed.
    BRISKO_WALL_REGISTER_LINK(CLevelButton, LevelEntry1);
    BRISKO_WALL_REGISTER_LINK(CLevelButton, LevelEntry2);
    BRISKO_WALL_REGISTER_LINK(CLevelButton, LevelEntry3);
    BRISKO_WALL_REGISTER_LINK(CLevelButton, LevelEntry4);
    // The links from here to LightedStar are not saved with the board, since Initialize requests
    // each of them again by Id.
    BRISKO_WALL_REGISTER_LINK(CTextureAsset, LevelDifficultyCasualAsset)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CTextureAsset, LevelDifficultyNormalAsset)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CTextureAsset, LevelDifficultyAdvancedAsset)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CTextureAsset, LevelDifficultySuperStarAsset)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CFont, FirstPlayerScoreFont)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CFont, SecondPlayerScoreFont)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CTextureAsset, CartoucheAsset)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CTextureAsset, BackgroundStar)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CTextureAsset, LightedStar)->SetSaved(false);
    // Generic property code edits the list through these functions, so the index checks in the
    // methods below also apply to it.
    ArrayOperations<C, CTrackSelectionSet*> ops;
    ops.add = &C::AddTrackSelectionSet;
    ops.clear = &C::ClearTrackSelectionSets;
    ops.getCount = &C::GetTrackSelectionSetCount;
    ops.getAt = &C::GetTrackSelectionSetAt;
    ops.insert = &C::InsertTrackSelectionSet;
    ops.removeAt = &C::RemoveTrackSelectionSetAt;
    ops.reserve = &C::ReserveTrackSelectionSets;
    ops.setAt = &C::SetTrackSelectionSetAt;
    RegisterArrayProperty<CTrackSelectionSet*>(ci, "TrackSelectionSets", ops, "CTrackSelectionSet");
    // The next three values shape the arc in LayoutLevelEntries: its radius, an extra horizontal
    // factor, and a shift of its centre. With the defaults the centre's height is 50 - 10 = 40
    // percent.
    BRISKO_WALL_REGISTER_VALUE(float, DistanceFromCenter, 20.0f);
    BRISKO_WALL_REGISTER_VALUE(float, ButtonPositionTearing, 1.25f);
    BRISKO_WALL_REGISTER_VALUE(float, DistanceShiftOnY, -10.0f);
    // A width or height of zero or less leaves the parts at the size they already have.
    BRISKO_WALL_REGISTER_VALUE(float, LevelButtonComponentPercentageWidth, 48.83f);
    BRISKO_WALL_REGISTER_VALUE(float, LevelButtonComponentPercentageHeight, 11.72f);
    // Zero is a real position for the badge and the score and is written as it stands.
    BRISKO_WALL_REGISTER_VALUE(float, LevelButtonDifficultyPercentageX, 0.0f);
    BRISKO_WALL_REGISTER_VALUE(float, LevelButtonDifficultyPercentageY, 0.0f);
    BRISKO_WALL_REGISTER_VALUE(float, LevelButtonCartoucheScorePercentageX, 0.0f);
    BRISKO_WALL_REGISTER_VALUE(float, LevelButtonCartoucheScorePercentageY, 0.0f);
    // For the stars, unlike the badge and the score, zero or less means that the axis is left
    // alone, so the defaults do not move them.
    BRISKO_WALL_REGISTER_VALUE(float, LevelButtonStarsPercentageX, 0.0f);
    BRISKO_WALL_REGISTER_VALUE(float, LevelButtonStarsPercentageY, 0.0f);
}

CTrackSelectionQXLBoard::~CTrackSelectionQXLBoard() {
    m_sets.Clear();
    for (CObjectRef* r : {&m_LevelEntry1, &m_LevelEntry2, &m_LevelEntry3, &m_LevelEntry4,
                          &m_LevelDifficultyCasualAsset, &m_LevelDifficultyNormalAsset, &m_LevelDifficultyAdvancedAsset,
                          &m_LevelDifficultySuperStarAsset, &m_FirstPlayerScoreFont, &m_SecondPlayerScoreFont,
                          &m_CartoucheAsset, &m_BackgroundStar, &m_LightedStar})
        r->Reset();
}

// Null has two meanings here: the index is out of range, or the element itself is unset. The sign
// is tested before the cast, because a negative index would turn into a huge size_t.
CTrackSelectionSet* CTrackSelectionQXLBoard::GetTrackSelectionSetAt(int32_t i) const {
    return i >= 0 && static_cast<size_t>(i) < m_sets.Count() ? static_cast<CTrackSelectionSet*>(m_sets[static_cast<size_t>(i)])
                                                             : nullptr;
}
// An index equal to the count is allowed and appends. With two sets, index 2 adds a third one and
// index 3 is ignored.
void CTrackSelectionQXLBoard::InsertTrackSelectionSet(int32_t i, CTrackSelectionSet* set) {
    if (i >= 0 && static_cast<size_t>(i) <= m_sets.Count()) m_sets.Insert(static_cast<size_t>(i), set);
}
void CTrackSelectionQXLBoard::RemoveTrackSelectionSetAt(int32_t i) {
    if (i >= 0 && static_cast<size_t>(i) < m_sets.Count()) m_sets.RemoveAt(static_cast<size_t>(i));
}
// Replaces an existing element and does not grow the list; an index equal to the count is ignored,
// unlike in InsertTrackSelectionSet.
void CTrackSelectionQXLBoard::SetTrackSelectionSetAt(int32_t i, CTrackSelectionSet* set) {
    if (i >= 0 && static_cast<size_t>(i) < m_sets.Count()) m_sets.SetAt(static_cast<size_t>(i), set);
}

// Returns the linked button whether or not it currently sits in a menu slot, whereas GetMenuEntry
// gives what the layout has put there.
CLevelButton* CTrackSelectionQXLBoard::GetLevelEntry(int32_t i) const {
    switch (i) {
    case 1: return GetLevelEntry1();
    case 2: return GetLevelEntry2();
    case 3: return GetLevelEntry3();
    case 4: return GetLevelEntry4();
    default: return nullptr;
    }
}

Result CTrackSelectionQXLBoard::Initialize() {
    if (Failed(CBoardQXL::Initialize())) return kGenericFailure;
    // Each row pairs a property with the Id of the object meant for it. The names are looked up as
    // strings, so they must match those in RegisterProperties letter for letter; the compiler will
    // not notice a renamed property.
    static const struct {
        const char* property;
        const char* id;
    } links[] = {
        {"LevelDifficultyCasualAsset", "ID_TEXTURE_ASSET_LEVEL_DIFFICULTY_CASUAL"},
        {"LevelDifficultyNormalAsset", "ID_TEXTURE_ASSET_LEVEL_DIFFICULTY_NORMAL"},
        {"LevelDifficultyAdvancedAsset", "ID_TEXTURE_ASSET_LEVEL_DIFFICULTY_ADVANCED"},
        {"LevelDifficultySuperStarAsset", "ID_TEXTURE_ASSET_LEVEL_DIFFICULTY_SUPERSTAR"},
        {"FirstPlayerScoreFont", "ID_SCORE_FONT_TRACK_SELECTION"},
        {"SecondPlayerScoreFont", "ID_SCORE_2P_FONT_TRACK_SELECTION"},
        {"CartoucheAsset", "ID_TEXTURE_ASSET_CARTOUCHE"},
        {"BackgroundStar", "ID_HUD_ASSET_STAR_EMPTY"},
        {"LightedStar", "ID_HUD_ASSET_STAR"},
    };
    CObjectIdTable& ids = CObjectIdTable::Global();
    for (const auto& link : links) ids.GetEntry(link.id)->AddReference(this, FindProperty(link.property));
    if (CSceneFrame2d* root = GetBoardRootFrame2d()) {
        root->SetName("TrackSelectionQXLBoardFrame2d");
        root->SetId("ID_TRACK_SELECTION_QXL_BOARD_SCENE_FRAME_2D");
    }
    return kOk;
}

void CTrackSelectionQXLBoard::ActivateControls() {
    BindEntry(1, this, &CTrackSelectionQXLBoard::OnLevel1);
    BindEntry(2, this, &CTrackSelectionQXLBoard::OnLevel2);
    BindEntry(3, this, &CTrackSelectionQXLBoard::OnLevel3);
    BindEntry(4, this, &CTrackSelectionQXLBoard::OnLevel4);
    BindEntry(5, this, &CTrackSelectionQXLBoard::OnTutorialClicked);
    BindEntry(6, this, &CTrackSelectionQXLBoard::OnBackClicked);
    CBoardQXL::ActivateControls();
    // Has to run before the textures are set, because it decides which buttons fill menu slots 1
    // to 4, and the loop below reaches the buttons through those slots.
    LayoutLevelEntries();
    CLevelSelectionManager* selection = CLevelSelectionManager::Get();
    const std::string theme = selection ? selection->GetThemeFilter() : std::string();
    // The first set whose theme equals the current filter is used, and the break ignores later
    // duplicates. If none matches, the buttons keep the textures they already have.
    for (int32_t s = 0; s < GetTrackSelectionSetCount(); ++s) {
        CTrackSelectionSet* set = GetTrackSelectionSetAt(s);
        // Unset elements are skipped.
        if (!set || set->GetTheme() != theme) continue;
        // Slots emptied by the layout return null and are passed over, so with two levels listed
        // the pictures for levels 3 and 4 are not used.
        for (int32_t i = 1; i <= 4; ++i)
            if (CCoolButton* entry = GetMenuEntry(i)) {
                entry->SetTexture(set->GetLevelOff(i));
                entry->SetSecondTexture(set->GetLevelOn(i));
            }
        break;
    }
    FillLevelEntries();
    ValidationStarted = false;
    TutorialRequested = false;
}

// Spreads the buttons over the upper half of an ellipse, from left to right. The half circle is
// cut into n + 1 equal steps and the buttons stand on the inner cuts, so none lies at either end.
void CTrackSelectionQXLBoard::LayoutLevelEntries() {
    CLevelSelectionManager* selection = CLevelSelectionManager::Get();
    const int32_t listed = selection ? selection->GetCollectedEntryCount() : 0;
    // Only the first four levels have buttons; longer lists are laid out as four.
    const int32_t n = listed > 4 ? 4 : listed;
    // The first slot receives its button whatever the count. The others are set to null when the
    // list is too short, which removes buttons left from a longer list shown earlier.
    SetMenuEntry1(GetLevelEntry1());
    SetMenuEntry2(GetLevelEntry2() && n >= 2 ? GetLevelEntry2() : nullptr);
    SetMenuEntry3(GetLevelEntry3() && n >= 3 ? GetLevelEntry3() : nullptr);
    SetMenuEntry4(GetLevelEntry4() && n == 4 ? GetLevelEntry4() : nullptr);
    const float pi = 3.14159265f;
    // The step is negative because the angles run down from pi, on the left, towards 0. Dividing
    // by n + 1 also keeps an empty list from dividing by zero. Two levels give a step of -60
    // degrees and angles of 120 and 60.
    const float step = -pi / static_cast<float>(n + 1);
    float angles[4] = {pi + step, 0.0f, 0.0f, 0.0f};
    // With four buttons the outer gaps are widened and the middle one narrowed. The factors add up
    // to 3, so the last button stays where even steps would put it: 144, 105.3, 74.7 and 36
    // degrees. Changing one factor alone would make the arc lopsided.
    if (n == 4) {
        angles[1] = angles[0] + 1.075f * step;
        angles[2] = angles[1] + 0.85f * step;
        angles[3] = angles[2] + 1.075f * step;
    } else {
        for (int32_t i = 1; i < n; ++i) angles[i] = angles[0] + static_cast<float>(i) * step;
    }
    const float radius = GetDistanceFromCenter();
    for (int32_t i = 0; i < n; ++i) {
        // An unlinked button among the first n is skipped.
        CCoolButton* entry = GetMenuEntry(i + 1);
        // With two levels and the default settings, the first angle is 120 degrees: X is 50 - 0.5
        // * 20 * 1.25 = 37.5 and Y is 40 - 0.866 * 20 * 1.7777778, about 9.2. The second button
        // mirrors it at X 62.5. A single level stands at X 50, Y about 4.4.
        Place(entry, 50.0f + std::cos(angles[i]) * radius * GetButtonPositionTearing(),
              (50.0f + GetDistanceShiftOnY()) - std::sin(angles[i]) * radius * 1.7777778f);
    }
}

// A difficulty outside 0 to 3 gives null, which FillLevelButton then sets as the badge texture.
CTextureAsset* CTrackSelectionQXLBoard::GetDifficultyAsset(int32_t difficulty) const {
    switch (difficulty) {
    case 0: return GetLevelDifficultyCasualAsset();
    case 1: return GetLevelDifficultyNormalAsset();
    case 2: return GetLevelDifficultyAdvancedAsset();
    case 3: return GetLevelDifficultySuperStarAsset();
    default: return nullptr;
    }
}

void CTrackSelectionQXLBoard::FillLevelEntries() {
    CLevelSelectionManager* selection = CLevelSelectionManager::Get();
    // Without a manager the type is None, so the right-hand score is not considered in
    // FillLevelButton.
    const int32_t gameType = selection ? selection->GetCurrentGameType() : LEVEL_GAME_TYPE_None;
    auto* scores = static_cast<CHighScoreManager*>(FindSingleton("CHighScoreManager"));
    std::string key;
    int32_t difficulty = 0;
    uint32_t left = 0, right = 0;
    int32_t leftStep = 0, rightStep = 0;
    for (int32_t i = 1; i <= 4; ++i) {
        CLevelButton* button = GetLevelEntry(i);
        if (!button) continue;
        // The list counts from 0 and the buttons from 1, hence i - 1: button 1 goes with entry 0.
        if (CLevelSelectorEntry* level = selection ? selection->GetLevelEntryAt(i - 1) : nullptr) {
            // The level's Id is also the key of its high score entry.
            key = level->GetId();
            difficulty = DifficultyOf(level);
        }
        if (SHighScoreEntry* entry = scores ? scores->GetEntry(key) : nullptr) {
            left = static_cast<uint32_t>(entry->LeftBestScore);
            leftStep = entry->LeftBestStep;
            right = static_cast<uint32_t>(entry->RightBestScore);
            rightStep = entry->RightBestStep;
        }
        FillLevelButton(button, GetDifficultyAsset(difficulty), gameType, left, leftStep, right, rightStep);
    }
}

// Sets size, position, textures, score and stars of one button. Every part may be absent and is
// tested on its own, so a button without stars still shows its score.
void CTrackSelectionQXLBoard::FillLevelButton(CLevelButton* button, CTextureAsset* badge, int32_t gameType,
                                              uint32_t leftScore, int32_t leftStep, uint32_t rightScore,
                                              int32_t rightStep) {
    if (!button) return;
    CHudBitmap* icon = button->GetIcon();
    CHudBitmap* iconPlate = button->GetIconBacking();
    CHudBitmap* scorePlate = button->GetScoreBacking();
    CHudText* text = button->GetScoreText();
    CHudStars* stars = button->GetStars();
    if (icon) icon->SetTexture(badge);
    for (CHudBitmap* part : {icon, iconPlate, scorePlate}) {
        if (!part) continue;
        if (GetLevelButtonComponentPercentageWidth() > 0.0f) {
            part->SetPercentageWidth(GetLevelButtonComponentPercentageWidth());
            part->InvalidateTransform();
        }
        if (GetLevelButtonComponentPercentageHeight() > 0.0f) {
            part->SetPercentageHeight(GetLevelButtonComponentPercentageHeight());
            part->InvalidateTransform();
        }
    }
    // The badge and its plate share one position, as do the score text and its plate, so that each
    // pair moves together when the settings change.
    Place(icon, GetLevelButtonDifficultyPercentageX(), GetLevelButtonDifficultyPercentageY());
    Place(iconPlate, GetLevelButtonDifficultyPercentageX(), GetLevelButtonDifficultyPercentageY());
    Place(scorePlate, GetLevelButtonCartoucheScorePercentageX(), GetLevelButtonCartoucheScorePercentageY());
    Place(text, GetLevelButtonCartoucheScorePercentageX(), GetLevelButtonCartoucheScorePercentageY());
    // The two axes are tested separately, so the stars can be moved along one axis and keep their
    // place on the other.
    if (stars) {
        if (GetLevelButtonStarsPercentageX() > 0.0f) {
            stars->SetPercentageX(GetLevelButtonStarsPercentageX());
            stars->InvalidateTransform();
        }
        if (GetLevelButtonStarsPercentageY() > 0.0f) {
            stars->SetPercentageY(GetLevelButtonStarsPercentageY());
            stars->InvalidateTransform();
        }
        stars->SetBackgroundStar(GetBackgroundStar());
        stars->SetLightedStar(GetLightedStar());
    }
    if (iconPlate) iconPlate->SetTexture(GetCartoucheAsset());
    if (scorePlate) scorePlate->SetTexture(GetCartoucheAsset());
    // The longest 32-bit number, -2147483648, takes 11 characters and a terminator, so 16 bytes
    // are enough.
    char number[16];
    // In a Versus game the better side is shown. Scores of 300 and 500 print 500 in the second
    // player's font with the right side's stars. The test is strict, so at 300 each the left side
    // is shown. In other game types the right score is ignored, even when the left one is 0.
    if (gameType == LEVEL_GAME_TYPE_Versus && leftScore < rightScore) {
        std::snprintf(number, sizeof number, "%i", static_cast<int32_t>(rightScore));
        if (text) {
            text->SetText(number);
            text->SetFont(GetSecondPlayerScoreFont());
        }
        if (stars) {
            // Five stars are drawn in all, and the step of the winning side says how many of them
            // are lit.
            stars->SetNumberOfStars(5);
            stars->SetLightedStarCount(rightStep);
        }
    } else if (leftScore != 0) {
        std::snprintf(number, sizeof number, "%i", static_cast<int32_t>(leftScore));
        if (text) {
            text->SetText(number);
            text->SetFont(GetFirstPlayerScoreFont());
        }
        if (stars) {
            stars->SetNumberOfStars(5);
            stars->SetLightedStarCount(leftStep);
        }
    } else {
        // Buttons are filled again on each activation, so the text and stars have to be cleared
        // here; otherwise a level without a score would show what the button held before.
        if (text) {
            text->SetText("");
            text->SetFont(GetFirstPlayerScoreFont());
        }
        if (stars) stars->SetNumberOfStars(0);
    }
}

void CTrackSelectionQXLBoard::SetEntriesOpacity(float opacity) {
    CBoardQXL::SetEntriesOpacity(opacity);
    for (int32_t i = 1; i <= 4; ++i) {
        CLevelButton* button = GetLevelEntry(i);
        if (!button) continue;
        // The parts have different classes, and the casts to CHudItem give the list a single
        // element type. Each part is set by itself after the base call, so a part added to the
        // button needs a line here to fade with the rest.
        for (CHudItem* part : {static_cast<CHudItem*>(button->GetStars()), static_cast<CHudItem*>(button->GetScoreText()),
                               static_cast<CHudItem*>(button->GetIcon()), static_cast<CHudItem*>(button->GetIconBacking()),
                               static_cast<CHudItem*>(button->GetScoreBacking())})
            if (part) part->SetOpacity(opacity);
    }
}

// The index counts from 0, and an index at or past the collected count is ignored: with three
// levels, index 3 does nothing. The chosen entry goes into the selector before the state changes,
// so it is in place once validation starts.
void CTrackSelectionQXLBoard::OnLevelEntryClicked(int32_t index) {
    CLevelSelectionManager* selection = CLevelSelectionManager::Get();
    if (!selection || selection->GetCollectedEntryCount() <= index) return;
    CLevelSelector* selector = selection->GetLevelSelector();
    if (selector) selector->SetSelectedLevelEntry(selection->GetLevelEntryAt(index));
    SetMenuState(MENU_STATE_Validating);
}

// Stricter than the theme board's test: the flag locks the choice only while the menu is
// validating or closing. In any other state a click is accepted even if the flag is still set.
bool CTrackSelectionQXLBoard::ChoiceLocked() const {
    return ValidationStarted && (MenuState == MENU_STATE_Validating || MenuState == MENU_STATE_Closing);
}

void CTrackSelectionQXLBoard::OnTutorialClicked() {
    if (ChoiceLocked()) return;
    // The request is recorded before the state change, so code that runs on that change already
    // sees it.
    TutorialRequested = true;
    MoveValidationEffectOver(GetMenuEntry5());
    SetMenuState(MENU_STATE_Validating);
    ValidationStarted = true;
}

void CTrackSelectionQXLBoard::OnBackClicked() {
    // Uses the same lock as OnTutorialClicked, so a second choice cannot be added while the first
    // is being carried out.
    if (ChoiceLocked()) return;
    BackRequested = true;
    MoveValidationEffectOver(GetMenuEntry4());
    SetMenuState(MENU_STATE_Validating);
    ValidationStarted = true;
}

}  // namespace brisko
