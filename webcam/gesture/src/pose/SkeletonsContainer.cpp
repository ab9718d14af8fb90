/*
 * Loads a text file of 2D skeletons into one process-wide table and hands out copies of its
 * records. A load checks the path and opens the file first, then takes the mutex and parses a
 * capacity followed by records, each made of a number, a point count and that many coordinate
 * pairs. The other accessors take the same mutex, so a caller waits for a running load to end and
 * does not see a half-filled table. A malformed file leaves the table empty.
 */
#include "pose/SkeletonsContainer.h"

#include <cstdio>
#include <cstring>

#include "FileExists.h"
#include "Vyr3dLogger/Logger.h"

ILoggerPointer SkeletonsContainer::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("SkeletonVornex.SkeletonsContainer");

namespace {
constexpr size_t kPathSize = 512;

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
}  // namespace

SkeletonsContainer::SkeletonsContainer() {
    if (!s_logger) {
        s_logger = LoggerLauncher::GetInstance().CreateLogger("SkeletonVornex.SkeletonsContainer");
    }
}

SkeletonsContainer& SkeletonsContainer::Instance() {
    static SkeletonsContainer instance;
    return instance;
}

void SkeletonsContainer::clear() {
    std::lock_guard lock(m_mutex);
    m_table.clear();
    m_Capacity = 0;
}

int32_t SkeletonsContainer::capacity() const {
    std::lock_guard lock(m_mutex);
    return m_Capacity;
}

// The copy is made under the lock because a later read or clear destroys the stored record, so a
// pointer to it could dangle. When the result is false, out is left untouched.
bool SkeletonsContainer::copyRecord(int32_t n, PoseRecord& out) const {
    std::lock_guard lock(m_mutex);
    if (n < 0 || n >= static_cast<int32_t>(m_table.size()) || !m_table[n]) {
        return false;
    }
    out = *m_table[n];
    return true;
}

VORNEX_RESULT SkeletonsContainer::read(const char* path) {
    if (path == nullptr) {
        VYR_ERROR(s_logger, "pointer path is null");
        return VORNEX_ERROR_NULL_ARGUMENT;
    }
    // The longest accepted path has 511 characters, which leaves room in the buffer for the
    // terminator that strcpy writes.
    if (std::strlen(path) >= kPathSize) {
        VYR_ERROR(s_logger, "skl file path is longer than " << kPathSize - 1 << " characters: " << path);
        return VORNEX_ERROR_POSE_FILE;
    }
    char copied[kPathSize] = {};
    std::strcpy(copied, path);
    if (!vornex::fileExists(copied)) {
        VYR_ERROR(s_logger, "skl file " << path << " was not found");
        return VORNEX_ERROR_POSE_FILE;
    }
    VYR_INFO(s_logger, "skl file " << path << " was found and copied to " << copied);
    std::unique_ptr<FILE, FileCloser> file(std::fopen(copied, "r"));
    if (!file) {
        VYR_ERROR(s_logger, "Failed opening file " << path << " for reading");
        return VORNEX_ERROR_POSE_FILE;
    }
    // The path and open failures above return before this point and keep the earlier table. From
    // here on the old content is gone, even if parsing fails.
    std::lock_guard lock(m_mutex);
    m_table.clear();
    m_Capacity = 0;

    int32_t capacity = 0;
    // The field width takes at most three characters, so the table cannot get more than 999 slots.
    int got = std::fscanf(file.get(), "%3d", &capacity);
    if (got == EOF) {
        VYR_ERROR(s_logger, "Error calling fscanf when reading value for m_Capacity");
        return VORNEX_ERROR_GENERAL;
    }
    if (got != 1 || capacity < 0) {
        VYR_ERROR(s_logger, "Invalid value for m_Capacity in " << path);
        return VORNEX_ERROR_GENERAL;
    }
    m_Capacity = capacity;
    m_table.resize(static_cast<size_t>(capacity));

    // Every number from the file is bounded before it indexes anything: a bad record number,
    // point count or non-numeric text rejects the whole file.
    auto reject = [&](const char* why, long offset) {
        VYR_ERROR(s_logger, "Invalid skeleton-pose file " << path << ": " << why << " near byte " << offset);
        m_table.clear();
        m_Capacity = 0;
        return VORNEX_ERROR_GENERAL;
    };
    for (;;) {
        int32_t number = 0;
        int32_t count = 0;
        got = std::fscanf(file.get(), "%d", &number);
        if (got == EOF) {
            break;
        }
        if (got != 1) {
            return reject("record number is not a number", std::ftell(file.get()));
        }
        got = std::fscanf(file.get(), "%d", &count);
        if (got == EOF) {
            break;
        }
        if (got != 1) {
            return reject("point count is not a number", std::ftell(file.get()));
        }
        if (number < 0 || number >= capacity) {
            return reject("record number outside the table", std::ftell(file.get()));
        }
        if (count < 0 || count > PoseRecord::kMaxPoints) {
            return reject("more points than a record holds", std::ftell(file.get()));
        }
        auto record = std::make_unique<PoseRecord>();
        record->identifier = number;
        record->pointCount = count;
        bool truncated = false;
        for (int32_t i = 0; i < count; ++i) {
            got = std::fscanf(file.get(), "%f %f", &record->points[i][0], &record->points[i][1]);
            // A file that ends after the first coordinate of a pair makes fscanf return 1 with the
            // end-of-file flag set. That counts as a cut-off record, not as bad text.
            if (got == EOF || (got == 1 && std::feof(file.get()))) {
                truncated = true;
                break;
            }
            if (got != 2) {
                return reject("point is not a number", std::ftell(file.get()));
            }
        }
        if (truncated) {
            break;  // a record cut short by the end of the file is dropped
        }
        // A number that occurs twice keeps its later record. Slots whose number does not occur
        // stay null, which copyRecord reports as false.
        m_table[static_cast<size_t>(number)] = std::move(record);
    }
    return VORNEX_OK;
}
