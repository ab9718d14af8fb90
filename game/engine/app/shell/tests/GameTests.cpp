// The game base and the two sample games against recording scene and asset stand-ins.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ShellDoubles.h"
#include "shell/CMyCheckSceneGame.h"
#include "app/CPlatformKeyboard.h"
#include "shell/CMyGame.h"
#include "core/CObjectIdTable.h"
#include "core/CObjectRegistry.h"

namespace brisko::test {
namespace {

// A clip whose root moves along z by `speed` per second, looping every `length` seconds; the
// other channels carry the time in their translation.
class TestClip final : public IAnimationClip {
public:
    TestClip(int32_t channels, float speed, float length) : m_channels(channels), m_speed(speed), m_length(length) {}
    void SetSpeed(float s) override { speedSet = s; }
    void SetLooping(bool l) override { looping = l; }
    void Advance(float seconds) override {
        // The time wraps at the loop length, so the root's z jumps back towards 0 there. With
        // speed -2 and length 1, z goes from -1.8 at 0.9 s to about 0 on the next 0.1 s step.
        m_time = std::fmod(m_time + seconds, m_length);
        advances.push_back(seconds);
    }
    int32_t GetChannelCount() const override { return m_channels; }
    AnimationKey GetKey(int32_t channel) const override {
        AnimationKey k;
        k.translation = channel == 0 ? CVector3{0.0f, 0.0f, m_speed * m_time} : CVector3{m_time, 0.0f, 0.0f};
        return k;
    }
    // There is no real blending: a weight below 1 gives this clip's key and a weight of 1 or more
    // gives the other clip's, so the keys stay exact numbers a test can predict.
    AnimationKey Interpolate(int32_t channel, const IAnimationClip& other, float weight) const override {
        return weight >= 1.0f ? other.GetKey(channel) : GetKey(channel);
    }
    float speedSet = 0.0f;
    bool looping = false;
    std::vector<float> advances;

private:
    int32_t m_channels;
    float m_speed;
    float m_length;
    float m_time = 0.0f;
};

class TestAssets final : public IAssetServices {
public:
    // The load is recorded before meshLoads is looked at, so a load that fails shows in the list
    // too.
    CBaseClass* LoadMeshInstance(const std::string& path, float scale) override {
        loads.push_back(path + " " + CTestGame::Num(scale));
        return meshLoads ? NewObject("hero") : nullptr;
    }
    // Each call makes a new clip, even for a path already loaded, so two loads of one file keep
    // separate times. The clip moves its root -2 units a second, loops every second and has three
    // channels: the root and two more.
    IAnimationClip* LoadAnimationClip(const std::string& path, float scale) override {
        loads.push_back(path + " " + CTestGame::Num(scale));
        clips.push_back(new TestClip(3, -2.0f, 1.0f));
        return clips.back();
    }
    // The clip is freed here, but its pointer stays in both clips and deleted. After this call
    // those entries may be counted, not dereferenced.
    void DeleteAnimationClip(IAnimationClip* clip) override {
        deleted.push_back(clip);
        delete clip;
    }
    // Bones are made on demand up to the index asked for, whatever the mesh. The size of the list
    // is therefore the highest index asked for plus one, which is how a test sees which bones were
    // driven.
    CBaseClass* GetBone(CBaseClass*, int32_t index) override {
        while (static_cast<int32_t>(bones.size()) <= index) bones.push_back(NewObject("bone" + std::to_string(bones.size())));
        return bones[static_cast<size_t>(index)];
    }
    bool meshLoads = true;
    std::vector<std::string> loads;
    std::vector<TestClip*> clips;
    std::vector<IAnimationClip*> deleted;
    std::vector<CBaseClass*> bones;
};

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterFakeSingletons();
        Log().clear();
        m_services.Install();
        GetShellServices().assets = &m_assets;
        m_keyboard = CPlatformKeyboard::Get();
        m_keyboard->KeyState.fill(0);
        m_graph = m_services.CreateSceneGraph();
    }
    void TearDown() override {
        RecordingServices::Uninstall();
        CObjectIdTable::Global().Clear();
        // Instance() may be null, so it is tested before the call.
        if (CPlatformKeyboard::Instance()) CPlatformKeyboard::Instance()->Uninitialize();
    }
    CPlatformKeyboard* m_keyboard = nullptr;
    RecordingServices m_services;
    TestAssets m_assets;
    CBaseClass* m_graph = nullptr;
};

// Nothing is linked when the game starts. The field of view set before a camera exists is stored,
// and is handed over once when an object takes the camera's id.
TEST_F(GameTest, CameraAndPipelineLinkByIdAndTheFieldOfViewIsKept) {
    CGame* game = static_cast<CGame*>(CGame::CreateInstance());
    ASSERT_EQ(game->Initialize(), kOk);
    EXPECT_EQ(game->GetGameCamera(), nullptr);
    game->SetGameCameraFov(0.75f);
    game->SetGameCameraFov(0.0f);   // ignored
    EXPECT_EQ(game->GetStoredFov(), 0.75f);

    CBaseClass* camera = NewObject("cam");
    camera->SetId("ID_GAME_CAMERA");   // linked as it appears; the stored field of view goes in
    EXPECT_EQ(game->GetGameCamera(), camera);
    EXPECT_EQ(LogOf("fov"), (std::vector<std::string>{"fov cam 0.75"}));
    CBaseClass* pipeline = NewObject("pipe");
    pipeline->SetId("ID_RENDER_PIPELINE");
    EXPECT_EQ(game->GetRenderPipeline(), pipeline);

    // Zero is ignored with a camera linked as well: the log still holds the single entry from
    // linking.
    game->SetGameCameraFov(0.0f);
    EXPECT_EQ(LogOf("fov").size(), 1u);
    game->SetGameCameraFov(1.25f);
    EXPECT_EQ(LogOf("fov").back(), "fov cam 1.25");
    game->Uninitialize();
    camera->Uninitialize();
    pipeline->Uninitialize();
}

// Starting with preferences that forbid saving during the game disables an enabled button.
// Otherwise the button follows the selection: enabled when it has a file, disabled when it has
// none. Without a selection or a button nothing is logged, and neither is disabling a button that
// is already disabled.
TEST_F(GameTest, StartAndStopKeepTheEditorSaveButtonInStep) {
    struct Case {
        const char* name;
        bool start;
        IEditorServices::SaveButtonState state;
        const char* expected;   // log entry, or "" for none
    };
    IEditorServices::SaveButtonState base;
    base.hasButton = true;
    // Works on a copy of the base state, so a case changes just the fields it names and nothing
    // carries over to the next one.
    auto with = [&](auto change) {
        IEditorServices::SaveButtonState s = base;
        change(s);
        return s;
    };
    const Case cases[] = {
        {"start, no saving while playing", true, with([](auto& s) { s.hasPreferences = true; s.allowSaveDuringGame = false; s.enabled = true; }), "save disabled"},
        {"start, already disabled", true, with([](auto& s) { s.hasPreferences = true; s.allowSaveDuringGame = false; }), ""},
        {"start, selection with file", true, with([](auto& s) { s.hasSelection = true; s.selectionHasFile = true; }), "save enabled"},
        {"start, selection without file", true, with([](auto& s) { s.hasSelection = true; s.enabled = true; }), "save disabled"},
        {"start, no selection", true, with([](auto& s) { s.enabled = true; }), ""},
        {"start, no button", true, with([](auto& s) { s.hasButton = false; s.hasSelection = true; s.selectionHasFile = true; }), ""},
        {"stop ignores the preference", false, with([](auto& s) { s.hasPreferences = true; s.allowSaveDuringGame = false; s.hasSelection = true; s.selectionHasFile = true; }), "save enabled"},
        {"stop without selection", false, with([](auto& s) { s.enabled = false; }), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log().clear();
        // The state must be in place before Start or Stop. The log was cleared before the game was
        // created, so a save entry made by Initialize or Pause would also fail the comparison
        // below.
        m_services.save = c.state;
        CGame* game = static_cast<CGame*>(CGame::CreateInstance());
        game->Initialize();
        // Pausing first gives both branches something to show: Start has to clear the flag, and
        // Stop has to leave it set.
        game->Pause();
        if (c.start) {
            game->Start();
            EXPECT_TRUE(game->IsRunning());
            EXPECT_FALSE(game->IsPaused());
        } else {
            game->Stop();
            EXPECT_FALSE(game->IsRunning());
            EXPECT_TRUE(game->IsPaused());   // stopping keeps the pause flag
        }
        EXPECT_EQ(LogOf("save"), std::string(c.expected).empty() ? std::vector<std::string>{}
                                                                 : std::vector<std::string>{c.expected});
        game->Uninitialize();
    }
}

// A node that answers to the scene-frame kind test.
class TestFrame final : public CTestShellObject {
public:
    CBaseClass* IsKindOf(const std::string& className) override {
        return className == "CSceneFrame" ? this : CTestShellObject::IsKindOf(className);
    }
};

// A TestFrame is allocated directly, so the steps that make it known are done here: it is
// registered as live and tracked for the tests before it is initialized and named.
CBaseClass* NewFrame(const std::string& name) {
    auto* frame = new TestFrame();
    CObjectRegistry::Get()->AddLiveObject(frame);
    TrackTestObject(frame);
    frame->Initialize();
    frame->SetName(name);
    return frame;
}

// The tree is root with children a, c and e, where b is under a and d is under c. Marking a as
// stopped drops both a and b, while c is passed through to reach d, so the resets come in tree
// order: d, then e.
TEST_F(GameTest, ResetSceneFramesSkipsSubtreesThatDoNotProcessChildren) {
    CBaseClass* root = m_services.GetRoot(m_graph);
    CBaseClass* a = NewFrame("a");   // does not process children: skipped with its subtree
    CBaseClass* b = NewFrame("b");
    CBaseClass* c = NewObject("c");  // not a frame, but its children are visited
    CBaseClass* d = NewFrame("d");
    CBaseClass* e = NewFrame("e");
    m_services.AddChild(root, a);
    m_services.AddChild(a, b);
    m_services.AddChild(root, c);
    m_services.AddChild(c, d);
    m_services.AddChild(root, e);
    m_services.stopped[a] = true;
    CGame* game = static_cast<CGame*>(CGame::CreateInstance());
    game->SetActiveSceneGraph(m_graph);
    game->Initialize();
    // Cleared after Initialize, so the entries read below come from ResetSceneFrames alone.
    Log().clear();
    game->ResetSceneFrames();
    EXPECT_EQ(LogOf("reset"), (std::vector<std::string>{"reset d", "reset e"}));
    game->Uninitialize();
}

TEST_F(GameTest, CreateObjectFromAssetGoesUnderTheSecondChildOfTheRoot) {
    CBaseClass* root = m_services.GetRoot(m_graph);
    CBaseClass* first = NewObject("first");
    CBaseClass* second = NewObject("second");
    m_services.AddChild(root, first);
    m_services.AddChild(root, second);
    CGame* game = static_cast<CGame*>(CGame::CreateInstance());
    game->SetActiveSceneGraph(m_graph);
    game->Initialize();
    CBaseClass* object = nullptr;
    CBaseClass* parent = nullptr;
    // A null asset still succeeds. Both references are filled in: the new object and the parent it
    // went under, which is the root's second child and not its first.
    EXPECT_TRUE(game->CreateObjectFromAsset(nullptr, object, parent));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetName(), "free");
    EXPECT_EQ(parent, second);
    game->Uninitialize();
}

class MyGameTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        m_game = static_cast<CMyGame*>(CMyGame::CreateInstance());
        // The graph must be set before Initialize, which loads the hero and puts it under this
        // graph's root. If the assertion below fails, GoogleTest skips the test body but still
        // runs TearDown.
        m_game->SetActiveSceneGraph(m_graph);
        ASSERT_EQ(m_game->Initialize(), kOk);
    }
    void TearDown() override {
        // A test that ends the game itself sets m_game to null, so it is not ended twice. The game
        // ends before the services are uninstalled, because it gives its clips back through them.
        if (m_game) m_game->Uninitialize();
        GameTest::TearDown();
    }
    CMatrix HeroMatrix() { return m_services.GetLocalMatrix(m_game->GetHero()); }
    // The codes are Windows virtual keys: 0x25 Left, 0x26 Up, 0x27 Right, 0x28 Down. The high bit,
    // 0x80, marks a key as held.
    void Press(uint8_t vk, bool down) { m_keyboard->KeyState[vk] = down ? 0x80 : 0; }
    CMyGame* m_game = nullptr;
};

TEST_F(MyGameTest, LoadsTheHeroAndTwoLoopingWalkClips) {
    EXPECT_EQ(m_assets.loads, (std::vector<std::string>{"Samples\\Models\\Hero\\Hero.3DO 0.85",
                                                        "Samples\\Models\\Hero\\HeroWalk.ANM 0.85",
                                                        "Samples\\Models\\Hero\\HeroWalk.ANM 0.85"}));
    ASSERT_NE(m_game->GetHero(), nullptr);
    EXPECT_EQ(m_services.GetParent(m_game->GetHero()), m_services.GetRoot(m_graph));
    ASSERT_EQ(m_assets.clips.size(), 2u);
    for (TestClip* clip : m_assets.clips) {
        EXPECT_EQ(clip->speedSet, 1.0f);
        EXPECT_TRUE(clip->looping);
    }
    m_game->Uninitialize();
    m_game = nullptr;
    EXPECT_EQ(m_assets.deleted.size(), 2u);
}

// One game runs through all the steps, so position and heading carry over and each step is
// compared with the matrix just before it. Six steps of 0.1 s stay inside the clip's 1 s loop, so
// no wrap swallows a movement.
TEST_F(MyGameTest, WalksOnlyWithUpAndTurnsOnlyWhileWalking) {
    struct Step {
        bool up, down, left, right;
        bool moves;
        float yawSign;   // direction the heading turns: +1, -1 or 0
    };
    const Step steps[] = {
        {false, false, false, true, false, 0.0f},   // Right alone does not turn
        {false, true, false, false, false, 0.0f},   // Down alone does nothing
        {true, false, false, false, true, 0.0f},
        {true, false, false, true, true, 1.0f},
        {true, false, true, false, true, -1.0f},
        {true, true, false, false, false, 0.0f},    // Up and Down cancel
    };
    for (const Step& s : steps) {
        Press(0x26, s.up);
        Press(0x28, s.down);
        Press(0x25, s.left);
        Press(0x27, s.right);
        const CMatrix before = HeroMatrix();
        // The heading is read from the x and z of the matrix's third row, the hero's own z axis.
        // An unrotated matrix gives atan2(0, 1) = 0.
        const float beforeHeading = std::atan2(before.m[2][0], before.m[2][2]);
        m_game->GameModeUpdate(0.1f);
        const CMatrix after = HeroMatrix();
        const bool moved = !(after == before);
        EXPECT_EQ(moved, s.moves);
        // A plain difference, not brought back into a half turn either way, so it holds while the
        // heading does not cross pi. A turning step is 1.5 * 0.1 = 0.15 rad.
        const float turn = std::atan2(after.m[2][0], after.m[2][2]) - beforeHeading;
        if (s.yawSign == 0.0f) EXPECT_NEAR(turn, 0.0f, 1e-5f);
        else EXPECT_NEAR(turn, s.yawSign * 1.5f * 0.1f, 1e-4f);
    }
    // Bones follow the second clip's keys: channel i drives bone i - 1.
    EXPECT_EQ(m_assets.bones.size(), 2u);
}

TEST_F(MyGameTest, HoldingUpAndRightWalksInACircleAndNeverBackwards) {
    Press(0x26, true);
    Press(0x27, true);
    // The bounds start inside out, so the first position replaces all four.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    CVector3 last = HeroMatrix().GetTranslation();
    for (int i = 0; i < 200; ++i) {   // 20 s at 1.5 rad/s: several turns, crossing loop wraps
        m_game->GameModeUpdate(0.1f);
        const CMatrix m = HeroMatrix();
        const CVector3 p = m.GetTranslation();
        // Each step goes along the hero's own -z axis (the clip's root moves to -z), never back.
        const CVector3 d{p.x - last.x, p.y - last.y, p.z - last.z};
        // The step's component along the hero's +z axis must not be positive. A normal frame gives
        // about -0.2 and a loop wrap about 0. Applying the clip's jump from -1.8 back to 0 as a
        // movement would give about +1.8 and fail.
        EXPECT_LE(d.x * m.m[2][0] + d.y * m.m[2][1] + d.z * m.m[2][2], 1e-5f) << i;
        last = p;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    // A circle: 2 units a second along the heading while it turns 1.5 rad a second, except on
    // the frame of each loop wrap (one in ten), which turns without a step: radius 1.8 / 1.5.
    EXPECT_NEAR(maxX - minX, 2 * 1.8f / 1.5f, 0.05f);
    EXPECT_NEAR(maxZ - minZ, 2 * 1.8f / 1.5f, 0.05f);
}

// Up is held, so the zero time alone has to keep the hero still. Both clips are still advanced,
// once each and by exactly 0.
TEST_F(MyGameTest, APausedGameGetsNoTimeAndStandsStill) {
    Press(0x26, true);
    const CMatrix before = HeroMatrix();
    m_game->GameModeUpdate(0.0f);
    EXPECT_TRUE(HeroMatrix() == before);
    for (TestClip* clip : m_assets.clips) EXPECT_EQ(clip->advances, (std::vector<float>{0.0f}));
}

// A missing mesh does not fail Initialize: the game runs without a hero and leaves the root empty.
// Up is held for the update, so a walk would show as an advance of a clip.
TEST_F(GameTest, MyGameWithoutAMeshMakesNoHeroAndUpdatesNothing) {
    m_assets.meshLoads = false;
    auto* game = static_cast<CMyGame*>(CMyGame::CreateInstance());
    game->SetActiveSceneGraph(m_graph);
    ASSERT_EQ(game->Initialize(), kOk);
    EXPECT_EQ(game->GetHero(), nullptr);
    EXPECT_TRUE(m_services.GetChildren(m_services.GetRoot(m_graph)).empty());
    m_keyboard->KeyState[0x26] = 0x80;
    game->GameModeUpdate(0.1f);
    for (TestClip* clip : m_assets.clips) EXPECT_TRUE(clip->advances.empty());
    game->Uninitialize();
}

TEST_F(GameTest, CheckSceneGameKeepsTheCameraBesideTheTeapot) {
    auto* game = static_cast<CMyCheckSceneGame*>(CMyCheckSceneGame::CreateInstance());
    ASSERT_EQ(game->Initialize(), kOk);
    EXPECT_EQ(m_assets.loads, (std::vector<std::string>{"Samples\\CheckExportMax\\CheckTeapot.ANM 1",
                                                        "Samples\\CheckExportMax\\CheckCamera.ANM 1"}));
    ASSERT_NE(game->GetCamera(), nullptr);
    game->GameModeUpdate(0.5f);   // no teapot yet: nothing moves
    // The time before the teapot appears must not reach the clips. Had this 0.5 s counted, the
    // next update would bring them to 1.0 s, which wraps to 0, and z would be 0 instead of -1.
    for (TestClip* clip : m_assets.clips) EXPECT_TRUE(clip->advances.empty());

    CBaseClass* root = m_services.GetRoot(m_graph);
    CBaseClass* teapot = NewObject("teapot");
    m_services.AddChild(root, teapot);
    teapot->SetId("ID_CHECK_TEAPOT");
    // Setting the id is enough to link the teapot; no update runs in between.
    EXPECT_EQ(game->GetTeapot(), teapot);
    game->GameModeUpdate(0.5f);
    // The camera now shares the teapot's parent, so the two local matrices below are in the same
    // space and can be compared directly. -2 * 0.5 is exact in floating point, so plain equality
    // works.
    EXPECT_EQ(m_services.GetParent(game->GetCamera()), root);
    EXPECT_EQ(m_services.GetLocalMatrix(teapot).GetTranslation().z, -1.0f);   // -2 per second for 0.5 s
    EXPECT_EQ(m_services.GetLocalMatrix(game->GetCamera()).GetTranslation().z, -1.0f);
    game->Uninitialize();
    EXPECT_EQ(m_assets.deleted.size(), 2u);
    // The test made the teapot, so the test ends it, after the game that links to it.
    teapot->Uninitialize();
}

}  // namespace
}  // namespace brisko::test
