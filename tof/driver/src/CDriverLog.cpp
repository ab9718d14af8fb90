/*
 * Writes timestamped, levelled messages to one driver-wide log and governs when that log opens and
 * closes. LogError and its siblings reach Write through WriteFiltered, which pins the active log
 * with an ActiveLog and compares the level with the threshold. The state lock decides which log is
 * live and is not held while a message is written; the log's own lock keeps each message in one
 * piece. A log opened by driver start is also closed by driver end, while one opened on request
 * beforehand stays.
 */
#include "CDriverLog.h"

#include "platform/os/Thread.h"

#include <cstring>
#include <ctime>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace celdra {

namespace {

const char kSeparator[] = "=================================================================\n";
// 65 equals signs, the newline and the terminating zero make 67 bytes.
static_assert(sizeof(kSeparator) == 65 + 2);

bool FormatLocalTime(char (&buffer)[200]) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr)
        return false;
    // strftime gives 0 when the text does not fit, which counts as failure because the buffer is
    // then undefined.
    return std::strftime(buffer, sizeof(buffer), "%c", &local) != 0;
}

// Driver-wide state. Writers take a counted reference to the active log under a short lock and
// write outside it. A close waits until no writer holds the log, then writes the end banner and
// releases it; an open waits for a close in progress, so one target never has two live logs.
struct LogState {
    std::mutex lock;
    std::condition_variable changed;   // a writer let go of its reference, or a close ended
    // The owning reference; active is the one writers copy. Clearing active alone turns new
    // writers away while those under way finish.
    std::shared_ptr<CDriverLog> log;
    std::shared_ptr<CDriverLog> active;
    bool openedByStart = false;
    bool closing = false;
};

// Built on first use, so logging also works during the start-up of other static objects.
LogState& State() {
    static LogState state;
    return state;
}

// The active log for one write; letting go of it wakes a close waiting for its writers.
class ActiveLog {
public:
    ActiveLog() {
        LogState& s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        m_log = s.active;
    }
    ~ActiveLog() {
        if (!m_log)
            return;
        LogState& s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        // Dropped by hand under the lock, before the notification. Left to the member's own
        // destruction, the reference would go after the wake-up, and a waiting close could check
        // the count too early and sleep on.
        m_log.reset();
        s.changed.notify_all();
    }
    ActiveLog(const ActiveLog&) = delete;
    ActiveLog& operator=(const ActiveLog&) = delete;
    CDriverLog* operator->() const { return m_log.get(); }
    explicit operator bool() const { return m_log != nullptr; }

private:
    std::shared_ptr<CDriverLog> m_log;
};

int32_t FilteredVa(int32_t level, const char* format, va_list args) {
    return CDriverLog::WriteFiltered(level, format, args);
}

}  // namespace

// Thresholds above kInfo are cut to kInfo. Those below 1 become 0, and no target is opened.
CDriverLog::CDriverLog(int32_t threshold, const char* name, const char* path) {
    m_threshold = threshold > kInfo ? kInfo : threshold;
    if (m_threshold < 1) {
        m_threshold = 0;
        return;
    }
    const std::string where = path ? path : "";
    if (where == "-" || where == "STDOUT") {
        m_stream = stdout;
    } else if (where == "STDERR") {
        m_stream = stderr;
    } else {
        // If the file cannot be opened, the object still exists, and writes to it return -1.
        m_stream = std::fopen(where.c_str(), "a");
        m_ownsStream = m_stream != nullptr;
    }
    // Set before the banner, which prints the name.
    m_name = name ? name : "";
    m_path = where;
    WriteBanner("started");
}

CDriverLog::~CDriverLog() {
    if (m_stream == nullptr)
        return;
    WriteBanner("ended");
    if (m_ownsStream)
        std::fclose(m_stream);
    else
        std::fflush(m_stream);
}

bool CDriverLog::WriteBanner(const char* what) {
    if (m_stream == nullptr)
        return false;
    char when[200];
    if (!FormatLocalTime(when))
        return false;
    // One hold for all three lines keeps messages of other threads out of the banner.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    std::fputs(kSeparator, m_stream);
    std::fprintf(m_stream, "%s log %s %s\n", m_name.c_str(), what, when);
    std::fputs(kSeparator, m_stream);
    std::fflush(m_stream);
    return true;
}

const char* CDriverLog::LevelWord(int32_t level) {
    static const char* const kWords[] = {"CRITICAL: ", "ERROR: ", "WARNING: ",
                                         "INFO: ",     "DEBUG: ", "VERBOSE: "};
    if (level < 1 || level > 6)
        return "UNKNOWN: ";
    return kWords[level - 1];
}

// Returns the characters written, prefix included; a piece that fails adds nothing. No newline is
// added, so the format has to bring its own.
int32_t CDriverLog::Write(int32_t level, const char* format, va_list args) {
    if (m_stream == nullptr)
        return -1;
    const char* word = LevelWord(level);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    int32_t total = 0;
    char when[200];
    if (FormatLocalTime(when)) {
        int n = std::fprintf(m_stream, "%s: ", when);
        if (n > 0)
            total += n;
    }
    // The word is padded to ten characters, the length of "CRITICAL: ", so texts line up: "ERROR:
    // " gets three blanks.
    int n = std::fprintf(m_stream, "[%08lx]: %-10s", static_cast<unsigned long>(os::CurrentThreadId()), word);
    if (n > 0)
        total += n;
    n = std::vfprintf(m_stream, format, args);
    if (n > 0)
        total += n;
    std::fflush(m_stream);
    return total;
}

// When a log is already open, its level and path stay, the new ones are ignored, and the result is
// still 0.
int32_t CDriverLog::OpenDriverLog(int32_t level, const char* path) {
    if (path == nullptr || path[0] == '\0')
        path = "STDOUT";
    if (level <= 0 || level > kInfo)
        return -5;
    LogState& s = State();
    std::unique_lock<std::mutex> lock(s.lock);
    s.changed.wait(lock, [&] { return !s.closing; });
    if (!s.log)
        s.log = std::make_shared<CDriverLog>(level, "libCeldra", path);
    s.active = s.log;
    return 0;
}

// Must not be called by a thread that is in the middle of a write: its own reference would keep
// the count above 1 and the wait would not end.
int32_t CDriverLog::CloseDriverLog() {
    LogState& s = State();
    std::unique_lock<std::mutex> lock(s.lock);
    s.changed.wait(lock, [&] { return !s.closing; });
    s.active.reset();
    s.openedByStart = false;
    if (!s.log)
        return 0;
    // The wait below gives up the lock, so this flag is what holds back opens and other closes.
    s.closing = true;
    // With active cleared the count can only fall: two writers under way make 3, then 2, then 1
    // for s.log alone.
    s.changed.wait(lock, [&] { return s.log.use_count() == 1; });
    // The end banner is written before anyone may open the next log.
    s.log.reset();
    s.closing = false;
    s.changed.notify_all();
    return 0;
}

// A level of 0 or less means no log. Levels above kInfo are not refused here, as OpenDriverLog
// does, but cut by the constructor.
void CDriverLog::OpenForDriverStart(int32_t level, const char* path) {
    if (level <= 0)
        return;
    LogState& s = State();
    std::unique_lock<std::mutex> lock(s.lock);
    s.changed.wait(lock, [&] { return !s.closing; });
    // A log opened earlier is kept and openedByStart stays unset, so driver end will not close it.
    if (s.log)
        return;
    s.log = std::make_shared<CDriverLog>(level, "libCeldra", path ? path : "");
    s.active = s.log;
    s.openedByStart = true;
}

void CDriverLog::CloseForDriverEnd() {
    bool close;
    {
        // The scope ends before the close, which takes the same non-recursive mutex.
        LogState& s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        close = s.openedByStart;
    }
    if (close)
        CloseDriverLog();
}

int32_t CDriverLog::WriteUnfiltered(int32_t level, const char* format, va_list args) {
    const ActiveLog log;
    if (!log)
        return -1;
    return log->Write(level, format, args);
}

int32_t CDriverLog::WriteFiltered(int32_t level, const char* format, va_list args) {
    const ActiveLog log;
    if (!log)
        return 0;
    // Checked before the threshold, so a log without a stream gives -1 at any level, while no log
    // at all gives 0.
    if (!log->HasStream())
        return -1;
    // Lower numbers are more severe: a threshold of 2 lets levels 1 and 2 through and drops 3.
    if (log->Threshold() < level)
        return 0;
    return log->Write(level, format, args);
}

// The result is kept in n so that va_end runs before the return. The format reaches vfprintf, so
// text that may hold a percent sign belongs in an argument.
#define CELDRA_FILTERED_WRITER(Name, Level)            \
    int32_t Name(const char* format, ...) {            \
        va_list args;                                  \
        va_start(args, format);                        \
        int32_t n = FilteredVa(Level, format, args);   \
        va_end(args);                                  \
        return n;                                      \
    }

CELDRA_FILTERED_WRITER(LogError, CDriverLog::kError)
CELDRA_FILTERED_WRITER(LogWarning, CDriverLog::kWarning)
CELDRA_FILTERED_WRITER(LogInfo, CDriverLog::kInfo)

#undef CELDRA_FILTERED_WRITER

}  // namespace celdra
