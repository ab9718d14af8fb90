/*
 * Checks a settings store kept in one text file, where values are found by hive, key and name. The
 * tests for damaged files follow one path: write a file by hand, open a store on it, read, write a
 * value so that the file is rewritten, then read again or look in the text for the lines that must
 * survive. Other tests use child processes, a link and leftover files to check locking, killed
 * writers, refused access and clean-up. The fixture gives each test its own folder and path.
 */
#include "platform/os/Settings.h"
#include "platform/os/Clock.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace os;
namespace fs = std::filesystem;

namespace {

const std::string HKCU = "HKEY_CURRENT_USER";
const std::string HKLM = "HKEY_LOCAL_MACHINE";

// A file's hive names in upper case (as written), lower case or mixed case: keys compare
// without regard to case, so every damaged form is read alike in all three.
const char* const kSpellings[] = {"upper case", "lower case", "mixed case"};
// Returns text with each upper-case hive name respelt: 0 leaves it, 1 lowers it all, 2 keeps the
// first letter and each letter after an underscore, so HKEY_CURRENT_USER becomes
// Hkey_Current_User. Key paths and value names are not touched, and a hive name that a case
// already spells in another way is not found and stays as it is.
std::string Spelt(std::string text, size_t spelling) {
    for (const std::string& hive : {HKCU, HKLM}) {
        std::string spelt = hive;
        for (size_t i = 0; i < spelt.size(); ++i)
            if (spelling == 1 || (spelling == 2 && i > 0 && spelt[i - 1] != '_'))
                spelt[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(spelt[i])));
        // The respelt name is as long as the old one, so the search goes on right behind it and
        // other positions in the text do not shift.
        for (size_t at = text.find(hive); at != std::string::npos; at = text.find(hive, at + spelt.size()))
            text.replace(at, hive.size(), spelt);
    }
    return text;
}

// Names its folder after the process and the test, so that runs at the same time do not meet, and
// offers helpers to start a child, wait for it and read the file as text.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("os_settings_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        // Neither dir nor its sub folder is created here. A test that starts with a store's write
        // relies on the store to make them; one that writes the file by hand has to create them
        // first.
        path = (dir / "sub/settings.ini").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs body in a child process and returns its exit status.
    template <class Fn>
    static pid_t Spawn(Fn body) {
        // The parent gets the child's id at once and must wait for it later. The child leaves by
        // _exit, so it runs neither the remaining tests nor TearDown, which would delete the
        // folder under the parent.
        pid_t pid = fork();
        if (pid == 0) {
            body();
            _exit(0);
        }
        return pid;
    }
    // Gives the child's exit code, or -1 when a signal ended it, which no comparison with an
    // expected code can mistake for success.
    static int WaitExit(pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Reads the file anew on each call, past the store, so a test sees what was really written.
    std::string Contents() const {
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    fs::path dir;
    std::string path;
};

TEST_F(SettingsTest, ValuesRoundTripAndMissingOnesAreNotFound) {
    SettingsStore s(path);
    // Both variables start with a value that is not stored; a read that finds nothing must leave d
    // at 7.
    uint32_t d = 7;
    std::string text = "unchanged";
    EXPECT_EQ(s.ReadDword(HKCU, "Software\\Game", "Volume", d), SettingResult::NotFound);
    EXPECT_EQ(d, 7u);
    EXPECT_EQ(s.KeyExists(HKCU, "Software\\Game"), SettingResult::NotFound);

    // Holds what the file format itself uses: quotes, backslashes, a line break, an equals sign
    // and brackets. All of it has to be escaped on writing and restored on reading.
    const std::string tricky = "say \"hi\" \\ back\nslash=[x]";
    ASSERT_EQ(s.WriteDword(HKCU, "Software\\Game", "Volume", 0xFFFFFFFFu), SettingResult::Ok);
    ASSERT_EQ(s.WriteString(HKCU, "Software\\Game\\Player", "Name", tricky), SettingResult::Ok);
    // The same key and name as the number above, but in the other hive and as text: the two must
    // not overwrite each other.
    ASSERT_EQ(s.WriteString(HKLM, "Software\\Game", "Volume", "machine"), SettingResult::Ok);

    // Each row is read both as a number and as text. A value of the other type gives Failed, not
    // NotFound, and so does an unknown hive; case and outer backslashes in the key make no
    // difference.
    struct Case {
        std::string hive, key, name;
        SettingResult dword, string;
    } cases[] = {
        {HKCU, "Software\\Game", "Volume", SettingResult::Ok, SettingResult::Failed},
        {HKCU, "software\\GAME", "VOLUME", SettingResult::Ok, SettingResult::Failed},
        {HKCU, "\\Software\\Game\\", "Volume", SettingResult::Ok, SettingResult::Failed},
        {HKCU, "Software\\Game\\Player", "Name", SettingResult::Failed, SettingResult::Ok},
        {HKCU, "Software\\Game", "Missing", SettingResult::NotFound, SettingResult::NotFound},
        {HKCU, "Software\\Other", "Volume", SettingResult::NotFound, SettingResult::NotFound},
        {HKLM, "Software\\Game", "Volume", SettingResult::Failed, SettingResult::Ok},
        {"HKEY_BOGUS", "Software\\Game", "Volume", SettingResult::Failed, SettingResult::Failed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s.ReadDword(c.hive, c.key, c.name, d), c.dword) << c.hive << "\\" << c.key << ":" << c.name;
        EXPECT_EQ(s.ReadString(c.hive, c.key, c.name, text), c.string) << c.hive << "\\" << c.key << ":" << c.name;
    }
    ASSERT_EQ(s.ReadDword(HKCU, "Software\\Game", "Volume", d), SettingResult::Ok);
    EXPECT_EQ(d, 0xFFFFFFFFu);
    ASSERT_EQ(s.ReadString(HKCU, "Software\\Game\\Player", "Name", text), SettingResult::Ok);
    EXPECT_EQ(text, tricky);
    // No value was written directly under Software. The key exists because keys below it do.
    EXPECT_EQ(s.KeyExists(HKCU, "Software"), SettingResult::Ok);

    EXPECT_EQ(s.DeleteValue(HKCU, "Software\\Game", "Volume"), SettingResult::Ok);
    // The second delete finds nothing, which shows that the first one reached the file.
    EXPECT_EQ(s.DeleteValue(HKCU, "Software\\Game", "Volume"), SettingResult::NotFound);
    EXPECT_EQ(s.ReadDword(HKCU, "Software\\Game", "Volume", d), SettingResult::NotFound);
}

TEST_F(SettingsTest, DefaultPathFollowsTheEnvironment) {
    // The variable naming a file comes first and is used as it stands. It has to be cleared before
    // the next check, or it would hide the configuration folder.
    setenv("BRISKO_SETTINGS_FILE", path.c_str(), 1);
    EXPECT_EQ(SettingsStore().Path(), path);
    unsetenv("BRISKO_SETTINGS_FILE");
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    EXPECT_EQ(SettingsStore().Path(), (dir / "brisko/settings.ini").string());
    // The environment belongs to the whole process and outlives this test, so the variable is
    // cleared again.
    unsetenv("XDG_CONFIG_HOME");
}

TEST_F(SettingsTest, DamagedLinesCostOnlyThemselves) {
    fs::create_directories(fs::path(path).parent_path());
    // Mixes line ends of one and two carriage returns with plain ones, and puts a bad number, a
    // line of no known form and a header without its bracket among good lines.
    std::ofstream(path) << "[HKEY_CURRENT_USER\\A]\r\n\"Good\"=dword:0000002a\r\n\"Bad\"=dword:zz\r\n"
                        << "garbage line\n\"Text\"=\"ok\"\n\"Twice\"=\"cr\"\r\r\n[broken\n\"Lost\"=\"x\"\n";
    SettingsStore s(path);
    uint32_t d = 0;
    std::string t;
    // A line ended twice as some editors end it is read as one ended once, before and after a write.
    for (const char* name : {"Before", "After"}) {
        EXPECT_EQ(s.ReadString(HKCU, "A", "Twice", t), SettingResult::Ok) << name;
        EXPECT_EQ(t, "cr") << name;
        ASSERT_EQ(s.WriteDword(HKCU, "B", name, 1), SettingResult::Ok);
    }
    EXPECT_EQ(s.ReadDword(HKCU, "A", "Good", d), SettingResult::Ok);
    // The digits are hexadecimal: 2a is 2 * 16 + 10 = 42.
    EXPECT_EQ(d, 42u);
    EXPECT_EQ(s.ReadDword(HKCU, "A", "Bad", d), SettingResult::NotFound);
    EXPECT_EQ(s.ReadString(HKCU, "A", "Text", t), SettingResult::Ok);
    // Lost stands below the broken header, so it must not be counted among the values of A.
    EXPECT_EQ(s.ReadString(HKCU, "A", "Lost", t), SettingResult::NotFound);
}

// A start reads the store, a level's end and the exit write to it: whatever line is damaged,
// every value the program did not change is still readable afterwards, and every line it could
// not read is still in the file as it was.
TEST_F(SettingsTest, RewritesKeepEveryValueAndEveryLineTheyCouldNotRead) {
    const std::string game = "HKEY_CURRENT_USER\\Software\\Studio\\Game";
    // The damaged line stands between what comes before and the game's values. Where gameHeader is
    // false, that line is itself the game's header, cut short, and the values after it must still
    // be read under the game's key.
    struct Case {
        const char* what;
        std::string damaged;   // a line placed before the game's values
        bool gameHeader;       // whether the game's own header stays in the file
        // False for headers that name no key: the values below them belong to no section, so they
        // can be kept but not read.
        bool readAfter = true; // whether the values after the damaged line are read
    } const cases[] = {
        {"header without its bracket", "[" + game, false},
        {"header without its bracket, key in lower case", "[hkey_current_user\\software\\studio\\GAME", false},
        {"value with a cut escape", "\"Name\"=\"abc\\", true},
        {"line of no known form", "\x01\x02 not a line", true},
        {"empty header", "[]", true, false},
        {"header of blanks", "[ ", true, false},
        {"comment", "; a note", true},
        {"comment after blanks naming a key", "  # was [" + game + "]", true},
        {"header put out of use, of its own section", ";[" + game + "]", true},
        {"header with a byte before it, of its own section", "\x01[" + game + "]", true},
    };
    for (size_t spelling = 0; spelling < std::size(kSpellings); ++spelling) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + kSpellings[spelling]);
            fs::remove_all(dir);
            fs::create_directories(fs::path(path).parent_path());
            // Orphan stands before any header, so no key leads to it; the text search further down
            // is what shows that it survived.
            const std::string before = "\"Orphan\"=dword:00000001\n[HKEY_CURRENT_USER\\Other]\n\"Kept\"=\"k\"\n";
            const std::string after = "\"FirstRun\"=dword:00000000\n\"Language\"=dword:00000001\n"
                                      "\"TutorialIndex\"=dword:00000003\n\"Title\"=\"a \\\" b\"\n";
            const std::string damaged = Spelt(c.damaged, spelling);
            // Only the headers and the damaged line are respelt. The values hold no hive name, so
            // they go in as they are.
            std::ofstream(path) << Spelt(before + (c.gameHeader ? "[" + game + "]\n" : ""), spelling) << damaged << "\n"
                                << after;
            SettingsStore s(path);
            uint32_t d = 0;
            // This read comes before any write, so it tests the damaged file itself and not a
            // version the store has already rewritten.
            ASSERT_EQ(s.ReadDword(HKCU, "Software\\Studio\\Game", "Language", d),
                      c.readAfter ? SettingResult::Ok : SettingResult::NotFound);
            // Three kinds of write: Volume is new, TutorialIndex changes from 3 to 4, and Title
            // gets the value it already had where it can be read.
            ASSERT_EQ(s.WriteDword(HKCU, "Software\\Studio\\Game", "Volume", 80), SettingResult::Ok);
            ASSERT_EQ(s.WriteDword(HKCU, "Software\\Studio\\Game", "TutorialIndex", 4), SettingResult::Ok);
            ASSERT_EQ(s.WriteString(HKCU, "Software\\Studio\\Game", "Title", "a \" b"), SettingResult::Ok);

            const struct { const char* name; uint32_t value; bool written; } dwords[] = {
                {"FirstRun", 0, false}, {"Language", 1, false}, {"TutorialIndex", 4, true}, {"Volume", 80, true}};
            for (const auto& [name, value, written] : dwords) {
                // 99 is stored nowhere, so a value that cannot be read must leave it in place.
                // With an empty header, FirstRun gives NotFound and 99, while TutorialIndex,
                // written anew, gives 4.
                d = 99;
                const bool readable = written || c.readAfter;
                EXPECT_EQ(s.ReadDword(HKCU, "Software\\Studio\\Game", name, d),
                          readable ? SettingResult::Ok : SettingResult::NotFound) << name;
                EXPECT_EQ(d, readable ? value : 99u) << name;
            }
            std::string t;
            EXPECT_EQ(s.ReadString(HKCU, "Other", "Kept", t), SettingResult::Ok);
            EXPECT_EQ(t, "k");
            std::ifstream in(path);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_NE(text.find("\"Orphan\"=dword:00000001\n"), std::string::npos) << text;
            // A cut header is not searched for: it was understood as a header, and only the values
            // under it are checked.
            if (c.gameHeader) {
                EXPECT_NE(text.find(damaged + "\n"), std::string::npos) << text;
            }
            if (!c.readAfter) {
                // The unread header and all lines below it stay together as one block, with the
                // old TutorialIndex of 3. The new value of 4 is stored elsewhere in the file.
                EXPECT_NE(text.find(damaged + "\n" + after), std::string::npos) << text;
            }
        }
    }
}

// A header joined to its first value, a header after blanks or with blanks or a '[' after its '['
// and one after a byte-order mark (or two, after empty lines or not): each value is read in its own
// section, never in the one before, and a start's read, a write and a read again keep every value
// and every line of text the store could not read.
TEST_F(SettingsTest, HeadersJoinedIndentedOrAfterAByteOrderMarkKeepTheirValues) {
    // One value with the place where it must be found, and all of them are read as text.
    struct Expected {
        const char* hive;
        const char* key;
        const char* name;
        const char* value;
    };
    // Stands before the header under test in every case, so a header that is missed would let its
    // values slip into this section, where the test looks for them.
    const std::string other = "[HKEY_CURRENT_USER\\Software\\Other]\n\"Stays\"=\"k\"\n";
    const std::string game = "\"FirstRun\"=\"0\"\n\"Language\"=\"1\"\n\"TutorialIndex\"=\"3\"\n";
    // keptText is searched for as a piece of the rewritten file. For the header given twice it is
    // "] ; one" followed by the line "; two": both sections become one, the first comment stays on
    // the header's line and the second gets a line of its own below it.
    const struct {
        const char* what;
        std::string file;
        std::vector<Expected> values;
        const char* keptText;   // a line the store cannot read, kept in the file
    } cases[] = {
        {"a header joined to its value", other + "[HKEY_CURRENT_USER\\Software\\Keep]\"Kept\"=\"yes\"\n\"More\"=\"2\"\n",
         {{"HKEY_CURRENT_USER", "Software\\Keep", "Kept", "yes"}, {"HKEY_CURRENT_USER", "Software\\Keep", "More", "2"}},
         nullptr},
        {"a header joined to its value after blanks", other + "[HKEY_CURRENT_USER\\Software\\Keep] \t\"Kept\"=\"yes\"\n",
         {{"HKEY_CURRENT_USER", "Software\\Keep", "Kept", "yes"}}, nullptr},
        {"a header joined to a value holding ]", other + "[HKEY_CURRENT_USER\\Software\\Keep]\"Kept\"=\"y]es\"\n",
         {{"HKEY_CURRENT_USER", "Software\\Keep", "Kept", "y]es"}}, nullptr},
        {"a header followed by words", other + "[HKEY_CURRENT_USER\\Software\\Keep] not a value\n\"More\"=\"2\"\n",
         {{"HKEY_CURRENT_USER", "Software\\Keep", "More", "2"}}, "not a value\n"},
        {"a header given twice, each with a comment",
         other + "[HKEY_CURRENT_USER\\Software\\Keep] ; one\n\"Kept\"=\"yes\"\n"
                 "[HKEY_CURRENT_USER\\Software\\Keep] ; two\n\"More\"=\"2\"\n",
         {{"HKEY_CURRENT_USER", "Software\\Keep", "Kept", "yes"}, {"HKEY_CURRENT_USER", "Software\\Keep", "More", "2"}},
         "] ; one\n; two\n"},
        {"a header after a blank", other + " [HKEY_LOCAL_MACHINE\\Software\\Game]\n" + game,
         {{"HKEY_LOCAL_MACHINE", "Software\\Game", "FirstRun", "0"},
          {"HKEY_LOCAL_MACHINE", "Software\\Game", "Language", "1"},
          {"HKEY_LOCAL_MACHINE", "Software\\Game", "TutorialIndex", "3"}},
         nullptr},
        {"a header after a tab, values after blanks", other + "\t[HKEY_LOCAL_MACHINE\\Software\\Game]\n  " + game,
         {{"HKEY_LOCAL_MACHINE", "Software\\Game", "FirstRun", "0"},
          {"HKEY_LOCAL_MACHINE", "Software\\Game", "Language", "1"},
          {"HKEY_LOCAL_MACHINE", "Software\\Game", "TutorialIndex", "3"}},
         nullptr},
        {"a byte-order mark before the first header", "\xEF\xBB\xBF" + other + "[HKEY_CURRENT_USER\\Software\\Window]\n\"Left\"=\"5\"\n",
         {{"HKEY_CURRENT_USER", "Software\\Window", "Left", "5"}}, nullptr},
        {"two byte-order marks before the first header (a file converted twice)",
         "\xEF\xBB\xBF\xEF\xBB\xBF" + other + "[HKEY_CURRENT_USER\\Software\\Window]\n\"Left\"=\"5\"\n",
         {{"HKEY_CURRENT_USER", "Software\\Window", "Left", "5"}}, nullptr},
        {"a byte-order mark after empty lines", "\r\n\n\xEF\xBB\xBF" + other, {}, nullptr},
        {"blanks after a header's [", other + "[ \tHKEY_CURRENT_USER\\Software\\Keep]\n\"Kept\"=\"yes\"\n",
         {{"HKEY_CURRENT_USER", "Software\\Keep", "Kept", "yes"}}, nullptr},
        {"a header's [ given twice", other + "[[HKEY_CURRENT_USER\\Software\\Keep] ; note\n\"Kept\"=\"yes\"\n",
         {{"HKEY_CURRENT_USER", "Software\\Keep", "Kept", "yes"}}, "] ; note\n"},
    };
    for (size_t spelling = 0; spelling < std::size(kSpellings); ++spelling) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + kSpellings[spelling]);
            fs::remove_all(dir);
            fs::create_directories(fs::path(path).parent_path());
            std::ofstream(path) << Spelt(c.file, spelling);
            SettingsStore s(path);
            std::vector<Expected> all = c.values;
            // The section before the header is checked along with the case's own values, so damage
            // cannot cost it anything either.
            all.push_back({"HKEY_CURRENT_USER", "Software\\Other", "Stays", "k"});
            // Pass 0 reads the file written by hand, pass 1 the one the store wrote at the end of
            // pass 0.
            for (int pass = 0; pass < 2; ++pass) {
                for (const Expected& e : all) {
                    std::string t;
                    EXPECT_EQ(s.ReadString(e.hive, e.key, e.name, t), SettingResult::Ok) << e.name << " pass " << pass;
                    EXPECT_EQ(t, e.value) << e.name << " pass " << pass;
                    // Skips Stays, which does belong to Software\Other. The key is a plain char
                    // pointer, so it is made a string to compare the text and not the address.
                    if (std::string(e.key) != "Software\\Other") {
                        EXPECT_EQ(s.ReadString(HKCU, "Software\\Other", e.name, t), SettingResult::NotFound)
                            << e.name << " moved into the section before, pass " << pass;
                    }
                }
                // The value written differs in each pass, 0 and then 1, and goes into the section
                // before, the one most easily mixed up with the header under test.
                ASSERT_EQ(s.WriteString(HKCU, "Software\\Other", "Written", std::to_string(pass)), SettingResult::Ok);
            }
            std::ifstream in(path);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (c.keptText) {
                EXPECT_NE(text.find(c.keptText), std::string::npos) << text;
            }
        }
    }
}

// Values after a header that names no key are not taken into the section before it, where a
// later one of the same name would replace the user's value.
TEST_F(SettingsTest, AHeaderNamingNoKeyLeavesTheSectionBeforeItAlone) {
    fs::create_directories(fs::path(path).parent_path());
    // V is given here as 2 and in section A as 1. If these lines were read as part of A, the later
    // one would win and the user's 1 would be gone.
    const std::string keyless = "[]\n\"V\"=dword:00000002\n\"W\"=\"w\"\n";
    std::ofstream(path) << "[HKEY_CURRENT_USER\\A]\n\"V\"=dword:00000001\n" << keyless
                        << "[HKEY_CURRENT_USER\\B]\n\"X\"=dword:00000003\n";
    SettingsStore s(path);
    uint32_t d = 0;
    std::string t;
    EXPECT_EQ(s.ReadDword(HKCU, "A", "V", d), SettingResult::Ok);
    EXPECT_EQ(d, 1u);
    EXPECT_EQ(s.ReadString(HKCU, "A", "W", t), SettingResult::NotFound);
    EXPECT_EQ(s.ReadDword(HKCU, "B", "X", d), SettingResult::Ok);
    EXPECT_EQ(d, 3u);
    // Any write rewrites the file; this one goes to A, right beside the block that must stay
    // untouched.
    ASSERT_EQ(s.WriteDword(HKCU, "A", "Z", 9), SettingResult::Ok);
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"V\"=dword:00000001\n"), std::string::npos) << text;
    // The three lines are searched for as one piece, so they must stay together, in order and
    // under their own empty header.
    EXPECT_NE(text.find(keyless), std::string::npos) << text;
}

// A header with another byte before its '[' is no header the store can read: the values after it
// stay unread until the next good header, kept in the file where they were, and never replace
// a value of the section before; a value the program then writes under the key it names lands
// below them.
TEST_F(SettingsTest, AHeaderWithAByteBeforeItLeavesTheSectionBeforeItAlone) {
    const std::string other = "[HKEY_CURRENT_USER\\Software\\Other]\n\"FirstRun\"=\"1\"\n";
    const std::string game = "\"FirstRun\"=\"0\"\n\"Language\"=\"2\"\n";
    const std::string after = "[HKEY_CURRENT_USER\\Software\\After]\n\"Left\"=\"5\"\n";
    // A byte-order mark counts as damage here because it follows a section: only at the start of
    // the file's text is it skipped.
    const struct {
        const char* what;
        const char* before;   // what stands before the header's '['
    } cases[] = {
        {"a control byte", "\x01"},
        {"a byte-order mark inside the file", "\xEF\xBB\xBF"},
        {"a letter after blanks", "  x"},
    };
    for (size_t spelling = 0; spelling < std::size(kSpellings); ++spelling) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + kSpellings[spelling]);
            fs::remove_all(dir);
            fs::create_directories(fs::path(path).parent_path());
            // The unread header and its two values as one text, in the spelling of this round; the
            // rewritten file must hold it unchanged.
            const std::string kept =
                Spelt(c.before + std::string("[HKEY_CURRENT_USER\\Software\\Game]\n"), spelling) + game;
            // The good header in the last part ends the unread stretch, so Left must be found
            // again under its own key.
            std::ofstream(path) << Spelt(other, spelling) << kept << Spelt(after, spelling);
            SettingsStore s(path);
            for (int pass = 0; pass < 2; ++pass) {
                std::string t;
                // The unread section also holds a FirstRun, with the value 0. Getting 1 shows that
                // it did not replace the one in the section before.
                EXPECT_EQ(s.ReadString(HKCU, "Software\\Other", "FirstRun", t), SettingResult::Ok) << "pass " << pass;
                EXPECT_EQ(t, "1") << "pass " << pass;
                EXPECT_EQ(s.ReadString(HKCU, "Software\\Other", "Language", t), SettingResult::NotFound)
                    << "pass " << pass;
                EXPECT_EQ(s.ReadString(HKCU, "Software\\After", "Left", t), SettingResult::Ok) << "pass " << pass;
                EXPECT_EQ(t, "5") << "pass " << pass;
                ASSERT_EQ(s.WriteString(HKCU, "Software\\Other", "Written", std::to_string(pass)), SettingResult::Ok);
            }
            std::string t;
            // The damaged header does name this key, yet nothing under it counts as stored there
            // until the program writes it itself.
            EXPECT_EQ(s.ReadString(HKCU, "Software\\Game", "FirstRun", t), SettingResult::NotFound);
            ASSERT_EQ(s.WriteString(HKCU, "Software\\Game", "FirstRun", "7"), SettingResult::Ok);
            EXPECT_EQ(s.ReadString(HKCU, "Software\\Game", "FirstRun", t), SettingResult::Ok);
            EXPECT_EQ(t, "7");
            std::ifstream in(path);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_NE(text.find(kept), std::string::npos) << text;
            // The order in the file is compared by position: the new line must start after the
            // kept block starts.
            EXPECT_GT(text.find("\"FirstRun\"=\"7\""), text.find(kept)) << text;
        }
    }
    // A damaged value holding a '[' but no header costs only itself.
    fs::remove_all(dir);
    fs::create_directories(fs::path(path).parent_path());
    // Path has no closing quote and holds brackets. It must not be taken for a header, or Language
    // after it would leave its section.
    std::ofstream(path) << other << "\"Path\"=\"C:\\[x]\n\"Language\"=\"2\"\n";
    SettingsStore s(path);
    std::string t;
    EXPECT_EQ(s.ReadString(HKCU, "Software\\Other", "Language", t), SettingResult::Ok);
    EXPECT_EQ(t, "2");
}

// A line the store cannot read keeps its place among the values of its section through every
// rewrite (text after a header's ] stays on the header's line, a comment there whatever it holds),
// and a value line, whole or cut, a line starting with a quote and a comment are never taken for a
// header, whatever key path they hold: the values after them stay readable where they are. So do
// the lines under a damaged header of another key up to one of the section's own.
TEST_F(SettingsTest, UnreadLinesKeepTheirPlaceAndValueLinesAreNeverHeaders) {
    const std::string other = "[HKEY_CURRENT_USER\\Software\\Other]\n\"Kept\"=\"k\"\n\n";
    // One file layout: headerTail follows the game header's bracket on the same line, and damaged
    // goes in before the value with index at, so 0 puts it first and 3 behind all three values. A
    // null damaged adds no line. Some entries hold several lines, where a Language of 7 under
    // another header must stay unread while the game's own Language of 1 is found.
    const struct {
        const char* what;
        const char* headerTail;   // text after the game header's ]
        const char* damaged;      // a line among the game's values, or none
        size_t at;                // the values before it
    } cases[] = {
        {"a cut value holding a key path, first", "", "\"Ref\"=\"[HKEY_CURRENT_USER\\Software\\B", 0},
        {"a cut value holding a lower-case key path", "", "\"Ref\"=\"[hkey_local_machine\\Software\\B", 1},
        {"a cut value holding a mixed-case header, after blanks", "",
         "  \"Ref\"=\"[Hkey_Current_User\\Software\\B]", 0},
        {"a value with a header after its closing quote", "", "\"Ref\"=\"x\"[HKEY_CURRENT_USER\\Software\\B]", 2},
        {"a value of no known type holding a key path", "", "\"Ref\"=hex:[HKEY_CURRENT_USER\\B]", 1},
        {"a comment after the header", " ; note", nullptr, 0},
        {"a comment after a tab after the header", "\t# note [x", nullptr, 0},
        {"a line of no known form between values", "", "garbage", 2},
        {"a comment after the header and a cut value last", " ; note", "\"Ref\"=\"[HKEY_CURRENT_USER\\B", 3},
        {"a cut value without its first quote, holding a key path", "", "Ref\"=\"[HKEY_CURRENT_USER\\Software\\B", 1},
        {"a header joined to a cut value holding a key path", "\"Ref\"=\"[HKEY_CURRENT_USER\\B]", nullptr, 0},
        {"a comment first", "", "; a note", 0},
        {"a comment naming a key path, after blanks", "", "  # was [HKEY_CURRENT_USER\\Software\\B]", 2},
        {"an empty comment last", "", "#", 3},
        {"a comment holding a ] after the header", " ; written by [setup]", nullptr, 0},
        {"a comment after a tab holding a header, after the header", "\t#was [HKEY_CURRENT_USER\\Software\\Old]",
         nullptr, 0},
        {"a comment holding a ] right after the header, a cut value last", ";]", "\"Ref\"=\"[HKEY_CURRENT_USER\\B", 3},
        {"a value that lost its name and = holding a key path", "", "\"[HKEY_CURRENT_USER\\Software\\B\"", 1},
        {"a quote before a header, after blanks", "", "  \"[HKEY_CURRENT_USER\\Software\\Old]", 2},
        {"a value whose name holds a header", "", "\"[HKEY_CURRENT_USER\\\\Software\\\\B]\"=dword:00000002", 0},
        {"a header of another key put out of use", "", ";[HKEY_CURRENT_USER\\Software\\Old]", 1},
        {"a header of another key put out of use, after blanks", "", "  # [HKEY_LOCAL_MACHINE\\Software\\Old]", 0},
        {"a damaged header of another key, then one of its own", "",
         "\x01[HKEY_CURRENT_USER\\Software\\Old]\n\"Language\"=dword:00000007\n"
         "\x01[HKEY_CURRENT_USER\\Software\\Game]\ngarbage",
         1},
        {"a header naming no key, then a damaged one of its own", "",
         "[]\n\"Language\"=dword:00000007\n  x[HKEY_CURRENT_USER\\Software\\Game]", 0},
    };
    // The order matches the values compared in the loop below, index by index.
    const char* const names[] = {"FirstRun", "Language", "TutorialIndex"};
    // The file as the store writes it, with TutorialIndex set and Language there or deleted.
    const auto file = [&](const auto& c, size_t spelling, uint32_t tutorial, bool language) {
        // The number is appended to seven zeros, which gives the eight digits of a value only for
        // a single digit; the test uses 3 to 5.
        std::vector<std::string> lines = {"\"FirstRun\"=dword:00000000", "\"Language\"=dword:00000001",
                                          "\"TutorialIndex\"=dword:0000000" + std::to_string(tutorial)};
        // This comes before Language is erased, since at counts positions among all three values.
        if (c.damaged)
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(c.at), c.damaged);
        // Erases the one line equal to the whole text with the value 1. An entry of several lines
        // is a single element here, so the Language of 7 inside it stays.
        if (!language)
            lines.erase(std::find(lines.begin(), lines.end(), "\"Language\"=dword:00000001"));
        std::string text = std::string("[HKEY_CURRENT_USER\\Software\\Game]") + c.headerTail + "\n";
        for (const std::string& line : lines)
            text += line + "\n";
        // An empty line ends each section, as the store writes it.
        return Spelt(text + "\n" + other, spelling);
    };
    for (size_t spelling = 0; spelling < std::size(kSpellings); ++spelling) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + kSpellings[spelling]);
            fs::remove_all(dir);
            fs::create_directories(fs::path(path).parent_path());
            // The starting file already has the store's own layout, so any later difference comes
            // from a rewrite and not from tidying.
            std::ofstream(path) << file(c, spelling, 3, true);
            SettingsStore s(path);
            // Two rounds: 3 is read and 4 written, then 4 is read and 5 written. The second round
            // works on the store's own output, so a line that drifts a little with every rewrite
            // is caught.
            for (uint32_t tutorial = 3; tutorial < 5; ++tutorial) {
                const uint32_t expected[] = {0, 1, tutorial};
                for (size_t i = 0; i < 3; ++i) {
                    uint32_t d = 99;
                    EXPECT_EQ(s.ReadDword(HKCU, "Software\\Game", names[i], d), SettingResult::Ok) << names[i];
                    EXPECT_EQ(d, expected[i]) << names[i];
                    // None of these names may turn up in the section that follows.
                    EXPECT_EQ(s.ReadDword(HKCU, "Software\\Other", names[i], d), SettingResult::NotFound) << names[i];
                }
                EXPECT_EQ(s.WriteDword(HKCU, "Software\\Game", "TutorialIndex", tutorial + 1), SettingResult::Ok);
                EXPECT_EQ(Contents(), file(c, spelling, tutorial + 1, true));
            }
            EXPECT_EQ(s.DeleteValue(HKCU, "Software\\Game", "Language"), SettingResult::Ok);
            // 5 is the last number written above. Deleting Language must take out that one line
            // and leave the unread lines where they were.
            EXPECT_EQ(Contents(), file(c, spelling, 5, false));
        }
    }
}

// A value given again in its section (under a header put out of use, a header given twice) is
// read as the later one; the line of the one before stays in the file, before it, through every
// rewrite, and goes with it when the value is deleted.
TEST_F(SettingsTest, AValueGivenAgainInItsSectionKeepsTheLineBefore) {
    // A section with another key, placed last in one case and between the two game headers in the
    // other, so there the same section comes in two separate pieces.
    const std::string other = "[HKEY_CURRENT_USER\\Software\\Other]\n\"Kept\"=\"k\"\n";
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"under a header put out of use",
         "[HKEY_CURRENT_USER\\Software\\Game]\n\"Volume\"=dword:00000050\n  \"Title\"=\"a\"\n"
         ";[HKEY_CURRENT_USER\\Software\\Old]\n\"Volume\"=dword:0000000a\n\"Title\"=\"b\"\n" + other},
        {"under a header given twice",
         "[HKEY_CURRENT_USER\\Software\\Game]\n\"Volume\"=dword:00000050\n  \"Title\"=\"a\"\n" + other +
             "[HKEY_CURRENT_USER\\Software\\Game]\n\"Volume\"=dword:0000000a\n\"Title\"=\"b\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << c.file;
        SettingsStore s(path);
        // The second round reads a file that already went through a rewrite; both lines of each
        // value must still be there, and the later one must still win.
        for (uint32_t tutorial = 1; tutorial < 3; ++tutorial) {
            uint32_t d = 0;
            std::string t;
            EXPECT_EQ(s.ReadDword(HKCU, "Software\\Game", "Volume", d), SettingResult::Ok);
            // The later line holds 0000000a, which is 10; the earlier one holds 00000050, which is
            // 80.
            EXPECT_EQ(d, 10u);
            EXPECT_EQ(s.ReadString(HKCU, "Software\\Game", "Title", t), SettingResult::Ok);
            EXPECT_EQ(t, "b");
            ASSERT_EQ(s.WriteDword(HKCU, "Software\\Game", "TutorialIndex", tutorial), SettingResult::Ok);
            const std::string text = Contents();
            // After the rewrite the two lines stand next to each other, though other lines lay
            // between them before. The earlier one stays first, or the next read would give 80.
            EXPECT_NE(text.find("\"Volume\"=dword:00000050\n\"Volume\"=dword:0000000a\n"), std::string::npos) << text;
            // The earlier line is kept as it was written, with its two leading blanks.
            EXPECT_NE(text.find("  \"Title\"=\"a\"\n\"Title\"=\"b\"\n"), std::string::npos) << text;
        }
        // Both lines have to go. If only the later one did, the next read would bring back the old
        // 80.
        ASSERT_EQ(s.DeleteValue(HKCU, "Software\\Game", "Volume"), SettingResult::Ok);
        uint32_t d = 0;
        EXPECT_EQ(s.ReadDword(HKCU, "Software\\Game", "Volume", d), SettingResult::NotFound);
        const std::string text = Contents();
        EXPECT_EQ(text.find("Volume"), std::string::npos) << text;
        EXPECT_NE(text.find("  \"Title\"=\"a\"\n\"Title\"=\"b\"\n"), std::string::npos) << text;
    }
}

TEST_F(SettingsTest, ValuesPersistAcrossProcessesAndConcurrentWritersLoseNothing) {
    constexpr int kEach = 40;
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        // Each child makes its own store on the shared path, and the names start with the writer's
        // number, so a missing value can only mean that one writer's rewrite dropped the other's.
        writers[w] = Spawn([&, w] {
            SettingsStore s(path);
            for (int i = 0; i < kEach; ++i)
                if (s.WriteDword(HKCU, "Software\\Game", "w" + std::to_string(w) + "_" + std::to_string(i),
                                 static_cast<uint32_t>(i)) != SettingResult::Ok)
                    _exit(1);
        });
    }
    // Both children have to end before the file is read, and a child that saw a single failed
    // write leaves with 1.
    for (pid_t p : writers)
        ASSERT_EQ(WaitExit(p), 0);
    SettingsStore s(path);
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < kEach; ++i) {
            // 999 is outside the 0 to 39 that were written, so a read that leaves d alone cannot
            // pass for a value.
            uint32_t d = 999;
            ASSERT_EQ(s.ReadDword(HKCU, "Software\\Game", "w" + std::to_string(w) + "_" + std::to_string(i), d),
                      SettingResult::Ok);
            EXPECT_EQ(d, static_cast<uint32_t>(i));
        }
}

TEST_F(SettingsTest, KilledWriterNeverLosesTheStore) {
    SettingsStore s(path);
    // Written before any child starts, so every later file must contain it, whichever moment a
    // writer is killed.
    ASSERT_EQ(s.WriteString(HKCU, "Software\\Game", "Keep", "precious"), SettingResult::Ok);
    for (int round = 0; round < 5; ++round) {
        pid_t pid = Spawn([&] {
            SettingsStore w(path);
            // Writes until it is killed. The remainder limits the names to 200, so the file grows
            // at first and then keeps its size while it is rewritten over and over.
            for (uint32_t i = 0;; ++i)
                w.WriteString(HKCU, "Software\\Game\\Busy", "v" + std::to_string(i % 200), std::string(200, 'x'));
        });
        // The waits are 15, 22, 29, 36 and 43 ms, so the kills fall at different moments of a
        // write.
        SleepMs(15 + round * 7);
        kill(pid, SIGKILL);
        int status = 0;
        // The killed writer is gone for certain before the store is read, so what is found is what
        // it left behind.
        waitpid(pid, &status, 0);
        std::string t;
        ASSERT_EQ(s.ReadString(HKCU, "Software\\Game", "Keep", t), SettingResult::Ok) << "round " << round;
        EXPECT_EQ(t, "precious");
        // a writer that died holding the lock must not block the next one
        ASSERT_EQ(s.WriteDword(HKCU, "Software\\Game", "Round", static_cast<uint32_t>(round)), SettingResult::Ok);
    }
}

// A store that exists but cannot be read fails the write and keeps the user's values. The
// writer runs in a child process without the rights to read it (as another user when the
// tests run as root, who may read anything).
TEST_F(SettingsTest, UnreadableStoreFailsTheWriteAndChangesNothing) {
    SettingsStore s(path);
    ASSERT_EQ(s.WriteString(HKCU, "Software\\Game", "Keep", "precious"), SettingResult::Ok);
    // Clears away a lock file of this user, if there is one, so that it cannot be the reason why
    // the child's write fails.
    fs::remove(path + ".lock");
    // The child may enter both folders and create files there, so a refusal has to come from the
    // settings file itself. A store that took an unreadable file for an empty one could replace it
    // here and lose the values.
    fs::permissions(fs::path(path).parent_path(), fs::perms::all);
    fs::permissions(dir, fs::perms::all);
    fs::permissions(path, fs::perms::none);
    pid_t pid = Spawn([&] {
        // Root may read a file whatever its permissions say, so the child gives up those rights
        // first. Status 3 means that this failed, 1 a wrong answer to the read and 2 a wrong
        // answer to the write.
        if (::geteuid() == 0 && ::setuid(65534) != 0)
            _exit(3);
        SettingsStore other(path);
        uint32_t d = 0;
        if (other.ReadDword(HKCU, "Software\\Game", "Volume", d) != SettingResult::Failed)
            _exit(1);
        if (other.WriteDword(HKCU, "Software\\Game", "Volume", 80) != SettingResult::Failed)
            _exit(2);
    });
    EXPECT_EQ(WaitExit(pid), 0);
    // The owner gets access back so that the parent can look at the contents.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    std::string t;
    ASSERT_EQ(s.ReadString(HKCU, "Software\\Game", "Keep", t), SettingResult::Ok);
    EXPECT_EQ(t, "precious");
}

// Writing through a symbolic link changes the file it points at and keeps the link.
TEST_F(SettingsTest, WriteThroughALinkKeepsTheLink) {
    const std::string real = (dir / "real/settings.ini").string();
    // Creates the real file first, through a store that knows nothing of the link, and serves
    // later to read what arrived there.
    SettingsStore target(real);
    ASSERT_EQ(target.WriteString(HKCU, "Software\\Game", "Keep", "precious"), SettingResult::Ok);
    fs::create_directories(fs::path(path).parent_path());
    // A relative target counts from the link's own folder, sub, so it leads to real/settings.ini
    // beside it.
    fs::create_symlink("../real/settings.ini", path);
    SettingsStore viaLink(path);
    ASSERT_EQ(viaLink.WriteDword(HKCU, "Software\\Game", "Volume", 80), SettingResult::Ok);
    // Moving a finished new file onto the link's own name would replace the link, so the store has
    // to write where the link points.
    EXPECT_TRUE(fs::is_symlink(path));
    uint32_t d = 0;
    std::string t;
    // Reading through the real path shows that the write reached the file there and that the
    // earlier value was kept.
    ASSERT_EQ(target.ReadDword(HKCU, "Software\\Game", "Volume", d), SettingResult::Ok);
    EXPECT_EQ(d, 80u);
    ASSERT_EQ(target.ReadString(HKCU, "Software\\Game", "Keep", t), SettingResult::Ok);
    EXPECT_EQ(t, "precious");
}

// Every write leaves the folder as it found it: no lock file stays behind, whichever call wrote.
TEST_F(SettingsTest, NoLockFileStaysAfterAWrite) {
    SettingsStore s(path);
    const std::string lock = path + ".lock";
    EXPECT_EQ(s.WriteDword(HKCU, "Software\\Game", "Volume", 1), SettingResult::Ok);
    EXPECT_FALSE(fs::exists(lock)) << "after WriteDword";
    EXPECT_EQ(s.WriteString(HKCU, "Software\\Game", "Name", "x"), SettingResult::Ok);
    EXPECT_FALSE(fs::exists(lock)) << "after WriteString";
    EXPECT_EQ(s.WriteDwords(HKCU, "Software\\Game", {{"Left", 1}, {"Top", 2}}), SettingResult::Ok);
    EXPECT_FALSE(fs::exists(lock)) << "after WriteDwords";
    EXPECT_EQ(s.DeleteValue(HKCU, "Software\\Game", "Name"), SettingResult::Ok);
    EXPECT_FALSE(fs::exists(lock)) << "after DeleteValue";
    // Nothing is removed in this case, yet the lock file must be gone after this way out too.
    EXPECT_EQ(s.DeleteValue(HKCU, "Software\\Game", "Absent"), SettingResult::NotFound);
    EXPECT_FALSE(fs::exists(lock)) << "after a refused DeleteValue";
    // one left by an older version goes with the next write
    std::ofstream(lock).close();
    EXPECT_EQ(s.WriteDword(HKCU, "Software\\Game", "Volume", 2), SettingResult::Ok);
    EXPECT_FALSE(fs::exists(lock)) << "after a write over an old lock file";
    // Shows that the leftover lock file did not keep the write from happening.
    uint32_t d = 0;
    ASSERT_EQ(s.ReadDword(HKCU, "Software\\Game", "Volume", d), SettingResult::Ok);
    EXPECT_EQ(d, 2u);
}

// Temporary files of writers killed before their rename are removed by the next writer;
// those of running processes stay.
TEST_F(SettingsTest, NextWriterRemovesTemporariesOfKilledWriters) {
    SettingsStore s(path);
    ASSERT_EQ(s.WriteDword(HKCU, "Software\\Game", "Volume", 1), SettingResult::Ok);
    std::vector<std::string> stale;
    for (int i = 0; i < 3; ++i) {
        // A child that does nothing gives a process id that was really in use. Once WaitExit has
        // collected it, no process runs under it, and a file with that number looks like one left
        // by a dead writer.
        pid_t pid = Spawn([] {});
        ASSERT_EQ(WaitExit(pid), 0);
        stale.push_back(path + ".tmp." + std::to_string(pid));
        std::ofstream(stale.back()) << "half written";
    }
    // The test's parent process is still running and is not the one writing here, so a file under
    // its number must be taken for one still in use.
    const std::string live = path + ".tmp." + std::to_string(::getppid());
    std::ofstream(live) << "being written";
    // This one write has to do both: store its value and clear away the three dead files.
    ASSERT_EQ(s.WriteDword(HKCU, "Software\\Game", "Volume", 2), SettingResult::Ok);
    for (const std::string& f : stale)
        EXPECT_FALSE(fs::exists(f)) << f;
    EXPECT_TRUE(fs::exists(live));
}

TEST_F(SettingsTest, SeveralValuesAreWrittenTogether) {
    SettingsStore s(path);
    ASSERT_EQ(s.WriteDwords(HKCU, "Software\\Game\\Window", {{"Left", 10}, {"Top", 20}, {"Width", 640}}),
              SettingResult::Ok);
    // TOP and left differ in case from the names written, so the lookup must ignore it here as
    // well. Naming std::pair in the first element fixes the type for the bare lists after it.
    for (auto [name, expected] : {std::pair{"left", 10u}, {"TOP", 20u}, {"Width", 640u}}) {
        uint32_t d = 0;
        ASSERT_EQ(s.ReadDword(HKCU, "Software\\Game\\Window", name, d), SettingResult::Ok) << name;
        EXPECT_EQ(d, expected) << name;
    }
}

}  // namespace
