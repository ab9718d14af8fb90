#pragma once
// The game's diagnostics: the batch statistics overlay on the main viewport and the frame-rate
// test over every level entry.
#include <memory>

#include "walldiagnostics/CFrameRateTest.h"
#include "wallgame/GameBoards.h"

namespace brisko {

class CQuillmoorGame;

class CGameDiagnostics : public IGameDiagnostics {
public:
    void InstallBatchStatistics(CBaseClass* viewport) override;
    void StartFpsTest() override;
    void NextFpsTestLevel() override;
    void RecordFrameTime(float seconds) override;

    CFrameRateTest* GetFrameRateTest() const { return m_test.get(); }

private:
    std::unique_ptr<CFrameRateTest> m_test;
};

// Installs one instance for the program.
void InstallGameDiagnostics();

}  // namespace brisko
