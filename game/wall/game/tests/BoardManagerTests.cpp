// The board manager and the board scenes, with counting boards and scenes.
#include "brisko_wall_game_testing/WallGameTestSupport.h"
#include "core/CObjectIdTable.h"
#include "scene/CSceneNode.h"
#include "walllevel/CLevel.h"
#include "walllevel/CLevelEdition.h"

namespace brisko::test {
namespace {

// Runs the manager without a game or an application. The three delegates write to the same log as
// the boards and scenes, so a test can compare the whole sequence of calls in one vector.
class BoardManagerTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        RegisterWallGameTestClasses();
        GameLog().clear();
        // GetInstance makes the manager, while Get merely looks it up and gives null once it is
        // gone, as TearDown checks.
        m_manager = CBoardManager::GetInstance();
        m_manager->Initialize();
        m_manager->BoardSet.BindFunction([] { GameLog().push_back("set"); });
        m_manager->BoardOpened.BindFunction([] { GameLog().push_back("opened"); });
        m_manager->BoardFinished.BindFunction([] { GameLog().push_back("finished"); });
    }
    void TearDown() override {
        // Boards go before the scenes they point to, and the manager goes last, after everything
        // that used it.
        for (auto it = m_boards.rbegin(); it != m_boards.rend(); ++it) (*it)->Uninitialize();
        for (auto it = m_scenes.rbegin(); it != m_scenes.rend(); ++it) (*it)->Uninitialize();
        m_manager->Uninitialize();
        // A manager left behind would carry its game mode flag and its boards into the next test.
        EXPECT_EQ(CBoardManager::Get(), nullptr);
        HudTest::TearDown();
    }
    CFlowTestBoard* NewBoard(const char* id, CBoardScene* scene) {
        auto* board = static_cast<CFlowTestBoard*>(CFlowTestBoard::CreateInstance());
        board->SetId(id);
        board->Initialize();
        // The scene may be shared: boards given the same pointer count as having the same scene
        // when the manager switches.
        board->SetBoardScene(scene);
        m_boards.push_back(board);
        return board;
    }
    CCountingBoardScene* NewScene(const char* name) {
        auto* scene = static_cast<CCountingBoardScene*>(CCountingBoardScene::CreateInstance());
        // The name becomes the prefix of the log lines, so a scene named "menu" logs
        // "menu.OnEnter".
        scene->SetName(name);
        scene->Initialize();
        m_scenes.push_back(scene);
        return scene;
    }

    CBoardManager* m_manager = nullptr;
    std::vector<CBaseClass*> m_boards;
    // Typed as the base class so it can also hold the scene nodes and free objects that some tests
    // make. TearDown walks it backwards, so what is inserted at the front is uninitialised last.
    std::vector<CBaseClass*> m_scenes;
};

// Boards A and B share one scene and C has another, which gives both kinds of switch. The log is
// cleared after each step, so every comparison covers one ChangeBoard.
TEST_F(BoardManagerTest, SwitchingBoardsLeavesAndEntersScenesOnlyWhenTheyDiffer) {
    CCountingBoardScene* menu = NewScene("menu");
    CCountingBoardScene* level = NewScene("level");
    CFlowTestBoard* a = NewBoard("A", menu);
    CFlowTestBoard* b = NewBoard("B", menu);
    CFlowTestBoard* c = NewBoard("C", level);

    m_manager->ChangeBoard(a);
    // The full order of a first change: the set delegate, the scene's hooks, the board's OnOpen,
    // then the opened delegate. The scene is thus entered before its board opens.
    EXPECT_EQ(GameLog(), (std::vector<std::string>{"set", "menu.OnEnter", "menu.OnEnterEditionMode", "open A", "opened"}));
    EXPECT_EQ(menu->GetState(), BOARD_SCENE_STATE_EditionMode);
    GameLog().clear();
    // A shared scene is kept.
    m_manager->ChangeBoard(b);
    EXPECT_EQ(GameLog(), (std::vector<std::string>{"close A", "set", "open B", "opened"}));
    GameLog().clear();
    // The same board again: closed and opened, the scene untouched.
    m_manager->ChangeBoard(b);
    EXPECT_EQ(GameLog(), (std::vector<std::string>{"close B", "set", "open B", "opened"}));
    GameLog().clear();
    // This sets the manager's flag without touching the entered scene. The menu scene was entered
    // in edition mode, yet the log below expects OnLeaveGameMode: the hook on leaving follows the
    // flag at that moment, not the mode the scene was entered in.
    m_manager->SetGameMode(true);
    m_manager->ChangeBoard(c);
    EXPECT_EQ(GameLog(), (std::vector<std::string>{"close B", "set", "menu.OnLeaveGameMode", "menu.OnLeave",
                                                    "level.OnEnter", "level.OnEnterGameMode", "open C", "opened"}));
    EXPECT_EQ(menu->GetState(), BOARD_SCENE_STATE_None);
    EXPECT_EQ(level->GetState(), BOARD_SCENE_STATE_GameMode);
    GameLog().clear();
    // No board: the scene is left and no board is opened.
    m_manager->ChangeBoard(nullptr);
    // The set delegate still fires for a null board, but the opened delegate does not.
    EXPECT_EQ(GameLog(), (std::vector<std::string>{"close C", "set", "level.OnLeaveGameMode", "level.OnLeave"}));
    EXPECT_EQ(m_manager->GetCurrentBoardScene(), nullptr);
}

// Covers a board that ends by itself, where the next board is chosen from inside the finished
// delegate while the manager is still in its update.
TEST_F(BoardManagerTest, AFinishedBoardCallsTheDelegateAndIsNotClosedAgain) {
    CCountingBoardScene* menu = NewScene("menu");
    CFlowTestBoard* a = NewBoard("A", menu);
    CFlowTestBoard* b = NewBoard("B", menu);
    m_manager->ChangeBoard(a);
    // The delegate's change takes effect at once.
    m_manager->BoardFinished.BindFunction([&] {
        GameLog().push_back("finished");
        m_manager->ChangeBoard(b);
    });
    a->Close(false);
    // Cleared after Close on purpose of the check below: "close A" still appears in the log, so
    // OnClose runs in Update and not in Close.
    GameLog().clear();
    m_manager->Update(0.1f);
    // "close A" stands once and before "finished". The ChangeBoard in the delegate does not close
    // A again, though A was the board shown until then.
    EXPECT_EQ(GameLog(), (std::vector<std::string>{"close A", "finished", "set", "open B", "opened"}));
    EXPECT_EQ(a->GetTransitionState(), BOARD_TRANSITION_STATE_Stop);
    EXPECT_EQ(a->closes, 1);
    EXPECT_EQ(m_manager->GetCurrentBoard(), b);
    // The scene stayed entered across the finish.
    EXPECT_EQ(menu->counts["OnEnter"], 1);
    EXPECT_EQ(menu->counts["OnLeave"], 0);
}

// SetGameMode changes the flag alone; a scene follows it when SwitchMode is called, and only
// between Enter and Leave.
TEST_F(BoardManagerTest, SwitchModeFollowsTheFlagOnlyWhileEntered) {
    CCountingBoardScene* scene = NewScene("s");
    scene->SwitchMode();
    EXPECT_TRUE(scene->counts.empty());
    scene->Enter();
    scene->SwitchMode();   // flag matches: nothing
    // The map gets a key when a hook first runs, so the two entries are OnEnter and
    // OnEnterEditionMode, and the SwitchMode above added none.
    EXPECT_EQ(scene->counts.size(), 2u);
    m_manager->SetGameMode(true);
    scene->SwitchMode();
    // A switch runs the leave hook of the old mode and the enter hook of the new one; OnLeave and
    // OnEnter belong to the scene as a whole.
    EXPECT_EQ(scene->counts["OnLeaveEditionMode"], 1);
    EXPECT_EQ(scene->counts["OnEnterGameMode"], 1);
    EXPECT_EQ(scene->GetState(), BOARD_SCENE_STATE_GameMode);
    m_manager->SetGameMode(false);
    scene->SwitchMode();
    EXPECT_EQ(scene->counts["OnLeaveGameMode"], 1);
    EXPECT_EQ(scene->GetState(), BOARD_SCENE_STATE_EditionMode);
}

// Enter sorts the root's children into a menu layer and a game layer, and Leave takes the layers
// out again. The test checks the tree after both steps.
TEST_F(BoardManagerTest, TheMenuSceneRegroupsTheRootAndRestoresIt) {
    auto node = [&](const char* id) {
        auto* n = static_cast<CSceneNode*>(CSceneNode::CreateInstance());
        n->Initialize();
        n->SetId(id);
        m_scenes.push_back(n);
        return n;
    };
    CSceneNode* root = node("ID_SCENEGRAPH_ROOT");
    CSceneNode* others[3] = {node("ID_OTHER_1"), node("ID_OTHER_2"), nullptr};
    CSceneNode* parent3d = node("ID_SCENE_ROOT_3D");
    CSceneNode* parent2d = node("ID_SCENE_ROOT_2D");
    others[2] = node("ID_OTHER_3");
    // The two menu parents are mixed in among the others (other 1, 3D, other 2, 2D, other 3), so
    // the grouping and the later order can be told from the starting order.
    for (CSceneNode* n : {others[0], parent3d, others[1], parent2d, others[2]}) root->AddChild(n);
    // Switched off beforehand to see what Enter and Leave do with the flag: Enter leaves it off,
    // Leave turns it on.
    parent2d->SetProcessChildren(false);
    auto* circles = static_cast<CFreeObject*>(CFreeObject::CreateInstance());
    circles->Initialize();
    circles->SetId("ID_MENU_CIRCLES");
    m_scenes.push_back(circles);

    auto* scene = static_cast<CQuillmoorMenuBoardScene*>(CQuillmoorMenuBoardScene::CreateInstance());
    scene->Initialize();
    // Put at the front, so the backward walk in TearDown uninitialises the scene after the nodes
    // it works on.
    m_scenes.insert(m_scenes.begin(), scene);
    ASSERT_EQ(scene->GetSceneGraphRoot(), root);
    scene->Enter();
    // Five children become two layers: the menu layer holds the 3D and 2D parents, the game layer
    // the three others. The game layer is not processed, so its nodes rest while the menu shows.
    ASSERT_EQ(root->GetChildCount(), 2);
    EXPECT_EQ(root->GetChildAt(0), scene->GetMenuLayer());
    EXPECT_EQ(root->GetChildAt(1), scene->GetGameLayer());
    EXPECT_TRUE(scene->GetMenuLayer()->GetProcessChildren());
    EXPECT_FALSE(scene->GetGameLayer()->GetProcessChildren());
    EXPECT_EQ(scene->GetMenuLayer()->GetChildAt(0), parent3d);
    EXPECT_EQ(scene->GetMenuLayer()->GetChildAt(1), parent2d);
    EXPECT_EQ(scene->GetGameLayer()->GetChildCount(), 3);
    // The circles had no parent; Enter hangs them under the 3D parent and Leave takes them off
    // again.
    EXPECT_EQ(circles->GetParent(), parent3d);
    EXPECT_FALSE(parent2d->GetProcessChildren());

    scene->Leave();
    // Leave brings back all five children but not their first order: the 3D and 2D parents now
    // come first, then the others in their own order.
    const std::vector<CSceneNode*> expected = {parent3d, parent2d, others[0], others[1], others[2]};
    ASSERT_EQ(root->GetChildCount(), 5);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(root->GetChildAt(i), expected[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(circles->GetParent(), nullptr);
    // On after Leave although it was off before Enter, so the earlier value is not what comes
    // back.
    EXPECT_TRUE(parent2d->GetProcessChildren());
    EXPECT_EQ(scene->GetMenuLayer()->GetParent(), nullptr);
}

// Without a root the layers have nowhere to go, but the circles are still attached to the 3D
// parent and detached again, since that step needs just those two objects.
TEST_F(BoardManagerTest, TheMenuSceneWithoutRootOrCameraSkipsThoseSteps) {
    auto* circles = static_cast<CFreeObject*>(CFreeObject::CreateInstance());
    circles->Initialize();
    circles->SetId("ID_MENU_CIRCLES");
    auto* parent3d = static_cast<CSceneNode*>(CSceneNode::CreateInstance());
    parent3d->Initialize();
    parent3d->SetId("ID_SCENE_ROOT_3D");
    m_scenes.push_back(circles);
    m_scenes.push_back(parent3d);
    auto* scene = static_cast<CQuillmoorMenuBoardScene*>(CQuillmoorMenuBoardScene::CreateInstance());
    scene->Initialize();
    m_scenes.insert(m_scenes.begin(), scene);
    scene->Enter();
    EXPECT_EQ(circles->GetParent(), parent3d);
    // The menu layer exists even here; it simply has no parent.
    EXPECT_EQ(scene->GetMenuLayer()->GetParent(), nullptr);
    scene->Leave();
    EXPECT_EQ(circles->GetParent(), nullptr);
    EXPECT_EQ(scene->GetState(), BOARD_SCENE_STATE_None);
}

// Follows the running level and the edition through game mode, edition mode, game mode again and
// Leave. The level lives as long as game mode does, the edition as long as the scene is entered.
TEST_F(BoardManagerTest, TheLevelSceneMakesALevelInGameModeAndDropsItInEditionMode) {
    auto* staging = static_cast<CSceneNode*>(CSceneNode::CreateInstance());
    staging->Initialize();
    staging->SetId("ID_LEVEL_BOARD_SCENE");
    // Starts off, so the check after Enter shows that entering the scene turned it on.
    staging->SetProcessChildren(false);
    m_scenes.push_back(staging);
    auto* scene = static_cast<CQuillmoorLevelBoardScene*>(CQuillmoorLevelBoardScene::CreateInstance());
    scene->Initialize();
    m_scenes.insert(m_scenes.begin(), scene);

    // Set before Enter, so the scene goes straight into game mode and makes its level there.
    m_manager->SetGameMode(true);
    scene->Enter();
    EXPECT_TRUE(staging->GetProcessChildren());
    ASSERT_NE(scene->GetLevelEdition(), nullptr);
    CLevel* level = scene->GetRunningLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetId(), "ID_LEVEL");
    // The level can also be found by its Id in the global table, not just through the scene.
    EXPECT_EQ(CObjectIdTable::Global().FindObject("ID_LEVEL"), level);
    // To the editor: the running level goes, the edition stays.
    m_manager->SetGameMode(false);
    scene->SwitchMode();
    EXPECT_EQ(scene->GetRunningLevel(), nullptr);
    EXPECT_NE(scene->GetLevelEdition(), nullptr);
    // Back to game mode: a new level object.
    m_manager->SetGameMode(true);
    scene->SwitchMode();
    // Tested for non-null alone: a new object may get the same address as an earlier one, so
    // comparing pointers would prove nothing.
    EXPECT_NE(scene->GetRunningLevel(), nullptr);
    scene->Leave();
    EXPECT_EQ(scene->GetRunningLevel(), nullptr);
    EXPECT_EQ(scene->GetLevelEdition(), nullptr);
    // Leave turns the staging off again, which matches its state before Enter.
    EXPECT_FALSE(staging->GetProcessChildren());
}

// The level package's nodes (here made with its Ids, outside the staging) join the staging at its
// end, after the avatars' node, when the level starts; a node that already has a parent stays.
TEST_F(BoardManagerTest, TheLevelSceneStagesTheLevelsNodesAfterTheAvatars) {
    auto node = [this](const char* id) {
        auto* n = static_cast<CSceneNode*>(CSceneNode::CreateInstance());
        n->Initialize();
        n->SetId(id);
        m_scenes.push_back(n);
        return n;
    };
    CSceneNode* staging = node("ID_LEVEL_BOARD_SCENE");
    CSceneNode* avatars = node("ID_AVATAR_SCENE_OF_THE_GAME");
    // The avatars' node is in the staging before the level starts, so it should keep index 0 while
    // the level's nodes follow at 1 and 2.
    staging->AddChild(avatars);
    CSceneNode* levelNode = node("ID_LEVEL_SCENE");
    CSceneNode* held = node("ID_WALL_TRANSPARENT_SCENE");
    auto* scene = static_cast<CQuillmoorLevelBoardScene*>(CQuillmoorLevelBoardScene::CreateInstance());
    scene->Initialize();
    m_scenes.insert(m_scenes.begin(), scene);

    m_manager->SetGameMode(true);
    scene->Enter();
    ASSERT_NE(scene->GetRunningLevel(), nullptr);
    // The level picks up its node by Id, and that same node is then expected in the staging.
    ASSERT_EQ(scene->GetRunningLevel()->GetLevelNode(), levelNode);
    ASSERT_EQ(staging->GetChildCount(), 3);
    EXPECT_EQ(staging->GetChildAt(0), avatars);
    EXPECT_EQ(staging->GetChildAt(1), levelNode);
    EXPECT_EQ(staging->GetChildAt(2), held);
    // Again in game mode: nothing is added twice.
    m_manager->SetGameMode(false);
    scene->SwitchMode();
    m_manager->SetGameMode(true);
    scene->SwitchMode();
    // Still the avatars and two level nodes. A second level start finds the nodes already parented
    // and leaves them where they are.
    EXPECT_EQ(staging->GetChildCount(), 3);
    scene->Leave();

    // A level node the data already placed keeps its parent.
    CSceneNode* elsewhere = node("ID_ELSEWHERE");
    // Sets up both cases for one Enter: the level node gets another parent and must stay there,
    // while the held node is left without one and must be staged again. The game mode flag is
    // still on, so Enter starts a level.
    elsewhere->AddChild(levelNode);
    staging->RemoveChild(held);
    scene->Enter();
    EXPECT_EQ(levelNode->GetParent(), elsewhere);
    EXPECT_EQ(held->GetParent(), staging);
    scene->Leave();
}

// A game that never made a board manager still loads boards: the first one makes the manager
// through its singleton factory and is listed there.
class BoardWithoutManagerTest : public HudTest {
protected:
    // Makes no manager, unlike the fixture above. Registering the game's classes also sets the
    // factory that this test depends on.
    void SetUp() override {
        HudTest::SetUp();
        RegisterWallGameTestClasses();
    }
};

TEST_F(BoardWithoutManagerTest, TheFirstBoardMakesTheManagerAndIsListed) {
    // Guards the test's premise: a manager left over from elsewhere would make the rest pass
    // without the factory.
    ASSERT_EQ(CBoardManager::Get(), nullptr);
    auto* first = static_cast<CFlowTestBoard*>(CFlowTestBoard::CreateInstance());
    first->Initialize();
    auto* second = static_cast<CFlowTestBoard*>(CFlowTestBoard::CreateInstance());
    second->Initialize();
    CBoardManager* manager = CBoardManager::Get();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(first->GetBoardManager(), manager);
    EXPECT_EQ(second->GetBoardManager(), manager);
    // Boards are listed in the order they were initialised, and the second one joins the same
    // manager instead of making another.
    EXPECT_EQ(manager->Boards(), (std::vector<CBoard*>{first, second}));
    second->Uninitialize();
    first->Uninitialize();
    // Each board takes itself off the list when it is uninitialised.
    EXPECT_TRUE(manager->Boards().empty());
    // The factory made this manager, so no fixture member refers to it and the test has to end it
    // itself.
    manager->Uninitialize();
    EXPECT_EQ(CBoardManager::Get(), nullptr);
}

}  // namespace
}  // namespace brisko::test
