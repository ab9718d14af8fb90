/*
 * Holds the tunable values of a level with its list of pulse points, and writes a frame-rate
 * report for profiled levels. The values are registered as properties with defaults, and the pulse
 * list is exposed through bounds-checked accessors. The report half works on a log file in the
 * data directory: StartLevelsProfilingReport writes the title, then AppendLevelProfile adds one
 * section per level. Both open the file for the length of the call only, and FrameStats does the
 * arithmetic for a whole level and for its windows of about one second.
 */
#include "wall/CLevelData.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "core/CFileStream.h"
#include "core/CFilename.h"
#include "core/FilePaths.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "platform/os/Files.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CPulseData, CBaseClass, false)

void CPulseData::RegisterProperties(CClassInfo* ci) {
    using C = CPulseData;
    BRISKO_WALL_REGISTER_VALUE(float, Time, 0.0f);
    BRISKO_WALL_REGISTER_VALUE(float, Value, 0.0f);
}

// Static, so one listener serves every CLevelData object.
CLevelData::PulseListener CLevelData::s_pulseListener;

BRISKO_IMPLEMENT_CLASS(CLevelData, CBaseClass, false)

void CLevelData::RegisterProperties(CClassInfo* ci) {
    using C = CLevelData;
    // The register macro returns the new property, which lets a range and step be attached in the
    // same statement. The arguments after the macro are low, high and step.
    auto range = [](CPropertyInfo* p, float lo, float hi, float step) { p->SetRange(lo, hi, step); };
    range(BRISKO_WALL_REGISTER_VALUE(float, BackgroundTurnSpeed, 0.0f), 0.0f, 3.1415927f, 0.05f);
    BRISKO_WALL_REGISTER_VALUE(float, TrackSpeed, 10.0f);
    BRISKO_WALL_REGISTER_VALUE(float, TrackLength, 90.0f);
    BRISKO_WALL_REGISTER_VALUE(float, TrackBPM, 90.0f);
    BRISKO_WALL_REGISTER_VALUE(float, TrackOffsetStartTime, 0.0f);
    range(BRISKO_WALL_REGISTER_VALUE(float, XVisibilityOffset, 3.0f), 0.0f, 10.0f, 0.1f);
    range(BRISKO_WALL_REGISTER_VALUE(float, ZVisibilityOffset, 2.0f), 0.0f, 10.0f, 0.1f);
    range(BRISKO_WALL_REGISTER_VALUE(float, CloseVisibilityFarPlane, 50.0f), 0.0f, 400.0f, 1.0f);
    range(BRISKO_WALL_REGISTER_VALUE(float, MediumVisibilityFarPlane, 130.0f), 50.0f, 800.0f, 1.0f);
    range(BRISKO_WALL_REGISTER_VALUE(float, FarVisibilityFarPlane, 260.0f), 100.0f, 1600.0f, 1.0f);
    BRISKO_WALL_REGISTER_VALUE(float, WallPassedTrackOffset, 0.0f);
    // Written out in full because two different setters go in: StoreUseVisibilityForEdition and
    // SetUseVisibilityForEdition, the second of which also calls the visibility listener. The
    // value is marked as not saved.
    RegisterValueProperty<bool, C>(ci, "UseVisibilityForEdition", &C::GetUseVisibilityForEdition,
                                   &C::StoreUseVisibilityForEdition, &C::SetUseVisibilityForEdition, true)
        ->SetSaved(false);
    BRISKO_WALL_REGISTER_VALUE(float, FreezeSpeed, 0.5f);
    BRISKO_WALL_REGISTER_VALUE(float, SlowingSpeed, 0.6f);
    BRISKO_WALL_REGISTER_VALUE(float, TempoSpeed, 5.0f);
    BRISKO_WALL_REGISTER_VALUE(float, StartTime, 0.0f);
    BRISKO_WALL_REGISTER_VALUE(float, FlashTime, 0.85f);
    BRISKO_WALL_REGISTER_VALUE(float, FlashDecreaseSpeed, 1.25f);
    BRISKO_WALL_REGISTER_VALUE(float, FastenSpeed, 2.0f);
    BRISKO_WALL_REGISTER_VALUE(float, FastenAcceleration, 1.0f);
    BRISKO_WALL_REGISTER_VALUE(float, MusicSlowDownFadeTrigger, 0.6f);
    BRISKO_WALL_REGISTER_VALUE(float, MusicSpeedUpFadeTrigger, 2.0f);
    BRISKO_WALL_REGISTER_VALUE(float, MusicFadeInSpeed, 0.5f);
    BRISKO_WALL_REGISTER_VALUE(float, MusicFadeOutSpeed, 0.5f);
    BRISKO_WALL_REGISTER_VALUE(float, MusicOffsetTolerance, 0.1f);
    BRISKO_WALL_REGISTER_VALUE(float, MusicMinOffset, -0.2f);
    BRISKO_WALL_REGISTER_VALUE(float, MusicMaxOffset, 0.2f);
    BRISKO_WALL_REGISTER_VALUE(float, MusicOffsetAcceleration, 0.1f);
    BRISKO_WALL_REGISTER_VALUE(float, MusicLowPass, 5000.0f);
    range(BRISKO_WALL_REGISTER_VALUE(float, MusicVolumeMax, 1.0f), 0.0f, 1.0f, 0.01f);
    // The property system reaches the pulse list only through these member functions, so the index
    // checks below apply to its calls too.
    ArrayOperations<C, CPulseData*> ops;
    ops.add = &C::AddPulseData;
    ops.clear = &C::ClearPulseData;
    ops.getCount = &C::GetPulseDataCount;
    ops.getAt = &C::GetPulseDataAt;
    ops.insert = &C::InsertPulseData;
    ops.removeAt = &C::RemovePulseDataAt;
    ops.reserve = &C::ReservePulseData;
    ops.setAt = &C::SetPulseDataAt;
    RegisterArrayProperty<CPulseData*>(ci, "PulseData", ops, "CPulseData");
    range(BRISKO_WALL_REGISTER_VALUE(float, PulsationDefaultAmplitude, 0.15f), 0.0f, 1.0f, 0.05f);
    BRISKO_WALL_REGISTER_VALUE(float, ApplauseSoundTimeOffset, 5.0f);
    BRISKO_WALL_REGISTER_VALUE(float, RetrieveInvasionObjectTimeOffset, 5.0f);
    range(BRISKO_WALL_REGISTER_VALUE(float, FirstScoreStepThreshold, 5.0f), 0.0f, 100.0f, 1.0f);
    range(BRISKO_WALL_REGISTER_VALUE(float, SecondScoreStepThreshold, 15.0f), 0.0f, 100.0f, 1.0f);
    range(BRISKO_WALL_REGISTER_VALUE(float, ThirdScoreStepThreshold, 30.0f), 0.0f, 100.0f, 1.0f);
    range(BRISKO_WALL_REGISTER_VALUE(float, FourthScoreStepThreshold, 55.0f), 0.0f, 100.0f, 1.0f);
    range(BRISKO_WALL_REGISTER_VALUE(float, FifthScoreStepThreshold, 75.0f), 0.0f, 100.0f, 1.0f);
}

CLevelData::~CLevelData() { m_pulseData.Clear(); }

// Tests from the highest threshold down, so the first one exceeded decides the step. The
// comparison is strict: with the defaults 5, 15, 30, 55 and 75, a percentage of 30 gives step 2
// and 30.5 gives step 3. The thresholds need to rise from first to fifth for each step to be
// reachable.
int32_t CLevelData::ScoreStep(float percentage) const {
    if (percentage > m_FifthScoreStepThreshold) return 5;
    if (percentage > m_FourthScoreStepThreshold) return 4;
    if (percentage > m_ThirdScoreStepThreshold) return 3;
    if (percentage > m_SecondScoreStepThreshold) return 2;
    if (percentage > m_FirstScoreStepThreshold) return 1;
    return 0;
}

CPulseData* CLevelData::GetPulseDataAt(int32_t index) const {
    // The sign is checked before the cast to size_t, where a negative index would turn into a huge
    // one. Callers get null for an index outside the list.
    if (index < 0 || index >= GetPulseDataCount()) return nullptr;
    return static_cast<CPulseData*>(m_pulseData[static_cast<size_t>(index)]);
}

void CLevelData::SetPulseDataAt(int32_t index, CPulseData* point) {
    // An index outside the list is ignored; this call never makes the list longer.
    if (index >= 0 && index < GetPulseDataCount()) m_pulseData.SetAt(static_cast<size_t>(index), point);
}

// Unlike the other indexed calls, this one pulls a stray index into range instead of ignoring it.
// In a list of four, index -3 inserts at the front and index 10 inserts at 4, which is the end.
void CLevelData::InsertPulseData(int32_t index, CPulseData* point) {
    m_pulseData.Insert(static_cast<size_t>(std::clamp(index, 0, GetPulseDataCount())), point);
}

void CLevelData::RemovePulseDataAt(int32_t index) {
    if (index >= 0 && index < GetPulseDataCount()) m_pulseData.RemoveAt(static_cast<size_t>(index));
}

void CLevelData::SetUseVisibilityForEdition(bool on) {
    m_useVisibilityForEdition = on;
    // The listener runs after the new value is stored, and also when the value has not changed.
    if (m_visibilityListener) m_visibilityListener();
}

// ---- Levels profiling report

namespace {

constexpr float kLargestFloat = 3.4028235e38f;

// Gathers frame rates from frame times. The worst case is the lowest rate, so it starts at the
// largest float and the first frame replaces it. Add divides by the frame time, so it expects a
// positive one.
struct FrameStats {
    float sumRate = 0.0f, sumSquares = 0.0f, worst = kLargestFloat;
    void Add(float dt) {
        const float f = 1.0f / dt;
        sumRate += f;
        sumSquares += f * f;
        if (f < worst) worst = f;
    }
    // Average and deviation over a count.
    void Result(float count, float& average, float& deviation) const {
        average = sumRate / count;
        const float meanSquare = sumSquares / count;
        // The deviation is the root of the mean square minus the squared mean. Frames of 0.02 and
        // 0.01 seconds give rates of 50 and 100: the average is 75, the mean square 6250, and the
        // root of 6250 - 5625 is 25.
        deviation = std::sqrt(meanSquare - static_cast<float>(std::pow(static_cast<double>(average), 2.0)));
    }
};

bool OpenReport(CFileStream& stream, int32_t mode) {
    const std::string path = LevelsProfilingReportPath();
    // The folder has to exist before the stream can create the file in it.
    CreateDirectoryPath(path);
    // The data folder is written with backslashes, which the file itself must not carry.
    if (Failed(stream.Open(os::DataPathToNative(path), mode, false))) {
        Warn(("Could not open the levels profiling report " + path).c_str());
        return false;
    }
    return true;
}

// The values go through C variable arguments, so strings must be passed as c_str(). Text beyond
// 511 characters is cut, including a newline at its end.
void Write(CFileStream& stream, const char* format, auto... values) {
    char line[512];
    std::snprintf(line, sizeof line, format, values...);
    stream.WriteString(line);
}

}  // namespace

std::string LevelsProfilingReportPath() { return CFilename::GetDataDirectory() + "LevelsProfiling.log"; }

// Call this before the first AppendLevelProfile, so the title stands above the level sections.
void StartLevelsProfilingReport() {
    CFileStream stream;
    if (!OpenReport(stream, CFileStream::kWrite)) return;
    stream.WriteString("----- Brisko Levels Profiling -----\n");
}

void AppendLevelProfile(const SLevelProfileRecord& record, const std::string& levelName) {
    CFileStream stream;
    if (!OpenReport(stream, CFileStream::kAppend)) return;
    stream.WriteString("---------------------------------------\n");
    Write(stream, "----- %s -----\n", levelName.c_str());
    FrameStats whole;
    for (uint16_t i = 0; i < record.sampleCount; ++i) whole.Add(record.samples[i]);
    float average = 0, deviation = 0;
    // The loop runs on sampleCount but the division uses sampleCountAsFloat, so the record must
    // keep both at the same number.
    whole.Result(record.sampleCountAsFloat, average, deviation);
    Write(stream, "Average FPS : %.2f FPS  FPS Deviation :%.2f  Worst case : %.2f FPS \n", double(average),
          double(deviation), double(whole.worst));
    stream.WriteString("***************************************\n");
    stream.WriteString("Time \t Average FPS \t FPS Deviation \t Worst case \t \n");
    FrameStats window;
    float windowTime = 0.0f, total = 0.0f;
    int32_t windowCount = 0;
    for (uint16_t i = 0; i < record.sampleCount; ++i) {
        const float dt = record.samples[i];
        windowTime += dt;
        ++windowCount;
        window.Add(dt);
        // A window closes on the first frame that takes it past one second, so its length varies.
        // With frames of 0.25 seconds, four add up to exactly 1.0 and stay open; the fifth closes
        // the window at 1.25 with an average of 4 FPS. Frames after the last closed window count
        // only in the whole-level line above.
        if (windowTime > 1.0f) {
            total += windowTime;
            window.Result(static_cast<float>(windowCount), average, deviation);
            Write(stream, "%.2f \t %.2f \t %.2f \t %.2f \t \n", double(total), double(average), double(deviation),
                  double(window.worst));
            window = FrameStats();
            windowTime = 0.0f;
            windowCount = 0;
        }
    }
    stream.WriteString("---------------------------------------\n");
}

}  // namespace brisko
