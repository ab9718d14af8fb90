/*
 * Plays the levels one after another and gathers positive frame times, up to a fixed capacity,
 * until a level's profile is handed on. Start opens the report and runs level 0, RecordFrameTime
 * fills the buffer, and NextLevel appends the profile, then runs the following level or ends the
 * test. All outside work goes through optional callbacks, and m_hasRecord gates both recording and
 * advancing.
 */
#include "walldiagnostics/CFrameRateTest.h"

#include "wall/CLevelData.h"

namespace brisko {

void CFrameRateTest::Start() {
    m_hasRecord = true;
    m_samples.clear();
    m_samples.reserve(kCapacity);
    m_sampleCountAsFloat = 0.0f;
    m_levelIndex = kNoLevel;
    if (m_services.startReport) m_services.startReport();
    if (m_services.loadDefaultLevel) m_services.loadDefaultLevel();
    if (m_services.levelCount && m_services.levelCount() > 0) {
        m_levelIndex = 0;
        RunLevel(0);
    }
}

void CFrameRateTest::RunLevel(int32_t index) {
    m_sampleCountAsFloat = 0.0f;
    m_samples.clear();
    if (m_services.runLevel) m_services.runLevel(index);
}

void CFrameRateTest::RecordFrameTime(float seconds) {
    // Written as a negated comparison so that NaN is turned away too.
    if (!m_hasRecord || !(seconds > 0.0f)) return;
    m_sampleCountAsFloat += 1.0f;
    if (static_cast<int32_t>(m_samples.size()) >= kCapacity) {
        if (m_services.warn) m_services.warn(kOverflowText);
        if (m_services.quit) m_services.quit();
        return;
    }
    m_samples.push_back(seconds);
}

void CFrameRateTest::NextLevel() {
    if (!m_hasRecord) return;
    if (m_levelIndex != kNoLevel && m_services.appendProfile) {
        SLevelProfileRecord record;
        // The record borrows the buffer, so appendProfile has to run before RunLevel or End
        // empties it.
        record.samples = m_samples.data();
        record.sampleCountAsFloat = m_sampleCountAsFloat;
        record.sampleCount = static_cast<uint16_t>(m_samples.size());
        // Index 299 is stored as 255, while the Id is still looked up with 299.
        record.levelIndex = static_cast<uint8_t>(m_levelIndex < 255 ? m_levelIndex : 255);
        record.capacity = kCapacity;
        m_services.appendProfile(record, m_services.levelId ? m_services.levelId(m_levelIndex) : std::string());
    }
    const int32_t count = m_services.levelCount ? m_services.levelCount() : -1;
    if (count >= 0) {
        m_levelIndex = m_levelIndex == kNoLevel ? 0 : m_levelIndex + 1;
        if (m_levelIndex < count) {
            RunLevel(m_levelIndex);
            return;
        }
    }
    End();
}

void CFrameRateTest::End() {
    m_hasRecord = false;
    std::vector<float>().swap(m_samples);
    m_levelIndex = kNoLevel;
    if (m_services.quit) m_services.quit();
}

}  // namespace brisko
