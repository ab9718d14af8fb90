// Choosing a level: entry collection by filter and game type, handing an entry over, the theme
// board's filters and once-only back, the track board's arc and its buttons' scores, and the
// level entry's package lists with the user count.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "MenuTestSupport.h"
#include "shell/EngineSingletons.h"
#include "core/CPackageManager.h"
#include "hud/CHudText.h"
#include "menus/CQuillmoorLevelSelectorEntry.h"
#include "menus/SelectionBoards.h"
#include "render/CTextureAsset.h"
#include "wall/CHighScoreManager.h"
#include "widgets/CHudStars.h"

namespace brisko::test {
namespace {

// Fixture for choosing levels. The level entries a test makes are found through the registry, so a
// test only creates them, sets the current game type and collects; the selector made here is where
// a chosen entry ends up.
class LevelChoiceTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        selection->CreatePointers();
        selector = Make<CLevelSelector>();
        selection->SetLevelSelector(selector);
    }
    // Runs after tests that never made a high score manager too, so releasing has to cope with its
    // absence. Both managers go before the base takes down the objects it holds.
    void TearDown() override {
        ReleaseSingleton("CHighScoreManager");
        CPackageManager::DestroyInstance();
        MenuTest::TearDown();
    }
    // Makes an entry and hands it to no list: CollectLevelEntries finds it later by its Id and
    // game type. Creation order matters, because the collected order is compared with it.
    CQuillmoorLevelSelectorEntry* Entry(const std::string& id, ELevelGameType type,
                                        ELevelDifficulty difficulty = LEVEL_DIFFICULTY_Normal) {
        auto* e = Make<CQuillmoorLevelSelectorEntry>();
        e->SetId(id);
        e->SetGameType(type);
        e->SetLevelDifficulty(difficulty);
        return e;
    }
    // Reads the collected Ids in list order, so comparing with a vector checks membership, order
    // and count at once; no match gives an empty vector.
    std::vector<std::string> Collected() {
        std::vector<std::string> ids;
        for (int32_t i = 0; i < selection->GetCollectedEntryCount(); ++i) ids.push_back(selection->GetLevelEntryAt(i)->GetId());
        return ids;
    }
    CLevelSelector* selector = nullptr;
};

TEST_F(LevelChoiceTest, CollectionKeepsTheFilteredEntriesOfTheGameTypeInRegistryOrder) {
    Entry("ID_LEVEL_FOREST_1", LEVEL_GAME_TYPE_Single);
    Entry("ID_LEVEL_CITY_1", LEVEL_GAME_TYPE_Single);
    Entry("ID_LEVEL_FOREST_2", LEVEL_GAME_TYPE_Single);
    Entry("ID_LEVEL_FOREST_3", LEVEL_GAME_TYPE_Versus);
    struct Case {
        ELevelGameType type;
        const char* filter;
        std::vector<std::string> expected;
    };
    // The filter is a case-sensitive substring of the Id: "forest" finds nothing, "LEVEL_" matches
    // in the middle and "" matches everything. The type must fit as well: all four Ids contain
    // "LEVEL_", yet Versus yields just ID_LEVEL_FOREST_3.
    const Case cases[] = {
        {LEVEL_GAME_TYPE_Single, "FOREST", {"ID_LEVEL_FOREST_1", "ID_LEVEL_FOREST_2"}},
        {LEVEL_GAME_TYPE_Coop, "FOREST", {}},
        {LEVEL_GAME_TYPE_Single, "", {"ID_LEVEL_FOREST_1", "ID_LEVEL_CITY_1", "ID_LEVEL_FOREST_2"}},
        {LEVEL_GAME_TYPE_Single, "forest", {}},
        {LEVEL_GAME_TYPE_Versus, "LEVEL_", {"ID_LEVEL_FOREST_3"}},
    };
    // The same selection object serves all rows, so a collection has to replace the one before:
    // after three Ids in the third row, the fourth must come back empty. The filter is remembered
    // even when nothing matched.
    for (const Case& c : cases) {
        selection->SetCurrentGameType(c.type);
        selection->CollectLevelEntries(c.filter);
        EXPECT_EQ(Collected(), c.expected) << c.filter;
        EXPECT_EQ(selection->GetThemeFilter(), c.filter);
    }
    // The loop ended on Versus with one entry, so the two Single forest levels are collected again
    // before choosing by index.
    selection->SetCurrentGameType(LEVEL_GAME_TYPE_Single);
    selection->CollectLevelEntries("FOREST");
    // Two entries are collected, so index 2 is one past the end: the call fails and leaves the
    // selector without an entry. Index 1 is the second one, ID_LEVEL_FOREST_2.
    EXPECT_FALSE(selection->SelectEntry(2u));
    EXPECT_EQ(selector->GetSelectedLevelEntry(), nullptr);
    EXPECT_TRUE(selection->SelectEntry(1u));
    EXPECT_EQ(selector->GetSelectedLevelEntry()->GetId(), "ID_LEVEL_FOREST_2");
    // Without a level selector nothing is handed over.
    selection->SetLevelSelector(nullptr);
    // Index 0 is in range of the list collected above, so the missing selector is what makes this
    // fail.
    EXPECT_FALSE(selection->SelectEntry(0u));
}

TEST_F(LevelChoiceTest, ThemeEntriesFilterAndTutorialOrBackStartTheValidationOnce) {
    Entry("ID_LEVEL_FOREST_1", LEVEL_GAME_TYPE_Single);
    // Contains "FOREST" as well, so the first filter has to bring both forest Ids and leave the
    // city out.
    Entry("ID_LEVEL_FORESTRY_1", LEVEL_GAME_TYPE_Single);
    Entry("ID_LEVEL_CITY_1", LEVEL_GAME_TYPE_Single);
    auto* theme = MakeBoard<CThemeSelectionQXLBoard>(6);
    EXPECT_EQ(theme->GetBoardRootFrame2d()->GetId(), "ID_THEME_SELECTION_QXL_BOARD_SCENE_FRAME_2D");
    theme->SetLevelFiltering1("FOREST");
    theme->SetLevelFiltering2("CITY");
    selection->SetCurrentGameType(LEVEL_GAME_TYPE_Single);
    theme->ActivateControls();
    // Calls the first entry's action directly, without hover or gauge. Callbacks count from 0, so
    // index 0 belongs to filter 1.
    theme->EntryCallbacks[0]();
    EXPECT_EQ(Collected(), (std::vector<std::string>{"ID_LEVEL_FOREST_1", "ID_LEVEL_FORESTRY_1"}));
    EXPECT_EQ(theme->MenuState, MENU_STATE_Validating);
    // Closing and opening again ends the validation started by the theme, so the tutorial click
    // begins on a freshly opened board.
    theme->DeactivateControls();
    theme->ActivateControls();
    theme->OnTutorialClicked();
    EXPECT_TRUE(theme->GetTutorialFlag());
    theme->OnBackClicked();
    EXPECT_FALSE(theme->GetBackFlag());
    // Putting the state back to Active shows that the block does not rest on the menu state: the
    // board remembers that a choice was made, and back is still refused.
    theme->MenuState = MENU_STATE_Active;
    theme->OnBackClicked();
    EXPECT_FALSE(theme->GetBackFlag());
}

TEST_F(LevelChoiceTest, TrackButtonsLieOnTheArc) {
    using Point = std::pair<float, float>;
    // One row per number of buttons, mirrored around x = 50 (32.32 + 67.68 = 100). The points fit
    // an ellipse with half axes 25 and about 35.57 and its top at y = 4.44. Two buttons lie 30
    // degrees either side of the top: 50 - 25 * sin 30 = 37.5 and 4.44 + 35.57 * (1 - cos 30) =
    // 9.21.
    const std::vector<std::vector<Point>> expected = {
        {{50.0f, 4.44f}},
        {{37.5f, 9.21f}, {62.5f, 9.21f}},
        {{32.32f, 14.86f}, {50.0f, 4.44f}, {67.68f, 14.86f}},
        {{29.77f, 19.1f}, {43.4f, 5.7f}, {56.6f, 5.7f}, {70.23f, 19.1f}},
    };
    // Five listed levels are laid out as four: only the four buttons are placed.
    for (int n = 1; n <= 5; ++n) {
        const int shown = std::min(n, 4);
        // The Id carries n, so the filter "ID_ARC3_" cannot pick up entries made in the rounds for
        // 1 and 2.
        for (int i = 0; i < n; ++i) Entry("ID_ARC" + std::to_string(n) + "_" + std::to_string(i), LEVEL_GAME_TYPE_Single);
        auto* track = MakeBoard<CTrackSelectionQXLBoard>(0);
        CLevelButton* buttons[4];
        for (int i = 0; i < 4; ++i) buttons[i] = Make<CLevelButton>();
        track->SetLevelEntry1(buttons[0]);
        track->SetLevelEntry2(buttons[1]);
        track->SetLevelEntry3(buttons[2]);
        track->SetLevelEntry4(buttons[3]);
        selection->SetCurrentGameType(LEVEL_GAME_TYPE_Single);
        // Collecting comes before activation, because the board counts the collected levels to
        // place its buttons when it opens.
        selection->CollectLevelEntries("ID_ARC" + std::to_string(n) + "_");
        track->ActivateControls();
        for (int i = 0; i < 4; ++i) {
            // Menu entries count from 1, the button array from 0. A button that has no level is
            // set on the board but does not become a menu entry.
            CCoolButton* entry = track->GetMenuEntry(i + 1);
            if (i >= shown) {
                EXPECT_EQ(entry, nullptr) << n << " " << i;
                continue;
            }
            ASSERT_EQ(entry, buttons[i]);
            EXPECT_NEAR(entry->GetPercentageX(), expected[shown - 1][i].first, 0.01f) << n << " " << i;
            EXPECT_NEAR(entry->GetPercentageY(), expected[shown - 1][i].second, 0.01f) << n << " " << i;
        }
        track->DeactivateControls();
    }
}

TEST_F(LevelChoiceTest, TrackButtonsTakeThePicturesOfTheFirstSetOfTheirThemeSkippingUnsetOnes) {
    Entry("ID_LEVEL_FOREST_SET", LEVEL_GAME_TYPE_Single);
    Entry("ID_LEVEL_ICE_SET", LEVEL_GAME_TYPE_Single);
    auto* track = MakeBoard<CTrackSelectionQXLBoard>(0);
    auto* button = Make<CLevelButton>();
    track->SetLevelEntry1(button);
    CTrackSelectionSet* sets[3];
    CTextureAsset* off[3];
    CTextureAsset* on[3];
    // The last two sets share a theme but have different pictures, so "ICE" must give set 1 and
    // never set 2.
    const char* themes[3] = {"FOREST", "ICE", "ICE"};
    for (int i = 0; i < 3; ++i) {
        sets[i] = Make<CTrackSelectionSet>();
        sets[i]->SetTheme(themes[i]);
        off[i] = Make<CTextureAsset>();
        on[i] = Make<CTextureAsset>();
        sets[i]->SetLevel1Off(off[i]);
        sets[i]->SetLevel1On(on[i]);
    }
    // An unset link goes in first, ahead of the real sets, so the search has to step over it to
    // reach any of them.
    track->AddTrackSelectionSet(nullptr);
    for (CTrackSelectionSet* set : sets) track->AddTrackSelectionSet(set);
    const struct {
        const char* theme;
        int set;
    } cases[] = {{"FOREST", 0}, {"ICE", 1}};
    // Both themes open the same board and button, so the second opening must replace the pictures
    // left by the first.
    for (const auto& c : cases) {
        selection->SetCurrentGameType(LEVEL_GAME_TYPE_Single);
        selection->CollectLevelEntries(c.theme);
        track->ActivateControls();
        EXPECT_EQ(button->GetTexture(), off[c.set]) << c.theme;
        EXPECT_EQ(button->GetSecondTexture(), on[c.set]) << c.theme;
        track->DeactivateControls();
    }
}

TEST_F(LevelChoiceTest, VersusButtonsShowTheBetterSideAndEmptyListsShowTheEmptyKey) {
    auto* scores = static_cast<CHighScoreManager*>(CreateAndInitializeSingleton("CHighScoreManager"));
    ASSERT_NE(scores, nullptr);
    // Nothing passes these two textures to the board; it finds its difficulty badges by Id.
    auto* casual = Make<CTextureAsset>();
    casual->SetId("ID_TEXTURE_ASSET_LEVEL_DIFFICULTY_CASUAL");
    auto* superStar = Make<CTextureAsset>();
    superStar->SetId("ID_TEXTURE_ASSET_LEVEL_DIFFICULTY_SUPERSTAR");
    struct Case {
        ELevelGameType type;
        int32_t left, right;
        const char* text;
        // Stars expected to be lit; -1 marks the row without a score, where the button shows no
        // stars and the lit count is not checked.
        int32_t lit;
    };
    // Versus shows the better side with that side's step: 300 against 500 gives "500" and the
    // right step 4, the reverse gives "500" and the left step 2. Coop shows the left side even
    // when the right is higher. A score of 0 gives no text and no stars, although steps are
    // stored.
    const Case cases[] = {
        {LEVEL_GAME_TYPE_Versus, 300, 500, "500", 4},
        {LEVEL_GAME_TYPE_Versus, 500, 300, "500", 2},
        {LEVEL_GAME_TYPE_Coop, 300, 500, "300", 2},
        {LEVEL_GAME_TYPE_Single, 0, 0, "", -1},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string id = "ID_SCORED_" + std::to_string(n++);
        Entry(id, c.type, LEVEL_DIFFICULTY_SuperStar);
        // No record exists yet for this Id, so GetEntry creates it, and the values written through
        // the pointer are the ones the board reads on activation.
        SHighScoreEntry* stored = scores->GetEntry(id);
        stored->LeftBestScore = c.left;
        stored->RightBestScore = c.right;
        stored->LeftBestStep = 2;
        stored->RightBestStep = 4;
        auto* track = MakeBoard<CTrackSelectionQXLBoard>(0);
        auto* button = Make<CLevelButton>();
        track->SetLevelEntry1(button);
        selection->SetCurrentGameType(c.type);
        selection->CollectLevelEntries(id);
        track->ActivateControls();
        EXPECT_EQ(button->GetScoreText()->GetText(), c.text) << id;
        EXPECT_EQ(button->GetStars()->GetNumberOfStars(), c.lit < 0 ? 0 : 5);
        if (c.lit >= 0) {
            EXPECT_EQ(button->GetStars()->GetLightedStarCount(), c.lit);
        }
        EXPECT_EQ(button->GetIcon()->GetTexture(), superStar);
        track->DeactivateControls();
    }
    // An empty list: the first button keeps its place, shows the casual badge and the empty key.
    selection->CollectLevelEntries("NO_SUCH_LEVEL");
    auto* track = MakeBoard<CTrackSelectionQXLBoard>(0);
    auto* button = Make<CLevelButton>();
    // A lone button on the arc would be moved to x = 50, so an x still at 12 shows that an empty
    // list places nothing.
    button->SetPercentageX(12.0f);
    track->SetLevelEntry1(button);
    // Counted before activation, because looking up the score for the empty key adds one record.
    const size_t before = scores->GetEntryCount();
    track->ActivateControls();
    EXPECT_EQ(track->GetMenuEntry1(), button);
    EXPECT_FLOAT_EQ(button->GetPercentageX(), 12.0f);
    EXPECT_EQ(button->GetIcon()->GetTexture(), casual);
    EXPECT_EQ(scores->GetEntryCount(), before + 1);
    // With nothing collected, index 0 is out of range too, so the click hands no entry over and
    // the board does not start validating.
    track->OnLevelEntryClicked(0);
    EXPECT_NE(track->MenuState, MENU_STATE_Validating);
}

TEST_F(LevelChoiceTest, VersusEntryLoadsAndUnloadsItsThreeListsWithTheUserCount) {
    // A depth bridge that records the integer parameters it is sent.
    struct IntParameterRecorder : CDepthBridgeOff {
        std::vector<std::pair<std::string, int32_t>> sent;
        // The bridge is a local object registered globally, so it unregisters itself as it dies,
        // also when a failed ASSERT leaves the test early.
        ~IntParameterRecorder() override { SetDepthBridge(nullptr); }
        bool Exists() const override { return true; }
        void SetIntParameter(int32_t v, const std::string& path, int32_t user) override {
            EXPECT_EQ(user, -1);
            sent.emplace_back(path, v);
        }
    } bridge;
    SetDepthBridge(&bridge);
    std::vector<std::pair<std::string, int32_t>>& sent = bridge.sent;
    // The common lists get their Ids before the entry exists. Nobody sets VersusCommon on the
    // entry: it links the list itself, while scene and gameplay are set by hand.
    auto* versusCommon = Make<CPackageList>();
    versusCommon->SetId("ID_VERSUS_COMMON");
    auto* coopCommon = Make<CPackageList>();
    coopCommon->SetId("ID_COOP_COMMON");
    auto* scene = Make<CPackageList>();
    auto* gameplay = Make<CPackageList>();
    CQuillmoorLevelSelectorEntry* versus = Entry("ID_VS", LEVEL_GAME_TYPE_Versus);
    versus->SetScene(scene);
    versus->SetGameplay(gameplay);
    EXPECT_EQ(versus->GetVersusCommon(), versusCommon);
    versus->Load();
    EXPECT_TRUE(scene->IsLoaded() && gameplay->IsLoaded() && versusCommon->IsLoaded());
    // The coop list exists under its Id but does not belong to a Versus entry, so loading must
    // leave it alone.
    EXPECT_FALSE(coopCommon->IsLoaded());
    versus->Unload();
    EXPECT_FALSE(scene->IsLoaded() || gameplay->IsLoaded() || versusCommon->IsLoaded());
    // Has neither scene nor gameplay, so Load has to cope with missing lists and still send a user
    // count.
    CQuillmoorLevelSelectorEntry* none = Entry("ID_NONE", LEVEL_GAME_TYPE_None);
    none->Load();
    // In order: loading the Versus entry sends 2, unloading it sends 1, and loading the entry of
    // type None sends 1.
    EXPECT_EQ(sent, (std::vector<std::pair<std::string, int32_t>>{{"UM.UserCount", 2}, {"UM.UserCount", 1}, {"UM.UserCount", 1}}));
    // Short names in text storage.
    std::string text;
    const ELevelGameType coop = LEVEL_GAME_TYPE_Coop;
    LevelGameTypeConverter().ToString(&coop, text, 0);
    EXPECT_EQ(text, "Coop");
    const ELevelDifficulty star = LEVEL_DIFFICULTY_SuperStar;
    LevelDifficultyConverter().ToString(&star, text, 0);
    EXPECT_EQ(text, "SuperStar");
    const CPropertyInfo* link = versus->FindProperty("VersusCommon");
    ASSERT_NE(link, nullptr);
    // The entry makes this link itself, so the property is not written out with it.
    EXPECT_FALSE(link->IsSaved());
    // Entry() sets a difficulty on whatever it makes, so a bare object is needed to see the
    // constructor's default.
    EXPECT_EQ(CQuillmoorLevelSelectorEntry().GetLevelDifficulty(), LEVEL_DIFFICULTY_Normal);
}

}  // namespace
}  // namespace brisko::test
