#include <cmath>

#include "SoundTestSupport.h"
#include "sound/CSoundHighPassFilter.h"
#include "sound/CSoundLowPassFilter.h"
#include "sound/CSoundPitchShiftFilter.h"

namespace brisko::soundtest {
namespace {

class FilterTest : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        StartEngine();
    }
    void TearDown() override {
        for (CSoundFilter* f : m_filters) f->Uninitialize();
        SoundFixture::TearDown();
    }
    template <typename F>
    F* NewFilter(CSound* target = nullptr, bool active = false, float p0 = -1.0f, bool initialize = true) {
        auto* f = static_cast<F*>(F::CreateInstance());
        f->StoreSound(target);
        f->StoreIsActived(active);
        if (p0 >= 0) f->StoreParameter0(p0);
        if (initialize) f->Initialize();
        m_filters.push_back(f);
        return f;
    }
    bool Active(CSoundFilter* f) {
        bool a = false;
        f->GetInstance().GetDsp()->GetActive(&a);
        return a;
    }
    std::vector<CSoundFilter*> m_filters;
};

// Mean square of the first difference: weighs high frequencies far above low ones.
double Roughness(const std::vector<float>& stereo) {
    double sum = 0;
    for (size_t i = 2; i < stereo.size(); i += 2) sum += std::pow(stereo[i] - stereo[i - 2], 2);
    return sum / static_cast<double>(stereo.size() / 2);
}

TEST_F(FilterTest, PassFiltersShowTheDspValuesAfterInitialize) {
    auto* low = NewFilter<CSoundLowPassFilter>(nullptr, false, 300.0f);
    auto* high = NewFilter<CSoundHighPassFilter>(nullptr, false, 300.0f);
    auto* pitch = NewFilter<CSoundPitchShiftFilter>(nullptr, false, 1.5f);
    EXPECT_EQ(low->GetParameter0(), 5000.0f);
    EXPECT_EQ(low->GetParameter1(), 1.0f);
    EXPECT_EQ(high->GetParameter0(), 5000.0f);
    EXPECT_EQ(pitch->GetParameter0(), 1.5f);   // left as stored
    EXPECT_EQ(m_fake.CallsStartingWith("System.createDSPByType"),
              (std::vector<std::string>{"System.createDSPByType 3 -> D1", "System.createDSPByType 5 -> D2",
                                        "System.createDSPByType 11 -> D3"}));
    EXPECT_EQ(Count("System.addDSP") + Count("Channel.addDSP"), 0u);
}

TEST_F(FilterTest, ActivationWithoutSoundAttachesToTheOutput) {
    auto* low = NewFilter<CSoundLowPassFilter>();
    low->SetIsActived(true);
    EXPECT_EQ(m_fake.CallsStartingWith("System.addDSP"), std::vector<std::string>{"System.addDSP D1"});
    EXPECT_TRUE(Active(low));
    low->SetIsActived(true);   // no change: nothing
    EXPECT_EQ(Count("System.addDSP"), 1u);
    m_fake.ClearCalls();
    low->SetIsActived(false);
    EXPECT_EQ(m_fake.Calls(), (std::vector<std::string>{"DSP.setActive D1 0", "DSP.remove D1"}));
    EXPECT_FALSE(low->GetIsActived());
}

// A DSP rides on the channel that plays when the filter is activated; a sound started later, or
// started again, plays on a new channel without it.
TEST_F(FilterTest, OnlyTheChannelPlayingAtActivationCarriesTheDsp) {
    CSound* s = NewSound(Tone("a.wav", 2.0));
    auto* low = NewFilter<CSoundLowPassFilter>();
    low->SetSound(s);   // activates; nothing plays yet
    EXPECT_TRUE(low->GetIsActived());
    s->Play(true);
    EXPECT_EQ(Count("Channel.addDSP") + Count("System.addDSP"), 0u);
    low->SetIsActived(false);
    low->SetIsActived(true);   // now the channel plays
    EXPECT_EQ(m_fake.CallsStartingWith("Channel.addDSP"), std::vector<std::string>{"Channel.addDSP C0 D2"});
    EXPECT_TRUE(Active(low));
    s->Play(true);   // a fresh channel
    EXPECT_EQ(Count("Channel.addDSP"), 1u);
    low->SetIsActived(true);   // no change: nothing
    EXPECT_EQ(Count("Channel.addDSP"), 1u);
}

// A filter read with its sound and IsActived true attaches nothing when it initialises: the
// holder takes no target. Setting IsActived to true again changes nothing for the pass filters;
// switching it off and on attaches the DSP to the whole output, the holder still having no sound.
TEST_F(FilterTest, FilterLoadedActiveStaysUnattached) {
    CSound* s = NewSound(Tone("a.wav", 2.0));
    s->Play(true);
    auto* low = NewFilter<CSoundLowPassFilter>(s, true);
    auto* high = NewFilter<CSoundHighPassFilter>(nullptr, true);
    auto* pitch = NewFilter<CSoundPitchShiftFilter>(s, true);
    EXPECT_EQ(Count("Channel.addDSP") + Count("System.addDSP"), 0u);
    EXPECT_FALSE(Active(low));
    EXPECT_FALSE(Active(high));
    EXPECT_FALSE(Active(pitch));
    EXPECT_TRUE(low->GetIsActived());
    EXPECT_EQ(low->GetSound(), s);
    EXPECT_EQ(low->GetInstance().GetTarget(), nullptr);
    low->SetIsActived(true);
    high->SetIsActived(true);
    EXPECT_EQ(Count("Channel.addDSP") + Count("System.addDSP"), 0u);
    low->SetIsActived(false);
    low->SetIsActived(true);
    EXPECT_EQ(Count("Channel.addDSP"), 0u);
    EXPECT_EQ(Count("System.addDSP"), 1u);
    EXPECT_TRUE(Active(low));
    EXPECT_FALSE(Active(high));
}

TEST_F(FilterTest, ParameterSettersDifferBetweenPassAndPitch) {
    CSound* s = NewSound(Tone("a.wav"));
    auto* low = NewFilter<CSoundLowPassFilter>();
    auto* pitch = NewFilter<CSoundPitchShiftFilter>();
    m_fake.ClearCalls();
    low->SetParameter0(5000.0f);   // unchanged: the DSP is not touched
    EXPECT_EQ(Count("DSP.setParameter"), 0u);
    low->SetParameter0(800.0f);
    low->SetParameter1(50.0f);   // beyond the range: the DSP's clamped value shows
    EXPECT_EQ(low->GetParameter0(), 800.0f);
    EXPECT_EQ(low->GetParameter1(), 10.0f);
    pitch->SetParameter0(1.0f);   // unchanged, still passed on
    EXPECT_EQ(m_fake.CallsStartingWith("DSP.setParameter D3"), std::vector<std::string>{"DSP.setParameter D3 0 1"});
    // Giving the pitch shift a sound pushes both parameters.
    pitch->StoreParameter0(1.5f);
    m_fake.ClearCalls();
    pitch->SetSound(s);
    EXPECT_EQ(m_fake.CallsStartingWith("DSP.setParameter"),
              (std::vector<std::string>{"DSP.setParameter D3 0 1.5", "DSP.setParameter D3 1 1024"}));
    EXPECT_FALSE(pitch->GetIsActived());
}

TEST_F(FilterTest, PitchShiftAsksForActivityOnlyWhileItsSoundPlays) {
    CSound* s = NewSound(Tone("a.wav", 2.0));
    auto* pitch = NewFilter<CSoundPitchShiftFilter>();
    pitch->SetSound(s);
    pitch->SetIsActived(true);
    EXPECT_TRUE(pitch->GetIsActived());
    EXPECT_FALSE(pitch->GetRequestedActive());
    EXPECT_EQ(Count("Channel.addDSP") + Count("System.addDSP"), 0u);
    s->Play(true);
    pitch->SetIsActived(true);
    EXPECT_TRUE(pitch->GetRequestedActive());
    EXPECT_EQ(m_fake.CallsStartingWith("Channel.addDSP"), std::vector<std::string>{"Channel.addDSP C0 D2"});
}

TEST_F(FilterTest, WithoutEngineParametersReadZero) {
    CSoundEngine::Get()->Uninitialize();
    auto* low = NewFilter<CSoundLowPassFilter>();
    auto* pitch = NewFilter<CSoundPitchShiftFilter>();
    EXPECT_EQ(low->GetInstance().GetDsp(), nullptr);
    EXPECT_EQ(low->GetParameter0(), 0.0f);
    pitch->SetParameter0(1.5f);
    EXPECT_EQ(pitch->GetParameter0(), 0.0f);
    low->SetIsActived(true);
    EXPECT_TRUE(low->GetIsActived());
}

TEST_F(FilterTest, DeadSoundLeavesTheFilter) {
    CSound* s = NewSound(Tone("a.wav", 2.0));
    auto* low = NewFilter<CSoundLowPassFilter>();
    auto* idle = NewFilter<CSoundHighPassFilter>(s);   // saved with the sound, never activated
    low->SetSound(s);
    s->Play(true);
    Forget(s);
    s->Uninitialize();
    EXPECT_EQ(low->GetSound(), nullptr);
    EXPECT_EQ(low->GetInstance().GetTarget(), nullptr);
    EXPECT_EQ(idle->GetSound(), nullptr);
    // Losing its sound does not switch the idle filter on for the whole output.
    EXPECT_FALSE(idle->GetIsActived());
    EXPECT_EQ(Count("System.addDSP"), 0u);
}

TEST_F(FilterTest, LowPassLowersHighFrequenciesInTheMix) {
    CSound* s = NewSound(Tone("hi.wav", 1.0, 6000.0, 48000));
    s->SetLoopCount(-1);
    s->Play(true);
    const double open = Roughness(Render(0.2));
    auto* low = NewFilter<CSoundLowPassFilter>();
    low->SetParameter0(500.0f);
    low->SetSound(s);
    Render(0.05);   // let the filter settle
    const double filtered = Roughness(Render(0.2));
    EXPECT_GT(open, 0.0);
    EXPECT_LT(filtered, open * 0.05);
}

}  // namespace
}  // namespace brisko::soundtest
