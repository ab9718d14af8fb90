/*
 * Reads CPU times from the Linux /proc files and converts clock ticks to 100-nanosecond units; the
 * tick count calls pass straight to the os layer. Both readers return false for a null output
 * pointer or a file that cannot be opened, and write their outputs only after the needed numbers
 * have been parsed.
 */
#include "osutils/CSystemHelper.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/Clock.h"

namespace {

uint64_t TicksTo100ns(uint64_t ticks) {
    // Asked once and kept. At 100 ticks per second, one tick is 10,000,000 / 100 = 100,000 units.
    static const uint64_t perSecond = static_cast<uint64_t>(sysconf(_SC_CLK_TCK));
    return ticks * 10'000'000ull / (perSecond != 0 ? perSecond : 100);
}

}  // namespace

bool CSystemHelper::GetSystemTimes(uint64_t* idle, uint64_t* kernel, uint64_t* user) {
    if (idle == nullptr || kernel == nullptr || user == nullptr) return false;
    std::ifstream in("/proc/stat");
    std::string label;
    uint64_t v[8] = {};   // user nice system idle iowait irq softirq steal
    if (!(in >> label) || label != "cpu") return false;
    for (uint64_t& x : v) {
        if (!(in >> x)) return false;
    }
    // Idle time covers idle and iowait and is also added to kernel below. So kernel + user is the
    // total of the eight columns, and kernel + user - idle is the busy time.
    const uint64_t idleTicks = v[3] + v[4];
    *idle = TicksTo100ns(idleTicks);
    *kernel = TicksTo100ns(v[2] + v[5] + v[6] + v[7] + idleTicks);
    *user = TicksTo100ns(v[0] + v[1]);
    return true;
}

bool CSystemHelper::GetProcessTimes(int32_t processId, uint64_t* creation, uint64_t* exit, uint64_t* kernel,
                                    uint64_t* user) {
    if (creation == nullptr || exit == nullptr || kernel == nullptr || user == nullptr) return false;
    // Process id 0 stands for the calling process.
    const std::string path = processId == 0 ? "/proc/self/stat" : "/proc/" + std::to_string(processId) + "/stat";
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line)) return false;
    // Fields after the command name, which is in parentheses and may hold blanks.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream rest(line.substr(close + 2));
    std::vector<std::string> fields;
    for (std::string f; rest >> f;) fields.push_back(f);
    // rest[0] is field 3 (state): utime is field 14, stime 15, starttime 22.
    if (fields.size() < 20) return false;
    try {
        // Field n sits at index n - 3, so utime, field 14, is fields[11] and starttime, field 22,
        // is fields[19].
        const uint64_t utime = std::stoull(fields[11]);
        const uint64_t stime = std::stoull(fields[12]);
        const uint64_t start = std::stoull(fields[19]);
        *user = TicksTo100ns(utime);
        *kernel = TicksTo100ns(stime);
        *creation = TicksTo100ns(start);   // since boot
        *exit = 0;
    } catch (const std::exception&) {
        // std::stoull throws when a field is no number or does not fit, before an output has been
        // written.
        return false;
    }
    return true;
}

uint64_t CSystemHelper::GetTickCount64() { return os::TickCount64(); }

uint32_t CSystemHelper::GetTickCount() { return os::TickCount(); }
