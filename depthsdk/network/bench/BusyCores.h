#pragma once
// Busy loops on every core for as long as the object lives, when asked for: a benchmark's
// figures on a machine whose other processes keep every processor busy.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

class BusyCores {
public:
    explicit BusyCores(bool busy) {
        if (!busy) {
            return;
        }
        const unsigned int cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned int i = 0; i < cores; ++i) {
            loops.emplace_back([this] {
                uint64_t spins = 0;
                while (!stop.load(std::memory_order_relaxed)) {
                    ++spins;
                }
                sink.fetch_add(spins, std::memory_order_relaxed);
            });
        }
    }
    ~BusyCores() {
        stop = true;
        for (std::thread& loop : loops) {
            loop.join();
        }
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

private:
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> sink{0};
    std::vector<std::thread> loops;
};
