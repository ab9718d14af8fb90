#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "webcam/VornexResult.h"

// One stored 2D skeleton of the skeleton-pose file.
struct PoseRecord {
    static constexpr int32_t kMaxPoints = 18;
    int32_t identifier = 0;
    int32_t pointCount = 0;
    float points[kMaxPoints][2] = {};
};

// The skeleton-pose table, one per process, shared by every older-format recogniser.
class SkeletonsContainer {
public:
    static SkeletonsContainer& Instance();

    VORNEX_RESULT read(const char* path);
    void clear();
    // Copies record n into `out`; false when there is none.
    bool copyRecord(int32_t n, PoseRecord& out) const;
    int32_t capacity() const;

private:
    SkeletonsContainer();

    int32_t m_Capacity = 0;
    std::vector<std::unique_ptr<PoseRecord>> m_table;
    mutable std::mutex m_mutex;
    static ILoggerPointer s_logger;
};
