#pragma once
// A private X server of a test, stopped with its guard however the test ends (also one that started
// without telling its display). A forked child's copy does nothing.
#include <unistd.h>

#include <string>

#include "platform_window_testing/XvfbServer.h"

namespace brisko::test {

class PrivateXServer {
public:
    explicit PrivateXServer(const char* screen = "1280x1024x24") { display = win::test::StartXvfb(id, screen); }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;
    ~PrivateXServer() { Stop(); }

    void Stop() {
        if (id > 0 && getpid() == owner) win::test::StopXvfb(id);
        id = -1;
    }

    // The server's process, or -1 once stopped (or when none was made).
    int Pid() const { return id; }

    // ":N", or empty when the server did not start.
    std::string display;

private:
    int id = -1;
    const pid_t owner = getpid();
};

}  // namespace brisko::test
