/*
 * Puts itself in place as the installed services object when constructed and restores the previous
 * one when destroyed, so nested instances have to end in reverse order. Reports may come from
 * other threads, so a mutex guards the list, and a test gets it as a copy.
 */
#pragma once
// A services object that records the error reports it receives; installed for one test.
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "mv/UlvoServices.h"

class RecordingServices : public MV::UlvoServices {
public:
    struct Report {
        std::string description;
        bool fatal;
        std::string context;
    };

    RecordingServices() : previous(MV::UlvoServices::installed()) { MV::UlvoServices::install(this); }
    ~RecordingServices() override { MV::UlvoServices::install(previous); }

    void reportError(const MV::Return<void>& result, bool fatal) override { reportError(result, fatal, MV::String("")); }
    // Texts are copied into the report, so it does not depend on the arguments after the call.
    void reportError(const MV::Return<void>& result, bool fatal, const MV::String& context) override {
        std::lock_guard<std::mutex> guard(lock);
        reports.push_back({result.getDescription().ptr(), fatal, context.ptr()});
    }
    // Asking for a manager throws, so a test that reaches one fails visibly.
    MV::CommandManager& getCommandManager() override { throw std::logic_error("no command manager"); }
    MV::EventManager& getEventManager() override { throw std::logic_error("no event manager"); }

    std::vector<Report> taken() {
        std::lock_guard<std::mutex> guard(lock);
        return reports;
    }

private:
    MV::UlvoServices* previous;
    std::mutex lock;
    std::vector<Report> reports;
};
