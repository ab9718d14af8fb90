// The render-state cache and the device's render-state shadow, on the recording device.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "brisko_render_testing/RenderTestUtil.h"
#include "render/CRenderStates.h"
#include "render/DeviceRenderStates.h"
#include "render/RendererHooks.h"

namespace brisko {
namespace {

// Picks out the calls whose text begins with SetRenderState, in the order they were made; rfind
// with position 0 looks at the start of the string only.
std::vector<std::string> RenderStateCalls(const gfx::RecordingDevice& d) {
    std::vector<std::string> calls;
    for (const std::string& c : d.Calls())
        if (c.rfind("SetRenderState", 0) == 0) calls.push_back(c);
    return calls;
}

// The recording device is installed before the cache is initialized, so the calls of the first
// reset land in its log. TearDown also checks that the cache withdraws its global pointer and its
// commit hook, which would otherwise outlive it.
class RenderStatesTest : public test::RenderFixture {
protected:
    void SetUp() override {
        test::RenderFixture::SetUp();
        device = UseRecordingDevice();
        states = static_cast<CRenderStates*>(CRenderStates::CreateInstance());
        ASSERT_EQ(states->Initialize(), kOk);
    }
    void TearDown() override {
        states->Uninitialize();
        EXPECT_EQ(CRenderStates::Get(), nullptr);
        EXPECT_EQ(GetRendererHooks().commitRenderStates, nullptr);
        test::RenderFixture::TearDown();
    }

    gfx::RecordingDevice* device = nullptr;
    CRenderStates* states = nullptr;
};

// Compared as text and in this order, so reordering the reset breaks the tests. The tests below
// tie 27 to alpha blending, 19 and 20 to the source and destination blend factors, and 22 to the
// cull mode.
const std::vector<std::string> kResetCalls = {
    "SetRenderState(27, 0)", "SetRenderState(19, 2)", "SetRenderState(20, 1)", "SetRenderState(22, 3)",
    "SetRenderState(7, 1)",  "SetRenderState(23, 4)", "SetRenderState(195, 0)", "SetRenderState(175, 0)",
    "SetRenderState(14, 1)",
};

TEST_F(RenderStatesTest, ResetSendsTheNineStatesInOrderEvenWhenTheDeviceHoldsThem) {
    EXPECT_EQ(RenderStateCalls(*device), kResetCalls);   // Initialize resets
    device->ClearCalls();
    states->ResetToDefaults();
    EXPECT_EQ(RenderStateCalls(*device), kResetCalls);
    device->ClearCalls();
    // The reset has already sent its values, so nothing is left pending and the flush makes no
    // device call of any kind.
    states->Flush();
    EXPECT_TRUE(device->Calls().empty());
    // The tables as registered: seven operations, two shared.
    EXPECT_EQ(states->GetOperationCount(), 7);
    // Two states may be bound to one operation. Source blend shares its operation with state 2, so
    // changing both factors before a flush still sends each factor once, as the next test checks.
    EXPECT_EQ(states->GetOperationIndex(CRenderStates::kSourceBlend), states->GetOperationIndex(2));
    EXPECT_EQ(states->GetOperationIndex(CRenderStates::kZWriteEnable), 6);
    EXPECT_EQ(states->GetKindTag(CRenderStates::kCullMode), 5);
}

TEST_F(RenderStatesTest, BlendFactorsGoOnceAndUnchangedStatesNotAtAll) {
    device->ClearCalls();
    states->SetState(CRenderStates::kSourceBlend, gfx::D3DBLEND_SRCALPHA);
    states->SetState(CRenderStates::kDestinationBlend, gfx::D3DBLEND_INVSRCALPHA);
    // The reset left this value in place, so three SetState calls lead to two device calls.
    states->SetState(CRenderStates::kZFunc, gfx::D3DCMP_LESSEQUAL);   // already so
    states->Flush();
    EXPECT_EQ(RenderStateCalls(*device),
              (std::vector<std::string>{"SetRenderState(19, " + std::to_string(gfx::D3DBLEND_SRCALPHA) + ")",
                                        "SetRenderState(20, " + std::to_string(gfx::D3DBLEND_INVSRCALPHA) + ")"}));
}

TEST_F(RenderStatesTest, TwoSidedOneOverridesTheCullMode) {
    struct Case {
        uint32_t twoSided, cull, expected;
    };
    // A two-sided value of 1 turns culling off whatever the cull mode says; 0 and 2 let the cull
    // mode through. The cases run on one cache, each starting from what the one before left. The
    // second changes only the cull mode while the device already has culling off, and one call is
    // still expected: a changed cached state is sent even if the resulting device value is the
    // same.
    const Case cases[] = {{1, gfx::D3DCULL_CW, gfx::D3DCULL_NONE},
                          {1, gfx::D3DCULL_CCW, gfx::D3DCULL_NONE},
                          {2, gfx::D3DCULL_CW, gfx::D3DCULL_CW},
                          {0, gfx::D3DCULL_NONE, gfx::D3DCULL_NONE}};
    for (const Case& c : cases) {
        states->SetState(CRenderStates::kTwoSided, c.twoSided);
        states->SetState(CRenderStates::kCullMode, c.cull);
        // Cleared after the SetState calls, so that just the work of Flush is counted.
        device->ClearCalls();
        states->Flush();
        uint32_t sent = 0;
        ASSERT_EQ(device->GetRenderState(gfx::D3DRS_CULLMODE, &sent), gfx::S_OK);
        EXPECT_EQ(device->CountOf("SetRenderState"), 1u) << c.twoSided << " " << c.cull;
        EXPECT_EQ(RenderStateCalls(*device).front(), "SetRenderState(22, " + std::to_string(c.expected) + ")");
    }
}

// One slot for each operation number; the numbers used below run from 0 to 99.
int g_operationHits[128];
// Each N gives a function with its own address. Counting in a separate slot makes the bodies
// differ, so a linker that folds identical functions cannot merge them; merged ones would look
// like an operation already known and take no new place in the table.
template <int N>
void DistinctOperation() {
    ++g_operationHits[N];
}
// Expands the sequence 0, 1, 2 and so on into a list of function pointers, with ops[i] pointing to
// DistinctOperation<i>.
template <int... N>
std::vector<CRenderStates::ApplyOperation> DistinctOperations(std::integer_sequence<int, N...>) {
    return {&DistinctOperation<N>...};
}

TEST_F(RenderStatesTest, RegistrationRefusesIndicesOutsideTheTableAndAHundredAndFirstOperation) {
    // The nearest indices on either side of the valid range, 0 to 9.
    EXPECT_FALSE(states->RegisterState(-1, 0, &CRenderStates::ApplyZFunc));
    EXPECT_FALSE(states->RegisterState(10, 0, &CRenderStates::ApplyZFunc));
    const std::vector<CRenderStates::ApplyOperation> ops = DistinctOperations(std::make_integer_sequence<int, 100>());
    int accepted = 0;
    // Every registration rebinds state 0. Seven places are taken at the start, so of the 100
    // operations the first 93 fit, ops[0] to ops[92], and the remaining seven are refused. State 0
    // therefore stays on ops[92].
    for (CRenderStates::ApplyOperation op : ops) accepted += states->RegisterState(0, 0, op) ? 1 : 0;
    EXPECT_EQ(accepted, CRenderStates::kOperationCapacity - 7);
    EXPECT_EQ(states->GetOperationCount(), CRenderStates::kOperationCapacity);
    // A known operation still binds; the record of the refused one kept its last good binding.
    EXPECT_EQ(states->GetOperation(states->GetOperationIndex(0)), ops[92]);
    // The table is full, but this operation is already in it at index 0, so binding needs no new
    // place.
    EXPECT_TRUE(states->RegisterState(0, 0, &CRenderStates::ApplyAlphaBlendEnable));
    EXPECT_EQ(states->GetOperationIndex(0), 0);
}

TEST_F(RenderStatesTest, CommitHookFlushesTheCache) {
    ASSERT_NE(GetRendererHooks().commitRenderStates, nullptr);
    states->SetState(CRenderStates::kAlphaBlendEnable, 1);
    device->ClearCalls();
    GetRendererHooks().commitRenderStates();
    EXPECT_EQ(RenderStateCalls(*device), (std::vector<std::string>{"SetRenderState(27, 1)"}));
}

TEST_F(RenderStatesTest, DeviceShadowSkipsLockedAndUnchangedStatesAndResetsToDefaults) {
    // The shadow is reached through a global getter and outlives this test, so it is filled with
    // defaults at both ends to keep tests independent of their order.
    DeviceStateShadow& shadow = GetDeviceStateShadow();
    shadow.FillWithDefaults();
    device->ClearCalls();
    SetDeviceRenderState(gfx::D3DRS_ZFUNC, gfx::D3DCMP_LESSEQUAL);   // the default already
    EXPECT_EQ(device->CountOf("SetRenderState"), 0u);
    SetDeviceRenderState(gfx::D3DRS_ZFUNC, gfx::D3DCMP_ALWAYS);
    // The repeat finds the value already in the shadow and is not sent.
    SetDeviceRenderState(gfx::D3DRS_ZFUNC, gfx::D3DCMP_ALWAYS);
    EXPECT_EQ(device->CountOf("SetRenderState"), 1u);
    // Locking stores 2 as the value; the later request for 3 is neither sent nor remembered.
    shadow.Lock(gfx::D3DRS_FILLMODE, 2);
    device->ClearCalls();
    SetDeviceRenderState(gfx::D3DRS_FILLMODE, 3);
    EXPECT_EQ(device->CountOf("SetRenderState"), 0u);
    EXPECT_EQ(shadow.Get(gfx::D3DRS_FILLMODE), 2u);

    // The reset sends every unlocked state, empties every unlocked stage and sets 13 sampler
    // states per stage; the locked state keeps the complement of its default.
    shadow.LockTexture(3, true);
    // Fill mode is locked, which takes one off the state count, and stage 3 is locked, which
    // leaves 15 of 16 textures. A texture lock does not cover sampler states: 16 times 13 is 208,
    // stage 3 included.
    device->ClearCalls();
    shadow.ResetToDefaults();
    EXPECT_EQ(device->CountOf("SetRenderState"), DeviceStateShadow::kRenderStateCount - 1);
    EXPECT_EQ(device->CountOf("SetTexture"), 15u);
    EXPECT_EQ(device->CountOf("SetSamplerState"), 16u * 13u);
    EXPECT_EQ(shadow.Get(gfx::D3DRS_ZFUNC), uint32_t(gfx::D3DCMP_LESSEQUAL));
    // The complement cannot equal the default, so the first request for the default after
    // unlocking counts as a change and reaches the device, as the end of the test shows.
    EXPECT_EQ(shadow.Get(gfx::D3DRS_FILLMODE), ~uint32_t(gfx::D3DFILL_SOLID));
    EXPECT_EQ(shadow.Get(gfx::D3DRS_BLENDFACTOR), 0xFFFFFFFFu);
    EXPECT_EQ(shadow.Get(gfx::D3DRS_AMBIENT), 0u);
    shadow.Unlock(gfx::D3DRS_FILLMODE);
    shadow.LockTexture(3, false);
    device->ClearCalls();
    SetDeviceRenderState(gfx::D3DRS_FILLMODE, gfx::D3DFILL_SOLID);   // differs from the complement: sent
    EXPECT_EQ(device->CountOf("SetRenderState"), 1u);
    shadow.FillWithDefaults();
}

}  // namespace
}  // namespace brisko
