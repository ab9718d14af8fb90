#pragma once
// Records what the network engine reports while it lives (tests only).
#include <mutex>
#include <string>
#include <vector>

namespace test {

struct RecordedReport {
    std::string message;
    unsigned int code;
    bool fatal;
};

class ReportRecorder {
public:
    ReportRecorder();
    ~ReportRecorder();
    ReportRecorder(const ReportRecorder&) = delete;
    ReportRecorder& operator=(const ReportRecorder&) = delete;

    std::vector<RecordedReport> reports() const;
    size_t count(const std::string& message) const;

private:
    mutable std::mutex lock;
    std::vector<RecordedReport> recorded;
};

}  // namespace test
