/*
 * A backend that opens no device: its outputs mix only inside Render, and it keeps the calls and
 * opened output types for later inspection. The mutex guards these lists, the version and the set
 * of failing types.
 */
#include "platform/sound/FakeBackend.h"

namespace sound {

namespace {

// Mixes only when the caller renders.
class ManualOutput : public Output {
public:
    Result Start(MixSource& source) override {
        // Only borrowed: the source has to live until Stop, after which Render reports an error.
        m_source = &source;
        return kOk;
    }
    void Stop() override { m_source = nullptr; }
    Result Render(float* stereo, uint32_t frames) override {
        if (m_source == nullptr) return kErrUninitialized;
        m_source->Mix(stereo, frames);
        return kOk;
    }

private:
    MixSource* m_source = nullptr;
};

}  // namespace

FakeBackend::FakeBackend() = default;

FakeBackend::~FakeBackend() {
    // Leaves the current backend alone if another one has been installed since.
    if (m_installed && &CurrentBackend() == this) SetBackend(nullptr);
}

void FakeBackend::Install() {
    SetBackend(this);
    m_installed = true;
}

void FakeBackend::SetVersion(uint32_t version) {
    std::lock_guard lock(m_mutex);
    m_version = version;
}

// Affects later checks and openings; an output already open keeps working.
void FakeBackend::FailOutput(OutputType type) {
    std::lock_guard lock(m_mutex);
    m_failing.insert(type);
}

uint32_t FakeBackend::Version() const {
    std::lock_guard lock(m_mutex);
    return m_version;
}

Result FakeBackend::CheckOutput(OutputType type) {
    std::lock_guard lock(m_mutex);
    return m_failing.count(type) != 0 ? kErrOutput : kOk;
}

// A refused type leaves out untouched and does not appear in OpenedOutputs.
Result FakeBackend::OpenOutput(OutputType type, std::unique_ptr<Output>& out) {
    std::lock_guard lock(m_mutex);
    if (m_failing.count(type) != 0) return kErrOutput;
    m_opened.push_back(type);
    out = std::make_unique<ManualOutput>();
    return kOk;
}

void FakeBackend::Record(std::string_view call) {
    std::lock_guard lock(m_mutex);
    m_calls.emplace_back(call);
}

// Returns a copy, so the caller can read it while recording goes on.
std::vector<std::string> FakeBackend::Calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

std::vector<std::string> FakeBackend::CallsStartingWith(std::string_view prefix) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> out;
    for (const auto& c : m_calls)
        if (c.starts_with(prefix)) out.push_back(c);
    return out;
}

void FakeBackend::ClearCalls() {
    std::lock_guard lock(m_mutex);
    m_calls.clear();
}

std::vector<OutputType> FakeBackend::OpenedOutputs() const {
    std::lock_guard lock(m_mutex);
    return m_opened;
}

}  // namespace sound
