/*
 * Tests how the engine starts and shuts down, using a fake audio library that can report an old
 * version or refuse an output. The tests read the recorded calls to see which outputs were tried
 * and whether the system was initialised at all.
 */
#include "SoundTestSupport.h"

namespace brisko::soundtest {
namespace {

using EngineTest = SoundFixture;

TEST_F(EngineTest, FactoryGivesTheOneEngineAndItsChannelCount) {
    auto* e = static_cast<CSoundEngine*>(CSoundEngine::CreateInstance());
    EXPECT_EQ(CSoundEngine::CreateInstance(), e);
    EXPECT_EQ(CSoundEngine::Get(), e);
    EXPECT_EQ(e->GetMaxSoftwareChannels(), 32);
    // Takes effect only because it comes before Initialize. The later change to 4 leaves the
    // channel count at 12.
    e->SetMaxSoftwareChannels(12);
    ASSERT_EQ(e->Initialize(), kOk);
    ASSERT_NE(CSoundEngine::GetEngineSystem(), nullptr);
    EXPECT_EQ(m_fake.CallsStartingWith("System.init"), std::vector<std::string>{"System.init 12"});
    EXPECT_EQ(m_fake.OpenedOutputs(), std::vector<sound::OutputType>{sound::OutputType::Device});
    // Changing it afterwards touches nothing.
    e->SetMaxSoftwareChannels(4);
    EXPECT_EQ(e->GetChannelCount(), 12);
    EXPECT_EQ(Count("System.init"), 1u);

    e->Uninitialize();
    EXPECT_EQ(CSoundEngine::Get(), nullptr);
    const auto calls = m_fake.Calls();
    // Guards the size() - 2 index below.
    ASSERT_GE(calls.size(), 2u);
    // Only the last two calls are fixed: the system closes, then is released. Other clean-up may
    // come before them.
    EXPECT_EQ(calls[calls.size() - 2], "System.close");
    EXPECT_EQ(calls.back(), "System.release");
}

TEST_F(EngineTest, OldLibraryLeavesTheEngineWithoutSystem) {
    // One below the required 00043004, the nearest version that must still be refused.
    m_fake.SetVersion(0x00043003);
    testing::internal::CaptureStdout();
    CSoundEngine* e = StartEngine();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Error!  You are using an old version of FMOD 00043003.  This program requires 00043004\n");
    EXPECT_EQ(CSoundEngine::GetEngineSystem(), nullptr);
    EXPECT_EQ(Count("System.init"), 0u);
    // The engine counts as initialised even without a system, so GetEngineSystem is what tells
    // whether sound is available.
    EXPECT_TRUE(e->IsInitialized());
    // Sounds made then have nothing to play on and say so by doing nothing.
    CSound* s = NewSound(Tone("a.wav"));
    s->Play(true);
    EXPECT_FALSE(s->GetInstance().IsPlaying());
    EXPECT_EQ(s->GetLength(), 0.0f);
}

TEST_F(EngineTest, MissingDeviceFallsBackToNoSound) {
    // Only the device output fails, so the second attempt can succeed.
    m_fake.FailOutput(sound::OutputType::Device);
    StartEngine();
    // Compared letter by letter with the engine's message, so both texts have to change together.
    EXPECT_EQ(Warnings(), std::vector<std::string>{"FMod failed to initiliaze"});
    // The order matters: the device is tried first and the silent output only after it fails.
    EXPECT_EQ(m_fake.CallsStartingWith("System.setOutput"), (std::vector<std::string>{"System.setOutput 7", "System.setOutput 2"}));
    EXPECT_EQ(m_fake.OpenedOutputs(), std::vector<sound::OutputType>{sound::OutputType::NoSound});
}

}  // namespace
}  // namespace brisko::soundtest
