#pragma once
// A scripted, recording backend for tests of the code above the sound system.
// Every output it opens is caller-driven: nothing plays until System::Render advances
// the mix, so positions, loop ends and stolen channels are deterministic.
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/sound/Backend.h"

namespace sound {

class FakeBackend : public Backend {
public:
    FakeBackend();
    ~FakeBackend() override;   // uninstalls itself when installed

    void Install();            // SetBackend(this)
    void SetVersion(uint32_t version);
    void FailOutput(OutputType type);   // CheckOutput and OpenOutput refuse this type

    uint32_t Version() const override;
    Result CheckOutput(OutputType type) override;
    Result OpenOutput(OutputType type, std::unique_ptr<Output>& out) override;
    bool Records() const override { return true; }
    void Record(std::string_view call) override;

    std::vector<std::string> Calls() const;
    // The recorded calls that begin with `prefix`, in order.
    std::vector<std::string> CallsStartingWith(std::string_view prefix) const;
    void ClearCalls();
    std::vector<OutputType> OpenedOutputs() const;

private:
    mutable std::mutex m_mutex;
    uint32_t m_version = kVersion;
    std::set<OutputType> m_failing;
    std::vector<std::string> m_calls;
    std::vector<OutputType> m_opened;
    bool m_installed = false;
};

}  // namespace sound
