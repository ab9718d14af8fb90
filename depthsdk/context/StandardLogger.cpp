#include "mv/StandardLogger.h"

#include <sys/stat.h>
#include <sys/time.h>

#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

namespace MV {

Logger::~Logger() = default;

struct LogLevelEntry {
    int32_t level;
    const char* name;
    const char* fileName;
    bool toStandardOutput;
};

namespace {

// In the order the channels are opened and flushed.
constexpr LogLevelEntry kLevels[] = {
    {LogLevel::kDebug, "debug", "/ulvo_debug.txt", true},
    {LogLevel::kError, "error", "/ulvo_error.txt", true},
    {LogLevel::kInfo, "info", "/ulvo_info.txt", true},
    {LogLevel::kApp, "app", "/ulvo_app.txt", true},
    {LogLevel::kTrace, "trace", "/ulvo_trace.txt", true},
    {LogLevel::kPerf, "perf", "/ulvo_perf.txt", true},
};

using PrefixFunction = std::string (*)(const LogLevelEntry&);

std::string consolePrefix(const LogLevelEntry& entry) {
    return std::string("[") + entry.name + "] ";
}

std::string timePrefix(const LogLevelEntry& entry) {
    timeval now {};
    ::gettimeofday(&now, nullptr);
    const time_t seconds = now.tv_sec;
    tm local {};
    ::localtime_r(&seconds, &local);
    char text[64];
    std::snprintf(text, sizeof text, "[%02d:%02d:%02d:%03d][%-5s] ", local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(now.tv_usec / 1000), entry.name);
    return text;
}

}  // namespace

// One level's outputs, written in the order they were added.
class LogChannel {
public:
    ~LogChannel() {
        for (Target& t : targets) {
            if (t.owned) {
                delete t.stream;
            }
        }
    }

    void addFile(const std::string& fileName, PrefixFunction prefix, const LogLevelEntry& arg) {
        targets.push_back({new std::ofstream(fileName, std::ios::out | std::ios::trunc), true, prefix, &arg});
    }

    void addStream(std::ostream* stream, PrefixFunction prefix, const LogLevelEntry& arg) {
        targets.push_back({stream, false, prefix, &arg});
    }

    void write(const char* text) {
        for (Target& t : targets) {
            if (t.prefix != nullptr) {
                *t.stream << t.prefix(*t.prefixArg);
            }
            *t.stream << text;
        }
    }

    void flush() {
        for (Target& t : targets) {
            t.stream->flush();
        }
    }

private:
    struct Target {
        std::ostream* stream;
        bool owned;
        PrefixFunction prefix;
        const LogLevelEntry* prefixArg;
    };
    std::vector<Target> targets;
};

StandardLogger::StandardLogger() : initialized(false), copyToStandardOutput(true), allFile(nullptr) {}

StandardLogger::~StandardLogger() {
    close();
}

bool StandardLogger::init(const std::string& folder) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (initialized) {
        return false;
    }
    ::mkdir(folder.c_str(), 0777);  // an existing folder, or a failure, shows in the opens below
    allFile = new std::ofstream(folder + "/ulvo_all.txt", std::ios::out | std::ios::trunc);
    for (const LogLevelEntry& entry : kLevels) {
        auto* channel = new LogChannel();
        channel->addFile(folder + entry.fileName, nullptr, entry);
        if (entry.toStandardOutput && copyToStandardOutput.load()) {
            channel->addStream(&std::cout, consolePrefix, entry);
        }
        channel->addStream(allFile, timePrefix, entry);
        channels[entry.level] = channel;
    }
    initialized = true;
    return true;
}

void StandardLogger::close() {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (!initialized) {
        return;
    }
    for (auto& [level, channel] : channels) {
        channel->flush();
        delete channel;
    }
    channels.clear();
    delete allFile;
    allFile = nullptr;
    initialized = false;
}

void StandardLogger::log(int32_t level, const char* text) {
    if (text == nullptr) {
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (!initialized) {
        return;
    }
    auto it = channels.find(level);
    if (it != channels.end()) {
        it->second->write(text);
    }
}

void StandardLogger::setLogToStandardOutput(bool value) {
    copyToStandardOutput.store(value);
}

void StandardLogger::flush() {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (!initialized) {
        return;
    }
    for (auto& [level, channel] : channels) {
        channel->flush();
    }
}

}  // namespace MV
