#pragma once
// The running level: time and track cursors, the level's states, pulsation, showing and
// retiring track objects by distance, the wall cursor with the scoring of each wall against
// the players' bodies and the completion feedback, and the maximum score.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "animation/CFreeObject.h"
#include "core/CLevelSelector.h"
#include "core/CObjectRef.h"
#include "scene/CSceneCamera.h"
#include "scene/CSceneNode.h"
#include "wall/CCameraController.h"
#include "wall/CFlashManager.h"
#include "wall/CHitEffect.h"
#include "wall/CLevelData.h"
#include "wall/WallLinks.h"
#include "wall/WallRecords.h"
#include "walllevel/CSoundLevel.h"
#include "walllevel/CSuccessTextManager.h"
#include "walllevel/CTutorial.h"
#include "wallobjects/CBattleWall.h"
#include "wallobjects/CBattleWallManager.h"
#include "wallobjects/WallTracks.h"

namespace brisko {

enum ELevelsState : int32_t {
    LEVELS_STATE_NOT_STARTED = 0,
    LEVELS_STATE_STARTED = 1,
    LEVELS_STATE_PLAYING = 3,
    LEVELS_STATE_ENDED = 4,
};

// What the level needs of a track-object manager it drives (pickups, gems, bumpers, ...).
class ILevelTrackObjectManager {
public:
    virtual ~ILevelTrackObjectManager() = default;
    virtual void BuildTrackObjects() = 0;
    virtual void DestroyTrackObjects() = 0;
    // The track objects it built, which the level moves along the track.
    virtual void ForEachTrackObject(const std::function<void(CTrackObject*)>&) const {}
    // Updated with the time cursor instead of the track cursor.
    virtual bool UsesTimeCursor() const { return false; }
    virtual void UpdateManager(float cursor) = 0;
    // Track time of the last object; false without objects.
    virtual bool LastObjectTime(float& time) const = 0;
    // Points the manager's objects can give at most.
    virtual int32_t MaxScore(const CGameData& data) const = 0;
    // Objects the manager draws itself from its draw slots (pickups) instead of the scene.
    virtual bool DrawsObject(const CTrackObject*) const { return false; }
    virtual void TakeDrawSlot(CTrackObject*) {}
    // Frees the draw slots whose recorded position is at or before the given one.
    virtual void ReleaseDrawSlots(float) {}
    // Frees every draw slot when the level resets its track objects.
    virtual void ResetDrawSlots() {}
};

// What the level needs of the batch buffer manager, which draws plain decorations in batches.
class ILevelBatchBuffers {
public:
    virtual ~ILevelBatchBuffers() = default;
    virtual void PrepareBatches(CSceneNode* levelNode) = 0;
    virtual void ReleaseBatches() = 0;
    virtual void ResetBatches() = 0;
    virtual void UpdateBatches(float trackCursor) = 0;
    // A plain decoration object (not a derived class).
    virtual bool IsBatchDecoration(const CTrackObject* object) const = 0;
    // Bone nodes of the decoration's mesh; below 0 without a mesh instance or mesh.
    virtual int32_t BatchBoneCount(const CTrackObject* object) const = 0;
    // The first (shown) and the second (retired) registration list of the object's visibility type.
    virtual void RegisterShown(CTrackObject* object) = 0;
    virtual void RegisterRetired(CTrackObject* object) = 0;
};

// What the level needs of the invasion object manager (linked by Id "ID_INVASION_OBJECT_MANAGER").
class ILevelInvasionManager {
public:
    virtual ~ILevelInvasionManager() = default;
    virtual void Reset() = 0;
    virtual void SetUpGroups() = 0;
    virtual void DetachAll() = 0;
    // Moves the objects on; the value it yields goes on to ScoreHits.
    virtual void UpdateObjects(float dt, float timeCursor, int32_t& value, float nextWallTime) = 0;
    // Scores the hits of the manager's two players.
    virtual void ScoreHits(int32_t value, float dt) = 0;
    virtual void ActivateDueObjects(float timeCursor) = 0;
    virtual void RecallAll() = 0;
    // Invasion objects over all groups.
    virtual int32_t ObjectCount() const = 0;
};

// What the level needs of the debris manager (linked by Id "ID_PHYSICAL_OBJECTS_MANAGER"), a
// scene node switched on and off with its IsUpdated and IsHidden flags.
class ILevelDebris {
public:
    virtual ~ILevelDebris() = default;
    virtual CSceneNode* DebrisNode() = 0;
    // Its small or big amount of bricks.
    virtual void SpawnBricks(bool lots) = 0;
    virtual void ClearBricks() = 0;
    virtual void UpdateDebris(float dt) = 0;
};

// What the level needs of the game object: the horizontal directions of the view's two edges.
class ILevelViewEdges {
public:
    virtual ~ILevelViewEdges() = default;
    virtual void UpdateViewEdges() = 0;
    virtual CVector3 GetLeftViewEdge() const = 0;
    virtual CVector3 GetRightViewEdge() const = 0;
};

// Level hooks of the editor and the application; without them the options take their defaults.
struct LevelHooks {
    std::function<bool(const char* name, bool defaultValue)> option;
    // The start time the level editor window (the level's LevelEditor link) asks for, when it
    // overrides the level data's.
    std::function<bool(CBaseClass* levelEditor, const CLevelData* data, float& startTime)> editorStartTime;
    // The text sink of the level's state lines; standard output without it.
    std::function<void(const std::string& line)> log;
    // The level's records were changed by an action of the level (not by an editor window):
    // what shows them (the track editor's timeline) is built again.
    std::function<void()> recordsChanged;
};
LevelHooks& GetLevelHooks();

class CLevelCommon : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CLevelCommon, CBaseClass)
public:
    CLevelCommon() { BRISKO_CONSTRUCT_CLASS(); }
    ~CLevelCommon() override;

    Result Initialize() override;
    Result Uninitialize() override;

    virtual void Update(float) {}
    virtual void RebuildWallList();
    void RegisterWall(CWallBasedObject* wall);
    // The battle wall manager; battle walls are filed into it as they register.
    void SetBattleWalls(ILevelBattleWalls* battles) { m_battles = battles; }
    const std::vector<CWallBasedObject*>& GetWalls() const { return m_walls; }
    CWallTrackManager* GetWallTrackManager() const { return m_wallTrackManager; }
    // Whether any part of the object could be seen between the view's two horizontal edges;
    // true without a game camera, a game object or level data.
    bool IsInViewWedge(CTrackObject* object) const;

    BRISKO_WALL_LINK(CSceneNode, LevelObjectsNode)
    BRISKO_WALL_LINK(CLevelData, LevelData)
    BRISKO_WALL_LINK(CSceneCamera, GameCamera)
    BRISKO_WALL_LINK(CBaseClass, Game)
    BRISKO_WALL_LINK(CBaseClass, InvasionManager)
    BRISKO_WALL_LINK(CBaseClass, PickupManager)
    BRISKO_WALL_LINK(CBaseClass, SplineGemManager)
    BRISKO_WALL_LINK(CBaseClass, BumperManager)

protected:
    static void CollectWall(CBaseClass* owner, CTrackObject* object);
    void SortWalls();

    std::vector<CWallBasedObject*> m_walls;
    CWallTrackManager* m_wallTrackManager = nullptr;
    ILevelBattleWalls* m_battles = nullptr;
};

class CLevel : public CLevelCommon, public IWallLevel, public IBattleWallLevel {
    BRISKO_REFLECTED_CLASS(CLevel, CLevelCommon)
public:
    static constexpr float kStartDelay = 2.0f;
    static constexpr float kEndDelay = 5.0f;
    static constexpr int32_t kMaxBatchBones = 10;

    CLevel();
    ~CLevel() override;

    Result Initialize() override;
    Result Uninitialize() override;
    void Update(float dt) override;
    // While the level runs the new walls enter its track at once, placed for the cursor.
    void RebuildWallList() override;

    int32_t GetLevelGameType() const override { return m_gameType; }
    CShaderGroup* GetDebrisShaderGroup() const override;
    void SetLevelGameType(int32_t type) { m_gameType = type; }
    float GetBattleLevelTime() const override { return m_TimeCursor; }
    CFlashManager* GetBattleFlashManager() const override { return m_flashManager; }
    CBattleWallManager* GetBattleWallManager() const { return m_battleWallManager; }

    void SetState(ELevelsState state);
    ELevelsState GetState() const { return m_state; }
    void SetTrackCursor(float value);
    void SetTimeCursor(float t);
    void StoreTimeCursor(float t) { m_TimeCursor = t; }
    void StoreTrackCursor(float v) { m_TrackCursor = v; }
    float GetTimeElapsed() const { return m_timeElapsed; }
    float GetEndTime() const { return m_endTime; }
    bool IsPaused() const { return m_paused; }
    void Pause();
    void Resume();

    float ComputePulsation(float t);
    float GetPulsation() const { return m_pulsation; }
    float GetLastObjectTime() const;
    int32_t ComputeMaxScore() const;

    // Wall cursor and scoring.
    void UpdateWalls(float dt);
    void ScoreWall(CWallBasedObject* wall);
    void ApplyWallCompletion(CWallBasedObject* wall);
    void AddCompletionScore();
    void AddCompletionScoresPerSide();
    void PlayCompletionEffects(CWallBasedObject* wall);
    void PlayCompletionEffectsPerSide(CWallBasedObject* wall);
    CCompletionData* SelectCompletionData(float fill) const;

    // Track objects other than the track's walls (placed objects, managers' objects).
    void AddTrackObject(CTrackObject* object);
    // While the level runs: the objects of the given managers leave the track, `change` edits
    // their records, and the managers build their objects anew, which enter the track at once.
    void RebuildTrackObjectsOf(std::initializer_list<CBaseClass*> managers, const std::function<void()>& change);
    bool IsRunning() const { return m_initialised; }
    // Drives a manager that has not its own link yet.
    void AddTrackObjectManager(ILevelTrackObjectManager* manager) { DriveManager(manager); }
    // Batching through the given buffers; without them the level uses the program's batch buffer
    // manager when one is alive at its Initialize.
    void SetBatchBuffers(ILevelBatchBuffers* batches) { m_batches = batches; }
    ILevelBatchBuffers* Batches() const;
    // The class of the program's batch buffer manager (a singleton the game makes), installed by
    // the library that defines it; none until then.
    static void SetBatchManagerClass(std::string className);
    static const std::string& BatchManagerClass();

    int32_t GetNextWallIndex() const { return m_nextWall; }
    CWallBasedObject* GetUpcomingWall() const { return m_upcoming; }
    CWallBasedObject* GetLastScoredWall() const { return m_lastScored; }
    float GetFillScore() const { return m_fill; }
    float GetRightFillScore() const { return m_fillRight; }
    float GetLastFillScore() const { return m_lastFill; }
    float GetLastRightFillScore() const { return m_lastFillRight; }
    void SetFillScores(float fill, float right) { m_fill = fill; m_fillRight = right; }
    // A wall scored since the level started: its shape (category\\name, empty for a battle wall),
    // its fit and the grade that fit chose, with the grade's points.
    struct SScoredWall {
        std::string shape;
        float fill = 0.0f;
        std::string grade;
        int32_t points = 0;
    };
    const std::vector<SScoredWall>& GetScoredWalls() const { return m_scoredWalls; }
    bool IsStopped() const { return m_stop; }
    float GetStopTimer() const { return m_stopTimer; }
    const std::vector<CWallBasedObject*>& GetHeldWalls() const { return m_held; }
    size_t ActiveCount(int32_t group) const { return m_groups[group].active.size(); }
    size_t RetiredCount(int32_t group) const { return m_groups[group].retired.size(); }
    size_t PendingCount(int32_t group) const { return m_groups[group].pending.size() - m_groups[group].next; }
    // The filed track objects the level is told about when they die.
    size_t WatchedCount() const { return m_trackObjectsFiled.size(); }
    CCameraController* GetCameraController() const { return m_cameraController; }
    CFlashManager* GetFlashManager() const { return m_flashManager; }
    CSoundLevel* GetSoundLevel() const { return m_music; }
    CHitEffectManager* GetHitEffectManager() const { return m_hitEffects; }

    // Shape fit of a wall for the given players; the wall's own fit unless replaced (tests, tools).
    std::function<float(CWallBasedObject* wall, int32_t players)> shapeFit;

    BRISKO_WALL_LINK(CSceneNode, LevelNode)
    BRISKO_WALL_LINK(CSceneNode, WallTransparentNode)
    // Linked only: the level reads neither, a saved level keeps them.
    BRISKO_WALL_LINK(CBaseClass, BatchData)
    BRISKO_WALL_LINK(CGameData, GameData)
    BRISKO_WALL_LINK(CWallTrackData, TrackData)
    BRISKO_WALL_LINK(CFreeObject, Background)
    BRISKO_WALL_LINK(CSuccessTextManager, SuccessTextManager)
    BRISKO_WALL_LINK(CTutorialManager, TutorialManager)
    BRISKO_WALL_LINK(CBaseClass, PhysicalObjectsManager)
    BRISKO_WALL_LINK(CBaseClass, LevelEditor)
    BRISKO_WALL_VALUE(float, SpeedFactor, 0.0f)
    BRISKO_WALL_VALUE(float, MusicCursor, 0.0f)
public:
    float GetTrackCursor() const { return m_TrackCursor; }
    float GetTimeCursor() const { return m_TimeCursor; }

private:
    struct Group {
        std::vector<CTrackObject*> pending;   // sorted by TrackPosition; shown from `next` on
        size_t next = 0;
        std::vector<CTrackObject*> active;
        std::vector<CTrackObject*> retired;
    };

    float VisibilityDistance(int32_t type) const;
    void ShowObjectsInView(int32_t group);
    void CollectTrackObjects();
    // Into the pending list of its group, with its score state cleared.
    void FileWall(CWallBasedObject* wall);
    void RetireOrUpdate(float dt, int32_t group);
    void UpdateShownObject(float dt, CTrackObject* object);
    void UpdateHeldWalls(float dt);
    // Back to the pending lists; held walls too (their stop ends), or kept held.
    void ResetVisibility(bool releaseHeld);
    // Moves the wall cursor over the walls at it that were shown and taken away.
    void PassRetiredWalls();
    // Shows the track objects anew for the cursor. The wall cursor stays, but passes over walls the
    // last frame left behind unscored: taken away, or behind its behind limit.
    void PlaceForCursor(bool releaseHeld);
    void RestoreTrackObjects();
    void PutOnTrack(CTrackObject* object, bool batching);
    void TakeOffTrack(CTrackObject* object, bool batching);
    bool IsBatchable(const CTrackObject* object) const;
    bool Batching() const;
    void FindBatchManager();
    ILevelTrackObjectManager* DrawingManager(const CTrackObject* object) const;
    void RuntimeReset();
    void Log(const std::string& line) const;
    static bool Option(const char* name, bool defaultValue);
    void PlaySound(int32_t type) const;
    void SpawnBricks(bool lots);
    void InvasionStep(float dt);
    // The linked pickup, spline gem and bumper managers join the driven managers.
    void AddLinkedManagers();
    void DriveManager(ILevelTrackObjectManager* manager);
    // The level owns neither its track objects nor the managers it drives (their packages do): one
    // that dies leaves the level's lists at once, so that a teardown after its package's never
    // calls through it.
    void WatchTrackObject(CTrackObject* object);
    void ForgetTrackObject(CTrackObject* object);
    struct TrackObjectListener : IRefListener {
        void OnReferenceCleared(CBaseClass* owner, int32_t index) override;
    };
    struct ManagerListener : IRefListener {
        void OnReferenceCleared(CBaseClass* owner, int32_t index) override;
    };
    static TrackObjectListener s_trackObjectListener;
    static ManagerListener s_managerListener;
    ILevelInvasionManager* Invasions() const { return dynamic_cast<ILevelInvasionManager*>(GetInvasionManager()); }
    ILevelDebris* Debris() const { return dynamic_cast<ILevelDebris*>(GetPhysicalObjectsManager()); }

    float m_TrackCursor = 0.0f;
    float m_TimeCursor = 0.0f;
    bool m_initialised = false;
    ELevelsState m_state = LEVELS_STATE_NOT_STARTED;
    float m_timeElapsed = 0.0f;
    float m_endTime = 0.0f;
    bool m_paused = false;
    bool m_firstUpdate = true;
    int32_t m_gameType = LEVEL_GAME_TYPE_Single;
    CObjectRef m_savedObjectsParent;
    Group m_groups[3];
    std::vector<CWallBasedObject*> m_held;
    int32_t m_nextWall = 0;
    // Where the cursor was last set (the walls up to it passed), and the behind limit of the last
    // frame's retirement.
    float m_seekLine = -std::numeric_limits<float>::infinity();
    float m_behindLine = -std::numeric_limits<float>::infinity();
    CWallBasedObject* m_upcoming = nullptr;
    CWallBasedObject* m_lastScored = nullptr;
    std::vector<SScoredWall> m_scoredWalls;
    bool m_stop = false;
    float m_stopTimer = 0.0f;
    float m_fill = 0.0f, m_fillRight = 0.0f, m_lastFill = 0.0f, m_lastFillRight = 0.0f;
    std::vector<CPulseData*> m_pulses;
    size_t m_pulseCursor = 0;
    float m_pulsation = 0.0f;
    std::vector<ILevelTrackObjectManager*> m_managers;
    // Weak references to the filed track objects and the driven managers, each beside its pointer
    // (the element's position is the listener's index).
    CObjectRefArray m_trackObjectRefs{this, &s_trackObjectListener};
    std::vector<CTrackObject*> m_trackObjectsFiled;
    CObjectRefArray m_managerRefs{this, &s_managerListener};
    std::vector<ILevelTrackObjectManager*> m_managersDriven;
    CCameraController* m_cameraController = nullptr;
    CFlashManager* m_flashManager = nullptr;
    CSoundLevel* m_music = nullptr;
    CHitEffectManager* m_hitEffects = nullptr;
    ILevelBatchBuffers* m_batches = nullptr;
    // The program's manager, found at Initialize; cleared when it dies.
    CObjectRef m_batchManager;
    ILevelBatchBuffers* m_foundBatches = nullptr;
    CBattleWallManager* m_battleWallManager = nullptr;
    SShapeFitCounts m_fitCounts;
    std::vector<uint8_t> m_fitGrid;
};

void RegisterLevelClasses();

}  // namespace brisko
