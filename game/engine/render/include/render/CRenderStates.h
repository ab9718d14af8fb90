#pragma once
// The render-state cache: ten logical states of the device in a table, a dirty list of the changed
// ones and a call list of the apply operations to run, so that a flush sends each Direct3D call at
// most once. Both lists are intrusive and the tables are sized once: a flush allocates nothing.
#include <array>
#include <cstdint>

#include "core/CBaseClass.h"
#include "core/ClassMacros.h"

namespace brisko {

class CRenderStates : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CRenderStates, CBaseClass)
public:
    static constexpr int32_t kStateCount = 10;
    static constexpr int32_t kOperationCapacity = 100;
    enum EState : int32_t {
        kAlphaBlendEnable = 0,
        kSourceBlend = 1,
        kDestinationBlend = 2,
        kTwoSided = 3,
        kCullMode = 4,
        kZEnable = 5,
        kZFunc = 6,
        kZWriteEnable = 7,
        kDepthBias = 8,
        kSlopeScaledDepthBias = 9,
    };
    using ApplyOperation = void (*)();

    CRenderStates() { BRISKO_CONSTRUCT_CLASS(); }
    ~CRenderStates() override;

    // The cache, or null.
    static CRenderStates* Get();
    // The cache the apply operations read (set by Initialize).
    static CRenderStates* GetCurrent();

    Result Initialize() override;
    // Fills the record and binds it to the operation, stored once; false (nothing changes) for an
    // index outside the table or a new operation when the operation table is full.
    bool RegisterState(int32_t index, int32_t kindTag, ApplyOperation operation);
    // Every state to its default, sent even when the device already holds it, then a flush.
    void ResetToDefaults();
    // Sends the changed states to the device.
    void Flush();
    // Writes a state's value and links it into the dirty list once.
    void SetState(int32_t index, uint32_t value);

    uint32_t GetValue(int32_t index) const { return m_states[static_cast<size_t>(index)].value; }
    uint32_t GetAppliedValue(int32_t index) const { return m_states[static_cast<size_t>(index)].applied; }
    int32_t GetKindTag(int32_t index) const { return m_states[static_cast<size_t>(index)].kindTag; }
    int32_t GetOperationIndex(int32_t index) const { return m_states[static_cast<size_t>(index)].operation; }
    int32_t GetOperationCount() const { return m_operationCount; }
    ApplyOperation GetOperation(int32_t index) const { return m_operations[static_cast<size_t>(index)].apply; }

    static void ApplyAlphaBlendEnable();
    static void ApplyBlendFactors();
    static void ApplyCullMode();
    static void ApplyZEnable();
    static void ApplyZFunc();
    static void ApplyZWriteEnable();
    static void ApplyDepthBias();

private:
    struct StateRecord {
        StateRecord* previous = nullptr;
        StateRecord* next = nullptr;
        bool linked = false;
        uint32_t value = 0;
        uint32_t applied = 0;
        int32_t kindTag = 0;
        int32_t operation = -1;
    };
    struct OperationEntry {
        OperationEntry* previous = nullptr;
        OperationEntry* next = nullptr;
        bool linked = false;
        ApplyOperation apply = nullptr;
    };

    void LinkDirty(StateRecord& record);
    void ClearLists();

    std::array<StateRecord, kStateCount> m_states{};
    std::array<OperationEntry, kOperationCapacity> m_operations{};
    int32_t m_operationCount = 0;
    StateRecord* m_dirty = nullptr;
    OperationEntry* m_calls = nullptr;
};

}  // namespace brisko
