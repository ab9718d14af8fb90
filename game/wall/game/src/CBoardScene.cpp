/*
 * Sets up and clears away what stands behind a board, in game mode or in edition mode. Enter runs
 * OnEnter and then the hook of the mode, Leave runs the matching hooks in reverse order, and
 * SwitchMode exchanges only the mode hooks. The level scene loads the selected level, keeps a
 * track editor for as long as it is entered and has a running level only in game mode. The menu
 * scene regroups the children of the scene root under two layers, so that the game's part can be
 * switched off, and puts them back on leaving.
 */
#include "wallgame/CBoardScene.h"

#include "animation/CFreeObject.h"
#include "sound/CSound.h"
#include "sound/CSoundAsset.h"
#include "core/CLevelSelector.h"
#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "hud/CHudBitmap.h"
#include "scene/CSceneCamera.h"
#include "scene/CSceneNode.h"
#include "wallgame/CBoardManager.h"
#include "wallobjects/CTrackObject.h"
#include "walllevel/CLevel.h"
#include "walllevel/CLevelEdition.h"

namespace brisko {

namespace {

// Puts every track object under the node back at the position its track time gives.
void ReapplyTrackTimes(CSceneNode* node) {
    if (!node) return;
    if (node->IsKindOf("CTrackObject")) {
        auto* object = static_cast<CTrackObject*>(node);
        object->SetTrackTimePosition(object->GetTrackTimePosition());
    }
    for (int32_t i = 0; i < node->GetChildCount(); ++i) ReapplyTrackTimes(node->GetChildAt(i));
}

CSound* SoundOf(CSoundAsset* asset) { return asset ? asset->GetSound() : nullptr; }

CSceneNode* NewLayer(const char* name) {
    auto* node = static_cast<CSceneNode*>(CSceneNode::CreateInstance());
    node->Initialize();
    node->SetName(name);
    return node;
}

// Moves every child of `from` under `to`, first child first.
void MoveChildren(CSceneNode* from, CSceneNode* to) {
    // Removing child 0 moves the next one to index 0, so the loop empties the source in order. A
    // null entry is removed and dropped, otherwise the loop would not end.
    while (from->GetChildCount() > 0) {
        CSceneNode* child = from->GetChildAt(0);
        from->RemoveChildAt(0);
        if (!child) continue;
        to->AddChild(child);
        child->InvalidateTransform();
    }
}

// The level package's scene nodes take the Ids of the game's own staging nodes, so no link puts
// them in the scene: the ones without a parent join the staging at its end, after the avatars,
// so that what the level draws over the players' silhouettes (a passed wall's mistakes) comes
// after them.
void StageLevelNodes(CSceneNode* staging, CLevel* level) {
    if (!staging) return;
    // Because the Ids are shared, the level may hand back the staging node itself; the comparison
    // keeps it from becoming its own child. A node that has a parent stays where it is, so a
    // repeated call adds nothing twice.
    for (CSceneNode* node : {level->GetLevelNode(), level->GetWallTransparentNode()})
        if (node && node != staging && !node->GetParent()) staging->AddChild(node);
}

}  // namespace

const CStringConverterEnum& BoardSceneStateConverter() {
    static const CStringConverterEnum c("BOARD_SCENE_STATE_",
                                        {{"BOARD_SCENE_STATE_None", BOARD_SCENE_STATE_None},
                                         {"BOARD_SCENE_STATE_EditionMode", BOARD_SCENE_STATE_EditionMode},
                                         {"BOARD_SCENE_STATE_GameMode", BOARD_SCENE_STATE_GameMode}});
    return c;
}
const CSerializerEnum& BoardSceneStateSerializer() {
    static const CSerializerEnum s(BoardSceneStateConverter());
    return s;
}

BRISKO_IMPLEMENT_CLASS(CBoardScene, CBaseClass, false)
void CBoardScene::RegisterProperties(CClassInfo* ci) {
    using C = CBoardScene;
    RegisterEnumProperty<EBoardSceneState, C>(ci, "State", "EBoardSceneState", BoardSceneStateConverter(),
                                              BoardSceneStateSerializer(), &C::GetState, &C::SetInitialState,
                                              nullptr, BOARD_SCENE_STATE_None);
}

Result CBoardScene::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    m_boardManager = CBoardManager::GetInstance();
    return kOk;
}

bool CBoardScene::GameModeFlag() const {
    // Before Initialize has set m_boardManager, the existing manager is used but none is created.
    // With no manager at all the scene counts as being in edition mode.
    const CBoardManager* manager = m_boardManager ? m_boardManager : CBoardManager::Get();
    return manager && manager->GetGameMode();
}

void CBoardScene::LinkToId(const char* property, const char* id) {
    // A name that the class has not registered adds no reference, so the names passed here have to
    // match those in RegisterProperties.
    if (CPropertyInfo* p = FindProperty(property)) CObjectIdTable::Global().GetEntry(id)->AddReference(this, p);
}

// The state is set after the hooks have run, so a hook that reads it still sees the previous one.
void CBoardScene::Enter() {
    OnEnter();
    if (GameModeFlag()) {
        OnEnterGameMode();
        m_state = BOARD_SCENE_STATE_GameMode;
    } else {
        OnEnterEditionMode();
        m_state = BOARD_SCENE_STATE_EditionMode;
    }
}

void CBoardScene::Leave() {
    // The hook is chosen by the manager's flag at this moment, not by m_state. After a change of
    // mode SwitchMode therefore has to run before the scene is left, so that the leave hook pairs
    // with the enter hook that ran.
    if (GameModeFlag()) OnLeaveGameMode();
    else OnLeaveEditionMode();
    OnLeave();
    m_state = BOARD_SCENE_STATE_None;
}

// Acts only where the recorded state and the manager's flag disagree, so a second call does
// nothing and a scene in state None gets no hooks. For example, EditionMode with the flag on runs
// OnLeaveEditionMode, then OnEnterGameMode. OnEnter and OnLeave are not run, so the level packages
// stay loaded through the switch.
void CBoardScene::SwitchMode() {
    const bool gameMode = GameModeFlag();
    if (m_state == BOARD_SCENE_STATE_EditionMode && gameMode) {
        OnLeaveEditionMode();
        OnEnterGameMode();
        m_state = BOARD_SCENE_STATE_GameMode;
    } else if (m_state == BOARD_SCENE_STATE_GameMode && !gameMode) {
        OnLeaveGameMode();
        OnEnterEditionMode();
        m_state = BOARD_SCENE_STATE_EditionMode;
    }
}

BRISKO_IMPLEMENT_CLASS(CLevelBoardScene, CBoardScene, false)
void CLevelBoardScene::RegisterProperties(CClassInfo* ci) {
    using C = CLevelBoardScene;
    BRISKO_WALL_REGISTER_LINK(CLevelSelector, LevelSelector);
}

Result CLevelBoardScene::Initialize() {
    if (Failed(CBoardScene::Initialize())) return kGenericFailure;
    LinkToId("LevelSelector", "ID_LEVEL_SELECTOR");
    return kOk;
}

void CLevelBoardScene::OnEnter() {
    if (CLevelSelector* selector = GetLevelSelector()) selector->LoadSelectedLevel();
}

void CLevelBoardScene::OnLeave() {
    if (CLevelSelector* selector = GetLevelSelector()) selector->ReleaseLevelPackages();
}

BRISKO_IMPLEMENT_CLASS(CQuillmoorLevelBoardScene, CLevelBoardScene, false)
void CQuillmoorLevelBoardScene::RegisterProperties(CClassInfo* ci) {
    using C = CQuillmoorLevelBoardScene;
    BRISKO_WALL_REGISTER_LINK(CSceneNode, LevelBoardScene);
    BRISKO_WALL_REGISTER_LINK(CSoundAsset, ScoreMusic);
}

CQuillmoorLevelBoardScene::~CQuillmoorLevelBoardScene() {
    m_LevelBoardScene.Reset();
    m_ScoreMusic.Reset();
}

Result CQuillmoorLevelBoardScene::Initialize() {
    if (Failed(CLevelBoardScene::Initialize())) return kGenericFailure;
    LinkToId("LevelBoardScene", "ID_LEVEL_BOARD_SCENE");
    LinkToId("ScoreMusic", "ID_SOUND_SCORE_MUSIC");
    return kOk;
}

Result CQuillmoorLevelBoardScene::Uninitialize() {
    // Leaving the scene already clears both members, so this has work to do only when the scene is
    // torn down while still entered. Each member is cleared before its object is uninitialized, so
    // that code reading the scene meanwhile finds null.
    if (CLevel* level = m_level) {
        m_level = nullptr;
        level->Uninitialize();
    }
    if (CLevelEdition* edition = m_levelEdition) {
        m_levelEdition = nullptr;
        edition->Uninitialize();
    }
    return Failed(CLevelBoardScene::Uninitialize()) ? kGenericFailure : kOk;
}

void CQuillmoorLevelBoardScene::OnEnter() {
    if (CSceneNode* staging = GetLevelBoardScene()) staging->SetProcessChildren(true);
    // The base loads the selected level first, so that the track objects are repositioned and
    // gathered after the load and not before it.
    CLevelBoardScene::OnEnter();
    if (!m_levelEdition) {
        m_levelEdition = static_cast<CLevelEdition*>(CLevelEdition::CreateInstance());
        m_levelEdition->Initialize();
    }
    if (CSceneNode* objects = m_levelEdition->GetLevelObjectsNode()) ReapplyTrackTimes(objects);
    m_levelEdition->GatherTrackObjects();
}

void CQuillmoorLevelBoardScene::OnEnterGameMode() {
    // OnLeaveGameMode drops the level, so each return to game mode starts with a new one.
    if (!m_level) {
        m_level = static_cast<CLevel*>(CLevel::CreateInstance());
        m_level->Initialize();
        m_level->SetId("ID_LEVEL");
    }
    CLevelSelector* selector = GetLevelSelector();
    CLevelSelectorEntry* entry = selector ? selector->GetSelectedLevelEntry() : nullptr;
    if (entry && entry->IsKindOf("CLevelSelectorEntry")) {
        // The game type is a 32-bit enumeration of the game's entry class.
        const CPropertyInfo* p = entry->FindProperty("GameType");
        // The value is written through a plain address into a 32-bit variable, so the type code is
        // checked first; a wider type would write past it. If the property is absent or of another
        // type, the level keeps the game type it has.
        if (p && (p->GetTypeCode() == kTypeInt || p->GetTypeCode() == kTypeEnum) && p->GetValueAccessor()) {
            int32_t gameType = 0;
            p->GetValueAccessor()->GetValue(entry, &gameType);
            m_level->SetLevelGameType(gameType);
        }
    }
    StageLevelNodes(GetLevelBoardScene(), m_level);
    // A step of zero seconds runs the level's update once, after its game type and nodes are in
    // place, without any time passing.
    m_level->Update(0.0f);
}

void CQuillmoorLevelBoardScene::OnLeaveGameMode() {
    if (CLevel* level = m_level) {
        m_level = nullptr;
        level->Uninitialize();
    }
    // The editor outlives the level, and every track object has to be visible again for edition
    // mode.
    if (m_levelEdition) m_levelEdition->ShowAllTrackObjects();
}

void CQuillmoorLevelBoardScene::OnLeave() {
    if (CSceneNode* staging = GetLevelBoardScene()) staging->SetProcessChildren(false);
    if (CSound* music = SoundOf(GetScoreMusic())) music->Stop();
    CLevelBoardScene::OnLeave();
    // The editor is dropped here and not in OnLeaveEditionMode, so it survives a switch of mode.
    // The next OnEnter finds null and creates a new one.
    if (CLevelEdition* edition = m_levelEdition) {
        edition->FinishEditing();
        m_levelEdition = nullptr;
        edition->Uninitialize();
    }
}

BRISKO_IMPLEMENT_CLASS(CQuillmoorMenuBoardScene, CLevelBoardScene, false)
void CQuillmoorMenuBoardScene::RegisterProperties(CClassInfo* ci) {
    using C = CQuillmoorMenuBoardScene;
    BRISKO_WALL_REGISTER_LINK(CFreeObject, Circles);
    BRISKO_WALL_REGISTER_LINK(CSceneNode, ParentNode2d);
    BRISKO_WALL_REGISTER_LINK(CSceneNode, ParentNode3d);
    BRISKO_WALL_REGISTER_LINK(CSceneNode, SceneGraphRoot);
    BRISKO_WALL_REGISTER_LINK(CSceneCamera, GameCamera);
    BRISKO_WALL_REGISTER_LINK(CSoundAsset, MenuMusic);
    BRISKO_WALL_REGISTER_LINK(CHudBitmap, Background);
}

CQuillmoorMenuBoardScene::CQuillmoorMenuBoardScene() {
    BRISKO_CONSTRUCT_CLASS();
    // The layers belong to this scene and exist from construction until Uninitialize. They join
    // the scene graph only while the scene is entered.
    m_menuLayer = NewLayer("MenuScene");
    m_gameLayer = NewLayer("GameScene");
}

CQuillmoorMenuBoardScene::~CQuillmoorMenuBoardScene() {
    for (CObjectRef* ref : {&m_Circles, &m_ParentNode2d, &m_ParentNode3d, &m_SceneGraphRoot, &m_GameCamera,
                            &m_MenuMusic, &m_Background})
        ref->Reset();
}

Result CQuillmoorMenuBoardScene::Initialize() {
    if (Failed(CLevelBoardScene::Initialize())) return kGenericFailure;
    LinkToId("Circles", "ID_MENU_CIRCLES");
    LinkToId("ParentNode2d", "ID_SCENE_ROOT_2D");
    LinkToId("ParentNode3d", "ID_SCENE_ROOT_3D");
    LinkToId("SceneGraphRoot", "ID_SCENEGRAPH_ROOT");
    LinkToId("GameCamera", "ID_GAME_CAMERA");
    LinkToId("MenuMusic", "ID_SOUND_MENU_MUSIC");
    LinkToId("Background", "ID_HUD_BITMAP_MENU_BACKGROUND");
    return kOk;
}

Result CQuillmoorMenuBoardScene::Uninitialize() {
    // The loop goes over the addresses of the members, so that it can clear the members themselves
    // and not copies.
    for (CSceneNode** layer : {&m_menuLayer, &m_gameLayer})
        if (CSceneNode* node = *layer) {
            *layer = nullptr;
            node->Uninitialize();
        }
    return Failed(CLevelBoardScene::Uninitialize()) ? kGenericFailure : kOk;
}

// The base's OnEnter is not called, so entering a menu loads no level package; OnLeave likewise
// releases none. Without the circles both methods return at once, which keeps them paired.
void CQuillmoorMenuBoardScene::OnEnter() {
    CFreeObject* circles = GetCircles();
    if (!circles) return;
    CSceneNode* parent3d = GetParentNode3d();
    if (parent3d && circles->GetParent() != parent3d) parent3d->AddChild(circles);
    // Without the camera the circles keep their place; without the root nothing is regrouped.
    if (CSceneCamera* camera = GetGameCamera()) {
        // The camera's transform is invalidated first, so that the circles do not take over an
        // outdated matrix.
        camera->InvalidateTransform();
        circles->SetLocalMatrix(camera->GetLocalMatrix());
    }
    CSceneNode* root = GetSceneGraphRoot();
    if (!root || !m_menuLayer || !m_gameLayer) return;
    CSceneNode* parent2d = GetParentNode2d();
    // Root children 2D, X, 3D, Y become a menu layer with 2D and 3D and a game layer with X and Y.
    // The layers must not be under the root at this point, or they would be sorted as children
    // themselves; OnLeave takes them out.
    while (root->GetChildCount() > 0) {
        CSceneNode* child = root->GetChildAt(0);
        root->RemoveChildAt(0);
        if (!child) continue;
        (child == parent2d || child == parent3d ? m_menuLayer : m_gameLayer)->AddChild(child);
        child->InvalidateTransform();
    }
    if (m_menuLayer->GetParent() != root) root->AddChild(m_menuLayer);
    m_menuLayer->SetProcessChildren(true);
    if (m_gameLayer->GetParent() != root) root->AddChild(m_gameLayer);
    m_gameLayer->SetProcessChildren(false);
    // The 2D parent sits in the active menu layer, so it needs its own switch to stay idle.
    // OnLeave turns it on again.
    if (parent2d) parent2d->SetProcessChildren(false);
}

void CQuillmoorMenuBoardScene::OnLeave() {
    CFreeObject* circles = GetCircles();
    if (!circles) return;
    if (CSceneNode* parent = circles->GetParent()) parent->RemoveChild(circles);
    if (CSceneNode* root = GetSceneGraphRoot()) {
        for (CSceneNode* layer : {m_menuLayer, m_gameLayer}) {
            if (!layer) continue;
            // Each layer leaves the root before its children move there. The menu layer goes
            // first, so the example in OnEnter comes back as 2D, 3D, X, Y: the two parent nodes
            // now precede the rest.
            if (CSceneNode* parent = layer->GetParent()) parent->RemoveChild(layer);
            MoveChildren(layer, root);
        }
    } else {
        for (CSceneNode* layer : {m_menuLayer, m_gameLayer})
            if (layer && layer->GetParent()) layer->GetParent()->RemoveChild(layer);
    }
    if (CSceneNode* parent2d = GetParentNode2d()) parent2d->SetProcessChildren(true);
}

void CQuillmoorMenuBoardScene::OnEnterGameMode() {
    // The music belongs to the mode hooks, so it plays on while one menu board replaces another on
    // this same scene.
    if (CSound* music = SoundOf(GetMenuMusic())) music->Play(false);
}

void CQuillmoorMenuBoardScene::OnLeaveGameMode() {
    if (CSound* music = SoundOf(GetMenuMusic())) music->Stop();
}

}  // namespace brisko
