// The depth bridge reports sensor errors on its own thread; the game hands them to its own thread
// under a lock (run under ThreadSanitizer in CI).
#include <thread>

#include "brisko_wall_game_testing/WallGameTestSupport.h"

namespace brisko::test {
namespace {

using SensorReportTest = WallGameTest;

TEST_F(SensorReportTest, FatalSensorErrorsReachTheGameThreadUnderTheLock) {
    StartGame();
    std::thread bridge([&] {
        for (int i = 0; i < 200; ++i) m_game->OnSensorError(42, "broken", i % 2 == 0);
        m_game->OnSensorError(CQuillmoorGame::kSensorLostCode, "lost", true);
    });
    for (int i = 0; i < 200; ++i) m_game->DeliverPendingSensorError();
    bridge.join();
    m_game->DeliverPendingSensorError();
    EXPECT_TRUE(m_game->IsSensorLost());
    EXPECT_TRUE(m_app->IsExitRequested());
}

}  // namespace
}  // namespace brisko::test
