#pragma once
// The driver's text log: one per process, on standard output, standard error or a file.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace celdra {

class CDriverLog {
public:
    static constexpr int32_t kCritical = 1;
    static constexpr int32_t kError = 2;
    static constexpr int32_t kWarning = 3;
    static constexpr int32_t kInfo = 4;

    // Opens the log and writes the start banner. A threshold below 1 leaves it closed; one above
    // 4 is lowered to 4. A file that cannot be opened leaves the log without a stream.
    CDriverLog(int32_t threshold, const char* name, const char* path);
    // Writes the end banner, then flushes a standard stream or closes the file.
    ~CDriverLog();
    CDriverLog(const CDriverLog&) = delete;
    CDriverLog& operator=(const CDriverLog&) = delete;

    // One line prefix and the formatted message (which carries its own newline). Returns the
    // characters written, or -1 without a stream.
    int32_t Write(int32_t level, const char* format, va_list args);
    int32_t Threshold() const { return m_threshold; }
    bool HasStream() const { return m_stream != nullptr; }
    const std::string& Path() const { return m_path; }

    // The padded line word of a level ("UNKNOWN: " outside 1 to 6).
    static const char* LevelWord(int32_t level);

    // Driver-wide log, behind the exported functions. Closing waits for writers still inside
    // the log, so no thread writes through a released object.
    static int32_t OpenDriverLog(int32_t level, const char* path);   // celdra_open_log
    static int32_t CloseDriverLog();                                  // celdra_close_log
    static int32_t WriteUnfiltered(int32_t level, const char* format, va_list args);  // celdra_log
    static int32_t WriteFiltered(int32_t level, const char* format, va_list args);
    // Start and end of the driver: the log that the start opened is the one the end closes.
    static void OpenForDriverStart(int32_t level, const char* path);
    static void CloseForDriverEnd();

private:
    bool WriteBanner(const char* what);

    int32_t m_threshold = 0;
    std::string m_name;
    std::string m_path;
    FILE* m_stream = nullptr;
    bool m_ownsStream = false;
    std::recursive_mutex m_lock;   // one line or banner at a time
};

// Level-filtered driver messages: written when the active log's threshold reaches the level,
// otherwise 0; -1 when the log has no stream; dropped when no log is active.
int32_t LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));
int32_t LogWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
int32_t LogInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace celdra
