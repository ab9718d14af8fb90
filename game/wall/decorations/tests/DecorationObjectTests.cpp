// The five animations on a decoration, the decoration's pulsation, animating flag, preview,
// type rules and mesh instances, and the package form of the reflected classes.
#include <cfloat>
#include <cmath>

#include "DecorationFixture.h"
#include "brisko_core_testing/TestStreams.h"
#include "core/CObjectRef.h"
#include "core/CStructuredStorage.h"
#include "core/ObjectSerialization.h"
#include "decorations/CBatchData.h"
#include "decorations/CDecorationType.h"
#include "meshloading/CMeshAsset.h"
#include "render/CShaderGroup.h"

namespace brisko::test {
namespace {

// Compares axis by axis, so a failure names the axis that is off. The tolerance is absolute, not
// relative to the size of the values.
void ExpectNear(const CVector3& a, const CVector3& b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class DecorationAnimationsTest : public DecorationTest {
protected:
    // Puts every animation at the start of a 2 s forward phase, then half-way (e = 0.5).
    void HalfWay() {
        // One second into a 2 s forward phase is progress 1 / 2 = 0.5. The time 1 is stepped twice
        // before a test reads a value.
        At(0.0f);
        At(1.0f);
        At(1.0f);
    }
    // The animation goes into the decoration's own list through Own, which also turns the default
    // animations off. With a 2 s phase the progress is half the elapsed seconds.
    template <typename T>
    T* Forward2s() {
        T* a = Own<T>();
        a->SetForwardDuration(2.0f);
        return a;
    }
};

// The animation has only end colours; the start of the blend is whatever tint the decoration
// carries, so both tints are set on the decoration first.
TEST_F(DecorationAnimationsTest, ColourBlendsBothTintsFromTheDecorationsOwn) {
    decoration->SetWhiteColor(CColor(0.2f, 0.4f, 0.6f, 0.8f));
    decoration->SetBlackColor(CColor(0.0f, 0.0f, 0.0f, 1.0f));
    auto* a = Forward2s<CDecorationAnimationColor>();
    a->SetEndWhiteColor(CColor(1.0f, 0.0f, 0.0f, 0.0f));
    a->SetEndBlackColor(CColor(0.0f, 1.0f, 0.0f, 0.5f));
    At(0.0f);   // e = 0
    EXPECT_EQ(a->GetCurrentWhiteColor(), CColor(0.2f, 0.4f, 0.6f, 0.8f));
    EXPECT_EQ(a->GetCurrentBlackColor(), CColor(0.0f, 0.0f, 0.0f, 1.0f));
    At(1.0f);
    At(1.0f);   // e = 0.5: alpha too
    // Alpha runs from the decoration's 0.8 to the end value 0: 0.8 + (0 - 0.8) x 0.5 = 0.4.
    EXPECT_NEAR(a->GetCurrentWhiteColor().a, 0.4f, 1e-6f);
    // Three seconds lie past the 2 s phase, so the end colours are expected exactly, without a
    // tolerance.
    At(3.0f);
    At(3.0f);   // e = 1
    EXPECT_EQ(a->GetCurrentWhiteColor(), CColor(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(a->GetCurrentBlackColor(), CColor(0.0f, 1.0f, 0.0f, 0.5f));
}

TEST_F(DecorationAnimationsTest, PulsationAndScaleAnimationsMultiplyTheSavedScale) {
    decoration->SetScale(CVector3(2.0f, 2.0f, 2.0f));
    decoration->Activate();
    decoration->SetUsePulsation(true);
    decoration->SetPulseScaleFactor(0.5f);
    decoration->SetPulsation(1.0f);
    At(0.0f);
    // The saved scale 2 times (1 + factor 0.5 x pulsation 1) gives 3. With pulsation 0 the
    // multiplier is 1 and the scale is 2 again, so the product is taken from the saved scale and
    // not from the last frame's result.
    ExpectNear(decoration->GetScale(), CVector3(3.0f, 3.0f, 3.0f));
    EXPECT_TRUE(decoration->IsAnimating());
    decoration->SetPulsation(0.0f);
    At(0.0f);
    ExpectNear(decoration->GetScale(), CVector3(2.0f, 2.0f, 2.0f));

    // Equal start and end values keep this animation at 2 whatever its progress, so the expected
    // scale is 2 x 1.5 x 2 = 6.
    auto* twice = Own<CDecorationAnimationFloat>();
    twice->SetStartValue(2.0f);
    twice->SetEndValue(2.0f);
    decoration->SetPulsation(1.0f);
    At(0.0f);
    ExpectNear(decoration->GetScale(), CVector3(6.0f, 6.0f, 6.0f));

    // Kinds other than Scale (and shaders the decoration lacks) change nothing.
    for (EDecorationParameterType t : {DECORATION_PARAMETER_TYPE_Fade, DECORATION_PARAMETER_TYPE_Color,
                                       DECORATION_PARAMETER_TYPE_Position, DECORATION_PARAMETER_TYPE_Rotation,
                                       DECORATION_PARAMETER_TYPE_Property, DECORATION_PARAMETER_TYPE_Shader3}) {
        twice->SetParameterType(t);
        At(0.0f);
        // 3 is the saved 2 times the pulsation's 1.5. It also shows that the 6 of the earlier step
        // was not kept as a new base.
        ExpectNear(decoration->GetScale(), CVector3(3.0f, 3.0f, 3.0f));
    }
}

TEST_F(DecorationAnimationsTest, DefaultFloatAnimationScalesByTheEasedValue) {
    // Only the duration is set, so the test pins the defaults: the animation drives the scale and
    // its value runs with the progress from 0. A decoration given such an animation has zero size
    // at time 0.
    Forward2s<CDecorationAnimationFloat>();
    At(0.0f);
    ExpectNear(decoration->GetScale(), CVector3(0.0f, 0.0f, 0.0f));
    At(1.0f);
    At(1.0f);
    ExpectNear(decoration->GetScale(), CVector3(0.5f, 0.5f, 0.5f));
}

TEST_F(DecorationAnimationsTest, PositionMovesFromTheRestTranslationWithASwing) {
    // Half-way, the move contributes end x 0.5 and the swing sin(pi x cycles x 0.5) on the
    // sideways axis. One cycle gives sin(pi / 2) = 1, so the end (0, 2, 0) yields y = 1 and x = 1.
    struct Case {
        CVector3 end;
        int32_t cycles;
        CVector3 expected;
    } cases[] = {
        {{0, 2, 0}, 1, {1.0f, 1.0f, 0.0f}},     // vertical move, swing on x
        {{3, 0, 0}, 1, {1.5f, 1.0f, 0.0f}},     // other move, swing on y
        {{0, 2, 0}, 2, {0.0f, 1.0f, 0.0f}},     // sin(pi): no swing half-way
        {{0, 2, 0}, 0, {0.0f, 1.0f, 0.0f}},     // straight
    };
    for (const Case& c : cases) {
        // Without this the animation of the previous case would still be in the list and would
        // move the decoration as well.
        decoration->ClearAnimations();
        CMatrix rest = CMatrix::Identity();
        // The rest translation is not zero, so an animation that wrote its own offset instead of
        // adding to the rest position would fail. The check below subtracts 5 and 7 again.
        rest.SetTranslation(CVector3(5.0f, 0.0f, 7.0f));
        decoration->SetOffsetMatrix(rest);
        decoration->Activate();
        auto* a = Forward2s<CDecorationAnimationPosition>();
        a->SetEndPosition(c.end);
        a->SetSinusoidalCycles(c.cycles);
        // The previous case left the clock at 1 s; it goes back to 0 before the new animation
        // takes its first step.
        decoration->SetTrackCurrentTime(0.0f);
        HalfWay();
        const CVector3 moved = decoration->GetOffsetMatrix().GetTranslation();
        ExpectNear(CVector3(moved.x - 5.0f, moved.y, moved.z - 7.0f), c.expected);
        decoration->Deactivate();
    }
}

TEST_F(DecorationAnimationsTest, RotationTurnsByIncrementsAndBack) {
    auto* a = Own<CDecorationAnimationRotation>();
    a->SetEndRotation(CVector3(0.0f, 90.0f, 0.0f));
    a->SetCycleCount(1);
    CMatrix start = CMatrix::Identity();
    start.SetTranslation(CVector3(1.0f, 2.0f, 3.0f));
    decoration->SetOffsetMatrix(start);
    decoration->Activate();
    // Steps of 0.25 are exact in binary, so the loop really reaches 1.25 and the forward phase is
    // completed over several updates, each adding a part of the turn.
    for (float t = 0.0f; t <= 1.25f; t += 0.25f) At(t);
    // After the forward phase: turned 90 degrees about y, translation kept.
    CMatrix turned = start;
    // The factor converts degrees to radians: the animation takes its end rotation in degrees,
    // RotateY in radians.
    turned.RotateY(90.0f * 0.01745329f);
    const CMatrix& m = decoration->GetOffsetMatrix();
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(m.m[r][k], turned.m[r][k], 1e-5f) << r << k;
    // The way back has to undo the summed increments. The start matrix is compared with a
    // tolerance because adding and removing small turns leaves rounding errors.
    for (float t = 1.5f; t <= 4.0f; t += 0.25f) At(t);
    EXPECT_EQ(a->GetPhase(), DECORATION_PHASE_Finished);
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(decoration->GetOffsetMatrix().m[r][k], start.m[r][k], 1e-5f);
}

// The decoration's flag lags one update behind the animation, because it reads the phase before
// the animations are stepped. At 1.75 the animation already runs while the flag is still false; it
// turns true at 2.0.
TEST_F(DecorationAnimationsTest, AnimatingFlagFollowsTheStateBeforeTheStep) {
    auto* a = Own<CDecorationAnimation>();
    a->SetStartTime(1.0f);
    decoration->StoreTrackTimePosition(2.0f);   // threshold 1
    At(0.0f);
    EXPECT_FALSE(decoration->IsAnimating());
    At(1.5f);   // still waiting before this step
    EXPECT_FALSE(decoration->IsAnimating());
    At(1.75f);   // was waiting before; now forward
    EXPECT_FALSE(decoration->IsAnimating());
    EXPECT_TRUE(a->IsRunning());
    At(2.0f);
    EXPECT_TRUE(decoration->IsAnimating());
    for (float t = 2.25f; t < 5.0f; t += 0.25f) At(t);
    EXPECT_EQ(a->GetPhase(), DECORATION_PHASE_Finished);
    // The loop's last step is 4.75. This further update sees a phase that was finished before it
    // began, which is what lets the flag fall.
    At(5.0f);
    EXPECT_FALSE(decoration->IsAnimating());
}

// While the preview is on, the decoration's matrix, scale and track position are overwritten for
// display. Switching it off must bring back all three, or previewing would alter the authored
// placement.
TEST_F(DecorationAnimationsTest, PreviewRestoresWhatItFound) {
    CMatrix placed = CMatrix::Identity();
    placed.SetTranslation(CVector3(1.0f, 2.0f, 3.0f));
    decoration->SetLocalMatrix(placed);
    decoration->SetScale(CVector3(2.0f, 2.0f, 2.0f));
    decoration->StoreTrackTimePosition(7.0f);
    auto* a = Own<CDecorationAnimationPosition>();
    a->SetEndPosition(CVector3(4.0f, 0.0f, 0.0f));
    decoration->SetPreviewAnimation(true);
    EXPECT_TRUE(decoration->IsUpdated());
    EXPECT_TRUE(a->GetPreview());
    EXPECT_EQ(decoration->GetTrackTimePosition(), 0.0f);
    // No track time is set here: in preview the elapsed seconds passed to Update drive the
    // animation, 4 x 0.5 = 2 s in all.
    for (int i = 0; i < 4; ++i) decoration->Update(0.5f);
    // The preview shows the move in place: translation (1, 2, 3) + (4, 0, 0) x e.
    EXPECT_GT(decoration->GetLocalMatrix().m[3][0], 1.0f);
    // A repeated true must not save the state again, since the matrix is displaced by now and
    // would then be restored in place of the placed one.
    decoration->SetPreviewAnimation(true);   // same value: nothing
    EXPECT_TRUE(a->GetPreview());
    decoration->SetPreviewAnimation(false);
    EXPECT_FALSE(decoration->IsUpdated());
    EXPECT_TRUE(decoration->GetLocalMatrix() == placed);
    ExpectNear(decoration->GetScale(), CVector3(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(decoration->GetTrackTimePosition(), 7.0f);
    EXPECT_FALSE(a->GetPreview());
}

TEST_F(DecorationAnimationsTest, OwnAnimationsBelongToTheDecoration) {
    auto* a = Own<CDecorationAnimationFloat>();
    EXPECT_EQ(a->GetDecorationObject(), decoration);
    // The reference yields nullptr once its object is uninitialised, so it can be asked after the
    // removal, when the raw pointer must no longer be used.
    CObjectRef watch(a);
    decoration->RemoveAnimationAt(0);
    EXPECT_EQ(watch.Get(), nullptr);   // uninitialised with its removal
    // Inserted and set elements are bound too; out-of-range indices change nothing.
    auto* inserted = static_cast<CDecorationAnimationFloat*>(CDecorationAnimationFloat::CreateInstance());
    // Created by hand and not with Make: the decoration's list ends its elements itself, and an
    // entry in m_made would have TearDown uninitialise the object a second time.
    inserted->Initialize();
    decoration->InsertAnimation(0, inserted);
    EXPECT_EQ(inserted->GetDecorationObject(), decoration);
    // The list holds one element, so 5 and 3 are both out of range. The count of 1 shows that
    // nothing was inserted or removed.
    decoration->InsertAnimation(5, inserted);
    decoration->RemoveAnimationAt(3);
    EXPECT_EQ(decoration->GetAnimationCount(), 1);
    auto* replacement = static_cast<CDecorationAnimationFloat*>(CDecorationAnimationFloat::CreateInstance());
    replacement->Initialize();
    decoration->SetAnimationAt(0, replacement);
    EXPECT_EQ(replacement->GetDecorationObject(), decoration);
    // The replaced element is no longer in the list, so ClearAnimations in TearDown cannot reach
    // it and the test has to end it. The replacement is still in the list and goes with it.
    inserted->Uninitialize();
}

class DecorationTypeTest : public DecorationTest {
protected:
    // Each call makes a new asset, so setting one is a real change of asset each time. The fixture
    // uninitialises them in reverse order of creation.
    CMeshAsset* Asset() { return Make<CMeshAsset>(); }
};

TEST_F(DecorationTypeTest, TypeRebuildsItsHiddenInstanceOnlyForAnAsset) {
    auto* type = Make<CDecorationType>();
    auto* group = Make<CShaderGroup>();
    type->SetShaderGroup(group);
    EXPECT_EQ(type->GetMeshInstance(), nullptr);   // no asset yet
    type->SetMeshAsset(Asset());
    CMeshInstance* first = type->GetMeshInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsHidden());
    EXPECT_EQ(first->GetParent(), type);
    // The group was set while there was no instance; the type keeps it and hands it to the
    // instance built later.
    EXPECT_EQ(first->GetShaderGroup(), group);
    type->SetMeshAsset(nullptr);   // cleared: the instance stays
    EXPECT_EQ(type->GetMeshInstance(), first);
    type->SetShaderGroup(nullptr);   // cleared group: no rebuild
    EXPECT_EQ(type->GetMeshInstance(), first);
    CObjectRef watch(first);
    // A new asset discards the old instance, so a pointer obtained from GetMeshInstance does not
    // survive this call.
    type->SetMeshAsset(Asset());
    EXPECT_EQ(watch.Get(), nullptr);   // replaced
    EXPECT_NE(type->GetMeshInstance(), nullptr);
}

TEST_F(DecorationTypeTest, DecorationsFollowTheirTypeAndCloneItsAnimations) {
    auto* type = Make<CDecorationType>();
    type->SetMeshAsset(Asset());
    auto* tmpl = static_cast<CDecorationAnimationFloat*>(CDecorationAnimationFloat::CreateInstance());
    tmpl->Initialize();
    tmpl->SetEndValue(3.0f);
    tmpl->SetParameterType(DECORATION_PARAMETER_TYPE_Scale);
    type->AddAnimation(tmpl);
    // An empty template slot is allowed. It gets an empty slot among the instances too, so index n
    // of one list matches index n of the other.
    type->AddAnimation(nullptr);
    type->SetWhiteColor(CColor(0.5f, 0.5f, 0.5f, 1.0f));

    decoration->SetDecorationType(type);
    EXPECT_FALSE(decoration->IsUntyped());
    CDecorationMeshInstance* instance = decoration->GetMeshInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_FALSE(instance->IsHidden());
    EXPECT_EQ(instance->GetPickMaster(), decoration);
    // The decoration itself answers with the farthest possible distance; its mesh instance names
    // it as pick master instead.
    EXPECT_EQ(decoration->GetPickDistance3d(CRay{}, 5.0f), FLT_MAX);
    ASSERT_EQ(decoration->GetDefaultAnimationInstances().size(), 2u);
    CDecorationAnimation* clone = decoration->GetDefaultAnimationInstances()[0];
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, tmpl);
    EXPECT_EQ(clone->GetDecorationObject(), decoration);
    EXPECT_EQ(static_cast<CDecorationAnimationFloat*>(clone)->GetEndValue(), 3.0f);
    EXPECT_EQ(decoration->GetDefaultAnimationInstances()[1], nullptr);
    // The template belongs to the type and can serve several decorations, so only the clone is
    // bound to this one.
    EXPECT_EQ(tmpl->GetDecorationObject(), nullptr);

    decoration->ApplyTypeDefaults();
    EXPECT_EQ(decoration->GetWhiteColor(), CColor(0.5f, 0.5f, 0.5f, 1.0f));
    // With the default colour off, ApplyTypeDefaults leaves the decoration's own tint alone;
    // before that it copies the type's tint over it.
    decoration->SetUseDefaultColor(false);
    decoration->SetWhiteColor(CColor(1, 0, 0, 1));
    decoration->ApplyTypeDefaults();
    EXPECT_EQ(decoration->GetWhiteColor(), CColor(1, 0, 0, 1));

    CObjectRef watch(clone);
    decoration->SetUseDefaultAnimations(false);   // the clones go at once
    EXPECT_EQ(watch.Get(), nullptr);
    EXPECT_TRUE(decoration->GetDefaultAnimationInstances().empty());

    decoration->SetDecorationType(nullptr);   // cleared type: no instance, the placeholder again
    EXPECT_TRUE(decoration->IsUntyped());
    EXPECT_EQ(decoration->GetMeshInstance(), nullptr);
    EXPECT_EQ(decoration->GetChildCount(), 0);
    // The template is not in m_made; clearing the list is what uninitialises it, and it has to
    // happen while the type is alive.
    type->ClearAnimations();
}

TEST_F(DecorationTypeTest, TemplatesStayUnboundAndOutliveTheirRemoval) {
    auto* type = Make<CDecorationType>();
    auto* first = static_cast<CDecorationAnimationFloat*>(CDecorationAnimationFloat::CreateInstance());
    auto* second = static_cast<CDecorationAnimationFloat*>(CDecorationAnimationFloat::CreateInstance());
    first->Initialize();
    second->Initialize();
    type->AddAnimation(first);
    // Inserting at 0 puts the second template in front, so the order is second, first, and index 1
    // below removes the first.
    type->InsertAnimation(0, second);
    EXPECT_EQ(first->GetDecorationObject(), nullptr);
    EXPECT_EQ(type->GetAnimationAt(0), second);
    CObjectRef watchFirst(first);
    CObjectRef watchSecond(second);
    type->RemoveAnimationAt(1);   // removing leaves the template alive
    EXPECT_EQ(watchFirst.Get(), first);
    EXPECT_EQ(type->GetAnimationCount(), 1);
    // Growing fills the new places with nullptr, so the clearing that follows also has to cope
    // with empty slots.
    type->ResizeAnimations(3);
    EXPECT_EQ(type->GetAnimationCount(), 3);
    EXPECT_EQ(type->GetAnimationAt(2), nullptr);
    type->ClearAnimations();   // clearing uninitialises
    EXPECT_EQ(watchSecond.Get(), nullptr);
    EXPECT_EQ(type->GetAnimationCount(), 0);
    // It left the list before the clearing, so nothing else ends it.
    first->Uninitialize();
}

TEST_F(DecorationTypeTest, PackagesKeepShortEnumNamesAndNoRuntimeProperty) {
    auto* a = Make<CDecorationAnimationFloat>();
    a->SetTimingFunction(DECORATION_TIMING_FUNCTION_EaseInOut);
    a->SetParameterType(DECORATION_PARAMETER_TYPE_Shader1);
    a->SetParameterName("Glow");
    // Bound on purpose: the link exists only at run time, so it must be missing from the text and
    // null after reading back.
    a->SetDecorationObject(decoration);
    auto* data = Make<CBatchData>();
    data->SetBatchRenderBufferCount(4);
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary);
        for (CBaseClass* o : std::initializer_list<CBaseClass*>{a, data, decoration}) {
            // The inner scope ends the storage before the stream's data is read.
            StringWriteStream w(binary);
            {
                CStructuredStorage s(&w);
                ASSERT_EQ(SaveObject(o, s, ""), kOk);
            }
            if (!binary) {
                const std::string& text = w.Data();
                EXPECT_EQ(text.find("DECORATION_"), std::string::npos) << text;
                // The appended space matches a whole property name, so a longer name that merely
                // begins with one of these does not count.
                for (const char* hidden : {"DecorationObject", "UseTrackTimeEditionOffsetAsStartTime", "MeshInstance",
                                           "PreviewAnimation", "CurrentWhiteColor"})
                    EXPECT_EQ(text.find(std::string(hidden) + " "), std::string::npos) << hidden << "\n" << text;
                if (o == a) {
                    EXPECT_NE(text.find("EaseInOut"), std::string::npos) << text;
                }
            }
            auto in = MakeMemoryStream(w.Data(), binary);
            CStructuredStorage r(in.get());
            CBaseClass* loaded = ReadObject(r);
            ASSERT_NE(loaded, nullptr);
            // The loaded object belongs to the test; m_made has TearDown uninitialise it.
            m_made.push_back(loaded);
            if (o == a) {
                auto* back = static_cast<CDecorationAnimationFloat*>(loaded);
                EXPECT_EQ(back->GetTimingFunction(), DECORATION_TIMING_FUNCTION_EaseInOut);
                EXPECT_EQ(back->GetParameterType(), DECORATION_PARAMETER_TYPE_Shader1);
                EXPECT_EQ(back->GetParameterName(), "Glow");
                EXPECT_EQ(back->GetDecorationObject(), nullptr);
            } else if (o == data) {
                EXPECT_EQ(static_cast<CBatchData*>(loaded)->GetBatchRenderBufferCount(), 4);
            }
        }
    }
}

}  // namespace
}  // namespace brisko::test
