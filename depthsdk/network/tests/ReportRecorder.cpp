#include "ReportRecorder.h"

#include <algorithm>

#include "NetworkReport.h"

namespace test {

ReportRecorder::ReportRecorder() {
    MV::NetworkReport::setErrorSink([this](const MV::Return<void>& error, bool fatal) {
        std::lock_guard<std::mutex> guard(lock);
        recorded.push_back({error.getError().getMessage().ptr(), error.getErrorCode(), fatal});
    });
}

ReportRecorder::~ReportRecorder() { MV::NetworkReport::setErrorSink(nullptr); }

std::vector<RecordedReport> ReportRecorder::reports() const {
    std::lock_guard<std::mutex> guard(lock);
    return recorded;
}

size_t ReportRecorder::count(const std::string& message) const {
    std::lock_guard<std::mutex> guard(lock);
    return static_cast<size_t>(std::count_if(recorded.begin(), recorded.end(),
                                             [&](const RecordedReport& r) { return r.message == message; }));
}

}  // namespace test
