#pragma once
// The SDK's logger: one file per level ("/ulvo_error.txt" ...), every line also into
// "/ulvo_all.txt" after a time stamp and the padded level name, and optionally to standard
// output after "[level] ". All outputs of one call are written together under one lock.
#include <atomic>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>

#include "mv/Export.h"
#include "mv/Logger.h"

namespace MV {

class LogChannel;

class ULVO_API StandardLogger : public Logger {
public:
    StandardLogger();
    ~StandardLogger() override;

    // Opens the files in folder (created, one level); false when already initialised.
    bool init(const std::string& folder) override;
    void close() override;
    void log(int32_t level, const char* text) override;
    // Takes effect at the next init.
    void setLogToStandardOutput(bool value) override;
    void flush() override;

private:
    bool initialized;
    std::atomic<bool> copyToStandardOutput;
    std::recursive_mutex lock;
    std::ofstream* allFile;
    std::map<int32_t, LogChannel*> channels;
};

}  // namespace MV
