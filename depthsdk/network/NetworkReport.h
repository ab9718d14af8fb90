#pragma once
// Where the network engine sends what no caller waits for: failures found on its own thread or
// while decoding (unknown type ids, malformed payloads, lost connections) and its log lines.
// The owner of the engine (the remote services) installs the sinks; without them reports are
// dropped.
#include <functional>

#include "mv/Return.h"

namespace MV {

class NetworkReport {
public:
    using ErrorSink = std::function<void(const Return<void>& error, bool fatal)>;
    using LogSink = std::function<void(int level, const char* text)>;

    // Level of the engine's connection messages.
    static constexpr int kInfoLevel = 2;

    // Replace the sinks; an empty function removes one. Safe to call from any thread.
    static void setErrorSink(ErrorSink sink);
    static void setLogSink(LogSink sink);

    static void reportError(const Return<void>& error, bool fatal);
    static void reportError(const char* message, unsigned int code, bool fatal);
    static void log(int level, const char* text);
};

}  // namespace MV
