/*
 * Gives each wall-object test its own data folder and a record of the warnings raised, and builds
 * map files byte by byte. SetUp replaces the global data directory and warning hook, and TearDown
 * puts the saved ones back. Because both are global, these tests can't run side by side in one
 * process.
 */
#pragma once
// A scratch data folder, captured warnings, and helpers shared by the wall-object tests.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "brisko_core_testing/TempFolder.h"
#include "core/CFilename.h"
#include "core/ReportingHooks.h"
#include "wall/WallClasses.h"
#include "wallobjects/WallObjectClasses.h"
#include "wallobjects/WallObjectHooks.h"

namespace brisko::test {

inline std::vector<std::string>& CapturedWarnings() {
    static std::vector<std::string> warnings;
    return warnings;
}

class WallObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterWallClasses();
        RegisterWallObjectClasses();
        m_savedData = CFilename::GetDataDirectory();
        CFilename::SetDataDirectory(m_tmp.Path());
        m_savedHook = WarningHook;
        CapturedWarnings().clear();
        // The lambda captures nothing and reaches the list through CapturedWarnings, so the list
        // has to outlive any one fixture.
        WarningHook = [](const char* text) { CapturedWarnings().emplace_back(text); };
        ResetWallTracking();
    }
    void TearDown() override {
        ResetWallTracking();
        WarningHook = m_savedHook;
        CFilename::SetDataDirectory(m_savedData);
    }
    const std::string& DataPath() const { return m_tmp.Path(); }
    void WriteData(const std::string& relative, const std::vector<uint8_t>& bytes) const { m_tmp.Write(relative, bytes); }
    // Matches any part of a warning, with case, among all those since SetUp.
    static bool Warned(const std::string& part) {
        for (const std::string& w : CapturedWarnings())
            if (w.find(part) != std::string::npos) return true;
        return false;
    }

    TempFolder m_tmp;
    std::string m_savedData;
    ReportHook m_savedHook = nullptr;
};

// Bytes of a map file: header then cells.
inline std::vector<uint8_t> MapFile(uint32_t x, uint32_t y, const std::vector<int8_t>& cells, const float box[6]) {
    // The number of cells isn't compared with x * y, so a test can build a map that is too short.
    // The box pointer must lead to six floats.
    std::vector<uint8_t> bytes(32 + cells.size());
    std::memcpy(bytes.data(), &x, 4);
    std::memcpy(bytes.data() + 4, &y, 4);
    std::memcpy(bytes.data() + 8, box, 24);
    if (!cells.empty()) std::memcpy(bytes.data() + 32, cells.data(), cells.size());
    return bytes;
}

}  // namespace brisko::test
