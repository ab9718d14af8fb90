#pragma once
// The level's pickups: builds one gem per record, tests the gems near the player against both
// players' bodies, and draws all gems on the track in at most six batch rows of 28 gems, each
// row placed by a table of 28 matrices in the vertex shader.
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "render/CShaderEffectAsset.h"
#include "render/CVertexDeclaration.h"
#include "sceneobjects/CMesh.h"
#include "wall/WallLinks.h"
#include "walllevel/CLevel.h"
#include "walllevel/CLevelEdition.h"
#include "wallgems/CPickupObject.h"

namespace brisko {

class CBumperManager;

// One draw call of gems.
struct CPickupBatchRow {
    CMesh* mesh = nullptr;                    // owned
    CMeshInstance* instance = nullptr;        // owned, a child of the manager
    std::array<CPickupObject*, 28> slots{};
    int32_t count = 0;
    float lastTrackPosition = std::numeric_limits<float>::max();
};

class CPickupManager : public CSceneFrame,
                       public ILevelTrackObjectManager,
                       public IFlashShaderGroupOwner,
                       public ILevelBumperConversion {
    BRISKO_REFLECTED_CLASS(CPickupManager, CSceneFrame)
public:
    static constexpr int32_t kRowCount = 6;
    static constexpr int32_t kRowSlots = 28;
    static constexpr int32_t kGemVertices = 136;
    static constexpr int32_t kGemIndices = 192;
    static constexpr int32_t kBatchStride = 48;
    static constexpr int32_t kBlendIndexOffset = 32;

    CPickupManager() { BRISKO_CONSTRUCT_CLASS(); }
    ~CPickupManager() override;

    Result Initialize() override;
    Result Uninitialize() override;
    Result Render() override;
    // The render queue reaches the manager through its queued item.
    Result RenderQueuedItem(int32_t) override { return Render(); }

    void CreatePickupObjects();
    void DestroyPickupObjects();
    void UpdatePickups(float trackCursor);
    // False when the gem cannot go into a row (full row, no mesh, a mesh of another layout).
    bool AddPickupToBatch(CPickupObject* pickup);
    void ClearBatchRow(int32_t row);
    void ResetBatchRows();
    CPickupObject* CreatePickupObject();
    void SortPickupsData();
    void ConvertBumpers(float timeShift, CBumperManager* bumpers);
    bool ConvertBumpersFrom(float beat, CBaseClass* bumpers) override;
    void RenderBatchRow(int32_t row);

    // Whether a gem mesh fits a batch row: 136 vertices, 192 indices, position and colour as
    // four floats at 0 and 16, at most 48 bytes a vertex.
    static bool FitsBatchLayout(const CMesh* mesh);

    const std::vector<CPickupObject*>& GetPickups() const { return m_pickups; }
    const CPickupBatchRow& GetRow(int32_t row) const { return m_rows[static_cast<size_t>(row)]; }
    int32_t GetCurrentRow() const { return m_currentRow; }
    const std::array<CMatrix, 28>& GetMatrixTable() const { return m_matrixTable; }
    CShaderEffect* GetBatchEffect() const { return m_batchEffect; }
    CShaderGroup* GetFlashShaderGroup() const override { return m_shaderGroup; }

    // The level's calls.
    void BuildTrackObjects() override { CreatePickupObjects(); }
    void DestroyTrackObjects() override { DestroyPickupObjects(); }
    void ForEachTrackObject(const std::function<void(CTrackObject*)>& visit) const override;
    void UpdateManager(float cursor) override { UpdatePickups(cursor); }
    bool LastObjectTime(float& time) const override;
    int32_t MaxScore(const CGameData& data) const override;
    bool DrawsObject(const CTrackObject* object) const override;
    void TakeDrawSlot(CTrackObject* object) override;
    void ReleaseDrawSlots(float trackPosition) override;
    void ResetDrawSlots() override { ResetBatchRows(); }

    // PickupsData.
    int32_t GetPickupsDataCount() const { return static_cast<int32_t>(m_data.Count()); }
    CPickupData* GetPickupsDataAt(int32_t index) const;
    void SetPickupsDataAt(int32_t index, CPickupData* record);
    void AddPickupsData(CPickupData* record);
    void InsertPickupsData(int32_t index, CPickupData* record);
    void RemovePickupsDataAt(int32_t index);
    void ReservePickupsData(int32_t n) { m_data.Reserve(n > 0 ? static_cast<size_t>(n) : 0); }
    void ClearPickupsData() { m_data.Clear(); }

    float GetShowShadowDistance() const { return m_showShadowDistance; }
    void SetShowShadowDistance(float d);
    void StoreShowShadowDistance(float d) { m_showShadowDistance = d; }
    CShaderGroup* GetGemShadowShaderGroup() const { return static_cast<CShaderGroup*>(m_shadowGroup.Get()); }
    void SetGemShadowShaderGroup(CShaderGroup* group);
    void StoreGemShadowShaderGroup(CShaderGroup* group) { m_shadowGroup.Set(group); }

    BRISKO_WALL_VALUE(float, GemScale, 1.0f)
    BRISKO_WALL_VALUE(float, BoundingBoxSize, 1.0f)
    BRISKO_WALL_VALUE(float, DistanceForCollision, 5.0f)
    BRISKO_WALL_LINK(CLevelData, LevelData)
    BRISKO_WALL_LINK(CGameAvatar, PlayerOne)
    BRISKO_WALL_LINK(CGameAvatar, PlayerTwo)
    BRISKO_WALL_LINK(CSceneNode, LevelNode)
    BRISKO_WALL_LINK(CShaderEffectAsset, BatchShaderEffectAsset)

private:
    void CreateBatchRows();
    void ReleaseBatchRows();

    struct EntryListener : IRefListener {
        void OnReferenceCleared(CBaseClass*, int32_t) override {}
    };
    static EntryListener s_entryListener;
    CObjectRefArray m_data{this, &s_entryListener};
    float m_showShadowDistance = 100.0f;
    CObjectRef m_shadowGroup;

    std::vector<CPickupObject*> m_pickups;   // owned, by ascending TrackPosition
    std::array<CPickupBatchRow, 6> m_rows{};
    std::array<CMatrix, 28> m_matrixTable{};
    CVertexDeclaration* m_declaration = nullptr;   // owned
    CShaderEffect* m_batchEffect = nullptr;        // owned
    CShaderGroup* m_shaderGroup = nullptr;         // owned
    int32_t m_currentRow = 0;
};

// The far plane of a visibility type; 0 for another type.
float VisibilityFarPlane(const CLevelData& data, int32_t type);

}  // namespace brisko
