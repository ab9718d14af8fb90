/*
 * Runs a wall level: it makes the walls, files walls and authored and manager-built objects in
 * three visibility groups, and shows and retires them as the track cursor advances. Each group's
 * pending list keeps its filed objects in track order, with an index splitting those already shown
 * from those still to come; active and retired lists follow their passage. Update works in a fixed
 * order: show, score the next wall, retire or move, step the managers, then advance the cursors,
 * so a whole frame sees one cursor value. A scored wall may be held in place for a while, outside
 * the active list. Setting a cursor or rebuilding objects empties the lists and fills them again
 * for the present position. Initialize must run before any of this, and Uninitialize puts the
 * authored objects back under their node with their recorded matrices.
 */
#include "walllevel/CLevel.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <utility>

#include "core/CClassInfo.h"
#include "core/CObjectRegistry.h"
#include "core/CPropertyInfo.h"
#include "core/ClassRegistration.h"
#include "core/PropertyRegistration.h"
#include "wall/CAvatarManager.h"
#include "walllevel/CLevelEdition.h"
#include "walllevel/CPlayerScore.h"
#include "walllevel/CSnapshotManager.h"
#include "wallobjects/WallObjectHooks.h"

namespace brisko {

// One instance, built on first use and shared by all levels. A hook left unset is allowed: Option
// and Log below test for it and fall back to the default value and to standard output.
LevelHooks& GetLevelHooks() {
    static LevelHooks hooks;
    return hooks;
}

// ---- CLevelCommon ----

BRISKO_IMPLEMENT_CLASS(CLevelCommon, CBaseClass, false)

void CLevelCommon::RegisterProperties(CClassInfo* ci) {
    using C = CLevelCommon;
    // The registered names are the ones Initialize passes to LinkPropertyToId as strings, so a
    // property renamed here must be renamed there too.
    BRISKO_WALL_REGISTER_LINK(CSceneNode, LevelObjectsNode);
    BRISKO_WALL_REGISTER_LINK(CLevelData, LevelData);
    RegisterPointerProperty<CSceneCamera, C>(ci, "GameCamera", "CSceneCamera", &C::m_GameCamera, &C::GetGameCamera,
                                             nullptr, &C::SetGameCamera);
    // The game and the managers are held as plain CBaseClass and registered under their concrete
    // class names; the level reaches them through dynamic_cast to small interfaces, so an object
    // without the interface counts as absent.
    RegisterPointerProperty<CBaseClass, C>(ci, "Game", "CGame", &C::m_Game, &C::GetGame, nullptr, &C::SetGame);
    RegisterPointerProperty<CBaseClass, C>(ci, "InvasionManager", "CInvasionObjectManager", &C::m_InvasionManager,
                                           &C::GetInvasionManager, nullptr, &C::SetInvasionManager);
    RegisterPointerProperty<CBaseClass, C>(ci, "PickupManager", "CPickupManager", &C::m_PickupManager,
                                           &C::GetPickupManager, nullptr, &C::SetPickupManager);
    RegisterPointerProperty<CBaseClass, C>(ci, "SplineGemManager", "CSplineGemManager", &C::m_SplineGemManager,
                                           &C::GetSplineGemManager, nullptr, &C::SetSplineGemManager);
    RegisterPointerProperty<CBaseClass, C>(ci, "BumperManager", "CBumperManager", &C::m_BumperManager,
                                           &C::GetBumperManager, nullptr, &C::SetBumperManager);
}

CLevelCommon::~CLevelCommon() {
    for (CObjectRef* ref : {&m_LevelObjectsNode, &m_LevelData, &m_GameCamera, &m_Game, &m_InvasionManager,
                            &m_PickupManager, &m_SplineGemManager, &m_BumperManager})
        ref->Reset();
}

// Tests the object against the two view edges in the x-z plane, relative to the camera. With an
// object, camera, edges or level data missing it answers true, so nothing is retired for lack of a
// view.
bool CLevelCommon::IsInViewWedge(CTrackObject* object) const {
    CSceneCamera* camera = GetGameCamera();
    const auto* edges = dynamic_cast<const ILevelViewEdges*>(GetGame());
    const CLevelData* data = GetLevelData();
    if (!object || !camera || !edges || !data) return true;
    const CVector3 o = object->GetWorldMatrix().GetTranslation();
    const CVector3 c = camera->GetWorldMatrix().GetTranslation();
    const float rx = o.x - c.x;
    const float margin = data->GetXVisibilityOffset() + object->GetAdditionalWidth();
    // The margin pulls the object sideways towards the camera's axis but never across it: with a
    // margin of 1, an x of 3 becomes 2, -3 becomes -2 and 0.5 becomes 0.
    const float px = rx >= 0.0f ? rx - std::min(rx, margin) : rx + std::min(-rx, margin);
    // The depth is pushed forward by the offsets, so an object slightly behind the camera can
    // still pass.
    const float pz = o.z - c.z + data->GetZVisibilityOffset() + object->GetAdditionalDepth();
    const CVector3 left = edges->GetLeftViewEdge();
    const CVector3 right = edges->GetRightViewEdge();
    // The signs of two cross products place the point right of the left edge and left of the right
    // one. With edges (-1, 1) and (1, 1) in x and z, the point (0, 5) gives 5 and -5 and is
    // inside; (6, 5) gives 11 and 1 and is outside.
    return left.z * px - left.x * pz > 0.0f && right.z * px - right.x * pz < 0.0f;
}

// Appends without sorting, so whoever makes a batch of walls calls SortWalls afterwards. The
// battle wall list may be unset; CLevel sets it before the walls are made.
void CLevelCommon::RegisterWall(CWallBasedObject* wall) {
    m_walls.push_back(wall);
    if (m_battles && wall->IsKindOf("CBattleWall")) m_battles->AddWall(wall);
}

// The callback CreateTrackObjects runs for each object it makes. The owner is the level passed in
// with it, which is what allows the static_cast; objects other than walls are passed over.
void CLevelCommon::CollectWall(CBaseClass* owner, CTrackObject* object) {
    if (auto* wall = dynamic_cast<CWallBasedObject*>(object)) static_cast<CLevelCommon*>(owner)->RegisterWall(wall);
}

// The links are resolved before the walls are made, because the view edges are updated through the
// linked game further down.
Result CLevelCommon::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    LinkPropertyToId(this, "LevelObjectsNode", "ID_LEVEL_OBJECTS_NODE");
    LinkPropertyToId(this, "LevelData", "ID_LEVEL_DATA");
    LinkPropertyToId(this, "GameCamera", "ID_GAME_CAMERA");
    LinkPropertyToId(this, "Game", "ID_GAME");
    LinkPropertyToId(this, "InvasionManager", "ID_INVASION_OBJECT_MANAGER");
    LinkPropertyToId(this, "PickupManager", "ID_PICKUP_MANAGER");
    LinkPropertyToId(this, "SplineGemManager", "ID_SPLINE_GEM_MANAGER");
    LinkPropertyToId(this, "BumperManager", "ID_BUMPER_MANAGER");
    m_wallTrackManager = static_cast<CWallTrackManager*>(CWallTrackManager::CreateInstance());
    m_wallTrackManager->Initialize();
    // RegisterWall files battle walls again as they are made, so entries of an earlier run must go
    // first or they would stand beside the new ones.
    if (m_battles) m_battles->ClearWalls();
    m_wallTrackManager->CreateTrackObjects(this, &CLevelCommon::CollectWall);
    if (auto* edges = dynamic_cast<ILevelViewEdges*>(GetGame())) edges->UpdateViewEdges();
    // FirstWallAfter searches this list by halves and GetLastObjectTime reads only its last wall,
    // so both depend on the order by track position.
    SortWalls();
    return 0;
}

// The track objects are destroyed while their manager still works. The wall list holds bare
// pointers to them, so it is emptied before the base class finishes.
Result CLevelCommon::Uninitialize() {
    if (m_wallTrackManager) {
        m_wallTrackManager->DestroyTrackObjects();
        m_wallTrackManager->Uninitialize();
        m_wallTrackManager = nullptr;
    }
    m_walls.clear();
    return CBaseClass::Uninitialize();
}

// Stable, so walls at the same track position keep the order in which they were made.
void CLevelCommon::SortWalls() {
    std::stable_sort(m_walls.begin(), m_walls.end(), [](const CWallBasedObject* a, const CWallBasedObject* b) {
        return a->GetTrackPosition() < b->GetTrackPosition();
    });
}

// Both lists of bare pointers are emptied before the walls they point to are destroyed, then
// CollectWall fills them again.
void CLevelCommon::RebuildWallList() {
    if (m_battles) m_battles->ClearWalls();
    m_walls.clear();
    if (m_wallTrackManager) {
        m_wallTrackManager->DestroyTrackObjects();
        m_wallTrackManager->CreateTrackObjects(this, &CLevelCommon::CollectWall);
    }
    SortWalls();
}

// ---- CLevel ----

BRISKO_IMPLEMENT_CLASS(CLevel, CLevelCommon, false)

namespace {
struct LevelSlot {
    const char* property;
    const char* id;
};
// Links of CLevel itself, resolved in one loop by Initialize after the base class has resolved its
// own. A new entry needs a property registered under the same name.
constexpr LevelSlot kLevelLinks[] = {
    {"LevelNode", "ID_LEVEL_SCENE"},
    {"WallTransparentNode", "ID_WALL_TRANSPARENT_SCENE"},
    {"BatchData", "ID_BATCH_DATA"},
    {"GameData", "ID_GAME_DATA"},
    {"TrackData", "ID_WALL_TRACK_DATA"},
    {"Background", "ID_FREE_OBJECT_BACKGROUND"},
    {"SuccessTextManager", "ID_SUCCESS_TEXT_MANAGER"},
    {"PhysicalObjectsManager", "ID_PHYSICAL_OBJECTS_MANAGER"},
    {"TutorialManager", "ID_TUTORIAL_MANAGER"},
    {"LevelEditor", "ID_LEVEL_EDITOR"},
};

void DetachFromParent(CSceneNode* node) {
    if (CSceneNode* parent = node->GetParent()) parent->RemoveChild(node);
}
}  // namespace

void CLevel::RegisterProperties(CClassInfo* ci) {
    using C = CLevel;
    BRISKO_WALL_REGISTER_LINK(CSceneNode, LevelNode);
    BRISKO_WALL_REGISTER_LINK(CSceneNode, WallTransparentNode);
    RegisterPointerProperty<CBaseClass, C>(ci, "BatchData", "CBatchData", &C::m_BatchData, &C::GetBatchData, nullptr,
                                           &C::SetBatchData);
    BRISKO_WALL_REGISTER_LINK(CGameData, GameData);
    RegisterPointerProperty<CWallTrackData, C>(ci, "TrackData", "CWallTrackData", &C::m_TrackData, &C::GetTrackData,
                                               nullptr, &C::SetTrackData);
    BRISKO_WALL_REGISTER_LINK(CFreeObject, Background);
    BRISKO_WALL_REGISTER_VALUE(float, SpeedFactor, 0.0f);
    BRISKO_WALL_REGISTER_VALUE(float, MusicCursor, 0.0f);
    // Setting either cursor on a running level also places the objects for the new position, so a
    // plain storing function is registered beside the setting one.
    RegisterValueProperty<float, C>(ci, "TrackCursor", &C::GetTrackCursor, &C::StoreTrackCursor, &C::SetTrackCursor,
                                    0.0f);
    RegisterValueProperty<float, C>(ci, "TimeCursor", &C::GetTimeCursor, &C::StoreTimeCursor, &C::SetTimeCursor, 0.0f);
    BRISKO_WALL_REGISTER_LINK(CSuccessTextManager, SuccessTextManager);
    RegisterPointerProperty<CBaseClass, C>(ci, "PhysicalObjectsManager", "CPhysicalObjectsManager",
                                           &C::m_PhysicalObjectsManager, &C::GetPhysicalObjectsManager, nullptr,
                                           &C::SetPhysicalObjectsManager);
    BRISKO_WALL_REGISTER_LINK(CTutorialManager, TutorialManager);
    RegisterPointerProperty<CBaseClass, C>(ci, "LevelEditor", "CLevelEditor", &C::m_LevelEditor, &C::GetLevelEditor,
                                           nullptr, &C::SetLevelEditor)
        ->SetSaved(false);
}

CLevel::CLevel() {
    BRISKO_CONSTRUCT_CLASS();
    // Working space for ComputeShapeFit, reserved once so that scoring a wall need not grow it
    // during play as long as the grid stays within 4096 entries.
    m_fitGrid.reserve(4096);
}

CLevel::~CLevel() {
    for (CObjectRef* ref : {&m_LevelNode, &m_WallTransparentNode, &m_BatchData, &m_GameData, &m_TrackData,
                            &m_Background, &m_SuccessTextManager, &m_TutorialManager, &m_PhysicalObjectsManager,
                            &m_LevelEditor})
        ref->Reset();
}

// The hook decides when there is one; without it the caller's default stands.
bool CLevel::Option(const char* name, bool defaultValue) {
    const LevelHooks& hooks = GetLevelHooks();
    return hooks.option ? hooks.option(name, defaultValue) : defaultValue;
}

void CLevel::Log(const std::string& line) const {
    const LevelHooks& hooks = GetLevelHooks();
    if (hooks.log)
        hooks.log(line);
    else
        std::cout << line << std::endl;
}

// The order matters: battle list, walls and links, managers' objects, authored objects, batches,
// and last the start cursor, which shows the first objects and so needs all the rest in place.
Result CLevel::Initialize() {
    // The manager exists before the walls are made, so each battle wall is filed as it registers.
    if (!m_battleWallManager) {
        m_battleWallManager = static_cast<CBattleWallManager*>(CBattleWallManager::CreateInstance());
        m_battleWallManager->Initialize();
        SetBattleWalls(m_battleWallManager);
    }
    if (Failed(CLevelCommon::Initialize())) return kGenericFailure;
    for (const LevelSlot& slot : kLevelLinks) LinkPropertyToId(this, slot.property, slot.id);
    if (CAvatarManager* avatars = CAvatarManager::Get()) {
        for (CBaseClass* s : {avatars->GetLeftScore(), avatars->GetRightScore()})
            if (auto* score = dynamic_cast<CPlayerScore*>(s)) score->ResetForLevel();
    }
    if (CSceneNode* objects = GetLevelObjectsNode()) {
        // The objects node leaves the scene for the run, and its objects are shown one by one
        // under the level node instead. The parent is remembered so that Uninitialize can put the
        // node back.
        m_savedObjectsParent.Set(objects->GetParent());
        DetachFromParent(objects);
    }
    if (ILevelDebris* debris = Debris())
        if (CSceneNode* node = debris->DebrisNode()) node->SetHidden(false);
    if (Option("DoMusic", true)) {
        m_music = static_cast<CSoundLevel*>(CSoundLevel::CreateInstance());
        m_music->Initialize();
        m_music->SetId("ID_LEVEL_SOUND");
        // The music is only made ready here. It is started from the time cursor when SetState
        // enters the started state.
        if (CSound* music = m_music->MusicSound()) music->GetInstance().PlayPaused();
    }
    if (ILevelInvasionManager* invasions = Invasions()) {
        invasions->Reset();
        invasions->SetUpGroups();
    }
    AddLinkedManagers();
    // m_initialised is still false, so AddTrackObject files these objects without placing them;
    // the placing happens once, at the end.
    for (ILevelTrackObjectManager* m : m_managers) {
        m->BuildTrackObjects();
        m->ForEachTrackObject([this](CTrackObject* o) { AddTrackObject(o); });
    }
    m_fill = m_fillRight = m_lastFill = m_lastFillRight = 0.0f;
    m_scoredWalls.clear();
    m_hitEffects = static_cast<CHitEffectManager*>(CHitEffectManager::CreateInstance());
    m_hitEffects->Initialize();
    m_hitEffects->SetId("ID_HIT_EFFECT_MANAGER");
    m_hitEffects->StopAllEffects();
    m_flashManager = static_cast<CFlashManager*>(CFlashManager::CreateInstance());
    m_flashManager->Initialize();
    if (CSuccessTextManager* texts = GetSuccessTextManager()) texts->ClearCurrentTexts();
    m_cameraController = static_cast<CCameraController*>(CCameraController::CreateInstance());
    m_cameraController->Initialize();
    m_cameraController->SetId("ID_CAMERA_CONTROLLER");

    // Comes after the managers have filed their objects, because it also prepares those and then
    // sorts all groups together with the walls.
    CollectTrackObjects();

    m_pulses.clear();
    if (CLevelData* data = GetLevelData()) {
        for (int32_t i = 0; i < data->GetPulseDataCount(); ++i)
            if (CPulseData* p = data->GetPulseDataAt(i)) m_pulses.push_back(p);
        // ComputePulsation walks the pulses forwards and interpolates between neighbours, so they
        // must be in time order; equal times keep their order in the level data.
        std::stable_sort(m_pulses.begin(), m_pulses.end(),
                         [](const CPulseData* a, const CPulseData* b) { return a->GetTime() < b->GetTime(); });
    }

    // The level data gives the start time, and 0 stands in without it. An editor that supplies a
    // start time of its own overrides both.
    float start = GetLevelData() ? GetLevelData()->GetStartTime() : 0.0f;
    float editorStart = 0.0f;
    if (CBaseClass* editor = GetLevelEditor(); editor && GetLevelHooks().editorStartTime &&
                                               GetLevelHooks().editorStartTime(editor, GetLevelData(), editorStart))
        start = editorStart;
    // The batches have to be known before the cursor is set, since ShowObjectsInView asks for them
    // when it decides how to show a decoration.
    FindBatchManager();
    if (Batches() && Batching()) Batches()->PrepareBatches(GetLevelNode());
    // Set just before the cursor: while the flag is false SetTimeCursor would only store the time
    // and show nothing.
    m_initialised = true;
    SetTimeCursor(start);
    return 0;
}

// Takes things down against the order of Initialize. The authored objects are restored first,
// while the managers' objects still exist and can be reached through the groups.
Result CLevel::Uninitialize() {
    RestoreTrackObjects();
    if (ILevelInvasionManager* invasions = Invasions()) invasions->DetachAll();
    for (ILevelTrackObjectManager* m : m_managers) m->DestroyTrackObjects();
    // Stops the music and debris through pointers that are cleared further down, so it has to run
    // before them.
    RuntimeReset();
    if (CSceneNode* objects = GetLevelObjectsNode()) {
        auto* parent = dynamic_cast<CSceneNode*>(m_savedObjectsParent.Get());
        // Only a parent that still exists gets the node back, and a node already under it is not
        // added twice.
        if (parent && objects->GetParent() != parent) parent->AddChild(objects);
    }
    m_savedObjectsParent.Reset();
    m_pulses.clear();
    if (m_battles) m_battles->ClearWalls();
    if (Batches() && Batching()) Batches()->ReleaseBatches();
    m_batchManager.Reset();
    m_foundBatches = nullptr;
    if (m_music) m_music->Uninitialize();
    if (m_cameraController) m_cameraController->Uninitialize();
    if (m_flashManager) m_flashManager->Uninitialize();
    if (m_hitEffects) m_hitEffects->Uninitialize();
    m_music = nullptr;
    m_cameraController = nullptr;
    m_flashManager = nullptr;
    m_hitEffects = nullptr;
    m_initialised = false;
    if (m_battleWallManager) m_battleWallManager->Uninitialize();
    // Cleared so that the next Initialize makes a new manager; it does so only when this pointer
    // is null.
    m_battleWallManager = nullptr;
    SetBattleWalls(nullptr);
    // The base may free this level: nothing of it is touched afterwards.
    const Result r = CLevelCommon::Uninitialize();
    return Failed(r) ? kGenericFailure : 0;
}

// Puts the running values back to those of a level not yet started.
void CLevel::RuntimeReset() {
    m_stop = false;
    m_stopTimer = 0.0f;
    m_fill = m_fillRight = 0.0f;
    m_state = LEVELS_STATE_NOT_STARTED;
    m_timeElapsed = 0.0f;
    // The fields are written directly: the cursor setters would place objects again in a level
    // that is being taken down.
    m_TimeCursor = m_MusicCursor = m_TrackCursor = m_SpeedFactor = 0.0f;
    if (ILevelDebris* debris = Debris()) {
        debris->ClearBricks();
        if (CSceneNode* node = debris->DebrisNode()) {
            node->SetUpdated(false);
            node->SetHidden(true);
        }
    }
    if (ILevelInvasionManager* invasions = Invasions()) invasions->DetachAll();
    if (m_music) m_music->StopAll();
    if (CSuccessTextManager* texts = GetSuccessTextManager()) texts->DetachCurrentLeft();
    m_paused = false;
}

// Files one object in its group at its place in track order. Before initialisation that is all; on
// a running level the objects are placed again at once.
void CLevel::AddTrackObject(CTrackObject* object) {
    if (!object) return;
    object->SetTrackTimePosition(object->GetTrackTimePosition());
    CMatrix offset = object->GetLocalMatrix();
    // The whole matrix is kept for RestoreAuthored. The offset loses its depth, because
    // UpdateShownObject supplies the distance from the cursor each frame and a depth left here
    // would come on top of it.
    object->SetTrackObjectInitialLocalMatrix(offset);
    offset.m[3][2] = 0.0f;
    object->SetOffsetMatrix(offset);
    // A type outside the range lands in the nearest group: -1 goes to group 0 and 5 to group 2.
    Group& g = m_groups[std::clamp<int32_t>(object->GetVisibilityType(), 0, 2)];
    // An object at an occupied position goes after those already there. The insert may fall before
    // g.next and shift what it points at; PlaceForCursor or CollectTrackObjects sets the index
    // anew afterwards.
    auto at = std::upper_bound(g.pending.begin(), g.pending.end(), object,
                               [](const CTrackObject* a, const CTrackObject* b) {
                                   return a->GetTrackPosition() < b->GetTrackPosition();
                               });
    g.pending.insert(at, object);
    WatchTrackObject(object);
    // An object moves between lists during play, so both are given room for the whole group now
    // rather than growing in the middle of a frame.
    g.active.reserve(g.pending.size());
    g.retired.reserve(g.pending.size());
    if (m_initialised) PlaceForCursor(false);
}

// Lets a caller change the managers' data while the level runs: their objects are taken out of the
// lists, destroyed, and built again after the change. Linked objects that are not track object
// managers are ignored.
void CLevel::RebuildTrackObjectsOf(std::initializer_list<CBaseClass*> managers, const std::function<void()>& change) {
    std::vector<ILevelTrackObjectManager*> rebuilt;
    for (CBaseClass* linked : managers)
        if (auto* m = dynamic_cast<ILevelTrackObjectManager*>(linked)) rebuilt.push_back(m);
    // Without a running level there are no filed objects to exchange; Initialize will build them
    // from the changed data.
    if (!m_initialised) {
        change();
        return;
    }
    // Objects must be off the track and out of the active lists before they are destroyed. Held
    // walls stay held, as this is not a seek.
    ResetVisibility(false);
    std::vector<CTrackObject*> gone;
    // The pointers are gathered while the managers can still list their objects, so that the
    // pending lists can drop them first.
    for (ILevelTrackObjectManager* m : rebuilt) m->ForEachTrackObject([&](CTrackObject* o) { gone.push_back(o); });
    for (Group& g : m_groups)
        std::erase_if(g.pending, [&](CTrackObject* o) { return std::find(gone.begin(), gone.end(), o) != gone.end(); });
    for (ILevelTrackObjectManager* m : rebuilt) m->DestroyTrackObjects();
    change();
    for (ILevelTrackObjectManager* m : rebuilt) {
        m->BuildTrackObjects();
        m->ForEachTrackObject([this](CTrackObject* o) {
            o->PrepareForLevel();
            AddTrackObject(o);
        });
    }
    // Needed although AddTrackObject places after each insert: if the managers build no objects
    // any more, nothing else would show the rest again after the reset above.
    PlaceForCursor(false);
}

// ---- state and cursors ----

void CLevel::SetState(ELevelsState state) {
    // Entering the same state again does nothing, so the starting work below is done once per
    // start.
    if (state == m_state) return;
    m_state = state;
    if (state != LEVELS_STATE_STARTED) return;
    // Compared with the elapsed time in Update, not with the time cursor. RebuildWallList computes
    // it again when the last wall may have moved.
    m_endTime = GetLastObjectTime() + kEndDelay;
    std::ostringstream line;
    line << "Extended LastObjectTime = " << m_endTime;
    Log(line.str());
    if (m_music) {
        m_music->StartMusic(m_TimeCursor);
        CSound* sound = m_music->MusicSound();
        std::ostringstream started;
        started << "Starting sound, levelSoundDuration = " << (sound ? sound->GetLength() : 1.0f);
        Log(started.str());
    }
    // RuntimeReset leaves the factor at 0 and Update multiplies by it, so after a reset the
    // cursors stand still until this point while the elapsed time already runs.
    m_SpeedFactor = 1.0f;
    CSnapshotManager* snapshots = CSnapshotManager::GetInstance();
    // The snapshot manager outlives the level; pictures from a level started earlier are dropped
    // before this one takes its own.
    if (snapshots->GetLevelStarted()) snapshots->Clear();
    snapshots->SetLevelStarted(true);
}

namespace {
// The index of the first wall strictly beyond a track position (the count when none is).
int32_t FirstWallAfter(const std::vector<CWallBasedObject*>& walls, float position) {
    // Walls at 10, 20, 20 and 30 with position 20 give index 3: walls exactly at the position
    // count as passed. The list must be sorted.
    const auto it = std::upper_bound(walls.begin(), walls.end(), position,
                                     [](float v, const CWallBasedObject* w) { return v < w->GetTrackPosition(); });
    return static_cast<int32_t>(it - walls.begin());
}
}  // namespace

// A seek: held walls are released and the next wall is chosen by position alone.
void CLevel::SetTrackCursor(float value) {
    m_TrackCursor = value;
    m_nextWall = FirstWallAfter(m_walls, value);
    // Kept for RebuildWallList, so that walls up to the place set here do not come back as walls
    // still to score.
    m_seekLine = value;
    // Nothing lies behind minus infinity, so the loop in PlaceForCursor passes over no wall on
    // account of the limit left from before the seek.
    m_behindLine = -std::numeric_limits<float>::infinity();
    PlaceForCursor(true);
    // ComputePulsation only moves this index forwards, so after a jump it has to search from the
    // first pulse again.
    m_pulseCursor = 0;
}

// Empties the lists and shows what is in reach of the present cursor. With releaseHeld false the
// held walls and the progress of the wall cursor survive.
void CLevel::PlaceForCursor(bool releaseHeld) {
    ResetVisibility(releaseHeld);
    for (int32_t g = 0; g < 3; ++g) ShowObjectsInView(g);
    // Walls behind the last frame's behind limit are passed over too, rebuilt ones never shown
    // among them: shown again, the next frame would score the first of them before it takes them away.
    while (m_nextWall < static_cast<int32_t>(m_walls.size())) {
        // With the limit at 50, an unscored wall at 45 with extra depth 2 ends at 47 and is passed
        // over; one at 49 ends at 51 and stops the loop. A scored wall stops it too, as
        // UpdateWalls still has to finish it.
        const CWallBasedObject* w = m_walls[m_nextWall];
        if (w->GetScored() || !(m_behindLine > w->GetAdditionalDepth() + w->GetTrackPosition())) break;
        ++m_nextWall;
    }
}

void CLevel::SetTimeCursor(float t) {
    if (!m_initialised) {
        m_TimeCursor = t;
        return;
    }
    // The elapsed time jumps along, so a start time beyond kStartDelay lets a waiting level start
    // on its next Update. The track cursor follows as speed times time: speed 4 at 10 seconds
    // gives 40.
    m_timeElapsed = t;
    m_TimeCursor = t;
    if (m_music) {
        // When the music is already past the new time it is stopped and played afresh before the
        // seek; going forwards, the seek alone is enough.
        if (CSound* sound = m_music->MusicSound(); sound && m_MusicCursor > t) {
            sound->Stop();
            sound->Play(true);
        }
        m_music->SeekMusic(t);
    }
    // Without level data the track cursor stands still.
    if (CLevelData* data = GetLevelData()) SetTrackCursor(data->GetTrackSpeed() * t);
}

// The sound is paused, not stopped, and the debris node is kept from updating; Resume turns both
// round.
void CLevel::Pause() {
    m_paused = true;
    if (CSound* sound = m_music ? m_music->MusicSound() : nullptr) sound->SetPaused(true);
    if (ILevelDebris* debris = Debris())
        if (CSceneNode* node = debris->DebrisNode()) node->SetUpdated(false);
}

void CLevel::Resume() {
    m_paused = false;
    if (CSound* sound = m_music ? m_music->MusicSound() : nullptr) sound->Play(false);
    if (ILevelDebris* debris = Debris())
        if (CSceneNode* node = debris->DebrisNode()) node->SetUpdated(true);
}

// The latest time among the managers that report one and the last wall, or 0 with neither.
// Managers reporting 42 and nothing, with the last wall at 40, give 42.
float CLevel::GetLastObjectTime() const {
    float last = 0.0f;
    for (const ILevelTrackObjectManager* m : m_managers) {
        float t = 0.0f;
        if (m->LastObjectTime(t)) last = std::max(last, t);
    }
    if (!m_walls.empty()) last = std::max(last, m_walls.back()->GetTrackTimePosition());
    return last;
}

// Adds walls times the best grade's score, each manager's own maximum, and the invasion objects.
// 20 walls at 100, managers worth 500 and 300 and 4 objects at 50 give 2000 + 800 + 200 = 3000.
int32_t CLevel::ComputeMaxScore() const {
    const CGameData* game = GetGameData();
    if (!game) return 0;
    int32_t total = 0;
    // Without a top completion record the walls count 0.
    if (const CWallTrackData* track = GetTrackData())
        if (const CCompletionData* high = game->GetCompletionHighData())
            total += track->GetWallDataCount() * high->GetCompletionScore();
    for (const ILevelTrackObjectManager* m : m_managers) total += m->MaxScore(*game);
    if (const ILevelInvasionManager* invasions = Invasions()) total += invasions->ObjectCount() * game->GetInvasionScore();
    return total;
}

// Finds the amplitude at time t from the pulses, then shapes it over one beat. Without level data
// the result is 0; for a negative time it is the default amplitude, unshaped.
float CLevel::ComputePulsation(float t) {
    const CLevelData* data = GetLevelData();
    if (!data) return 0.0f;
    if (t < 0.0f) return data->GetPulsationDefaultAmplitude();
    float amplitude = data->GetPulsationDefaultAmplitude();
    if (!m_pulses.empty()) {
        while (m_pulseCursor + 1 < m_pulses.size() && t > m_pulses[m_pulseCursor]->GetTime()) ++m_pulseCursor;
        // This is the first pulse at or after t, or the last one once all are past. Before the
        // first pulse its own value holds.
        const CPulseData* cur = m_pulses[m_pulseCursor];
        amplitude = cur->GetValue();
        if (m_pulseCursor > 0) {
            const CPulseData* prev = m_pulses[m_pulseCursor - 1];
            const float span = cur->GetTime() - prev->GetTime();
            // Two pulses at the same time: the later one's value.
            if (span > 0.0f) {
                // Pulses at 2 and 4 seconds with values 1 and 3 give f = 0.5 at 3 seconds, and so
                // 2. Past the last pulse the clamp holds f at 1, which keeps that pulse's value.
                const float f = std::clamp((t - prev->GetTime()) / span, 0.0f, 1.0f);
                amplitude = prev->GetValue() + (cur->GetValue() - prev->GetValue()) * f;
            }
        }
    }
    const float bpm = data->GetTrackBPM();
    // No tempo, no beat: the amplitude is returned as it is and the division below is avoided.
    if (!(bpm > 0.0f)) return amplitude;
    const float period = 1.0f / (bpm / 60.0f);
    // At 120 beats a minute the period is 0.5 s. Time 1.125 lies 0.125 into its beat, so phase is
    // 0.25, k is -0.5 and a quarter of the amplitude remains. The curve is full on the beat and 0
    // halfway between beats.
    const float phase = std::fmod(t, period) / period;
    const float k = 2.0f * phase - 1.0f;
    return k * k * amplitude;
}

// ---- update ----

void CLevel::Update(float dt) {
    // The first update runs even with the option off, so the level gets one complete step before
    // it stands still.
    if (!m_firstUpdate && !Option("DoLevelUpdate", true)) return;
    m_firstUpdate = false;

    if (m_state == LEVELS_STATE_NOT_STARTED) {
        if (m_timeElapsed > kStartDelay) SetState(LEVELS_STATE_STARTED);
    } else if (m_state == LEVELS_STATE_STARTED) {
        SetState(LEVELS_STATE_PLAYING);
    }
    // Computed before the objects are updated, because UpdateShownObject hands this value to each
    // of them.
    m_pulsation = ComputePulsation(m_TimeCursor);
    // Showing comes before UpdateWalls, which passes over a wall that is not on the track, and so
    // a wall coming into reach this frame must already be there.
    for (int32_t g = 0; g < 3; ++g) ShowObjectsInView(g);
    // Scoring comes before retiring: a wall that is to be held leaves the active list here, before
    // RetireOrUpdate could move it or take it away.
    UpdateWalls(dt);
    for (int32_t g = 0; g < 3; ++g) {
        RetireOrUpdate(dt, g);
        UpdateHeldWalls(dt);
    }
    InvasionStep(dt);
    for (ILevelTrackObjectManager* m : m_managers) m->UpdateManager(m->UsesTimeCursor() ? m_TimeCursor : m_TrackCursor);
    if (CTutorialManager* tutorials = GetTutorialManager()) tutorials->AdvanceSteps(m_TimeCursor);
    if (m_battles) m_battles->UpdateWalls(dt, m_TimeCursor);
    if (m_cameraController) m_cameraController->Update(dt);
    if (m_flashManager) m_flashManager->Update(dt);
    if (m_hitEffects) m_hitEffects->Update(dt);
    if (CSuccessTextManager* texts = GetSuccessTextManager()) texts->Update(dt);
    if (ILevelDebris* debris = Debris()) debris->UpdateDebris(dt);
    if (m_music) {
        // The position is read before UpdateMusic and compared with a time cursor that has not
        // advanced yet, so both belong to the same frame.
        m_MusicCursor = m_music->MusicPosition();
        m_music->UpdateMusic(m_TimeCursor, dt, m_SpeedFactor);
    }

    // The end is measured in elapsed time, so a slowed speed factor does not put it off. A level
    // that is waiting or has already ended is left alone.
    if (m_endTime <= m_timeElapsed && m_state != LEVELS_STATE_NOT_STARTED && m_state != LEVELS_STATE_ENDED) {
        std::ostringstream a, b;
        a << "Changing state to LEVELS_STATE_ENDED, isMusicPlaying=false, m_eCurrentState=" << m_state;
        b << "m_fTimeElapsed = " << m_timeElapsed;
        Log(a.str());
        Log(b.str());
        SetState(LEVELS_STATE_ENDED);
    }
    if (Batches() && Batching()) Batches()->UpdateBatches(m_TrackCursor);

    // Without level data the cursors stand still.
    if (const CLevelData* data = GetLevelData()) {
        // Last of all, so everything above saw the same cursor. With speed 8, a factor of 1 and a
        // step of 0.02 s the track moves 0.16.
        m_TrackCursor += data->GetTrackSpeed() * dt * m_SpeedFactor;
        m_TimeCursor += m_SpeedFactor * dt;
    }
    // Not scaled by the speed factor, which lets it run through the start delay while the cursors
    // stand still.
    m_timeElapsed += dt;
}

// ---- visibility ----

float CLevel::VisibilityDistance(int32_t type) const {
    // How far ahead of the cursor objects of a type are shown; 0 without level data or for an
    // unknown type.
    const CLevelData* data = GetLevelData();
    if (!data) return 0.0f;
    switch (type) {
        case VISIBILITY_TYPE_Close: return data->GetCloseVisibilityFarPlane();
        case VISIBILITY_TYPE_Medium: return data->GetMediumVisibilityFarPlane();
        case VISIBILITY_TYPE_Far: return data->GetFarVisibilityFarPlane();
        default: return 0.0f;
    }
}

ILevelBatchBuffers* CLevel::Batches() const {
    // A batch interface set directly wins. One found by class is used only while the reference to
    // its object holds, since m_foundBatches is a bare pointer.
    if (m_batches) return m_batches;
    return m_batchManager.Get() ? m_foundBatches : nullptr;
}

namespace {
std::string& BatchManagerClassName() {
    static std::string name;
    return name;
}
}  // namespace

void CLevel::SetBatchManagerClass(std::string className) { BatchManagerClassName() = std::move(className); }
const std::string& CLevel::BatchManagerClass() { return BatchManagerClassName(); }

// Takes the first registered object of the class that has the batch interface. The reference and
// the interface pointer are set together, as Batches trusts the one only through the other.
void CLevel::FindBatchManager() {
    m_batchManager.Reset();
    m_foundBatches = nullptr;
    if (m_batches) return;
    const CObjectRefArray managers = CObjectRegistry::Get()->GetObjectsOfClass(BatchManagerClass());
    for (size_t i = 0; i < managers.Count() && !m_foundBatches; ++i)
        if ((m_foundBatches = dynamic_cast<ILevelBatchBuffers*>(managers[i]))) m_batchManager.Set(managers[i]);
}

// Asked at each call and not stored, so a changed option takes effect while the level runs.
bool CLevel::Batching() const { return Option("DoBatchRenderOptimization", true); }

// Stricter than IsBatchDecoration: the bone count must also be known and within the limit. A
// decoration that fails this is shown through the scene like an ordinary node.
bool CLevel::IsBatchable(const CTrackObject* object) const {
    if (!Batches() || !Batches()->IsBatchDecoration(object)) return false;
    const int32_t bones = Batches()->BatchBoneCount(object);
    return bones >= 0 && bones <= kMaxBatchBones;
}

// The first manager that claims the object, in the order they were added; null means the object is
// drawn by its own node in the scene.
ILevelTrackObjectManager* CLevel::DrawingManager(const CTrackObject* object) const {
    for (ILevelTrackObjectManager* m : m_managers)
        if (m->DrawsObject(object)) return m;
    return nullptr;
}

namespace {
CTrackObject* TrackChild(const CSceneNode* node, int32_t i) { return dynamic_cast<CTrackObject*>(node->GetChildAt(i)); }

// Prepares an object for the run and records its matrices. The matrix recorded for restoring is
// the one with normalised axes.
void NormaliseAndRecord(CTrackObject* o, bool keepDepth) {
    o->PrepareForLevel();
    o->SetTrackTimePosition(o->GetTrackTimePosition());
    o->InvalidateTransform();
    CMatrix m = o->GetLocalMatrix();
    m.NormalizeAxes();
    o->SetLocalMatrix(m);
    o->SetTrackObjectInitialLocalMatrix(m);
    // Children keep their depth because UpdateShownObject gives them a distance of 0. A top-level
    // object's depth comes from the cursor, so it is cleared.
    if (!keepDepth) m.m[3][2] = 0.0f;
    o->SetOffsetMatrix(m);
    o->Activate();
}

// Goes down through track objects only; below a node of another kind nothing is prepared.
void PrepareChildren(CTrackObject* parent) {
    for (int32_t i = 0; i < parent->GetChildCount(); ++i)
        if (CTrackObject* k = TrackChild(parent, i)) {
            NormaliseAndRecord(k, true);
            PrepareChildren(k);
        }
}

// Undoes the run's movement for the object and the track objects below it, from the matrices
// recorded when they were filed.
void RestoreAuthored(CTrackObject* o) {
    o->Deactivate();
    o->InvalidateTransform();
    o->SetLocalMatrix(o->GetTrackObjectInitialLocalMatrix());
    for (int32_t i = 0; i < o->GetChildCount(); ++i)
        if (CTrackObject* k = TrackChild(o, i)) RestoreAuthored(k);
}

bool ByPosition(const CTrackObject* a, const CTrackObject* b) { return a->GetTrackPosition() < b->GetTrackPosition(); }
}  // namespace

void CLevel::CollectTrackObjects() {
    // Objects placed by the managers before the level started.
    for (Group& g : m_groups)
        for (CTrackObject* o : g.pending) o->PrepareForLevel();
    if (CSceneNode* root = GetLevelObjectsNode()) {
        // The objects are gathered first and detached after the loop, since removing a child
        // during it would shift the indices still to visit.
        std::vector<CTrackObject*> authored;
        for (int32_t i = 0; i < root->GetChildCount(); ++i) {
            CTrackObject* o = TrackChild(root, i);
            // Walls are filed from m_walls by FileWall instead, so that they are not entered
            // twice.
            if (!o || dynamic_cast<CWallBasedObject*>(o)) continue;
            NormaliseAndRecord(o, false);
            m_groups[std::clamp<int32_t>(o->GetVisibilityType(), 0, 2)].pending.push_back(o);
            WatchTrackObject(o);
            PrepareChildren(o);
            authored.push_back(o);
        }
        for (CTrackObject* o : authored) DetachFromParent(o);
    }
    for (CWallBasedObject* wall : m_walls) FileWall(wall);
    // Authored objects and walls were appended as they came; ShowObjectsInView stops at the first
    // one out of reach and so needs them sorted.
    for (Group& g : m_groups) {
        std::stable_sort(g.pending.begin(), g.pending.end(), ByPosition);
        g.next = 0;
        g.active.reserve(g.pending.size());
        g.retired.reserve(g.pending.size());
    }
    m_held.reserve(m_walls.size());
}

// Appends at the end of the group without sorting. CollectTrackObjects sorts after it, and in a
// running level ResetVisibility does so through PlaceForCursor.
void CLevel::FileWall(CWallBasedObject* wall) {
    wall->SetOffsetMatrix(CMatrix::Identity());
    wall->SetTrackTimePosition(wall->GetTrackTimePosition());
    wall->PrepareForLevel();
    m_groups[std::clamp<int32_t>(wall->GetVisibilityType(), 0, 2)].pending.push_back(wall);
    WatchTrackObject(wall);
}

// Exchanges the walls while keeping the level's progress. Indices mean nothing in the new list, so
// progress is carried over as a track position.
void CLevel::RebuildWallList() {
    if (!m_initialised) {
        CLevelCommon::RebuildWallList();
        return;
    }
    // The walls up to the one scored last were passed, though some may still be ahead of the
    // cursor, and so were those taken away unscored after it and those up to where the cursor was set.
    PassRetiredWalls();
    // With a seek line of 20, walls at 10, 30 and 50 and m_nextWall at 2, the line becomes 30. Had
    // the wall at 50 been scored and still be waiting to leave, it would be 50. New walls at or
    // before the line are not scored again.
    float passed = m_seekLine;
    const auto count = static_cast<int32_t>(m_walls.size());
    int32_t through = std::min(m_nextWall, count);
    if (through < count && m_walls[through]->GetScored()) ++through;
    if (through > 0) passed = std::max(passed, m_walls[through - 1]->GetTrackPosition());
    // The old walls leave the level's lists as they die; the new ones are filed as at the start
    // and placed for the cursor. Those beyond the passed line are still to come, also one the
    // cursor passed while it waited for the wall before it to leave the view.
    CLevelCommon::RebuildWallList();
    // The old walls left the groups through the reference listener, so filing the new ones leaves
    // no doubles.
    for (CWallBasedObject* wall : m_walls) FileWall(wall);
    m_nextWall = FirstWallAfter(m_walls, passed);
    PlaceForCursor(false);
    // A started level ends after its last wall as rebuilt.
    if (m_state == LEVELS_STATE_STARTED || m_state == LEVELS_STATE_PLAYING)
        m_endTime = GetLastObjectTime() + kEndDelay;
}

// Moves objects from the pending part of a group to its active list until one is out of reach.
// Only the far side is tested; an object already behind the cursor is shown too and removed by the
// next RetireOrUpdate.
void CLevel::ShowObjectsInView(int32_t group) {
    Group& g = m_groups[group];
    if (g.next >= g.pending.size() || !GetLevelData()) return;
    // One reach serves the whole group, because groups are formed by visibility type. A cursor at
    // 100 with distance 60 shows objects before 160.
    const float reach = m_TrackCursor + VisibilityDistance(g.pending[g.next]->GetVisibilityType());
    const bool batching = Batches() && Batching();
    CSceneNode* node = GetLevelNode();
    while (g.next < g.pending.size()) {
        CTrackObject* o = g.pending[g.next];
        // A pending object still in the scene holds back the rest of its group.
        if (!(o->GetTrackPosition() < reach) || o->GetParent()) break;
        // The object stays in the pending list and only the index moves on, which is what lets
        // ResetVisibility start over without filing anything again.
        ++g.next;
        g.active.push_back(o);
        if (batching && Batches()->IsBatchDecoration(o)) {
            if (IsBatchable(o)) {
                // The batches draw it, so it is not added to the scene; RetireOrUpdate tells them
                // when it goes.
                Batches()->RegisterShown(o);
            } else if (node) {
                node->AddChild(o);
                o->SetHidden(false);
            }
        } else if (ILevelTrackObjectManager* drawer = DrawingManager(o)) {
            // An object already behind the cursor gets no draw slot, though it still becomes
            // active and is retired in the usual way.
            if (o->GetTrackPosition() >= m_TrackCursor) drawer->TakeDrawSlot(o);
        } else {
            o->SetHidden(false);
            if (node) node->AddChild(o);
        }
        PutOnTrack(o, batching);
    }
}

// Marks the object and its track objects below. The caller has dealt with the object's own
// drawing; only children are registered with the batches here.
void CLevel::PutOnTrack(CTrackObject* object, bool batching) {
    object->SetIsOnTrack(true);
    object->OnAddedToTrack();
    for (int32_t i = 0; i < object->GetChildCount(); ++i)
        if (CTrackObject* k = TrackChild(object, i)) {
            if (batching && IsBatchable(k)) Batches()->RegisterShown(k);
            PutOnTrack(k, batching);
        }
}

// The counterpart of PutOnTrack. The flag is cleared after the call and set before it there, so
// both notifications run with the object marked as on the track.
void CLevel::TakeOffTrack(CTrackObject* object, bool batching) {
    object->OnRemovedFromTrack();
    object->SetIsOnTrack(false);
    for (int32_t i = 0; i < object->GetChildCount(); ++i)
        if (CTrackObject* k = TrackChild(object, i)) {
            if (batching && IsBatchable(k)) Batches()->RegisterRetired(k);
            TakeOffTrack(k, batching);
        }
}

// Goes through the active list once, closing the gaps in place: kept objects move down to the next
// free slot, in the same order, and the tail is cut off at the end.
void CLevel::RetireOrUpdate(float dt, int32_t group) {
    Group& g = m_groups[group];
    const bool batching = Batches() && Batching();
    // With the cursor at 100 and an offset of 5 the limit is 95. An object at 90 with extra depth
    // 3 reaches 93 and is retired; leaving the view sideways retires it as well.
    const float behind = m_TrackCursor - (GetLevelData() ? GetLevelData()->GetZVisibilityOffset() : 0.0f);
    // PlaceForCursor needs this later to tell which walls the last frame had already left behind.
    m_behindLine = behind;
    size_t kept = 0;
    for (size_t i = 0; i < g.active.size(); ++i) {
        CTrackObject* o = g.active[i];
        if (behind > o->GetAdditionalDepth() + o->GetTrackPosition() || !IsInViewWedge(o)) {
            if (batching && Batches()->IsBatchDecoration(o)) {
                if (IsBatchable(o))
                    Batches()->RegisterRetired(o);
                else
                    DetachFromParent(o);
            } else if (ILevelTrackObjectManager* drawer = DrawingManager(o)) {
                // Slots are released by track position, not by object.
                drawer->ReleaseDrawSlots(o->GetTrackPosition());
            } else {
                DetachFromParent(o);
            }
            TakeOffTrack(o, batching);
            // PassRetiredWalls reads this list to learn that a wall has come and gone.
            g.retired.push_back(o);
            continue;
        }
        UpdateShownObject(dt, o);
        g.active[kept++] = o;
    }
    g.active.resize(kept);
}

void CLevel::UpdateShownObject(float dt, CTrackObject* object) {
    // Time and pulsation are handed over before Update so that it can use this frame's values; the
    // position on the track is applied after it.
    object->SetTrackCurrentTime(m_TimeCursor);
    object->SetPulsation(m_pulsation);
    object->Update(dt);
    // Children travel with their parent; only top-level objects move with the cursor.
    const bool child = dynamic_cast<CTrackObject*>(object->GetParent()) != nullptr;
    // An object at 120 with the cursor at 100 is placed 20 ahead, and the distance shrinks as the
    // cursor moves on.
    object->ApplyOffsetMatrix(child ? 0.0f : object->GetTrackPosition() - m_TrackCursor);
    for (int32_t i = 0; i < object->GetChildCount(); ++i)
        if (CTrackObject* k = TrackChild(object, i)) UpdateShownObject(dt, k);
}

void CLevel::UpdateHeldWalls(float dt) {
    // Held walls stay where they were scored while the track moves on.
    for (CWallBasedObject* w : m_held) w->Update(dt);
}

void CLevel::PassRetiredWalls() {
    // Shown and taken away, scored or not: the wall cursor would pass them one a frame.
    while (m_nextWall < static_cast<int32_t>(m_walls.size())) {
        CWallBasedObject* w = m_walls[m_nextWall];
        const Group& g = m_groups[std::clamp<int32_t>(w->GetVisibilityType(), 0, 2)];
        // Stops at the first wall not retired, even if later ones are: the walls are scored
        // strictly in order.
        if (std::find(g.retired.begin(), g.retired.end(), w) == g.retired.end()) break;
        ++m_nextWall;
    }
}

// Takes all shown objects off the track and sets the groups back to nothing shown, ready for
// ShowObjectsInView. The pending lists themselves are kept.
void CLevel::ResetVisibility(bool releaseHeld) {
    // The retired lists go below; kept, the wall cursor keeps what they told it.
    if (!releaseHeld) PassRetiredWalls();
    const bool batching = Batches() && Batching();
    CSceneNode* node = GetLevelNode();
    for (Group& g : m_groups) {
        for (CTrackObject* o : g.active) {
            if (!o->GetIsOnTrack()) continue;
            // Only objects under the level node are detached here. One left in the scene elsewhere
            // would hold back its group in ShowObjectsInView.
            if (node && o->GetParent() == node) DetachFromParent(o);
            TakeOffTrack(o, batching);
        }
        g.next = 0;
        g.active.clear();
        g.retired.clear();
        std::stable_sort(g.pending.begin(), g.pending.end(), ByPosition);
    }
    // Held walls go after the sorted objects of their group; one held in the transparent node
    // leaves it too, or it would hold back its group. Kept held, they go before the objects still
    // to show, as shown already.
    for (CWallBasedObject* w : m_held) {
        // With A, B and C pending and B kept as held, B moves to the front and next becomes 1, so
        // A and C are shown again and B is not. Further held walls of the group line up behind it.
        Group& g = m_groups[std::clamp<int32_t>(w->GetVisibilityType(), 0, 2)];
        auto at = std::find(g.pending.begin(), g.pending.end(), w);
        if (at != g.pending.end()) {
            g.pending.erase(at);
            if (releaseHeld)
                g.pending.push_back(w);
            else
                g.pending.insert(g.pending.begin() + static_cast<std::ptrdiff_t>(g.next++), w);
        }
        if (!releaseHeld) continue;
        CSceneNode* parent = w->GetParent();
        if (parent && (parent == node || parent == GetWallTransparentNode())) DetachFromParent(w);
        if (w->GetIsOnTrack()) TakeOffTrack(w, batching);
    }
    // A stop ends with its held walls, or the next wall scored would be held in their place.
    if (releaseHeld && !m_held.empty()) {
        m_held.clear();
        m_stop = false;
        m_stopTimer = 0.0f;
    }
    // Shown objects register and take their slots anew when they are placed, so what the batches
    // and managers remember must be dropped. This happens even while batching is switched off.
    if (Batches()) Batches()->ResetBatches();
    for (ILevelTrackObjectManager* m : m_managers) m->ResetDrawSlots();
}

// Puts each authored or manager-built object back under the objects node with its recorded matrix,
// then empties the groups. The pending lists are enough to reach them, because showing an object
// never removes it from there.
void CLevel::RestoreTrackObjects() {
    CSceneNode* root = GetLevelObjectsNode();
    auto restore = [root](CTrackObject* o) {
        RestoreAuthored(o);
        // The track's walls belong to the wall track manager, not to the authored objects.
        if (dynamic_cast<CWallBasedObject*>(o)) {
            DetachFromParent(o);
            return;
        }
        if (root && o->GetParent() != root) {
            DetachFromParent(o);
            root->AddChild(o);
        }
    };
    for (Group& g : m_groups) {
        for (CTrackObject* o : g.pending) restore(o);
        g.pending.clear();
        g.active.clear();
        g.retired.clear();
        g.next = 0;
    }
    for (CWallBasedObject* w : m_held) restore(w);
    m_held.clear();
    // These two are matched by index and must be cleared together.
    m_trackObjectRefs.Clear();
    m_trackObjectsFiled.clear();
}

CLevel::TrackObjectListener CLevel::s_trackObjectListener;
CLevel::ManagerListener CLevel::s_managerListener;

// The reference reports when the object goes, but only by index; the second list turns that index
// back into the pointer to forget.
void CLevel::WatchTrackObject(CTrackObject* object) {
    m_trackObjectRefs.Add(object);
    m_trackObjectsFiled.push_back(object);
}

// Removes an object from each place that holds its bare pointer. It is only compared, never read,
// since its reference has been cleared.
void CLevel::ForgetTrackObject(CTrackObject* object) {
    for (Group& g : m_groups) {
        // Runs backwards so that erasing does not disturb the entries still to check. With A, B
        // and C pending and next at 2, losing A makes next 1, which still points at C.
        for (size_t i = g.pending.size(); i-- > 0;) {
            if (g.pending[i] != object) continue;
            g.pending.erase(g.pending.begin() + static_cast<std::ptrdiff_t>(i));
            if (i < g.next) --g.next;
        }
        std::erase(g.active, object);
        std::erase(g.retired, object);
    }
    // A stop ends with its held wall.
    if (std::erase(m_held, object) && m_held.empty()) {
        m_stop = false;
        m_stopTimer = 0.0f;
    }
    // UpdateWalls sets these from the wall list, and they must not outlast their wall.
    if (m_upcoming == object) m_upcoming = nullptr;
    if (m_lastScored == object) m_lastScored = nullptr;
}

void CLevel::TrackObjectListener::OnReferenceCleared(CBaseClass* owner, int32_t index) {
    auto* level = static_cast<CLevel*>(owner);
    if (index < 0 || static_cast<size_t>(index) >= level->m_trackObjectsFiled.size()) return;
    const auto at = static_cast<size_t>(index);
    level->ForgetTrackObject(level->m_trackObjectsFiled[at]);
    // The slot goes too, so that objects rebuilt while the level runs do not pile up.
    level->m_trackObjectsFiled.erase(level->m_trackObjectsFiled.begin() + index);
    // Both lists lose the same slot; with only one shortened, later indices would name the wrong
    // object.
    level->m_trackObjectRefs.RemoveAt(at);
}

void CLevel::ManagerListener::OnReferenceCleared(CBaseClass* owner, int32_t index) {
    auto* level = static_cast<CLevel*>(owner);
    if (index < 0 || static_cast<size_t>(index) >= level->m_managersDriven.size()) return;
    // Unlike for track objects the slot stays and is set to null, so the indices of the other
    // managers remain right. The manager also leaves m_managers, and is no longer updated.
    ILevelTrackObjectManager*& manager = level->m_managersDriven[static_cast<size_t>(index)];
    if (manager) std::erase(level->m_managers, manager);
    manager = nullptr;
}

// A manager that is no CBaseClass is driven but cannot be watched, so it must live as long as the
// level uses it.
void CLevel::DriveManager(ILevelTrackObjectManager* manager) {
    m_managers.push_back(manager);
    if (auto* object = dynamic_cast<CBaseClass*>(manager)) {
        m_managerRefs.Add(object);
        m_managersDriven.push_back(manager);
    }
}

// ---- walls ----

CCompletionData* CLevel::SelectCompletionData(float x) const {
    const CGameData* game = GetGameData();
    return game ? game->ChooseCompletion(x) : nullptr;
}

// Handles one wall at a time, the one at m_nextWall: it waits to be scored, may be held, leaves
// the view and is then passed. m_upcoming is found afresh each call and is null when no wall is in
// reach.
void CLevel::UpdateWalls(float dt) {
    m_upcoming = nullptr;
    if (m_nextWall >= static_cast<int32_t>(m_walls.size())) return;
    CWallBasedObject* w = m_walls[m_nextWall];
    if (!(m_TrackCursor + VisibilityDistance(w->GetVisibilityType()) > w->GetTrackPosition())) return;
    // The wall was shown and taken away already, or not shown at all, so it is passed without a
    // score; the one after it has its turn next frame.
    if (!w->GetIsOnTrack()) {
        ++m_nextWall;
        return;
    }
    int32_t after = m_nextWall + 1;
    // The last step in a wall's life. It leaves the scene and the held and active lists and joins
    // the retired one, as if RetireOrUpdate had taken it away.
    if (w->GetFinished()) {
        TakeOffTrack(w, Batches() && Batching());
        DetachFromParent(w);
        m_held.erase(std::remove(m_held.begin(), m_held.end(), w), m_held.end());
        Group& g = m_groups[std::clamp<int32_t>(w->GetVisibilityType(), 0, 2)];
        g.active.erase(std::remove(g.active.begin(), g.active.end(), w), g.active.end());
        g.retired.push_back(w);
        ++m_nextWall;
        after = m_nextWall;
    } else if (!w->GetScored()) {
        m_upcoming = w;
        const float offset = GetLevelData() ? GetLevelData()->GetWallPassedTrackOffset() : 0.0f;
        // With an offset of 2 a wall at 100 is scored once the cursor reaches 98.
        if (m_TrackCursor + offset < w->GetTrackPosition()) return;
        // ScoreWall must come first: ApplyWallCompletion reads the fill it stores, and may in turn
        // set m_stop, which decides below whether the wall is held.
        ScoreWall(w);
        m_lastScored = w;
        w->SetScored(true);
        ApplyWallCompletion(w);
        if (!m_stop) return;
        w->InvalidateTransform();
        CMatrix held = w->GetLocalMatrix();
        // The wall is fixed at the distance in front of the cursor at which it is scored.
        held.m[3][2] = offset;
        w->SetLocalMatrix(held);
        Group& g = m_groups[std::clamp<int32_t>(w->GetVisibilityType(), 0, 2)];
        // Out of the active list, the wall is no longer moved with the cursor or retired by
        // distance; UpdateHeldWalls updates it instead.
        g.active.erase(std::remove(g.active.begin(), g.active.end(), w), g.active.end());
        m_held.push_back(w);
        return;
    } else if (m_stop) {
        // A stop time of 1 with steps of 0.25 takes five calls to fall below 0; the sixth marks
        // the wall finished and the seventh takes it away.
        if (m_stopTimer < 0.0f) {
            w->SetFinished(true);
            m_stop = false;
        } else {
            m_stopTimer -= dt;
        }
    } else if (!IsInViewWedge(w)) {
        // Without a game camera the wedge keeps every wall in view: it is retired by distance.
        w->SetFinished(true);
    }
    // Once a wall is scored, the one after it is the upcoming one, even while the scored wall is
    // still in view.
    if (after < static_cast<int32_t>(m_walls.size())) m_upcoming = m_walls[after];
}

// A set shapeFit replaces the computation. In a versus game each side is measured by itself;
// otherwise one fill covers both players and m_fillRight is left as it was.
void CLevel::ScoreWall(CWallBasedObject* wall) {
    auto fit = [&](int32_t players) {
        if (shapeFit) return shapeFit(wall, players);
        return wall->ComputeShapeFit(m_fitCounts, m_fitGrid, players);
    };
    if (m_gameType == LEVEL_GAME_TYPE_Versus) {
        m_fill = fit(CWallBasedObject::kPlayerLeft);
        m_fillRight = fit(CWallBasedObject::kPlayerRight);
    } else {
        m_fill = fit(CWallBasedObject::kPlayersBoth);
    }
}

void CLevel::ApplyWallCompletion(CWallBasedObject* wall) {
    // Copies of the fills for whoever asks about the last wall; the working values are overwritten
    // by the next one.
    m_lastFill = m_fill;
    m_lastFillRight = m_fillRight;
    const CGameData* game = GetGameData();
    SScoredWall scored;
    if (const auto* body = dynamic_cast<CWallObject*>(wall); body && body->GetShape())
        scored.shape = body->GetShape()->GetCategory() + "\\" + body->GetShape()->GetName();
    // The record has one fill and one grade, taken from m_fill, which in a versus game is the left
    // player's.
    scored.fill = m_fill;
    if (const CCompletionData* grade = game ? SelectCompletionData(m_fill) : nullptr) {
        scored.grade = grade->GetName();
        scored.points = std::max(grade->GetCompletionScore(), 0);
    }
    // Recorded before the test for game data, so a wall counts as scored even when there are no
    // grades; its points are then whatever a new record holds.
    m_scoredWalls.push_back(std::move(scored));
    if (!game) return;
    if (m_gameType == LEVEL_GAME_TYPE_Versus) {
        AddCompletionScoresPerSide();
        PlayCompletionEffectsPerSide(wall);
    } else {
        AddCompletionScore();
        PlayCompletionEffects(wall);
    }
    // Set by the effects just played. The wall moves to the transparent node to fade, and
    // UpdateWalls then fixes its place.
    if (m_stop) {
        DetachFromParent(wall);
        if (CSceneNode* held = GetWallTransparentNode()) held->AddChild(wall);
        wall->SetFadeDuration(game->GetDisappearTime());
    }
    if (auto* body = dynamic_cast<CWallObject*>(wall); body && body->GetSnapshot())
        CSnapshotManager::GetInstance()->TakeSnapshot();
}

namespace {
// Either part may be missing: a null object, or one without the interface, is simply skipped.
void Credit(CBaseClass* score, CBaseClass* text, int32_t points, const CVector3& at) {
    if (auto* s = dynamic_cast<IWallPlayerScore*>(score)) s->AddCategoryPoints(points, CPlayerScore::kWalls);
    if (auto* t = dynamic_cast<IWallScoreText*>(text)) t->ShowPoints(at, points);
}
}  // namespace

void CLevel::AddCompletionScore() {
    const CCompletionData* g = SelectCompletionData(m_fill);
    CAvatarManager* avatars = CAvatarManager::Get();
    // Grades worth nothing give neither points nor a text.
    if (!g || g->GetCompletionScore() <= 0 || !avatars) return;
    // The shared result goes to the left player's score, with its text in the middle.
    Credit(avatars->GetLeftScore(), avatars->GetLeftText(), g->GetCompletionScore(), CVector3(0.0f, 2.0f, 0.0f));
}

void CLevel::AddCompletionScoresPerSide() {
    const CCompletionData* l = SelectCompletionData(m_fill);
    const CCompletionData* r = SelectCompletionData(m_fillRight);
    CAvatarManager* avatars = CAvatarManager::Get();
    if (!avatars) return;
    if (l && l->GetCompletionScore() > 0)
        Credit(avatars->GetLeftScore(), avatars->GetLeftText(), l->GetCompletionScore(), CVector3(-1.7f, 2.0f, 0.0f));
    if (r && r->GetCompletionScore() > 0) {
        auto* level = dynamic_cast<IWallLevel*>(avatars->GetLevel());
        // In a coop level the right side's points go to the left score and text too, but are still
        // shown on the right.
        const bool coop = level && level->GetLevelGameType() == LEVEL_GAME_TYPE_Coop;
        Credit(coop ? avatars->GetLeftScore() : avatars->GetRightScore(),
               coop ? avatars->GetLeftText() : avatars->GetRightText(), r->GetCompletionScore(),
               CVector3(1.7f, 2.0f, 0.0f));
    }
}

void CLevel::InvasionStep(float dt) {
    ILevelInvasionManager* invasions = Invasions();
    if (!invasions) return;
    // With no wall left the time is the largest float, so that any object comes before it.
    const float nextWall = m_nextWall < static_cast<int32_t>(m_walls.size())
                               ? m_walls[m_nextWall]->GetTrackTimePosition()
                               : std::numeric_limits<float>::max();
    // Filled in by UpdateObjects and handed on to ScoreHits, so the two calls belong together in
    // this order.
    int32_t value = 0;
    invasions->UpdateObjects(dt, m_TimeCursor, value, nextWall);
    invasions->ScoreHits(value, dt);
    invasions->ActivateDueObjects(m_TimeCursor);
    // With a track length of 180 and an offset of 10 the objects are recalled once the time cursor
    // is past 170, and again on each later frame.
    if (const CLevelData* data = GetLevelData();
        data && m_TimeCursor > data->GetTrackLength() - data->GetRetrieveInvasionObjectTimeOffset())
        invasions->RecallAll();
}

// Managers stay in the list after Uninitialize, so a second Initialize meets them again; the
// search keeps each from being driven twice.
void CLevel::AddLinkedManagers() {
    for (CBaseClass* linked : {GetPickupManager(), GetSplineGemManager(), GetBumperManager()}) {
        auto* m = dynamic_cast<ILevelTrackObjectManager*>(linked);
        if (m && std::find(m_managers.begin(), m_managers.end(), m) == m_managers.end()) DriveManager(m);
    }
}

CShaderGroup* CLevel::GetDebrisShaderGroup() const {
    const auto* owner = dynamic_cast<const IFlashShaderGroupOwner*>(GetPhysicalObjectsManager());
    return owner ? owner->GetFlashShaderGroup() : nullptr;
}

void CLevel::SpawnBricks(bool lots) {
    if (ILevelDebris* debris = Debris()) debris->SpawnBricks(lots);
}

void CLevel::PlaySound(int32_t type) const {
    // The effect sounds come from the same object as the music, so a level without music is silent
    // altogether.
    if (!m_music) return;
    if (CSound* sound = m_music->GetSound(type)) sound->Play(false);
}

// Plays what the grade for m_fill asks for. No grade means no effects.
void CLevel::PlayCompletionEffects(CWallBasedObject* wall) {
    const CCompletionData* g = SelectCompletionData(m_fill);
    if (!g) return;
    if (g->GetShakeEffect() && m_cameraController) m_cameraController->StartShake(g->GetShakeTime());
    if (g->GetStopWall()) {
        // Read again by ApplyWallCompletion and UpdateWalls during the same scoring, and counted
        // down by UpdateWalls afterwards.
        m_stop = true;
        m_stopTimer = g->GetStopWallTime();
    }
    if (g->GetFlashAvatar()) wall->SetFlashDuration(g->GetFlashTime());
    PlaySound(g->GetSoundType());
    if (CSuccessTextManager* texts = GetSuccessTextManager()) texts->ShowText(g->GetSuccessTextType());
    if (g->GetSpawnLotsOfBricks())
        SpawnBricks(true);
    else if (g->GetSpawnFewBricks())
        SpawnBricks(false);
    if (g->GetRedFlashEffect() && m_flashManager) {
        const CLevelData* data = GetLevelData();
        const float time = data ? data->GetFlashTime() : 0.0f;
        // The rate is the inverse of the stored speed: 4 gives 0.25. A speed of 0, or no level
        // data, gives 1.
        const float rate = data && data->GetFlashDecreaseSpeed() != 0.0f ? 1.0f / data->GetFlashDecreaseSpeed() : 1.0f;
        m_flashManager->StartFlash(0, 0.0f, time, rate);
    }
}

// Both sides need a grade, or nothing is played. Shake, stop and avatar flash happen only when
// both grades ask for them, for the shorter of the two times.
void CLevel::PlayCompletionEffectsPerSide(CWallBasedObject* wall) {
    const CCompletionData* l = SelectCompletionData(m_fill);
    const CCompletionData* r = SelectCompletionData(m_fillRight);
    if (!l || !r) return;
    if (l->GetShakeEffect() && r->GetShakeEffect() && m_cameraController)
        m_cameraController->StartShake(std::min(l->GetShakeTime(), r->GetShakeTime()));
    if (l->GetStopWall() && r->GetStopWall()) {
        m_stop = true;
        m_stopTimer = std::min(l->GetStopWallTime(), r->GetStopWallTime());
    }
    if (l->GetFlashAvatar() && r->GetFlashAvatar()) wall->SetFlashDuration(std::min(l->GetFlashTime(), r->GetFlashTime()));
    PlaySound(l->GetSoundType());
    // When both grades name the same sound it is played once.
    if (r->GetSoundType() != l->GetSoundType()) PlaySound(r->GetSoundType());
    if (CSuccessTextManager* texts = GetSuccessTextManager())
        texts->ShowTextsPerSide(l->GetSuccessTextType(), r->GetSuccessTextType());
    // Many bricks need both grades to ask for many. One asking for many and the other for few
    // gives few; if either asks for none, there are none.
    if (l->GetSpawnLotsOfBricks() && r->GetSpawnLotsOfBricks())
        SpawnBricks(true);
    else if ((l->GetSpawnLotsOfBricks() || l->GetSpawnFewBricks()) && (r->GetSpawnLotsOfBricks() || r->GetSpawnFewBricks()))
        SpawnBricks(false);
    // Unlike the effects above, the red flash needs only one side to ask for it.
    if ((l->GetRedFlashEffect() || r->GetRedFlashEffect()) && m_flashManager) {
        const CLevelData* data = GetLevelData();
        const float time = data ? data->GetFlashTime() : 0.0f;
        const float rate = data && data->GetFlashDecreaseSpeed() != 0.0f ? 1.0f / data->GetFlashDecreaseSpeed() : 1.0f;
        m_flashManager->StartFlash(0, 0.0f, time, rate);
    }
}

// ---- classes ----

void RegisterLevelClasses() {
    // A level class has to stand in this table to be registered with the others.
    static const ClassInfoGetter table[] = {&CLevelCommon::GetClassInfo, &CLevel::GetClassInfo,
                                            &CPlayerScore::GetClassInfo, &CSoundLevel::GetClassInfo,
                                            &CSuccessTextManager::GetClassInfo, &CTutorialData::GetClassInfo,
                                            &CTutorialManager::GetClassInfo, &CSnapshotManager::GetClassInfo,
                                            &CLevelEdition::GetClassInfo};
    RegisterClassTable(table, sizeof table / sizeof table[0]);
    // The avatar manager keeps the players' scores in these records.
    CAvatarManager::SetScoreClass(CPlayerScore::kClassName);
}

}  // namespace brisko
