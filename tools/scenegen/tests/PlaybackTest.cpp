// A generated recording played by the acquisition library's recorded-file source.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <vector>

#include "acquisition/CImageAcquisitionFileReader.h"
#include "scenegen/SceneGen.h"

using namespace scenegen;

namespace {

// Collects what the source plays. The test requests the first image, OnImage stores each one and
// requests the next, and OnCompletion ends the test's wait. The mutex guards images, times and
// done.
struct Player {
    CImageAcquisitionFileReader source;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(kWidth * kHeight * 3);
    SImageHeader buffer{};
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::vector<uint8_t>> images;
    std::vector<int64_t> times;
    bool done = false;
    // The completion callback gets no user pointer and finds its player here, so only one Player
    // may exist at a time.
    static Player* s_current;

    Player()
    {
        s_current = this;
        buffer.m_imageData = pixels.data();
    }
    ~Player()
    {
        // Closed before s_current is cleared, so that a completion arriving during the call still
        // finds its player.
        source.Close();
        s_current = nullptr;
    }
    static int32_t OnImage(SImageHeader* header, void* user)
    {
        auto* self = static_cast<Player*>(user);
        {
            // The lock ends before the next read is requested, so a callback raised from within
            // that request would not block on a mutex its own thread holds.
            std::lock_guard lock(self->mutex);
            // Copied because the same header, and the pixels it points to, go back to the source
            // for the next read.
            self->images.emplace_back(header->m_imageData, header->m_imageData + header->m_sizeImage);
            self->times.push_back(header->m_timeStamp);
        }
        self->source.ReadASample(header);
        return 0;
    }
    static VYR3D_ERROR_e OnCompletion(SPlaybackCompletionParams*)
    {
        {
            std::lock_guard lock(s_current->mutex);
            // Set under the mutex, so that the waiting test can't miss the change between checking
            // done and going to sleep.
            s_current->done = true;
        }
        s_current->changed.notify_all();
        return VYR3D_SUCCESS;
    }
};
Player* Player::s_current = nullptr;

} // namespace

// Both recording forms, uncompressed AVI and lossless Matroska, play to the same images and times.
class SceneGenPlayback : public testing::TestWithParam<const char*> {};

TEST_P(SceneGenPlayback, TheFileSourcePlaysTheRecording)
{
    SceneSetup setup;
    setup.seed = 6;
    setup.person = RandomAppearance(6);
    setup.segments = {{Script::Enter, 4}};
    const SceneGenerator generator(setup);
    // The process id keeps test runs that share a temporary directory apart; the parameter is the
    // file extension, so the path may also end in ".mkv".
    const std::filesystem::path avi = std::filesystem::path(testing::TempDir()) /
                                        ("scenegen_playback_" + std::to_string(getpid()) + GetParam());
    const std::string truth = avi.string() + ".txt";
    ASSERT_TRUE(WriteRecording(generator, avi.string(), truth, true, 2));
    Player player;
    ASSERT_EQ(player.source.SetSourceFileName(avi.wstring().c_str()), VYR3D_SUCCESS);
    ASSERT_EQ(player.source.Init(), VYR3D_SUCCESS);
    ASSERT_EQ(player.source.SetSourceFileName(avi.wstring().c_str()), VYR3D_SUCCESS);
    ASSERT_EQ(player.source.SetImageAcquisitionCallback(Player::OnImage, &player), VYR3D_SUCCESS);
    ASSERT_EQ(player.source.SetCompletionCallback(Player::OnCompletion), VYR3D_SUCCESS);
    ASSERT_EQ(player.source.Start(), VYR3D_SUCCESS);
    player.source.ReadASample(&player.buffer);
    {
        std::unique_lock lock(player.mutex);
        // The predicate covers a completion that came before the wait began, and the limit turns a
        // stalled playback into a failure.
        ASSERT_TRUE(player.changed.wait_for(lock, std::chrono::seconds(20), [&] { return player.done; }));
    }
    player.source.Close();
    ASSERT_EQ(player.images.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const std::vector<uint8_t> expected = generator.Render(i).rgb;
        std::vector<uint8_t> played = player.images[static_cast<size_t>(i)];
        ASSERT_EQ(played.size(), expected.size());
        // The time word sits in the first stored bytes: the bottom row's first two pixels.
        const size_t bottom = static_cast<size_t>((kHeight - 1) * kWidth * 3);
        // Those six bytes are taken from the expected image, so every other byte must match
        // exactly.
        std::copy(expected.begin() + static_cast<long>(bottom), expected.begin() + static_cast<long>(bottom) + 6,
                  played.begin() + static_cast<long>(bottom));
        EXPECT_EQ(played, expected) << i;
        // The division comes first and drops fractions of a millisecond: frames 0 to 3 fall at 0,
        // 33, 66 and 100 ms, so frame 1 is expected at 330000.
        EXPECT_EQ(player.times[static_cast<size_t>(i)], static_cast<int64_t>(i * 1000 / 30) * 10000) << i;
    }
    std::filesystem::remove(avi);
    std::filesystem::remove(truth);
    std::filesystem::remove(truth + ".masks");
}

INSTANTIATE_TEST_SUITE_P(Forms, SceneGenPlayback, testing::Values(".avi", ".mkv"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Skips the leading dot, which GoogleTest doesn't accept in a test
                             // name: ".avi" becomes "avi".
                             return std::string(info.param + 1);
                         });
