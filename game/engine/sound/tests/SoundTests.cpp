/*
 * Checks loading, playing, looping, channel sharing, priorities, fades and streaming of sounds,
 * both through the sound's own getters and through the calls the fake backend logged. Names in the
 * log such as S1 and C0 are the first sound and first channel of a test. Tests usually clear the
 * log just before the step of interest, so that the remaining calls belong to that step. Time
 * passes only when a test asks for it: Render moves playback, UpdateFades moves fades.
 */
#include <cmath>

#include "SoundTestSupport.h"

namespace brisko::soundtest {
namespace {

class SoundTest : public SoundFixture {
protected:
    // Starts with the default 32 channels; a test that needs another limit shuts this engine down
    // and starts its own before making sounds.
    void SetUp() override {
        SoundFixture::SetUp();
        StartEngine();
    }
};

TEST_F(SoundTest, LoadTakesTheFilesValues) {
    CSound* s = NewSound(Tone("tone.wav", 1.5, 440.0, 22050, "Jingle"));
    EXPECT_EQ(s->GetSoundName(), "Jingle");
    EXPECT_FLOAT_EQ(s->GetLength(), 1.5f);
    EXPECT_FLOAT_EQ(s->GetFrequency(), 22050.0f);   // the file's rate, not the default 1.0
    EXPECT_TRUE(s->GetPaused());
    EXPECT_FALSE(s->GetPlay());
    EXPECT_EQ(m_fake.CallsStartingWith("System.createSound").size(), 1u);
    // Only the end of the logged line is matched, which leaves the arguments before the mode open.
    EXPECT_NE(m_fake.CallsStartingWith("System.createSound")[0].find(" 0x80A -> S"), std::string::npos);
    EXPECT_EQ(m_fake.CallsStartingWith("Sound.setMode"), std::vector<std::string>{"Sound.setMode S1 0x1"});
}

TEST_F(SoundTest, ModesFollowStreamingAnd3D) {
    CSound* streamed = NewSound(Tone("s.wav"), true);
    auto* s3d = static_cast<CSound*>(CSound::CreateInstance());
    // The 3D flag has to be stored before Initialize, which NewSound would already have called, so
    // the sound is built by hand and added to m_sounds for TearDown.
    s3d->StoreIs3DSound(true);
    s3d->StoreFileName(Tone("d.wav"));
    s3d->Initialize();
    m_sounds.push_back(s3d);
    const auto created = m_fake.CallsStartingWith("System.createSound");
    // An ASSERT, because the lines below index both entries.
    ASSERT_EQ(created.size(), 2u);
    // Against the 0x80A of a plain sound, streaming adds 0x80, and 3D replaces 0x8 with 0x10.
    EXPECT_NE(created[0].find(" 0x88A -> S"), std::string::npos);
    EXPECT_NE(created[1].find(" 0x812 -> S"), std::string::npos);
    EXPECT_FLOAT_EQ(streamed->GetLength(), 1.0f);
}

TEST_F(SoundTest, MissingOrUnreadableFilesLeaveNoSound) {
    CSound* missing = NewSound(CFilename((m_dir / "none.wav").string(), "none.wav", false));
    EXPECT_EQ(missing->GetInstance().GetSound(), nullptr);
    EXPECT_EQ(missing->GetLength(), 0.0f);
    EXPECT_TRUE(Warnings().empty());
    // A folder opens but cannot be read: neither kind of sound is made from it.
    std::filesystem::create_directories(m_dir / "folder");
    CFilename folder((m_dir / "folder").string(), "folder", false);
    CSound* stream = NewSound(folder, true);
    CSound* sample = NewSound(folder, false);
    EXPECT_EQ(stream->GetInstance().GetSound(), nullptr);
    EXPECT_EQ(sample->GetInstance().GetSound(), nullptr);
    EXPECT_EQ(Count("System.createSound"), 0u);
    // Playing with nothing loaded must be harmless and leave the sound not playing.
    stream->Play(true);
    EXPECT_FALSE(stream->GetInstance().IsPlaying());

    CSound* empty = NewSound();
    empty->Load(CFilename());
    // Exactly one warning: the explicit Load gives it, while initialising without a file and the
    // failed loads above stay silent.
    EXPECT_EQ(Warnings(), std::vector<std::string>{"Impossible to load the sound, the FileName is empty."});
}

TEST_F(SoundTest, SecondLoadReleasesTheFirstSoundFirst) {
    CSound* s = NewSound(Tone("a.wav"));
    s->Play(true);
    m_fake.ClearCalls();
    s->SetFileName(Tone("b.wav", 2.0));
    const auto calls = m_fake.Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "Channel.stop C0");
    EXPECT_EQ(calls[1], "Sound.release S1");
    // rfind from position 0 tests whether the line starts with this text.
    EXPECT_EQ(calls[2].rfind("System.createSound", 0), 0u);
    EXPECT_FLOAT_EQ(s->GetLength(), 2.0f);
    // An empty name drops the sound.
    s->SetFileName(CFilename());
    EXPECT_EQ(s->GetInstance().GetSound(), nullptr);
    EXPECT_EQ(s->GetFileName(), CFilename());
}

TEST_F(SoundTest, VolumeAndPanAreClamped) {
    struct Case {
        float volume, pan, expectedVolume, expectedPan;
    };
    // The first two rows go past both ends of each range, for example volume 1.5 becomes 1 and pan
    // -3 becomes -1; the third is in range and must pass unchanged.
    const Case cases[] = {{1.5f, -3.0f, 1.0f, -1.0f}, {-0.5f, 2.0f, 0.0f, 1.0f}, {0.25f, -0.5f, 0.25f, -0.5f}};
    CSound* s = NewSound(Tone("a.wav"));
    s->Play(true);
    for (const Case& c : cases) {
        s->SetVolume(c.volume);
        s->SetPan(c.pan);
        EXPECT_EQ(s->GetVolume(), c.expectedVolume);
        EXPECT_EQ(s->GetPan(), c.expectedPan);
        // The volume starts at a value no case expects, so a GetVolume that wrote nothing would
        // fail the check.
        float v = -1, p = -1;
        s->GetInstance().GetChannel()->GetVolume(&v);
        s->GetInstance().GetChannel()->GetPan(&p);
        EXPECT_EQ(v, c.expectedVolume);
        EXPECT_EQ(p, c.expectedPan);
    }
}

TEST_F(SoundTest, PlayResumesOrRestarts) {
    CSound* s = NewSound(Tone("a.wav", 2.0));
    s->Play(false);
    EXPECT_TRUE(s->GetInstance().IsPlaying());
    EXPECT_FALSE(s->GetPaused());
    EXPECT_TRUE(s->GetPlay());
    // The 0 is the paused argument; PlayPaused logs 1 in its place.
    EXPECT_EQ(m_fake.CallsStartingWith("System.playSound"), std::vector<std::string>{"System.playSound S1 0 -> C0"});
    // The new channel takes every setting of the sound.
    EXPECT_EQ(m_fake.CallsStartingWith("Channel.setPriority"), std::vector<std::string>{"Channel.setPriority C0 128"});
    EXPECT_EQ(m_fake.CallsStartingWith("Channel.setFrequency"),
              std::vector<std::string>{"Channel.setFrequency C0 22050"});

    Render(0.5);
    m_fake.ClearCalls();
    s->Play(false);   // playing and not paused: nothing
    EXPECT_EQ(Count("System.playSound") + Count("Channel.setPaused"), 0u);

    s->SetPaused(true);
    EXPECT_TRUE(s->GetInstance().IsPaused());
    s->Play(false);   // paused: resumes where it was
    EXPECT_FALSE(s->GetInstance().IsPaused());
    EXPECT_EQ(Count("System.playSound"), 0u);
    // The half second rendered before the pause is kept; a restart would read about 0.
    EXPECT_NEAR(s->GetInstance().GetPosition(), 0.5f, 0.02f);

    s->Play(true);   // always from the start
    EXPECT_EQ(Count("System.playSound"), 1u);
    EXPECT_LT(s->GetInstance().GetPosition(), 0.01f);

    s->GetInstance().SetPosition(1.25f);
    EXPECT_NEAR(s->GetInstance().GetPosition(), 1.25f, 0.01f);
    s->GetInstance().SetPosition(5.0f);   // beyond the end: ignored
    EXPECT_NEAR(s->GetInstance().GetPosition(), 1.25f, 0.01f);

    // No fade-out duration is set, so the stop takes effect at once.
    s->SetPlay(false);
    EXPECT_FALSE(s->GetInstance().IsPlaying());
    EXPECT_FALSE(s->GetPlay());
    EXPECT_FALSE(s->GetPaused());
}

TEST_F(SoundTest, PlayPausedHoldsTheNewChannel) {
    CSound* s = NewSound(Tone("a.wav"));
    // Set while there is no channel yet: the value is kept and handed to the channel that
    // PlayPaused creates.
    s->GetInstance().SetVolume(0.3f);
    s->GetInstance().PlayPaused();
    EXPECT_EQ(m_fake.CallsStartingWith("System.playSound"), std::vector<std::string>{"System.playSound S1 1 -> C0"});
    EXPECT_TRUE(s->GetInstance().IsPaused());
    Render(0.1);
    EXPECT_EQ(s->GetInstance().GetPosition(), 0.0f);
    float v = 0;
    s->GetInstance().GetChannel()->GetVolume(&v);
    EXPECT_FLOAT_EQ(v, 0.3f);
    // Play(false) treats the held channel as a paused one and releases it.
    s->Play(false);
    EXPECT_FALSE(s->GetInstance().IsPaused());
}

TEST_F(SoundTest, LoopCountSetsModeAndRestartsAPlayingSound) {
    CSound* s = NewSound(Tone("a.wav", 0.25));
    m_fake.ClearCalls();
    s->SetLoopCount(2);
    // The whole log is compared, which also shows that a sound that is not playing is not
    // restarted.
    EXPECT_EQ(m_fake.Calls(), (std::vector<std::string>{"Sound.setMode S1 0x2", "Sound.setLoopCount S1 2"}));
    EXPECT_EQ(s->GetLoopCount(), 2);
    s->Play(true);
    // Two loops after the first pass: three passes of 0.25 s.
    Render(0.6);
    EXPECT_TRUE(s->GetInstance().IsPlaying());
    // The total is now 0.8 s, past the 0.75 s that three passes last; the 0.6 s before fell within
    // the third.
    Render(0.2);
    EXPECT_FALSE(s->GetInstance().IsPlaying());

    s->Play(true);
    m_fake.ClearCalls();
    s->SetLoopCount(0);
    EXPECT_EQ(m_fake.CallsStartingWith("Sound.setMode"), std::vector<std::string>{"Sound.setMode S1 0x1"});
    EXPECT_EQ(Count("System.playSound"), 1u);   // restarted
}

TEST_F(SoundTest, ReusedChannelIsForgottenAndLeftAlone) {
    // The limit is set when an engine starts, so the one from SetUp has to go first.
    CSoundEngine::Get()->Uninitialize();
    StartEngine(1);
    CSound* a = NewSound(Tone("a.wav"));
    CSound* b = NewSound(Tone("b.wav"));
    a->Play(true);
    a->SetVolume(0.5f);
    b->Play(true);   // takes the only channel
    m_fake.ClearCalls();
    a->SetVolume(0.2f);
    a->SetPan(0.3f);
    a->SetPaused(true);
    a->GetInstance().SetFrequency(1000.0f);
    a->Stop();
    // The prefix "Channel.set" covers volume, pan, pause and frequency together. Any such call
    // would have changed b, which now owns C0.
    EXPECT_EQ(Count("Channel.set") + Count("Channel.stop"), 0u);
    EXPECT_FALSE(a->GetInstance().HasChannel());
    EXPECT_TRUE(b->GetInstance().IsPlaying());
    float v = 0;
    b->GetInstance().GetChannel()->GetVolume(&v);
    // Still b's own volume, neither the 0.5 nor the 0.2 given to a.
    EXPECT_EQ(v, 1.0f);
    // The holder still remembers the values for its next start.
    EXPECT_EQ(a->GetInstance().GetVolume(), 0.2f);
}

TEST_F(SoundTest, PriorityDecidesWhichSoundKeepsAChannel) {
    CSoundEngine::Get()->Uninitialize();
    StartEngine(1);
    CSound* music = NewSound(Tone("m.wav"));
    CSound* effect = NewSound(Tone("e.wav"));
    // Stored before Play, since a channel receives its priority when the sound starts. With equal
    // priorities, as in the test above, the newcomer takes the channel; here the less important
    // effect gets none.
    music->StorePriority(SOUND_PRIORITY_High);
    effect->StorePriority(SOUND_PRIORITY_Minor);
    music->Play(true);
    EXPECT_EQ(m_fake.CallsStartingWith("Channel.setPriority"), std::vector<std::string>{"Channel.setPriority C0 0"});
    effect->Play(true);
    EXPECT_TRUE(music->GetInstance().IsPlaying());
    EXPECT_FALSE(effect->GetInstance().HasChannel());
}

TEST_F(SoundTest, FrequencySetterPassesOnlyChanges) {
    CSound* s = NewSound(Tone("a.wav"));
    s->Play(true);
    m_fake.ClearCalls();
    // Loading already set 22050 from the file, so this is no change and must not reach the
    // channel.
    s->SetFrequency(22050.0f);
    EXPECT_EQ(Count("Channel.setFrequency"), 0u);
    s->SetFrequency(44100.0f);
    EXPECT_EQ(m_fake.Calls(), std::vector<std::string>{"Channel.setFrequency C0 44100"});
}

TEST_F(SoundTest, FadeInRampsToTheMaximum) {
    CSound* s = NewSound(Tone("a.wav", 5.0));
    s->StoreFadeInDuration(2.0f);
    s->StoreFadeMinVolume(0.2f);
    s->StoreFadeMaxVolume(0.8f);
    s->Play(true);
    EXPECT_FLOAT_EQ(s->GetVolume(), 0.2f);
    EXPECT_EQ(s->GetFadeState(), CSound::kFadeIn);
    EXPECT_EQ(s->GetFadeElapsed(), 0.0f);
    CSoundEngine::Get()->UpdateFades(1.0f);
    // Halfway through the 2 s fade: 0.2 + (0.8 - 0.2) * 1.0 / 2.0 = 0.5.
    EXPECT_FLOAT_EQ(s->GetVolume(), 0.5f);
    // Elapsed time reaches 2.5 s, beyond the duration; the volume must end at the maximum and not
    // overshoot it.
    CSoundEngine::Get()->UpdateFades(1.5f);
    EXPECT_FLOAT_EQ(s->GetVolume(), 0.8f);
    EXPECT_EQ(s->GetFadeState(), CSound::kFadeNone);
    float v = 0;
    s->GetInstance().GetChannel()->GetVolume(&v);
    EXPECT_FLOAT_EQ(v, 0.8f);
}

TEST_F(SoundTest, FadeOutStopsTheSoundWhenItEnds) {
    CSound* s = NewSound(Tone("a.wav", 5.0));
    s->StoreFadeOutDuration(1.0f);
    s->SetVolume(0.6f);
    s->Play(true);
    m_fake.ClearCalls();
    // With a fade-out duration set, Stop only begins the fade; the channel is stopped by the
    // update that completes it.
    s->Stop();
    EXPECT_EQ(s->GetFadeState(), CSound::kFadeOut);
    EXPECT_EQ(Count("Channel.stop"), 0u);
    EXPECT_TRUE(s->GetInstance().IsPlaying());
    CSoundEngine::Get()->UpdateFades(0.5f);
    // Half of the 1 s fade has passed, so half of the starting 0.6 is left.
    EXPECT_FLOAT_EQ(s->GetVolume(), 0.3f);
    EXPECT_TRUE(s->GetInstance().IsPlaying());
    CSoundEngine::Get()->UpdateFades(0.6f);
    EXPECT_FALSE(s->GetInstance().IsPlaying());
    EXPECT_EQ(Count("Channel.stop"), 1u);
    EXPECT_EQ(s->GetFadeState(), CSound::kFadeNone);
    EXPECT_FLOAT_EQ(s->GetVolume(), 0.6f);   // ready for the next start

    // Playing again during a fade-out calls it off.
    s->Play(true);
    s->Stop();
    CSoundEngine::Get()->UpdateFades(0.5f);
    s->Play(false);
    EXPECT_EQ(s->GetFadeState(), CSound::kFadeNone);
    EXPECT_FLOAT_EQ(s->GetVolume(), 0.6f);
    // Longer than the whole fade: had the cancelled fade remained with the engine, this update
    // would stop the sound.
    CSoundEngine::Get()->UpdateFades(2.0f);
    EXPECT_TRUE(s->GetInstance().IsPlaying());
}

TEST_F(SoundTest, SoundDestroyedMidFadeLeavesTheEngine) {
    CSound* s = NewSound(Tone("a.wav"));
    s->StoreFadeOutDuration(1.0f);
    s->Play(true);
    s->Stop();
    // Taken off the fixture's list first, because the test uninitialises the sound itself.
    Forget(s);
    s->Uninitialize();
    CSoundEngine::Get()->UpdateFades(2.0f);   // must not touch the dead sound
    SUCCEED();
}

TEST_F(SoundTest, StreamsPlayFromTheirFileAndLoop) {
    CSound* s = NewSound(Tone("s.wav", 0.25, 440.0), true);
    // One loop means two passes, 0.5 s in all: at 0.4 s the stream is in its second pass, at 0.6 s
    // it has ended.
    s->SetLoopCount(1);
    s->Play(true);
    const auto mix = Render(0.4);
    float peak = 0;
    for (float v : mix) peak = std::max(peak, std::fabs(v));
    // Shows that the stream really delivers samples, since a silent one would also count as
    // playing.
    EXPECT_GT(peak, 0.2f);
    EXPECT_TRUE(s->GetInstance().IsPlaying());
    Render(0.2);
    EXPECT_FALSE(s->GetInstance().IsPlaying());
}

}  // namespace
}  // namespace brisko::soundtest
