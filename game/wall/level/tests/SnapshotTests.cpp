// Snapshots: mirrored ARGB copy, frame checks, texture sizes, the reservation and level starts.
#include <vector>

#include "brisko_wall_level_testing/LevelFixture.h"
#include "walllevel/CSnapshotManager.h"

namespace brisko {
namespace {

TEST(SnapshotCopy, MirrorsAndPacksArgb) {
    // 2 x 2 frame with padded rows (stride 8).
    const std::vector<uint8_t> src = {10, 20, 30, 1, 2, 3, 0, 0, 4, 5, 6, 7, 8, 9, 0, 0};
    SSnapshotFrame frame{src.data(), 2, 2, 24, 8, src.size()};
    ASSERT_TRUE(SnapshotFrameIsValid(frame));
    std::vector<uint32_t> dst(4 * 2, 0);
    CopyMirroredArgb(frame, reinterpret_cast<uint8_t*>(dst.data()), 16);
    EXPECT_EQ(dst[0], 0xFF010203u);   // texel (0, 0) is source pixel (1, 0)
    EXPECT_EQ(dst[1], 0xFF0A141Eu);   // 10, 20, 30 -> alpha 255, red 10, green 20, blue 30
    EXPECT_EQ(dst[4], 0xFF070809u);
    EXPECT_EQ(dst[5], 0xFF040506u);
    EXPECT_EQ(dst[2], 0u);            // outside the image: not written
}

TEST(SnapshotCopy, FrameChecks) {
    const std::vector<uint8_t> px(100, 0);
    struct Case {
        SSnapshotFrame frame;
        bool valid;
    };
    const Case cases[] = {
        {{px.data(), 4, 3, 24, 12, 36}, true},
        {{px.data(), 4, 3, 24, 12, 33}, false},   // last row cut short
        {{px.data(), 4, 3, 24, 12, 32}, false},
        {{px.data(), 4, 3, 24, 11, 100}, false},  // stride below 3 x width
        {{px.data(), 4, 3, 32, 16, 100}, false},  // not 24 bits
        {{nullptr, 4, 3, 24, 12, 36}, false},
        {{px.data(), 4, 3, 24, 12, 0}, false},
        {{px.data(), 0, 3, 24, 12, 36}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(SnapshotFrameIsValid(c.frame), c.valid) << c.frame.stride << " " << c.frame.size;
    struct Pow {
        int32_t n, p;
    };
    for (Pow c : {Pow{640, 1024}, Pow{480, 512}, Pow{512, 512}, Pow{1, 1}, Pow{3, 4}, Pow{0, 0}})
        EXPECT_EQ(NextPowerOfTwo(c.n), c.p) << c.n;
}

class SnapshotTest : public test::LevelTest {};

TEST_F(SnapshotTest, NoSurfaceNoSnapshotAndLevelStartsClear) {
    CSnapshotManager* snapshots = CSnapshotManager::GetInstance();
    snapshots->Clear();
    snapshots->SetLevelStarted(false);
    const std::vector<uint8_t> px(12, 7);
    // No render device in this test: the texture has no surface to copy into.
    EXPECT_FALSE(snapshots->TakeSnapshot(SSnapshotFrame{px.data(), 2, 2, 24, 6, 12}));
    EXPECT_TRUE(snapshots->GetSnapshots().empty());
    snapshots->SetSnapshotMaxCount(0);
    snapshots->SetSnapshotMaxCount(9);
    EXPECT_GE(snapshots->GetSnapshots().capacity(), 9u);
    data->SetStartTime(2.5f);
    Start();
    level->Update(0.0f);
    EXPECT_TRUE(snapshots->GetLevelStarted());
    snapshots->SetLevelStarted(false);
}

}  // namespace
}  // namespace brisko
