// ulvo-server: serves the stand-in depth engine to one remote client at a time.
//
//   ulvo-server [--config FILE] [--address ADDRESS] [--port PORT] [--send-timeout MS] [--idle-timeout MS]
//
// FILE is an application configuration naming the engine folder (ULVO_BIN_DIR) and its
// configuration (ULVO_CONFIG_FILE); it may give the address and port under
// OPTIONS/NETWORK/IP_ADDRESS and OPTIONS/NETWORK/SERVER_PORT_NUMBER. The address defaults to
// 127.0.0.1; port 0 picks a free one. Once listening the server prints
// "ulvo-server listening on ADDRESS:PORT" on a line of its own. A client that has not taken
// the replies queued for it within the send time-out (10 s) of the server's first wait for it,
// or begins no message within the idle time-out (30 s; 0: no limit) or does not complete one
// within it of its first byte, is dropped and the next one served. SIGTERM and SIGINT end the
// server.
#include <malloc.h>

#include <atomic>
#include <csignal>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "EngineServer.h"
#include "mv/ApplicationConfigurator.h"
#include "mv/ConfigurationFile.h"
#include "mv/Context.h"
#include "mv/Path.h"

namespace {

std::atomic<bool> stopRequested{false};

void requestStop(int) {
    stopRequested.store(true);
}

int fail(const std::string& what, const MV::ReturnBase* result = nullptr) {
    std::fprintf(stderr, "ulvo-server: %s", what.c_str());
    if (result != nullptr) {
        std::fprintf(stderr, ": %s", result->getDescription().ptr());
        result->ignoreError();
    }
    std::fprintf(stderr, "\n");
    return 1;
}

bool parseNumber(const char* text, long highest, long& number) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || value < 0 || value > highest) {
        return false;
    }
    number = value;
    return true;
}

bool parsePort(const char* text, int& port) {
    long value = 0;
    if (!parseNumber(text, 65535, value)) {
        return false;
    }
    port = static_cast<int>(value);
    return true;
}

// A time-out in milliseconds; 0 when zero means no limit.
bool parseMilliseconds(const char* text, bool zeroIsNone, uint32_t& ms) {
    long value = 0;
    if (!parseNumber(text, 0x7FFFFFFFL, value)) {
        return false;
    }
    ms = value == 0 && zeroIsNone ? MV::UNE_Socket::kNoLimit : static_cast<uint32_t>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Large results and frames are allocated and freed over and over: keeping freed blocks for
    // reuse spares the fresh pages (and their faults) that each new mapping costs. The server
    // gives them back once it is idle. One arena for every thread: the trim gives back only the
    // main arena's free top, so what a thread's own arena kept (the engine's frames) would stay.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_ARENA_MAX, 1);
    std::string configPath = "ulvo_server.xml";
    std::string address;
    std::string portText;
    uint32_t sendTimeoutMs = depthserver::EngineServer::kDefaultSendTimeoutMs;
    uint32_t idleTimeoutMs = depthserver::EngineServer::kDefaultIdleTimeoutMs;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) {
            return fail("option " + option + " needs a value");
        }
        const char* value = argv[++i];
        if (option == "--config") {
            configPath = value;
        } else if (option == "--address") {
            address = value;
        } else if (option == "--port") {
            portText = value;
        } else if (option == "--send-timeout") {
            if (!parseMilliseconds(value, false, sendTimeoutMs) || sendTimeoutMs == 0) {
                return fail("send time-out '" + std::string(value) + "' is not a number of milliseconds above 0");
            }
        } else if (option == "--idle-timeout") {
            if (!parseMilliseconds(value, true, idleTimeoutMs)) {
                return fail("idle time-out '" + std::string(value) + "' is not a number of milliseconds");
            }
        } else {
            return fail("unknown option " + option);
        }
    }

    MV::Return<MV::ApplicationConfigurator> configurator = MV::ApplicationConfigurator::create(configPath.c_str());
    if (configurator.failed()) {
        return fail("cannot read " + configPath, &configurator);
    }
    MV::ConfigurationFile settings{MV::Path(configPath.c_str())};
    settings.load().ignoreError();
    if (address.empty()) {
        const MV::String configured = settings.getString("/CONFIG/OPTIONS/NETWORK/IP_ADDRESS");
        address = configured.size() != 0 ? configured.ptr() : "127.0.0.1";
    }
    if (portText.empty()) {
        const MV::String configured = settings.getString("/CONFIG/OPTIONS/NETWORK/SERVER_PORT_NUMBER");
        portText = configured.size() != 0 ? configured.ptr() : "0";
    }
    int port = 0;
    if (!parsePort(portText.c_str(), port)) {
        return fail("port '" + portText + "' is not a port number (0 to 65535)");
    }

    MV::Context& context = MV::Context::Instance();
    MV::Return<MV::UlvoHandle*> handle = context.createHandle(configurator.get());
    if (handle.failed()) {
        return fail("cannot start the engine", &handle);
    }
    MV::Return<MV::Device*> device = handle.get()->initializeDevice(configurator.get());
    if (device.failed()) {
        context.finalize();
        return fail("cannot initialise the device", &device);
    }

    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    std::signal(SIGPIPE, SIG_IGN);
    int status = 0;
    {
        depthserver::EngineServer server(*handle.get(), *device.get());
        server.setTimeouts(sendTimeoutMs, idleTimeoutMs);
        if (!server.listen(address, port, 5000)) {
            status = fail("cannot listen on " + address + ":" + portText);
        } else {
            std::printf("ulvo-server listening on %s:%d\n", address.c_str(), server.port());
            std::fflush(stdout);
            server.serve(stopRequested);
        }
        server.stopPushing();
        context.finalize();
    }
    return status;
}
