#include "NetworkReport.h"

#include <memory>
#include <mutex>
#include <utility>

namespace MV {

namespace {

// The sinks are copied out under the lock and called outside it, so a sink may report again.
std::mutex& sinkLock() {
    static std::mutex lock;
    return lock;
}
NetworkReport::ErrorSink& errorSink() {
    static NetworkReport::ErrorSink sink;
    return sink;
}
NetworkReport::LogSink& logSink() {
    static NetworkReport::LogSink sink;
    return sink;
}

}  // namespace

void NetworkReport::setErrorSink(ErrorSink sink) {
    std::lock_guard<std::mutex> guard(sinkLock());
    errorSink() = std::move(sink);
}

void NetworkReport::setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> guard(sinkLock());
    logSink() = std::move(sink);
}

void NetworkReport::reportError(const Return<void>& error, bool fatal) {
    ErrorSink sink;
    {
        std::lock_guard<std::mutex> guard(sinkLock());
        sink = errorSink();
    }
    error.ignoreError();
    if (sink) {
        sink(error, fatal);
    }
}

void NetworkReport::reportError(const char* message, unsigned int code, bool fatal) {
    reportError(Return<void>(ErrorMessage(message), code, 0), fatal);
}

void NetworkReport::log(int level, const char* text) {
    LogSink sink;
    {
        std::lock_guard<std::mutex> guard(sinkLock());
        sink = logSink();
    }
    if (sink) {
        sink(level, text);
    }
}

}  // namespace MV
