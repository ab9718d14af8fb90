/*
 * Checks how configuration text turns into application settings, by feeding short strings to
 * ReadIniStream and looking at the settings object, the report and the captured messages. The
 * fixture gives each test a newly created settings object and puts back the global hooks and
 * directories that reading can change. Table-driven tests reuse one settings object for their
 * rows, so values from one row are still there in the next unless the test resets them.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "app/CApplicationSettings.h"
#include "app/IniReader.h"
#include "core/CFilename.h"
#include "core/CMemoryStream.h"
#include "core/FilePaths.h"
#include "core/ReportingHooks.h"

namespace brisko {
namespace {

// The hooks are plain function pointers with no context argument, so the recorders have to write
// to globals. SetUp empties them for each test.
std::vector<std::string> g_warnings, g_debugLines;
void RecordWarning(const char* text) { g_warnings.push_back(text); }
void RecordDebugLine(const char* text) { g_debugLines.push_back(text); }

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedHook = WarningHook;
        m_savedDebugHook = DebugOutputHook;
        WarningHook = &RecordWarning;
        DebugOutputHook = &RecordDebugLine;
        g_warnings.clear();
        g_debugLines.clear();
        // Directories are global, not part of the settings object. The data directory is saved
        // here, and TearDown restores it after the settings object is gone, so one test's
        // DataDirectory entry does not reach the next.
        m_savedData = CFilename::GetDataDirectory();
        SetInitialDataDirectory("");
        m_settings = static_cast<CApplicationSettings*>(CApplicationSettings::CreateInstance());
        ASSERT_EQ(m_settings->Initialize(), kOk);
    }
    void TearDown() override {
        m_settings->Uninitialize();
        WarningHook = m_savedHook;
        DebugOutputHook = m_savedDebugHook;
        CFilename::SetDataDirectory(m_savedData);
        SetInitialDataDirectory("");
        SetApplicationRelativeDirectory("");
    }
    IniReadReport Read(const std::string& text) {
        CMemoryStream s;
        // Attach works on the caller's memory and needs a writable pointer, so the text is copied
        // into a local that lives until the read is done.
        std::string copy = text;
        s.Attach(copy.data(), copy.size(), false, false);
        // The file name is only used in messages here; no such file is opened.
        return ReadIniStream(s, *m_settings, "Config_Brisko.ini");
    }

    CApplicationSettings* m_settings = nullptr;
    ReportHook m_savedHook = nullptr;
    ReportHook m_savedDebugHook = nullptr;
    std::string m_savedData;
};

TEST_F(SettingsTest, DefaultsWithoutEntries) {
    EXPECT_EQ(CFilename::GetDataDirectory(), "Data\\");
    IniReadReport r = Read("@ nothing but a comment\r\n\r\n");
    // An error line of 0 means no error, as real lines start at 1.
    EXPECT_EQ(r.errorLine, 0);
    EXPECT_EQ(m_settings->GetFullScreenWidth(), 1280);
    EXPECT_EQ(m_settings->GetFullScreenHeight(), 720);
    EXPECT_EQ(m_settings->GetApplicationWindowStyle(), APPLICATION_WINDOW_STYLE_Fullscreen);
    EXPECT_EQ(m_settings->GetFrameRateLimit(), 0);
    EXPECT_EQ(m_settings->GetUserInterfaceWidthScreenPercentage(), 100);
    // An option that was never mentioned reads as false.
    EXPECT_FALSE(m_settings->GetOption("InitializeUlvo"));
    EXPECT_TRUE(g_warnings.empty());
}

TEST_F(SettingsTest, FixedKeysAndSeparators) {
    // The text mixes line endings, "=" and ":" separators, missing blanks, leading blanks and a
    // trailing comment, so one read covers the tolerated layouts.
    IniReadReport r = Read(
        "@ display\r\n"
        "FullScreenWidth = 1920\r\n"
        "FullScreenHeight : 1080\n"
        "\n"
        "   FullScreenVSync=true @ trailing comment\n"
        "RunFullDesktop = true\n"
        "StartupPackageList = \"Menus\\Startup.lst\"\n"
        "ApplicationRelativeDirectory = \"App\\\"\n"
        "WindowTitle = \"Brisko\"\n");
    EXPECT_EQ(r.errorLine, 0) << r.message;
    EXPECT_EQ(m_settings->GetFullScreenWidth(), 1920);
    EXPECT_EQ(m_settings->GetFullScreenHeight(), 1080);
    EXPECT_TRUE(m_settings->GetFullScreenVSync());
    // RunFullDesktop has no getter of its own here: it shows up as a window style.
    EXPECT_EQ(m_settings->GetApplicationWindowStyle(), APPLICATION_WINDOW_STYLE_FullDesktop);
    // The relative path stays as written, and the full path puts the data directory "Data\" in
    // front.
    EXPECT_EQ(m_settings->GetStartupPackageList().GetRelativePath(), "Menus\\Startup.lst");
    EXPECT_EQ(m_settings->GetStartupPackageList().GetFullPath(), "Data\\Menus\\Startup.lst");
    EXPECT_TRUE(m_settings->GetStartupPackageList().IsRelative());
    EXPECT_EQ(GetApplicationRelativeDirectory(), "App\\");
    EXPECT_EQ(m_settings->GetWindowTitle(), "Brisko");
}

// The one character after the key is the separator, whatever it is: a missing "=" eats the
// value's first character.
TEST_F(SettingsTest, AnyCharacterSeparates) {
    // Blanks before the separator are skipped. In "FullScreenWidth 1920" the 1 is therefore the
    // separator and 920 is left, while in "FullScreenWidth -1024" the minus sign is consumed and
    // the value comes out positive.
    struct Case {
        const char* text;
        int32_t width;
    } cases[] = {
        {"FullScreenWidth 1920\n", 920},
        {"FullScreenWidth x800\n", 800},
        {"FullScreenWidth _640\n", 640},
        {"FullScreenWidth -1024\n", 1024},
        {"FullScreenWidth \"777\n", 777},
    };
    for (const Case& c : cases) {
        // The extra entry shows that reading goes on at the right place after the odd separator.
        const IniReadReport r = Read(std::string(c.text) + "After = true\n");
        EXPECT_EQ(r.errorLine, 0) << c.text << r.message;
        EXPECT_EQ(m_settings->GetFullScreenWidth(), c.width) << c.text;
        EXPECT_TRUE(m_settings->GetOption("After")) << c.text;
    }
}

TEST_F(SettingsTest, LaterWindowStyleEntryDecides) {
    // False does not mean "leave the style alone": either key set to false gives Windowed. In the
    // last row RunFullScreen first picks Fullscreen, then RunFullDesktop = false turns it into
    // Windowed.
    struct Case {
        const char* text;
        EApplicationWindowStyle style;
    } cases[] = {
        {"RunFullDesktop = true\n", APPLICATION_WINDOW_STYLE_FullDesktop},
        {"RunFullScreen = false\n", APPLICATION_WINDOW_STYLE_Windowed},
        {"RunFullDesktop = true\nRunFullScreen = true\n", APPLICATION_WINDOW_STYLE_Fullscreen},
        {"RunFullScreen = true\nRunFullDesktop = false\n", APPLICATION_WINDOW_STYLE_Windowed},
    };
    for (const Case& c : cases) {
        // The rows share one settings object, so each has to start from a known style.
        m_settings->SetApplicationWindowStyle(APPLICATION_WINDOW_STYLE_Fullscreen);
        EXPECT_EQ(Read(c.text).errorLine, 0) << c.text;
        EXPECT_EQ(m_settings->GetApplicationWindowStyle(), c.style) << c.text;
    }
}

TEST_F(SettingsTest, DataDirectoryEntries) {
    // The first entry fixes the initial directory as well as the current one; the second moves
    // only the current one.
    Read("DataDirectory = \"First\\\"\nDataDirectory = \"Second\\\"\n");
    EXPECT_EQ(GetInitialDataDirectory(), "First\\");
    EXPECT_EQ(CFilename::GetDataDirectory(), "Second\\");

    // Emptying the initial directory lets the next entry set it again, so both values can be
    // checked for ".".
    SetInitialDataDirectory("");
    Read("DataDirectory = \".\"\n");
    char cwd[512];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    std::string expected = cwd;
    // getcwd returns forward slashes, while the stored directory uses backslashes and ends in one.
    for (char& c : expected)
        if (c == '/') c = '\\';
    EXPECT_EQ(CFilename::GetDataDirectory(), expected + "\\");
    EXPECT_EQ(GetInitialDataDirectory(), expected + "\\");
}

TEST_F(SettingsTest, NamedOptionsTakeTheirKindFromTheFirstCharacter) {
    // A digit starts a number, a quote starts text, and true or false gives a flag. The last entry
    // has its value on the following line, which is accepted because line ends count as blanks.
    IniReadReport r = Read(
        "MinBodyMaxIndex = 4\n"
        "Greeting = \"hello\"\n"
        "InitializeUlvo = true\n"
        "DoAvatarRendering = false\n"
        "DoMusic = false\n"
        "Late =\n  true\n");
    EXPECT_EQ(r.errorLine, 0) << r.message;
    EXPECT_EQ(m_settings->GetIntOption("MinBodyMaxIndex"), 4);
    EXPECT_EQ(m_settings->GetOptions().at("Greeting").text, "hello");
    EXPECT_TRUE(m_settings->GetOption("InitializeUlvo"));
    EXPECT_TRUE(m_settings->GetOption("Late"));
    // An integer option that does not exist reads as 0.
    EXPECT_EQ(m_settings->GetIntOption("Absent"), 0);

    // The game's registrations: lock first lets the ini value win.
    m_settings->LockOption("DoAvatarRendering");
    // Locked, so the false from the text survives a registration that offers true. DoMusic is not
    // locked, and the next call replaces its false with true.
    m_settings->RegisterOption("DoAvatarRendering", true);
    m_settings->RegisterOption("DoMusic", true);
    m_settings->LockOption("MinBodyMaxIndex");
    // The locked 4 stays; "Fresh" has no record yet, so it takes the default of 10.
    m_settings->SetIntOptionDefault("MinBodyMaxIndex", 10);
    m_settings->LockOption("UseCameraRgb");   // absent: no record is made
    EXPECT_EQ(m_settings->GetOptions().count("UseCameraRgb"), 0u);
    // Locking an absent option left nothing behind, so this registration still takes effect.
    m_settings->RegisterOption("UseCameraRgb", true);
    m_settings->SetIntOptionDefault("Fresh", 10);
    EXPECT_FALSE(m_settings->GetOption("DoAvatarRendering"));
    EXPECT_TRUE(m_settings->GetOption("DoMusic"));
    EXPECT_EQ(m_settings->GetIntOption("MinBodyMaxIndex"), 4);
    EXPECT_TRUE(m_settings->GetOption("UseCameraRgb"));
    EXPECT_EQ(m_settings->GetIntOption("Fresh"), 10);
    // Setters ignore the lock.
    m_settings->SetBoolOption("DoAvatarRendering", true);
    EXPECT_TRUE(m_settings->GetOption("DoAvatarRendering"));
}

TEST_F(SettingsTest, MalformedEntriesAreReportedWithTheirLine) {
    struct Case {
        const char* text;
        int32_t line;
        const char* notApplied;   // option that must not exist afterwards
    } cases[] = {
        {"A = 1\nNegative = -1\nAfter = true\n", 2, "After"},
        {"@ c\n\nFullScreenWidth =\nAfter = true\n", 3, "After"},
        {"FullScreenWidth = wide\nAfter = true\n", 1, "After"},
        {"X = maybe\r\nAfter = true\r\n", 1, "After"},
        {"A = 1\n= 3\nAfter = true\n", 2, "After"},
        {"Dangling =", 1, "Dangling"},
        {"Title = \"unterminated\nAfter = true\n", 1, "After"},
    };
    for (const Case& c : cases) {
        // Cleared for each row, as the check below expects exactly one line from this read.
        g_warnings.clear();
        g_debugLines.clear();
        IniReadReport r = Read(c.text);
        EXPECT_EQ(r.errorLine, c.line) << c.text;
        EXPECT_TRUE(g_warnings.empty()) << "no message box: " << c.text;
        // An assertion that stops the test, because the next check indexes the first element.
        ASSERT_EQ(g_debugLines.size(), 1u) << c.text;
        EXPECT_NE(g_debugLines[0].find("Config_Brisko.ini(" + std::to_string(c.line) + ")"), std::string::npos)
            << g_debugLines[0];
        EXPECT_EQ(m_settings->GetOptions().count(c.notApplied), 0u) << c.text;
    }
    // None of the failed FullScreenWidth rows may have touched the default.
    EXPECT_EQ(m_settings->GetFullScreenWidth(), 1280);
}

TEST_F(SettingsTest, ReflectedPropertiesInOrder) {
    std::vector<CPropertyInfo*> props;
    m_settings->GetProperties(props);
    const char* names[] = {"StartupPackageList", "DesktopLayoutFilename", "FullScreenWidth", "FullScreenHeight",
                           "FullScreenVSync", "UserInterfaceHeightScreenPercentage",
                           "UserInterfaceWidthScreenPercentage", "GameName", "ApplicationWindowStyle",
                           "RunGameOnStartup", "FrameRateLimit", "ShowLogo", "AllowPerfHUD"};
    // Five inherited properties come before the class's own, hence the offset of 5 below. The size
    // is asserted first so that the indexing stays within the list.
    ASSERT_EQ(props.size(), 5u + std::size(names));
    for (size_t i = 0; i < std::size(names); ++i) EXPECT_EQ(props[5 + i]->GetName(), names[i]);
    std::string text;
    int32_t style = APPLICATION_WINDOW_STYLE_Windowed;
    // The converter takes the address of the value, and the text has no APPLICATION_WINDOW_STYLE_
    // prefix.
    ApplicationWindowStyleConverter().ToString(&style, text, 0);
    EXPECT_EQ(text, "Windowed");
}

}  // namespace
}  // namespace brisko
