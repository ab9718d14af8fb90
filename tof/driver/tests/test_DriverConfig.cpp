/*
 * Checks the driver's configuration table, both through the shared CDriverConfig object and
 * through the public property functions. Rows are addressed by key, index or identifier and hold
 * an integer or a string; writing some of them also asks a registered handler to re-apply
 * settings. The object reads the CELDRA_ environment variables when it is created, so a test that
 * needs them sets the variable, calls Destroy() and then Acquire(). Integer values survive the
 * object while strings do not, which is why the fixture restores the integers before each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iterator>

#include "CDriverConfig.h"
#include "celdra/celdra.h"

using namespace celdra;

namespace {

// Every test starts from a fresh object over an environment without driver variables.
class DriverConfigTest : public ::testing::Test {
protected:
    // The order matters: the variables go first and the old object next, so that the Acquire()
    // below creates an object that sees no overrides.
    void SetUp() override {
        for (int32_t i = 0; i < CDriverConfig::kEntryCount; ++i)
            unsetenv((std::string("CELDRA_") + CDriverConfig::KeyName(i)).c_str());
        CDriverConfig::Destroy();
        CDriverConfig::SetReapplyHandler(nullptr);
        // Integer rows outlive the object: put the defaults back.
        const int32_t defaults[CDriverConfig::kEntryCount] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
        auto config = CDriverConfig::Acquire();
        for (int32_t i = 0; i < CDriverConfig::kEntryCount; ++i)
            if (CDriverConfig::TypeOf(i) == CDriverConfig::kInteger)
                config->SetEntry(i, &defaults[i]);
        // config still shares the object here, so it is released when SetUp() returns. The test's
        // first access then creates a new one and reads whatever environment the test has
        // prepared.
        CDriverConfig::Destroy();
    }
    // A handler may capture a test's local variables by reference, so it must not stay registered
    // once the test body has ended.
    void TearDown() override {
        CDriverConfig::Destroy();
        CDriverConfig::SetReapplyHandler(nullptr);
    }
};

}  // namespace

// Fixes the index, key, type and re-apply mask of each row. Inserting or moving a row shifts the
// indices and shows up here.
TEST_F(DriverConfigTest, TableRowsInIndexOrder) {
    const char* keys[] = {"TZ61_ENABLE_SATURATION", "TZ71_HOST", "ENABLE_RGB_EVENT_HANDLERS", "TZ44_HACK",
                          "TZ61_FRAMERATE", "TZ61_AMBIENT_MODE", "TZ61_USB_COMPLIANT_MODE", "CI_LEANBACK_MODE",
                          "CI_ENABLE_DYN_THRESHOLDING", "TZ71_FRAMERATE", "TZ44_MODFREQ", "ENABLE_DENOISING",
                          "ENABLE_LEAKAGE_ALGORITHM", "LOG_LEVEL", "ENABLE_LOG", "ENABLE_AA", "ENABLE_CLOSE_MODE"};
    const int32_t masks[] = {3, 0, 0, 0, 0, 2, 2, 3, 1, 0, 0, 1, 1, 0, 0, 3, 3};
    auto config = CDriverConfig::Acquire();
    for (int32_t i = 0; i < CDriverConfig::kEntryCount; ++i) {
        EXPECT_STREQ(CDriverConfig::KeyName(i), keys[i]);
        EXPECT_EQ(CDriverConfig::IndexOf(keys[i]), i);
        EXPECT_EQ(CDriverConfig::TypeOf(i), (i == 1 || i == 14) ? CDriverConfig::kString : CDriverConfig::kInteger);
        // Starts at -1 so that a mask of 0 proves SetEntry() wrote it, rather than left it alone.
        int32_t mask = -1;
        char value[64] = {};
        uint32_t length = 0;
        ASSERT_EQ(config->GetEntry(i, value, sizeof value, &length), 0);
        // Writes back the value just read, which yields the row's mask without changing its
        // content.
        ASSERT_EQ(config->SetEntry(i, value, &mask), 0);
        EXPECT_EQ(mask, masks[i]) << keys[i];
    }
}

// Driver code reads rows by identifier: each identifier is the row of its own key.
TEST_F(DriverConfigTest, IdentifiersNameTheirOwnRows) {
    const struct {
        ConfigKey id;
        const char* key;
    } rows[] = {{ConfigKey::Tz61EnableSaturation, "TZ61_ENABLE_SATURATION"},
                {ConfigKey::Tz71Host, "TZ71_HOST"},
                {ConfigKey::EnableRgbEventHandlers, "ENABLE_RGB_EVENT_HANDLERS"},
                {ConfigKey::Tz44Hack, "TZ44_HACK"},
                {ConfigKey::Tz61Framerate, "TZ61_FRAMERATE"},
                {ConfigKey::Tz61AmbientMode, "TZ61_AMBIENT_MODE"},
                {ConfigKey::Tz61UsbCompliantMode, "TZ61_USB_COMPLIANT_MODE"},
                {ConfigKey::CiLeanbackMode, "CI_LEANBACK_MODE"},
                {ConfigKey::CiEnableDynThresholding, "CI_ENABLE_DYN_THRESHOLDING"},
                {ConfigKey::Tz71Framerate, "TZ71_FRAMERATE"},
                {ConfigKey::Tz44Modfreq, "TZ44_MODFREQ"},
                {ConfigKey::EnableDenoising, "ENABLE_DENOISING"},
                {ConfigKey::EnableLeakageAlgorithm, "ENABLE_LEAKAGE_ALGORITHM"},
                {ConfigKey::LogLevel, "LOG_LEVEL"},
                {ConfigKey::EnableLog, "ENABLE_LOG"},
                {ConfigKey::EnableAa, "ENABLE_AA"},
                {ConfigKey::EnableCloseMode, "ENABLE_CLOSE_MODE"}};
    // Stops the build when a row is added to the table without a line here.
    static_assert(std::size(rows) == CDriverConfig::kEntryCount);
    for (const auto& row : rows)
        EXPECT_STREQ(CDriverConfig::KeyName(static_cast<int32_t>(row.id)), row.key);
}

// Text is read as leading decimal digits after optional blanks and a sign: "-12xyz" gives -12.
// Text without digits gives 0, not the row's default of 1, which applies only when the variable is
// absent.
TEST_F(DriverConfigTest, EnvironmentSetsIntegersAsDecimalText) {
    const struct {
        const char* text;   // null: variable absent
        int32_t expected;
    } cases[] = {{nullptr, 1}, {"0", 0}, {"abc", 0}, {"-12xyz", -12}, {"+7", 7}, {"  42", 42}};
    for (const auto& c : cases) {
        // The previous case's object has already read its environment, so it has to go before the
        // new text can take effect.
        CDriverConfig::Destroy();
        if (c.text)
            setenv("CELDRA_CI_ENABLE_DYN_THRESHOLDING", c.text, 1);
        else
            unsetenv("CELDRA_CI_ENABLE_DYN_THRESHOLDING");
        // Differs from each expected result, so a read that stores nothing is noticed.
        int32_t value = -99;
        EXPECT_EQ(CDriverConfig::Acquire()->GetEntry(ConfigKey::CiEnableDynThresholding, &value, 4), 0);
        EXPECT_EQ(value, c.expected) << (c.text ? c.text : "absent");
    }
}

TEST_F(DriverConfigTest, PropertyReadsReportTheNeededLength) {
    const char host[] = "10.0.0.7";   // eight characters
    ASSERT_EQ(celdra_set_property("TZ71_HOST", host), 0);

    struct Case {
        const char* key;
        uint32_t size;
        int expected;
        uint32_t length;
    } cases[] = {
        {"ENABLE_LOG", 1, 0, 1},   // no value reads as the empty string
        {"TZ71_HOST", 4, -9, 9},
        {"TZ71_HOST", 9, 0, 9},
        {"LOG_LEVEL", 3, -9, 4},
        {"LOG_LEVEL", 4, 0, 4},
    };
    for (const Case& c : cases) {
        char buffer[16];
        // The filler makes it visible whether a refused read has written to the caller's buffer.
        std::memset(buffer, 'x', sizeof buffer);
        uint32_t length = 0;
        EXPECT_EQ(celdra_get_property(c.key, buffer, c.size, &length), c.expected) << c.key << " " << c.size;
        EXPECT_EQ(length, c.length) << c.key;
        if (c.expected == -9) {
            EXPECT_EQ(buffer[0], 'x');   // untouched
        }
    }
    char buffer[16];
    // The length pointer is optional and may be null.
    ASSERT_EQ(celdra_get_property("TZ71_HOST", buffer, sizeof buffer, nullptr), 0);
    EXPECT_STREQ(buffer, host);
    ASSERT_EQ(celdra_get_property("ENABLE_LOG", buffer, 1, nullptr), 0);
    EXPECT_EQ(buffer[0], '\0');

    // The internal read leaves an empty string behind on -9.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(CDriverConfig::Acquire()->GetEntry(ConfigKey::Tz71Host, buffer, 4), -9);
    EXPECT_EQ(buffer[0], '\0');
}

// Two codes are kept apart: -11 for a null pointer, a zero size or an index outside the table, and
// -10 for a key that is not found. Keys must match exactly, so lower case or a trailing blank is
// enough to miss.
TEST_F(DriverConfigTest, ArgumentAndKeyErrors) {
    int32_t one = 1;
    char buffer[8];
    EXPECT_EQ(celdra_set_property(nullptr, &one), -11);
    EXPECT_EQ(celdra_set_property("LOG_LEVEL", nullptr), -11);
    EXPECT_EQ(celdra_set_property("log_level", &one), -10);
    EXPECT_EQ(celdra_set_property("LOG_LEVEL ", &one), -10);
    EXPECT_EQ(celdra_get_property(nullptr, buffer, 8, nullptr), -11);
    EXPECT_EQ(celdra_get_property("LOG_LEVEL", nullptr, 8, nullptr), -11);
    EXPECT_EQ(celdra_get_property("LOG_LEVEL", buffer, 0, nullptr), -11);
    EXPECT_EQ(celdra_get_property("NO_SUCH_KEY", buffer, 8, nullptr), -10);
    auto config = CDriverConfig::Acquire();
    // The rows run from 0 to 16, so 17 is the first index past the end.
    EXPECT_EQ(config->GetEntry(17, buffer, 8), -11);
    EXPECT_EQ(config->GetEntry(-1, buffer, 8), -11);
    EXPECT_EQ(config->GetEntry(0, nullptr, 8), -11);
    EXPECT_EQ(config->SetEntry(17, &one), -11);
}

// The value is stored before the camera is asked, so a negative result does not mean the write was
// lost: after -2 and after -1 the new value can be read back.
TEST_F(DriverConfigTest, KeysWithReapplyMaskAskTheDepthCamera) {
    int32_t one = 1;
    // No depth camera: stored, -2.
    EXPECT_EQ(celdra_set_property("ENABLE_DENOISING", &one), -2);
    int32_t value = 0;
    ASSERT_EQ(celdra_get_property("ENABLE_DENOISING", &value, 4, nullptr), 0);
    EXPECT_EQ(value, 1);

    int calls = 0;
    // The handler's return value becomes the result of celdra_set_property().
    CDriverConfig::SetReapplyHandler([&calls] {
        ++calls;
        return -1;   // a model without re-apply
    });
    int32_t two = 2;
    EXPECT_EQ(celdra_set_property("ENABLE_DENOISING", &two), -1);
    ASSERT_EQ(celdra_get_property("ENABLE_DENOISING", &value, 4, nullptr), 0);
    EXPECT_EQ(value, 2);
    // Keys without a mask never reach the camera.
    EXPECT_EQ(celdra_set_property("TZ44_HACK", &one), 0);
    // Still 1, from the ENABLE_DENOISING write: the TZ44_HACK write did not call the handler.
    EXPECT_EQ(calls, 1);
}

TEST_F(DriverConfigTest, StringStorageGrowsOnlyWhenNeeded) {
    auto config = CDriverConfig::Acquire();
    char buffer[32];
    // Lengths go up, down, to zero and up again. A short value after a longer one, such as "b"
    // after "host.example", would show leftover characters if the terminator were missing.
    const char* values[] = {"a", "host.example", "b", "", "0123456789abcdef"};
    for (const char* v : values) {
        ASSERT_EQ(config->SetEntry(ConfigKey::Tz71Host, v), 0);
        uint32_t length = 0;
        ASSERT_EQ(config->GetEntry(ConfigKey::Tz71Host, buffer, sizeof buffer, &length), 0);
        EXPECT_STREQ(buffer, v);
        EXPECT_EQ(length, std::strlen(v) + 1);
    }
}

TEST_F(DriverConfigTest, ValuesAcrossObjectLifetimes) {
    int32_t seven = 7;
    // Written before the driver starts: the environment is read once, at the first use.
    setenv("CELDRA_TZ61_FRAMERATE", "30", 1);
    // This call creates the object, which reads 30 from the environment; the 7 is stored after
    // that and wins.
    ASSERT_EQ(celdra_set_property("TZ61_FRAMERATE", &seven), 0);
    ASSERT_EQ(celdra_set_property("TZ44_MODFREQ", &seven), 0);
    ASSERT_EQ(celdra_set_property("TZ71_HOST", "camera"), 0);
    auto again = CDriverConfig::Acquire();
    EXPECT_EQ(again->GetInt(ConfigKey::Tz61Framerate), 7);
    // Gives up this reference so that Destroy() below really ends the object.
    again.reset();

    // After the driver ends: numbers keep their values unless the environment overrides them,
    // strings start without value.
    CDriverConfig::Destroy();
    auto config = CDriverConfig::Acquire();
    // The new object reads the variable again, so 30 replaces the 7 set earlier. TZ44_MODFREQ has
    // no variable and keeps its 7.
    EXPECT_EQ(config->GetInt(ConfigKey::Tz61Framerate), 30);
    EXPECT_EQ(config->GetInt(ConfigKey::Tz44Modfreq), 7);
    char buffer[16];
    uint32_t length = 0;
    ASSERT_EQ(config->GetEntry(ConfigKey::Tz71Host, buffer, sizeof buffer, &length), 0);
    // A length of 1 is just the terminator: "camera" went away with the old object.
    EXPECT_EQ(length, 1u);
    unsetenv("CELDRA_TZ61_FRAMERATE");

    setenv("CELDRA_ENABLE_LOG", "STDERR", 1);
    CDriverConfig::Destroy();
    ASSERT_EQ(CDriverConfig::Acquire()->GetEntry(ConfigKey::EnableLog, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "STDERR");
    unsetenv("CELDRA_ENABLE_LOG");
}

// A caller that still holds the object of an ended driver and lets go of it after the next
// start must not wipe the strings that start read from the environment.
TEST_F(DriverConfigTest, ObjectHeldAcrossDriverEndKeepsTheNextStartsStrings) {
    setenv("CELDRA_TZ71_HOST", "10.0.0.7", 1);
    for (int cycle = 0; cycle < 20; ++cycle) {
        // This reference keeps the old object alive past Destroy(), so for a while it exists next
        // to the new one.
        std::shared_ptr<CDriverConfig> held = CDriverConfig::Acquire();
        CDriverConfig::Destroy();                 // driver end
        auto next = CDriverConfig::Acquire();     // driver start
        // The old object's destructor runs here, after the new one has read its strings. Cleaning
        // up storage shared by both at this point would empty the new object's host.
        held.reset();                             // the late caller finishes
        // Preset to a text that is neither empty nor the expected address, so a read that stores
        // nothing fails the comparison too.
        char host[32] = "unchanged";
        ASSERT_EQ(celdra_get_property("TZ71_HOST", host, sizeof host, nullptr), 0);
        EXPECT_STREQ(host, "10.0.0.7") << "cycle " << cycle;
    }
    unsetenv("CELDRA_TZ71_HOST");
}
