#pragma once
// The automatic frame-rate test: every level entry of the level selector is played in turn, the
// time of every frame is recorded, and one profile per level is appended to the profiling report;
// the application closes after the last level or when too many frames were recorded.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace brisko {

struct SLevelProfileRecord;

class CFrameRateTest {
public:
    static constexpr int32_t kCapacity = 20000;
    static constexpr int32_t kNoLevel = -1;
    static constexpr const char* kOverflowText = "TestFPS has to stop Brisko, too many frame are being recorded.";

    // What the test drives; missing ones are skipped.
    struct Services {
        std::function<void()> startReport;
        std::function<void()> loadDefaultLevel;
        // Entries of the level selector; negative without a selector.
        std::function<int32_t()> levelCount;
        std::function<std::string(int32_t index)> levelId;
        // Selects the entry and runs the level board on it.
        std::function<void(int32_t index)> runLevel;
        std::function<void(const SLevelProfileRecord& record, const std::string& levelId)> appendProfile;
        std::function<void(const std::string& text)> warn;
        // Sets the application's closing flag and posts the close request.
        std::function<void()> quit;
    };

    explicit CFrameRateTest(Services services) : m_services(std::move(services)) {}

    void Start();
    void RecordFrameTime(float seconds);
    // A board has finished: the profile of the level just played, then the next level or the end.
    void NextLevel();

    bool HasRecord() const { return m_hasRecord; }
    int32_t GetLevelIndex() const { return m_levelIndex; }
    int32_t GetSampleCount() const { return static_cast<int32_t>(m_samples.size()); }
    float GetSampleCountAsFloat() const { return m_sampleCountAsFloat; }
    const std::vector<float>& GetSamples() const { return m_samples; }

private:
    void RunLevel(int32_t index);
    void End();

    Services m_services;
    bool m_hasRecord = false;
    std::vector<float> m_samples;
    float m_sampleCountAsFloat = 0.0f;
    // A 32-bit index with its own marker: an 8-bit one wrapped at 255 and never ended.
    int32_t m_levelIndex = kNoLevel;
};

}  // namespace brisko
