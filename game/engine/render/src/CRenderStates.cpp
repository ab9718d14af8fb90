/*
 * Caches device render states and sends them in batches. SetState stores a value and puts its
 * record on a dirty list; Flush compares each dirty record with the value last applied, collects
 * the operations needed, each of them once, and then runs them. The operations read their values
 * back through g_current, so Initialize sets that pointer before its first flush. It also installs
 * FlushCurrent as the renderer's commit hook.
 */
#include "render/CRenderStates.h"

#include <cstring>

#include "render/RenderDevice.h"
#include "render/RendererHooks.h"

namespace brisko {

namespace {

// Set by CreateInstance, while g_current is set by Initialize; for a first object, Get answers it
// between the two calls and GetCurrent still answers null.
CRenderStates* g_renderStates = nullptr;
CRenderStates* g_current = nullptr;

struct StateDefault {
    int32_t index;
    uint32_t value;
};
// Defaults in the order the reset visits them (8 and 9 before 7).
constexpr StateDefault kDefaults[] = {
    {CRenderStates::kAlphaBlendEnable, 0},      {CRenderStates::kSourceBlend, gfx::D3DBLEND_ONE},
    {CRenderStates::kDestinationBlend, gfx::D3DBLEND_ZERO}, {CRenderStates::kTwoSided, 0},
    {CRenderStates::kCullMode, gfx::D3DCULL_CCW}, {CRenderStates::kZEnable, 1},
    {CRenderStates::kZFunc, gfx::D3DCMP_LESSEQUAL}, {CRenderStates::kDepthBias, 0},   // 0.0f
    {CRenderStates::kSlopeScaledDepthBias, 0},  {CRenderStates::kZWriteEnable, 1},
};

void SetOnDevice(gfx::D3DRENDERSTATETYPE state, uint32_t value) {
    if (gfx::Device* device = GetD3DDevice()) device->SetRenderState(state, value);
}

// The operations are plain functions without an object, so they read through g_current; without
// one, a state reads as 0.
uint32_t CurrentValue(int32_t index) { return g_current ? g_current->GetValue(index) : 0; }

// Effects flush the cache right before they begin.
void FlushCurrent() {
    if (g_current) g_current->Flush();
}

}  // namespace

BRISKO_IMPLEMENT_CLASS_COMMON(CRenderStates, CBaseClass, true, &CRenderStates::CreateInstance)
CBaseClass* CRenderStates::CreateInstance() {
    if (g_renderStates) return g_renderStates;
    g_renderStates = new CRenderStates();
    CObjectRegistry::Get()->AddLiveObject(g_renderStates);
    return g_renderStates;
}
void CRenderStates::RegisterProperties(CClassInfo*) {}

CRenderStates::~CRenderStates() {
    ClearLists();
    if (g_renderStates == this) g_renderStates = nullptr;
    if (g_current == this) {
        g_current = nullptr;
        // Another hook may have been installed since; only the function of this class is taken
        // out.
        if (GetRendererHooks().commitRenderStates == &FlushCurrent) GetRendererHooks().commitRenderStates = nullptr;
    }
}

CRenderStates* CRenderStates::Get() { return g_renderStates; }
CRenderStates* CRenderStates::GetCurrent() { return g_current; }

Result CRenderStates::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    g_current = this;
    GetRendererHooks().commitRenderStates = &FlushCurrent;
    m_states = {};
    m_operations = {};
    m_operationCount = 0;
    m_dirty = nullptr;
    m_calls = nullptr;
    // States that share an operation are sent together: the ten states here need seven operations.
    // Registration has to come before ResetToDefaults, since Flush finds the operation through the
    // index stored in the record.
    RegisterState(kAlphaBlendEnable, 0, &ApplyAlphaBlendEnable);
    RegisterState(kSourceBlend, 3, &ApplyBlendFactors);
    RegisterState(kDestinationBlend, 3, &ApplyBlendFactors);
    RegisterState(kTwoSided, 4, &ApplyCullMode);
    RegisterState(kCullMode, 5, &ApplyCullMode);
    RegisterState(kZEnable, 0, &ApplyZEnable);
    RegisterState(kZFunc, 6, &ApplyZFunc);
    RegisterState(kDepthBias, 2, &ApplyDepthBias);
    RegisterState(kSlopeScaledDepthBias, 2, &ApplyDepthBias);
    RegisterState(kZWriteEnable, 0, &ApplyZWriteEnable);
    ResetToDefaults();
    return kOk;
}

bool CRenderStates::RegisterState(int32_t index, int32_t kindTag, ApplyOperation operation) {
    // An index outside the table or a 101st operation would write past the fixed tables.
    if (index < 0 || index >= kStateCount || !operation) return false;
    int32_t found = -1;
    for (int32_t i = 0; i < m_operationCount; ++i)
        if (m_operations[static_cast<size_t>(i)].apply == operation) found = i;
    if (found < 0) {
        if (m_operationCount >= kOperationCapacity) return false;
        found = m_operationCount++;
        m_operations[static_cast<size_t>(found)].apply = operation;
    }
    StateRecord& record = m_states[static_cast<size_t>(index)];
    // Equal value and applied make a newly registered state look clean, so nothing is sent for it
    // until a value is set.
    record.value = 0;
    record.applied = 0;
    record.kindTag = kindTag;
    record.operation = found;
    return true;
}

void CRenderStates::LinkDirty(StateRecord& record) {
    // Linking the head record a second time would make it its own successor, and Flush would never
    // reach the end of the list.
    if (record.linked) return;
    record.previous = nullptr;
    record.next = m_dirty;
    if (m_dirty) m_dirty->previous = &record;
    m_dirty = &record;
    record.linked = true;
}

void CRenderStates::ClearLists() {
    for (StateRecord* r = m_dirty; r;) {
        StateRecord* next = r->next;
        r->previous = r->next = nullptr;
        r->linked = false;
        r = next;
    }
    m_dirty = nullptr;
    for (OperationEntry* e = m_calls; e;) {
        OperationEntry* next = e->next;
        e->previous = e->next = nullptr;
        e->linked = false;
        e = next;
    }
    m_calls = nullptr;
}

void CRenderStates::SetState(int32_t index, uint32_t value) {
    if (index < 0 || index >= kStateCount) return;
    StateRecord& record = m_states[static_cast<size_t>(index)];
    record.value = value;
    // The value is not compared here. A state that goes from 1 to 0 and back to 1 before the flush
    // is found equal there and sends nothing.
    LinkDirty(record);
}

void CRenderStates::ResetToDefaults() {
    ClearLists();
    for (const StateDefault& d : kDefaults) {
        StateRecord& record = m_states[static_cast<size_t>(d.index)];
        record.value = d.value;
        // The complement can never equal the value, so Flush sends each default whatever was
        // applied before; for the default 1, applied becomes 0xFFFFFFFE.
        record.applied = ~d.value;
        LinkDirty(record);
    }
    Flush();
}

// Both lists are filled at the head and the two reversals cancel out: setting kZEnable and then
// kZFunc runs ApplyZEnable first. An operation shared by several changed records runs at the place
// of the one linked last.
void CRenderStates::Flush() {
    for (StateRecord* r = m_dirty; r; r = r->next) {
        if (r->value == r->applied) continue;
        if (r->operation >= 0) {
            OperationEntry& entry = m_operations[static_cast<size_t>(r->operation)];
            if (!entry.linked) {
                entry.previous = nullptr;
                entry.next = m_calls;
                if (m_calls) m_calls->previous = &entry;
                m_calls = &entry;
                entry.linked = true;
            }
        }
        r->applied = r->value;
    }
    // Unlink the dirty list first: an apply operation may not see it half walked.
    StateRecord* dirty = m_dirty;
    m_dirty = nullptr;
    for (StateRecord* r = dirty; r;) {
        StateRecord* next = r->next;
        r->previous = r->next = nullptr;
        r->linked = false;
        r = next;
    }
    OperationEntry* calls = m_calls;
    m_calls = nullptr;
    for (OperationEntry* e = calls; e;) {
        // The successor is read before the entry is unlinked, and the entry is unlinked before its
        // operation runs, so that operation could be queued again.
        OperationEntry* next = e->next;
        e->previous = e->next = nullptr;
        e->linked = false;
        if (e->apply) e->apply();
        e = next;
    }
}

void CRenderStates::ApplyAlphaBlendEnable() { SetOnDevice(gfx::D3DRS_ALPHABLENDENABLE, CurrentValue(kAlphaBlendEnable)); }

void CRenderStates::ApplyBlendFactors() {
    SetOnDevice(gfx::D3DRS_SRCBLEND, CurrentValue(kSourceBlend));
    SetOnDevice(gfx::D3DRS_DESTBLEND, CurrentValue(kDestinationBlend));
}

void CRenderStates::ApplyCullMode() {
    // Exactly 1 turns culling off. With any other value kCullMode decides, and it keeps its
    // setting while two-sided drawing is on.
    SetOnDevice(gfx::D3DRS_CULLMODE, CurrentValue(kTwoSided) == 1 ? gfx::D3DCULL_NONE : CurrentValue(kCullMode));
}

void CRenderStates::ApplyZEnable() { SetOnDevice(gfx::D3DRS_ZENABLE, CurrentValue(kZEnable)); }
void CRenderStates::ApplyZFunc() { SetOnDevice(gfx::D3DRS_ZFUNC, CurrentValue(kZFunc)); }
void CRenderStates::ApplyZWriteEnable() { SetOnDevice(gfx::D3DRS_ZWRITEENABLE, CurrentValue(kZWriteEnable)); }

void CRenderStates::ApplyDepthBias() {
    // Both cached words are the bit patterns of floats, as Direct3D 9 expects for these two
    // states; 1.0f is held as 0x3F800000.
    SetOnDevice(gfx::D3DRS_DEPTHBIAS, CurrentValue(kDepthBias));
    SetOnDevice(gfx::D3DRS_SLOPESCALEDEPTHBIAS, CurrentValue(kSlopeScaledDepthBias));
}

}  // namespace brisko
