#pragma once
// A level's tuning record, the points of its pulsation curve and the levels-profiling report.
#include <cstdint>
#include <functional>
#include <string>

#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "wall/WallFields.h"

namespace brisko {

class CPulseData : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CPulseData, CBaseClass)
public:
    CPulseData() { BRISKO_CONSTRUCT_CLASS(); }

    BRISKO_WALL_VALUE(float, Time, 0.0f)
    BRISKO_WALL_VALUE(float, Value, 0.0f)
};

class CLevelData : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CLevelData, CBaseClass)
public:
    CLevelData() { BRISKO_CONSTRUCT_CLASS(); }
    ~CLevelData() override;

    // Score step 0 to 5 of a percentage of the maximum score (strict comparisons).
    int32_t ScoreStep(float percentage) const;

    int32_t GetPulseDataCount() const { return static_cast<int32_t>(m_pulseData.Count()); }
    CPulseData* GetPulseDataAt(int32_t index) const;
    void SetPulseDataAt(int32_t index, CPulseData* point);
    void AddPulseData(CPulseData* point) { m_pulseData.Add(point); }
    void InsertPulseData(int32_t index, CPulseData* point);
    void RemovePulseDataAt(int32_t index);
    void ClearPulseData() { m_pulseData.Clear(); }
    void ReservePulseData(int32_t n) { m_pulseData.Reserve(n > 0 ? static_cast<size_t>(n) : 0); }

    bool GetUseVisibilityForEdition() const { return m_useVisibilityForEdition; }
    void SetUseVisibilityForEdition(bool on);
    void StoreUseVisibilityForEdition(bool on) { m_useVisibilityForEdition = on; }
    // Called after UseVisibilityForEdition changed; empty by default.
    void SetVisibilityListener(std::function<void()> listener) { m_visibilityListener = std::move(listener); }

    BRISKO_WALL_VALUE(float, BackgroundTurnSpeed, 0.0f)
    BRISKO_WALL_VALUE(float, TrackSpeed, 10.0f)
    BRISKO_WALL_VALUE(float, TrackLength, 90.0f)
    BRISKO_WALL_VALUE(float, TrackBPM, 90.0f)
    BRISKO_WALL_VALUE(float, TrackOffsetStartTime, 0.0f)
    BRISKO_WALL_VALUE(float, XVisibilityOffset, 3.0f)
    BRISKO_WALL_VALUE(float, ZVisibilityOffset, 2.0f)
    BRISKO_WALL_VALUE(float, CloseVisibilityFarPlane, 50.0f)
    BRISKO_WALL_VALUE(float, MediumVisibilityFarPlane, 130.0f)
    BRISKO_WALL_VALUE(float, FarVisibilityFarPlane, 260.0f)
    BRISKO_WALL_VALUE(float, WallPassedTrackOffset, 0.0f)
    // FreezeSpeed, SlowingSpeed, TempoSpeed, FastenSpeed, FastenAcceleration, MusicSlowDownFadeTrigger
    // and MusicSpeedUpFadeTrigger are stored in level packages and kept on save; nothing reads them.
    BRISKO_WALL_VALUE(float, FreezeSpeed, 0.5f)
    BRISKO_WALL_VALUE(float, SlowingSpeed, 0.6f)
    BRISKO_WALL_VALUE(float, TempoSpeed, 5.0f)
    BRISKO_WALL_VALUE(float, StartTime, 0.0f)
    BRISKO_WALL_VALUE(float, FlashTime, 0.85f)
    BRISKO_WALL_VALUE(float, FlashDecreaseSpeed, 1.25f)
    BRISKO_WALL_VALUE(float, FastenSpeed, 2.0f)
    BRISKO_WALL_VALUE(float, FastenAcceleration, 1.0f)
    BRISKO_WALL_VALUE(float, MusicSlowDownFadeTrigger, 0.6f)
    BRISKO_WALL_VALUE(float, MusicSpeedUpFadeTrigger, 2.0f)
    BRISKO_WALL_VALUE(float, MusicFadeInSpeed, 0.5f)
    BRISKO_WALL_VALUE(float, MusicFadeOutSpeed, 0.5f)
    BRISKO_WALL_VALUE(float, MusicOffsetTolerance, 0.1f)
    BRISKO_WALL_VALUE(float, MusicMinOffset, -0.2f)
    BRISKO_WALL_VALUE(float, MusicMaxOffset, 0.2f)
    BRISKO_WALL_VALUE(float, MusicOffsetAcceleration, 0.1f)
    BRISKO_WALL_VALUE(float, MusicLowPass, 5000.0f)
    BRISKO_WALL_VALUE(float, MusicVolumeMax, 1.0f)
    BRISKO_WALL_VALUE(float, PulsationDefaultAmplitude, 0.15f)
    BRISKO_WALL_VALUE(float, ApplauseSoundTimeOffset, 5.0f)
    BRISKO_WALL_VALUE(float, RetrieveInvasionObjectTimeOffset, 5.0f)
    BRISKO_WALL_VALUE(float, FirstScoreStepThreshold, 5.0f)
    BRISKO_WALL_VALUE(float, SecondScoreStepThreshold, 15.0f)
    BRISKO_WALL_VALUE(float, ThirdScoreStepThreshold, 30.0f)
    BRISKO_WALL_VALUE(float, FourthScoreStepThreshold, 55.0f)
    BRISKO_WALL_VALUE(float, FifthScoreStepThreshold, 75.0f)

private:
    struct PulseListener : IRefListener {
        void OnReferenceCleared(CBaseClass*, int32_t) override {}
    };
    static PulseListener s_pulseListener;

    bool m_useVisibilityForEdition = true;
    std::function<void()> m_visibilityListener;
    CObjectRefArray m_pulseData{this, &s_pulseListener};
};

// The frames of a frame-rate test run, filled by the game.
struct SLevelProfileRecord {
    const float* samples = nullptr;   // seconds per frame
    float sampleCountAsFloat = 0.0f;
    uint16_t sampleCount = 0;
    uint8_t levelIndex = 255;
    int32_t capacity = 20000;
};

// "LevelsProfiling.log" in the data directory: the title, then one block per level. A file that
// cannot be opened is skipped with a warning.
void StartLevelsProfilingReport();
void AppendLevelProfile(const SLevelProfileRecord& record, const std::string& levelName);
std::string LevelsProfilingReportPath();

}  // namespace brisko
