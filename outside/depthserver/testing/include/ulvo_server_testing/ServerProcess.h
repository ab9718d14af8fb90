#pragma once
// ulvo-server (or another serving program) as a child process: started with a configuration and
// port 0, it is ready once it has printed the port it listens on. Ended with SIGTERM (or killed)
// and reaped.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "BuildPaths.h"

extern char** environ;

class ServerProcess {
public:
    explicit ServerProcess(const std::string& config)
        : ServerProcess(std::vector<std::string>{ULVO_SERVER_PATH, "--config", config, "--port", "0"}) {}

    // Any program that prints "NAME listening on ADDRESS:PORT" once it serves; arguments[0] is
    // its path.
    explicit ServerProcess(std::vector<std::string> arguments) {
        int out[2];
        if (arguments.empty() || ::pipe(out) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid, arguments[0].c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        output = out[0];
        readPort();
    }

    ~ServerProcess() {
        stop(SIGTERM);
        if (output >= 0) {
            ::close(output);
        }
    }

    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int getPort() const { return port; }
    pid_t getPid() const { return pid; }

    // Sends signal and waits for the end of the process; its wait status (0 when it ended
    // cleanly, or when it had already been stopped).
    int stop(int signal) {
        if (pid <= 0) {
            return 0;
        }
        ::kill(pid, signal);
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }

    // Sends signal and waits for the end of the process at most limit; then kills it. Whether
    // it ended by itself in time, its wait status in status.
    bool stopWithin(int signal, std::chrono::milliseconds limit, int& status) {
        status = 0;
        if (pid <= 0) {
            return true;
        }
        ::kill(pid, signal);
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                pid = -1;
                return false;
            }
            pollfd none{-1, 0, 0};
            ::poll(&none, 0, 5);
        }
        pid = -1;
        return true;
    }

private:
    // The line "ulvo-server listening on ADDRESS:PORT"; a server that does not print it within
    // a generous bound (sanitizer builds start slowly) leaves the port 0.
    void readPort() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        std::string line;
        while (pid > 0 && std::chrono::steady_clock::now() < deadline) {
            pollfd ready{output, POLLIN, 0};
            if (::poll(&ready, 1, 200) <= 0) {
                continue;
            }
            char c = 0;
            if (::read(output, &c, 1) != 1) {
                return;
            }
            if (c != '\n') {
                line += c;
                continue;
            }
            const std::string::size_type colon = line.rfind(':');
            if (line.find(" listening on ") != std::string::npos && colon != std::string::npos) {
                port = std::stoi(line.substr(colon + 1));
                return;
            }
            line.clear();
        }
    }

    pid_t pid = -1;
    int output = -1;
    int port = 0;
};
