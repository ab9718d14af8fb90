#include "infra/TimeMeas.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>

#include "Vyr3dLogger/LoggerLauncher.h"
#include "infra/WideText.h"
#include "platform/os/Clock.h"

namespace {

constexpr int kSlots = 256;
constexpr int kMaxTimers = 150;
constexpr size_t kNameBytes = 100;
constexpr size_t kMaxFileName = 255;

struct TimerRecord {
    char name[kNameBytes];
    int32_t count[kSlots];
    int64_t start[kSlots];
    float value[kSlots];
};

struct Profiler {
    std::mutex lock;   // the frame thread and the engine worker call in concurrently
    std::atomic<bool> measuring{false};
    std::unique_ptr<TimerRecord[]> timers;
    int32_t timersInUse = 0;
    int32_t highestFrame = 0;
    int32_t tailPending = 0;
    int32_t frameOfSlot[kSlots] = {};
    uint8_t stateOfSlot[kSlots] = {};
    uint8_t currentState = 0;
    std::wstring fileName;
    bool headerDue = false;
    bool firstFile = true;
    uint32_t fileCounter = 0;
    int64_t frequency = 1;
};

Profiler& P() {
    static Profiler* const profiler = new Profiler;   // outlives every caller's static teardown
    return *profiler;
}

// Loggers of the profiler's module; nothing writes to them.
ILoggerPointer s_timeUtilsLogger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dInfra.TimeUtils");
ILoggerPointer s_fileSystemLogger = LoggerLauncher::GetInstance().CreateLogger("OSUtils.FileSystemUtils");

inline int SlotOf(int frameId) { return frameId & (kSlots - 1); }

TimerRecord* FindTimer(Profiler& p, const char* name) {
    for (int32_t i = 0; i < p.timersInUse; ++i) {
        if (std::strcmp(p.timers[i].name, name) == 0) return &p.timers[i];
    }
    return nullptr;
}

TimerRecord* AddTimer(Profiler& p, const char* name) {
    if (p.timersInUse >= kMaxTimers) return nullptr;
    TimerRecord* t = &p.timers[p.timersInUse++];
    std::strncpy(t->name, name, kNameBytes - 1);
    t->name[kNameBytes - 1] = '\0';
    return t;
}

void WriteTimerRows(Profiler& p, int firstSlot, int count) {
    static const char* const kSpecial[] = {"CSkeletonStateMachine::Process", "CThreadedProcessor::Process",
                                           "CManagerUpdater::Process"};
    TimerRecord* special[3];
    int specialCount = 0;
    for (const char* name : kSpecial) {
        if (TimerRecord* t = FindTimer(p, name)) special[specialCount++] = t;
    }
    if (!p.measuring) return;
    FILE* file = std::fopen(WideToUtf8(p.fileName).c_str(), "a");
    if (file == nullptr) return;   // the slots keep their rows for a later try
    if (p.headerDue) {
        p.headerDue = false;
        std::fputs("FrameNum,", file);
        for (int s = 0; s < specialCount; ++s) std::fprintf(file, "%sTimeStamp,", special[s]->name);
        std::fputs("State,", file);
        for (int32_t i = 0; i < p.timersInUse; ++i) std::fprintf(file, "%s,cnt_%s,", p.timers[i].name, p.timers[i].name);
        std::fputs("\n", file);
    }
    const float frequency = static_cast<float>(p.frequency);
    for (int slot = firstSlot; slot < firstSlot + count; ++slot) {
        if (p.frameOfSlot[slot] == 0) continue;
        std::fprintf(file, "%d,", p.frameOfSlot[slot]);
        for (int s = 0; s < specialCount; ++s) {
            const float startUs =
                static_cast<float>(static_cast<uint64_t>(special[s]->start[slot])) / frequency * 1000000.0f;
            std::fprintf(file, "%f,", static_cast<double>(startUs));
        }
        std::fprintf(file, "%d,", static_cast<int>(p.stateOfSlot[slot]));
        for (int32_t i = 0; i < p.timersInUse; ++i) {
            std::fprintf(file, "%.2f,%d,", static_cast<double>(p.timers[i].value[slot]), p.timers[i].count[slot]);
        }
        std::fputs("\n", file);
        p.frameOfSlot[slot] = 0;
    }
    std::fclose(file);
}

void FlushLocked(Profiler& p) {
    const int r = p.highestFrame % kSlots;
    if (!p.measuring) return;
    if (r == 0 || r == 2) {
        if (p.tailPending) WriteTimerRows(p, kSlots - 2, 2);
        else WriteTimerRows(p, 0, kSlots - 2);
    } else {
        if (p.tailPending) WriteTimerRows(p, kSlots - 2, 2);
        WriteTimerRows(p, 0, r);
    }
}

// Runs when a frame newer than every frame seen so far arrives. Rows of slots 0..253 of a
// lap go out when the next lap starts, the last two two frames later, so that late stops of
// frames still in flight land before their row is written.
void NewFrameStep(Profiler& p, int frameId, bool fromTic) {
    if (frameId <= p.highestFrame) return;
    p.highestFrame = frameId;
    const int slot = SlotOf(frameId);
    if (slot == 0 && frameId > 0) {
        FlushLocked(p);
        p.tailPending = 1;
    } else if (slot == 2 && frameId > kSlots) {
        FlushLocked(p);
        p.tailPending = 0;
    }
    for (int32_t i = 0; i < p.timersInUse; ++i) {
        p.timers[i].count[slot] = 0;
        p.timers[i].value[slot] = 0.0f;
    }
    if (fromTic) {
        p.frameOfSlot[slot] = frameId;
        p.stateOfSlot[slot] = p.currentState;
    }
}

}  // namespace

int TimeMeasInit(bool measure, const wchar_t* fileName, int filesMode) {
    Profiler& p = P();
    std::lock_guard<std::mutex> lock(p.lock);
    p.frequency = os::CounterFrequency();
    p.timersInUse = 0;
    p.highestFrame = 0;
    p.tailPending = 0;
    p.measuring = measure;
    if (!measure) {
        p.timers.reset();
        return 0;
    }
    p.timers.reset(new TimerRecord[kMaxTimers]());
    std::wstring name = fileName != nullptr ? fileName : L"";
    const char* openMode = "a";
    if (filesMode != TIME_MEAS_FILE_APPEND) {
        char stamp[32];
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
        name = name.substr(0, name.find(L'.')) + L"_" + Utf8ToWide(stamp) + L"_" +
               std::to_wstring(p.fileCounter++) + L".csv";
        openMode = "w";
    }
    p.fileName = name.substr(0, kMaxFileName);
    FILE* file = std::fopen(WideToUtf8(p.fileName).c_str(), openMode);
    if (file == nullptr) return -1;
    std::fclose(file);
    p.headerDue = filesMode != TIME_MEAS_FILE_APPEND ? true : p.firstFile;
    p.firstFile = false;
    return 0;
}

int TimeMeasClose() {
    Profiler& p = P();
    std::lock_guard<std::mutex> lock(p.lock);
    if (!p.timers) {
        p.measuring = false;
        return -1;
    }
    FlushLocked(p);
    p.timers.reset();
    p.timersInUse = 0;
    p.measuring = false;
    return 0;
}

int TimeMeasTic(const char* name, int frameId) {
    Profiler& p = P();
    if (!p.measuring) return 0;
    std::lock_guard<std::mutex> lock(p.lock);
    if (!p.timers) return 0;
    NewFrameStep(p, frameId, true);
    const int slot = SlotOf(frameId);
    TimerRecord* t = FindTimer(p, name);
    if (t == nullptr) {
        t = AddTimer(p, name);
        if (t == nullptr) return 0;   // table full: not measured
        t->count[slot] = 0;
    }
    t->start[slot] = os::QueryCounter();
    t->count[slot] += 1;
    return 0;
}

int TimeMeasToc(const char* name, int frameId) {
    Profiler& p = P();
    if (!p.measuring) return 0;
    const int64_t now = os::QueryCounter();
    std::lock_guard<std::mutex> lock(p.lock);
    if (!p.timers) return 0;
    const int slot = SlotOf(frameId);
    TimerRecord* t = FindTimer(p, name);
    if (t == nullptr) {
        if (p.timersInUse >= kMaxTimers) return 0;
        char text[256];
        std::snprintf(text, sizeof text, "TimeMeasureToc for undefined variable: %s \n", name);
        std::fputs(text, stderr);   // the debugger channel of this platform
        return -1;
    }
    if (t->start[slot] == 0) {
        t->value[slot] = -1.0f;
        return -1;
    }
    const int64_t elapsed = (now - t->start[slot]) * 1000000;
    t->value[slot] += static_cast<float>(elapsed) / static_cast<float>(p.frequency);
    return 0;
}

int TimeMeasLogValue(const char* name, int frameId, int value) {
    Profiler& p = P();
    if (!p.measuring) return 0;
    std::lock_guard<std::mutex> lock(p.lock);
    if (!p.timers) return 0;
    const int slot = SlotOf(frameId);
    p.frameOfSlot[slot] = frameId;
    NewFrameStep(p, frameId, false);
    TimerRecord* t = FindTimer(p, name);
    if (t == nullptr) {
        t = AddTimer(p, name);
        if (t == nullptr) return 0;
        t->count[slot] = 0;
    }
    t->count[slot] += 1;
    t->value[slot] = static_cast<float>(value);
    return 0;
}

void TimeMeasFlushArray() {
    Profiler& p = P();
    if (!p.measuring) return;
    std::lock_guard<std::mutex> lock(p.lock);
    if (p.timers) FlushLocked(p);
}

int TimeMeasSetState(uint8_t state) {
    Profiler& p = P();
    std::lock_guard<std::mutex> lock(p.lock);
    p.currentState = state;
    return 0;
}

bool TimeMeasActive() {
    return P().measuring.load();
}
