#pragma once
// Takes every descriptor the process may still open but `spare`, its soft limit lowered to a
// little above the descriptors open now, so that an open, socket or accept past the spare ones
// fails with EMFILE. Gives the descriptors and the limit back when released or destroyed.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

class DescriptorFill {
public:
    explicit DescriptorFill(int spare) {
        if (::getrlimit(RLIMIT_NOFILE, &saved) != 0) {
            return;
        }
        rlimit lowered = saved;
        lowered.rlim_cur = std::min<rlim_t>(saved.rlim_cur, static_cast<rlim_t>(highestOpen() + 1 + kHeadroom));
        if (::setrlimit(RLIMIT_NOFILE, &lowered) != 0) {
            return;
        }
        limited = true;
        for (;;) {
            const int d = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (d < 0) {
                filled = errno == EMFILE;
                break;
            }
            held.push_back(d);
        }
        for (int i = 0; i < spare && !held.empty(); ++i) {
            ::close(held.back());
            held.pop_back();
        }
    }
    ~DescriptorFill() { release(); }
    DescriptorFill(const DescriptorFill&) = delete;
    DescriptorFill& operator=(const DescriptorFill&) = delete;

    // Whether the process ran out of descriptors while filling.
    bool full() const { return filled; }

    void release() {
        for (const int d : held) {
            ::close(d);
        }
        held.clear();
        if (limited) {
            ::setrlimit(RLIMIT_NOFILE, &saved);
            limited = false;
        }
    }

private:
    // Bounds how many descriptors the fill holds, whatever the process's limit.
    static constexpr int kHeadroom = 64;

    static int highestOpen() {
        int highest = 2;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            highest = std::max(highest, std::stoi(entry.path().filename().string()));
        }
        return highest;
    }

    rlimit saved{};
    bool limited = false;
    bool filled = false;
    std::vector<int> held;
};
