// The four transitions frame by frame: the two slides in both directions (any Direction but Left
// slides like Right), the two fades on the data set's fade effect, and the fade-out to fade-in
// hand-over inside one board-manager update.
#include <gtest/gtest.h>

#include "BoardEffects.h"
#include "BoardTestSupport.h"
#include "boards/CTransitionFade.h"
#include "boards/CTransitionScroll.h"
#include "render/CShaderEffect.h"

namespace brisko::test {
namespace {

// Gives the transition tests a board whose root frame's horizontal percentage shows the slide; 50
// is the centred position.
class TransitionTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        m_board = MakeBoard<CRecordingBoard>();
    }
    float PercentageX() const { return m_board->GetBoardRootFrame2d()->GetPercentageX(); }
    // Start, then four frames of a quarter of the duration; PercentageX after each.
    template <typename T>
    std::vector<float> Slide(int32_t direction) {
        // Drives the transition without the board's own update, so the helper sets Board and
        // advances Elapsed itself, before each Update. The result holds six values: after Start,
        // after the four frames and after Stop, which must also release the board.
        auto* t = Make<T>();
        t->SetDuration(2.0f);
        t->SetDirection(static_cast<ETransitionScrollDirection>(direction));
        t->Board = m_board;
        t->Elapsed = 0.0f;
        t->Start();
        std::vector<float> xs{PercentageX()};
        for (int i = 0; i < 4; ++i) {
            t->Elapsed += 0.5f;
            t->Update(0.5f);
            xs.push_back(PercentageX());
        }
        t->Stop();
        xs.push_back(PercentageX());
        EXPECT_EQ(t->Board, nullptr);
        return xs;
    }

    CRecordingBoard* m_board = nullptr;
};

TEST_F(TransitionTest, SlidesFrameByFrame) {
    using V = std::vector<float>;
    // In: eased out, 1 - (1 - p)^2; out: p^2; Stop centres the frame again.
    EXPECT_EQ(Slide<CTransitionScrollIn>(0), (V{-50, -6.25f, 25, 43.75f, 50, 50}));
    // Progress runs 0.25, 0.5, 0.75, 1. Entering from 150, the first frame has covered 1 - 0.75^2
    // = 0.4375 of the 100 points, giving 106.25. Direction 7 is no named direction and must match
    // 1.
    EXPECT_EQ(Slide<CTransitionScrollIn>(1), (V{150, 106.25f, 75, 56.25f, 50, 50}));
    EXPECT_EQ(Slide<CTransitionScrollIn>(7), (V{150, 106.25f, 75, 56.25f, 50, 50}));
    // Leaving starts slowly: 0.25^2 = 0.0625 moves the frame from 50 to 43.75. The last frame
    // reaches -50, and Stop brings it back to 50.
    EXPECT_EQ(Slide<CTransitionScrollOut>(0), (V{50, 43.75f, 25, -6.25f, -50, 50}));
    EXPECT_EQ(Slide<CTransitionScrollOut>(1), (V{50, 56.25f, 75, 106.25f, 150, 50}));
    EXPECT_EQ(Slide<CTransitionScrollOut>(7), (V{50, 56.25f, 75, 106.25f, 150, 50}));
}

// Zero and negative durations count as complete, which avoids a division by zero and lets such a
// transition end at once. Otherwise progress is elapsed over duration, here 1 / 4.
TEST_F(TransitionTest, ProgressOfZeroOrNegativeDurationIsComplete) {
    auto* t = Make<CTransitionScrollIn>();
    for (float d : {0.0f, -1.0f}) {
        t->SetDuration(d);
        EXPECT_EQ(t->GetProgress(), 1.0f);
    }
    t->SetDuration(4.0f);
    t->Elapsed = 1.0f;
    EXPECT_EQ(t->GetProgress(), 0.25f);
}

// Here the board's Open, Close and Update run the transitions, so starting, timing and stopping
// them are covered together with the resulting state.
TEST_F(TransitionTest, BoardDrivesTheSlideAndCentresAfterAScrollOutExit) {
    auto* in = Make<CTransitionScrollIn>();
    in->SetDuration(1.0f);
    auto* out = Make<CTransitionScrollOut>();
    out->SetDuration(1.0f);
    out->SetDirection(TRANSITION_SCROLL_DIRECTION_Right);
    m_board->SetEntryTransition(in);
    m_board->SetExitTransition(out);
    m_board->Open(false);
    EXPECT_EQ(PercentageX(), -50.0f);
    m_board->Update(0.5f);
    EXPECT_EQ(PercentageX(), 25.0f);
    // Elapsed time reaches 1.25 of a 1 second slide, and the overshoot must not carry the frame
    // past the centre.
    m_board->Update(0.75f);
    EXPECT_EQ(PercentageX(), 50.0f);
    EXPECT_EQ(m_board->GetTransitionState(), BOARD_TRANSITION_STATE_EntryTransitionDone);
    m_board->Close(false);
    m_board->Update(0.5f);
    EXPECT_EQ(PercentageX(), 75.0f);
    // The slide ends at 150, but finishing the exit stops it in the same update, so the frame is
    // already back at 50 when read.
    m_board->Update(0.5f);
    EXPECT_EQ(m_board->GetTransitionState(), BOARD_TRANSITION_STATE_ExitTransitionDone);
    EXPECT_EQ(PercentageX(), 50.0f) << "centred again once closed";
}

class FadeTest : public TransitionTest {
protected:
    void SetUp() override {
        TransitionTest::SetUp();
        // Loaded before a test creates its transitions, because they look up the effect by Id and
        // have it right after creation.
        m_fade = m_effects.Load("Common\\Shaders\\Board\\FadeInOut.fx", "ID_SHADER_FADEINOUT");
    }
    DataEffects m_effects;
    CShaderEffect* m_fade = nullptr;
};

// Both transitions write to the same effect, one after the other. Fade-out rises from 0 to 1 and
// fade-in falls from 1 to 0; Stop leaves 0 in either case, so no tint remains.
TEST_F(FadeTest, FadesFrameByFrame) {
    auto* out = Make<CTransitionFadeOut>();
    auto* in = Make<CTransitionFadeIn>();
    ASSERT_EQ(out->GetFadeInOut(), m_fade) << "bound to the fade effect's Id";
    ASSERT_EQ(in->GetFadeInOut(), m_fade);
    out->SetTargetColor(CColor(0.0f, 0.0f, 0.0f, 1.0f));
    in->SetTargetColor(CColor(1.0f, 0.5f, 0.25f, 1.0f));
    struct Case {
        FadeTransitionState* transition;
        std::vector<float> fades;   // after Start, four quarter frames and Stop
        std::vector<float> color;
    } cases[] = {{out, {0, 0.25f, 0.5f, 0.75f, 1, 0}, {0, 0, 0, 1}}, {in, {1, 0.75f, 0.5f, 0.25f, 0, 0}, {1, 0.5f, 0.25f, 1}}};
    for (const Case& c : cases) {
        c.transition->SetDuration(1.0f);
        c.transition->Elapsed = 0.0f;
        c.transition->Start();
        std::vector<float> fades{DataEffects::Float(m_fade, "Fade")};
        // The colour is read straight after Start, so it has to be set before the first frame is
        // drawn.
        EXPECT_EQ(DataEffects::Vector(m_fade, "FadeColor"), c.color);
        for (int i = 0; i < 4; ++i) {
            c.transition->Elapsed += 0.25f;
            c.transition->Update(0.25f);
            fades.push_back(DataEffects::Float(m_fade, "Fade"));
        }
        c.transition->Stop();
        fades.push_back(DataEffects::Float(m_fade, "Fade"));
        EXPECT_EQ(fades, c.fades);
    }
}

// The effect still exists but is detached from this transition. Start and Update must accept the
// null pointer and leave the effect's value alone.
TEST_F(FadeTest, WithoutTheEffectNothingHappens) {
    auto* out = Make<CTransitionFadeOut>();
    out->SetFadeInOut(nullptr);
    out->Start();
    out->Elapsed = 0.5f;
    out->Update(0.5f);
    EXPECT_EQ(DataEffects::Float(m_fade, "Fade"), 0.0f) << "the effect's own start value";
}

// The manager's update: the current board's exit completes (its immediate close stops the
// fade-out), the board is reset to Stop and the pending board opens with its fade-in, all before
// the next frame is drawn.
TEST_F(FadeTest, FadeOutHandsOverToFadeInInsideOneManagerUpdate) {
    auto* out = Make<CTransitionFadeOut>();
    out->SetDuration(0.5f);
    out->SetTargetColor(CColor(0.0f, 0.0f, 0.0f, 1.0f));
    auto* in = Make<CTransitionFadeIn>();
    in->SetDuration(0.5f);
    in->SetTargetColor(CColor(0.0f, 0.0f, 0.0f, 1.0f));
    auto* next = MakeBoard<CRecordingBoard>();
    m_board->SetExitTransition(out);
    next->SetEntryTransition(in);
    m_board->Open(true);
    m_board->Close(false);
    std::vector<float> seen;
    // Samples the fade at the moment of closing, between the two boards. This adds a fifth value
    // to the four taken at the end of each update.
    m_board->onClose = [&] { seen.push_back(DataEffects::Float(m_fade, "Fade")); };
    auto managerUpdate = [&](float dt) {
        // Until the hand-over sets m_manager.current, the update falls back to m_board; afterwards
        // it drives next.
        CBoard* current = m_manager.current ? m_manager.current : m_board;
        current->Update(dt);
        if (current->GetTransitionState() == BOARD_TRANSITION_STATE_ExitTransitionDone) {
            current->SetTransitionState(BOARD_TRANSITION_STATE_Stop);
            m_manager.current = next;
            // Opening here, before the value is sampled, hides the 0 that stopping the fade-out
            // leaves. Opened one update later, a frame would be drawn with no fade between the two
            // boards.
            next->Open(false);
        }
        seen.push_back(DataEffects::Float(m_fade, "Fade"));
    };
    managerUpdate(0.25f);
    managerUpdate(0.25f);
    managerUpdate(0.25f);
    managerUpdate(0.25f);
    // Updates one and two give 0.5, then 0 at the close and 1 after next opens. The remaining two
    // updates take the 0.5 second fade-in to 0.5 and 0.
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 0.0f, 1.0f, 0.5f, 0.0f}))
        << "half way out; the close stops the fade-out; the fade-in starts at 1 in the same update";
    EXPECT_EQ(next->GetTransitionState(), BOARD_TRANSITION_STATE_EntryTransitionDone);
}

}  // namespace
}  // namespace brisko::test
