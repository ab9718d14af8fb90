#pragma once
// Bounds on the process tests' waits for the program, counted in the frames it draws (its state
// probe's count) rather than on the clock alone.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "brisko_shell_testing/ProgramEnvironment.h"

namespace brisko::test {

// The value of a probe line ("key=value"), empty when absent.
inline std::string ProbeLine(const std::string& probe, const std::string& key) {
    const size_t at = probe.find("\n" + key + "=");
    if (at == std::string::npos) return {};
    const size_t from = at + key.size() + 2;
    return probe.substr(from, probe.find('\n', from) - from);
}

// The frames the program has drawn, from its probe's text; -1 when it counts none.
inline long long ProbeFrames(const std::string& probe) {
    const std::string value = ProbeLine(probe, "program.frames");
    return value.empty() ? -1 : std::strtoll(value.c_str(), nullptr, 10);
}

// A bound on a wait for the program, of `seconds` on an idle machine, that stretches with the
// frames the program draws: over once that time has passed and the program has drawn that many
// seconds of frames at the tests' frame rate since the wait began (a loaded machine draws them
// later). With a probe that counts no frames, over after the time stretched by the machine's load
// (BusyMachineFactor); when the frames stop coming (a box, a hang), after no frame for that
// stretched time, and at least kStallSeconds so stretched (longer than any frame of a busy machine).
class ProgramWait {
public:
    static constexpr int kStallSeconds = 30;

    explicit ProgramWait(int seconds)
        : start(std::chrono::steady_clock::now()), lastFrameAt(start), time(std::chrono::seconds(seconds)),
          stretched(Stretched(seconds)), stall(Stretched(seconds > kStallSeconds ? seconds : kStallSeconds)),
          frameBudget(static_cast<long long>(seconds) * std::atoi(kTestFrameRateLimit)) {}

    // Whether the bound is reached, `probe` the latest probe text.
    bool Over(const std::string& probe) {
        const auto now = std::chrono::steady_clock::now();
        const long long frames = ProbeFrames(probe);
        if (frames >= 0 && frames != lastFrames) {
            if (firstFrames < 0) firstFrames = frames;
            lastFrames = frames;
            lastFrameAt = now;
        }
        if (firstFrames < 0) return now - start >= stretched;
        if (now - lastFrameAt >= stall) return true;
        return now - start >= time && lastFrames - firstFrames >= frameBudget;
    }

private:
    static std::chrono::steady_clock::duration Stretched(int seconds) {
        return std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000.0 * BusyMachineFactor()));
    }

    std::chrono::steady_clock::time_point start, lastFrameAt;
    std::chrono::steady_clock::duration time, stretched, stall;
    long long frameBudget;
    long long firstFrames = -1, lastFrames = -1;
};

}  // namespace brisko::test
