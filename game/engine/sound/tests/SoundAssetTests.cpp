/*
 * Tests the sound asset against a fake audio library that records its calls. The fixture starts an
 * engine, NewAsset makes initialised assets with fixed settings, and the tests compare the
 * resulting sound and the recorded calls. Library objects appear in those records under short
 * names such as S1 for a sound and C0 for a channel, numbered in order of creation, so an extra
 * sound made earlier in a test would shift the expected names.
 */
#include <algorithm>
#include <fstream>

#include "SoundTestSupport.h"
#include "sound/CSoundAsset.h"
#include "core/FilePaths.h"

namespace brisko::soundtest {
namespace {

class SoundAssetTest : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        StartEngine();
    }
    void TearDown() override {
        // The assets go before the fixture's own teardown runs.
        for (CSoundAsset* a : m_assets) a->Uninitialize();
        SoundFixture::TearDown();
    }
    CSoundAsset* NewAsset(const CFilename& file) {
        auto* a = static_cast<CSoundAsset*>(CSoundAsset::CreateInstance());
        a->StoreAssetFilename(file);
        a->StoreSoundName("Bell");
        // The first test expects the loop count, volume, streaming and priority back, so a value
        // changed here has to change there too.
        a->StoreLoopCount(3);
        a->StoreVolume(0.4f);
        a->StoreIsStreamed(true);
        a->StorePriority(SOUND_PRIORITY_High);
        a->Initialize();
        m_assets.push_back(a);
        return a;
    }
    std::vector<CSoundAsset*> m_assets;
};

TEST_F(SoundAssetTest, InitializeMakesTheSoundWithTheAssetsSettings) {
    const CFilename file = Tone("bell.wav", 0.5);
    CSoundAsset* a = NewAsset(file);
    EXPECT_TRUE(a->IsKindOf("CSoundAsset"));
    EXPECT_TRUE(a->IsKindOf("CAsset"));
    EXPECT_EQ(a->GetLoadedObject(), nullptr);
    CSound* s = a->GetSound();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->IsInitialized());
    EXPECT_EQ(s->GetFileName(), file);
    EXPECT_EQ(s->GetLoopCount(), 3);
    EXPECT_FLOAT_EQ(s->GetVolume(), 0.4f);
    EXPECT_TRUE(s->GetIsStreamed());
    EXPECT_EQ(s->GetPriority(), SOUND_PRIORITY_High);
    EXPECT_FLOAT_EQ(s->GetLength(), 0.5f);
    EXPECT_NE(m_fake.CallsStartingWith("System.createSound")[0].find(" 0x88A -> S"), std::string::npos);
    // The whole list is compared, so setting the loop count a second time would fail the test.
    EXPECT_EQ(m_fake.CallsStartingWith("Sound.setLoopCount"), std::vector<std::string>{"Sound.setLoopCount S1 3"});
}

TEST_F(SoundAssetTest, ReloadReplacesTheSoundAndUninitializeReleasesIt) {
    CSoundAsset* a = NewAsset(Tone("bell.wav"));
    CSound* first = a->GetSound();
    // Gives the old sound a channel, so that the reload has something to stop.
    first->Play(true);
    m_fake.ClearCalls();
    a->Reload();
    ASSERT_NE(a->GetSound(), nullptr);
    EXPECT_TRUE(a->GetSound()->IsInitialized());
    const auto calls = m_fake.Calls();
    ASSERT_GE(calls.size(), 3u);
    // The old channel stops before its sound is released, and the new sound is made only after
    // that. Calls after the third are left open.
    EXPECT_EQ(calls[0], "Channel.stop C0");
    EXPECT_EQ(calls[1], "Sound.release S1");
    EXPECT_EQ(calls[2].rfind("System.createSound", 0), 0u);

    // This test uninitialises the asset itself, so it is taken off the list that TearDown walks.
    m_assets.clear();
    m_fake.ClearCalls();
    a->Uninitialize();
    // The reloaded sound never played, so there is no channel to stop and its release is the only
    // call.
    EXPECT_EQ(m_fake.Calls(), std::vector<std::string>{"Sound.release S2"});
}

TEST_F(SoundAssetTest, MissingFileGivesASilentSound) {
    CSoundAsset* a = NewAsset(CFilename((m_dir / "none.wav").string(), "none.wav", false));
    ASSERT_NE(a->GetSound(), nullptr);
    // The sound object exists, but no library sound was made for it, which is why its length reads
    // 0.
    EXPECT_EQ(a->GetSound()->GetInstance().GetSound(), nullptr);
    EXPECT_EQ(a->GetSound()->GetLength(), 0.0f);
}

// A track that is there but does not decode plays as silence: it is named, through the warning
// hook during start-up and on the error stream after, once per file.
TEST_F(SoundAssetTest, UndecodableTrackIsNamedOnce) {
    std::vector<char> header = MakeWav(8000, 0.5, 440, "Track");
    std::vector<char> noise(400);
    // A fixed formula, so the bytes are the same on each run: 11, 48, 85 and so on.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>(i * 37u + 11u);
    // 20 bytes hold the RIFF tag, size and WAVE tag (12) and the fmt tag and size (8), so the
    // format fields themselves are missing.
    header.resize(20);   // cut in its header
    GatherWarnings();
    for (const auto& [file, bytes] : {std::pair{"cut.wav", header}, std::pair{"noise.ogg", noise}}) {
        CSoundAsset* a = NewAsset(WriteFile(file, bytes));
        ASSERT_NE(a->GetSound(), nullptr);
        EXPECT_EQ(a->GetSound()->GetInstance().GetSound(), nullptr);
    }
    TakeGatheredWarnings();
    ASSERT_EQ(Warnings().size(), 2u);
    EXPECT_NE(Warnings()[0].find("cut.wav cannot be decoded."), std::string::npos) << Warnings()[0];
    EXPECT_NE(Warnings()[1].find("noise.ogg cannot be decoded."), std::string::npos) << Warnings()[1];

    // Emptied so that the later checks see only warnings raised from here on.
    Warnings().clear();
    const CFilename late = WriteFile("late.wav", header);
    testing::internal::CaptureStderr();
    NewAsset(late);
    // The same file a second time must add no line, so exactly one newline is expected below.
    NewAsset(late);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Warnings().empty());
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("late.wav cannot be decoded."), std::string::npos) << err;

    // A whole track says nothing.
    NewAsset(Tone("whole.wav"));
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(SoundAssetTest, LocationsOfTheContent) {
    // The data directory is shared by the whole program, so it is put back at the end for the
    // tests that follow.
    const std::string saved = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory("D:\\Game\\");
    auto* a = static_cast<CSoundAsset*>(CSoundAsset::CreateInstance());
    m_assets.push_back(a);
    const CFilename file("D:\\Game\\Sounds\\bell.wav", "Sounds\\bell.wav", true);
    a->StoreAssetFilename(file);
    struct Case {
        int32_t location;
        CFilename expected;
    };
    // Locations 2 and 3 put a folder between the data directory and the relative path, in both
    // forms of the name. Locations 0 and 1 return the stored name.
    const Case cases[] = {
        {2, CFilename("D:\\Game\\LocalCache\\Sounds\\bell.wav", "LocalCache\\Sounds\\bell.wav", true)},
        {3, CFilename("D:\\Game\\Platform\\Sounds\\bell.wav", "Platform\\Sounds\\bell.wav", true)},
        {1, file},
        {0, file},
    };
    for (const Case& c : cases) EXPECT_EQ(a->GetLocationFilename(c.location), c.expected) << c.location;
    CFilename::SetDataDirectory(saved);
}

TEST_F(SoundAssetTest, ConvertFileCopiesOverAnExistingFile) {
    const CFilename source = Tone("in.wav", 0.3);
    // Three bytes, far fewer than the tone, so equal sizes afterwards show that the old content
    // was replaced.
    const CFilename destination = WriteFile("out.wav", {'o', 'l', 'd'});
    auto* a = static_cast<CSoundAsset*>(CSoundAsset::CreateInstance());
    m_assets.push_back(a);
    EXPECT_TRUE(a->ConvertFile(source, destination));
    EXPECT_EQ(std::filesystem::file_size(destination.GetFullPath()), std::filesystem::file_size(source.GetFullPath()));
    // A source that does not exist is reported as false.
    EXPECT_FALSE(a->ConvertFile(CFilename((m_dir / "none.wav").string(), "", false), destination));
}

}  // namespace
}  // namespace brisko::soundtest
