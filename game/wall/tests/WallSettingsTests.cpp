// Calibration helper against a scripted depth bridge, the high-score file, and the first-run
// values in the settings store.
#include <gtest/gtest.h>


#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "brisko_core_testing/ChildProcess.h"
#include "core/ReportingHooks.h"
#include "platform/os/Settings.h"
#include "wall/CCalibrationHelper.h"
#include "wall/CFirstRunManager.h"
#include "wall/CHighScoreManager.h"
#include "wall/WallClasses.h"
#include "wall/WallLinks.h"

namespace brisko {
namespace {

// Runs the calibration helper, the high-score manager and the first-run manager against a fresh
// temporary folder. One fixture serves all three groups under different names: it points two
// environment variables at the folder and swaps the global warning hook for one that fills the
// list below, then undoes both. The managers are shared instances, so a restart of the game is
// played by Uninitialize, GetInstance and Initialize in that order. High-score tests put bytes on
// disk directly or through Save, then compare the returned entries, the raw file and the collected
// warnings. Cases that need another user or a write limit run in a child process, which answers
// with a number.
std::vector<std::string> g_settingsWarnings;

// A scratch folder standing in for the local application data and the settings store.
class ScratchFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterWallClasses();
        // mkdtemp replaces the six X's in place, so the pattern has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/brisko_wall_XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        m_dir = made;
        // Has to come before a test asks for a path or opens the store, since both are looked up
        // through these variables.
        SaveEnv("XDG_DATA_HOME", m_dir);
        SaveEnv("BRISKO_SETTINGS_FILE", m_dir + "/settings.ini");
        m_savedHook = WarningHook;
        g_settingsWarnings.clear();
        // The lambda captures nothing, which is why the list it fills lives at namespace scope and
        // is cleared for each test.
        WarningHook = [](const char* text) { g_settingsWarnings.emplace_back(text); };
    }
    // Tests install depth bridges that live on their own stack, and these are gone by now. The
    // reset drops the pointers to them so that the next test starts with the off pieces.
    void TearDown() override {
        ResetWallTracking();
        WarningHook = m_savedHook;
        // Values go back in the order they were saved. A name saved twice in one test would
        // therefore end on the scratch value, so each name is to be passed to SaveEnv once.
        for (auto& [name, value] : m_env) {
            if (value.second) setenv(name.c_str(), value.first.c_str(), 1);
            else unsetenv(name.c_str());
        }
        // With an error code remove_all does not throw, so a folder that cannot be cleared away
        // does not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    // Copies the old value before setenv, because the pointer from getenv may no longer hold it
    // afterwards.
    void SaveEnv(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        m_env.emplace_back(name, std::make_pair(old ? std::string(old) : std::string(), old != nullptr));
        setenv(name.c_str(), value.c_str(), 1);
    }
    std::string m_dir;
    // Name, old value, and whether the variable was set at all. The flag tells an unset variable
    // from one set to an empty text, since the first must be unset again and not made empty.
    std::vector<std::pair<std::string, std::pair<std::string, bool>>> m_env;
    ReportHook m_savedHook = nullptr;
};

// ---- Calibration helper

// A depth bridge that records what it is sent, with the two calibration options.
struct BridgeScript : CDepthBridgeOff, CWallOptionsOff {
    // Commands are stored as their path and float parameters as path=value@user, in the order they
    // arrive, so one comparison checks content and order together.
    std::vector<std::string> calls;
    bool bridge = false, floor = false, continuous = false;
    // Installs the same object as both bridge and option reader. Only its address is handed over,
    // so it must stay alive until another one is installed or the tracking is reset.
    void Install(bool hasBridge, bool floorOn, bool continuousOn) {
        bridge = hasBridge;
        floor = floorOn;
        continuous = continuousOn;
        SetDepthBridge(this);
        SetWallOptions(this);
    }
    bool Exists() const override { return bridge; }
    void SetFloatParameter(float v, const std::string& path, int32_t user) override {
        // std::to_string writes six decimals, so -2.5 for user -1 becomes "=-2.500000@-1". The
        // expected texts rely on that form.
        calls.push_back(path + "=" + std::to_string(v) + "@" + std::to_string(user));
    }
    void SendCommand(const std::string& path) override { calls.push_back(path); }
    // An option name other than these two reads as off.
    bool Option(const std::string& name) const override {
        return name == "FloorCalibration" ? floor : name == "ContinuousCalibration" ? continuous : false;
    }
};

using CalibrationTest = ScratchFolderTest;

// Applying the calibration sends the six clipping planes and arms a save. The table shows that
// either option alone does not add the reset command, and that both together do.
TEST_F(CalibrationTest, ResetNeedsBothOptionsAndTheSaveWaitsForTheDelay) {
    CCalibrationHelper* helper = CCalibrationHelper::GetInstance();
    ASSERT_EQ(helper, CCalibrationHelper::GetInstance());
    EXPECT_FLOAT_EQ(helper->SaveDelay, CCalibrationHelper::kDefaultSaveDelay);
    const std::vector<std::string> planes = {
        "SCENE.CLIPPING.MinZ=-2.500000@-1", "SCENE.CLIPPING.MaxZ=2.500000@-1", "SCENE.CLIPPING.MinY=-1.250000@-1",
        "SCENE.CLIPPING.MaxY=3.250000@-1",  "SCENE.CLIPPING.MinX=-1.500000@-1", "SCENE.CLIPPING.MaxX=1.500000@-1"};
    const struct {
        bool floor, continuous;
        bool reset;
    } cases[] = {{true, false, false}, {false, true, false}, {true, true, true}};
    for (const auto& c : cases) {
        // A new script per case, so no calls carry over. Install replaces the pointer to the one
        // from the round before.
        BridgeScript script;
        script.Install(true, c.floor, c.continuous);
        helper->ApplyCalibration();
        std::vector<std::string> expected = planes;
        // The reset has to go out ahead of the planes; the same calls in another order would fail
        // the comparison.
        if (c.reset) expected.insert(expected.begin(), "SCENE.CALIBRATION.Reset");
        EXPECT_EQ(script.calls, expected);
        script.calls.clear();
        // Two halves add up to exactly the delay in floating point, so this also pins the
        // boundary: at the delay itself the save still waits, and 0.01 more sets it off.
        helper->UpdateDelayedSave(helper->SaveDelay * 0.5f);
        helper->UpdateDelayedSave(helper->SaveDelay * 0.5f);   // not past the delay yet
        EXPECT_TRUE(script.calls.empty());
        EXPECT_TRUE(helper->SavePending);
        helper->UpdateDelayedSave(0.01f);
        // Both saves go out in this order and once, after which nothing is pending.
        EXPECT_EQ(script.calls, (std::vector<std::string>{"SCENE.CALIBRATION.Save", "SYSTEM.PARAMETERS.Save"}));
        EXPECT_FALSE(helper->SavePending);
    }
    // Without a bridge nothing is sent and the save still disarms.
    BridgeScript none;
    // Both options are on, so the missing bridge is the one thing that keeps the list empty.
    none.Install(false, true, true);
    helper->ApplyCalibration();
    helper->UpdateDelayedSave(helper->SaveDelay + 1.0f);
    EXPECT_TRUE(none.calls.empty());
    EXPECT_FALSE(helper->SavePending);
    helper->Uninitialize();
}

// ---- High scores

using HighScoreTest = ScratchFolderTest;

// A file that is missing or cannot be opened gives an empty list, the same as an empty file.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
// Makes the folders first, as a new scratch folder holds none of them, and replaces a file already
// there. The stream is a temporary, so it is closed and its bytes written out before the function
// returns.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

TEST_F(HighScoreTest, RoundTripThroughTheFileUnderAppData) {
    EXPECT_EQ(CHighScoreManager::FilePath(), m_dir + "/Morvane Studios/Brisko/HighScore.bin");
    CHighScoreManager* m = CHighScoreManager::GetInstance();
    ASSERT_EQ(m->Initialize(), kOk);
    m->Load();   // no file yet
    EXPECT_EQ(m->GetEntryCount(), 0u);
    // Asking for an unknown name adds a record with that name, so GetEntry is also how records are
    // made.
    SHighScoreEntry* a = m->GetEntry("Jungle");
    a->LeftBestScore = 123456;
    a->LeftBestStep = 3;
    a->RightBestScore = -2;   // stored as its bits
    a->RightBestStep = 255;
    a->IsVersus = 1;
    // An empty name is a record of its own and is saved like the others.
    m->GetEntry("")->LeftBestScore = 7;
    m->GetEntry("jungle");   // case matters: a third record
    // The same address after two more records were added: callers may hold on to an entry while
    // others are created.
    EXPECT_EQ(m->GetEntry("Jungle"), a);
    ASSERT_TRUE(m->Save());
    // Each record takes 11 bytes of fields (4 + 1 + 4 + 1 + 1) and a closing '#', which makes 12,
    // plus its name. Three records with names of 6, 0 and 6 letters take 48 bytes.
    EXPECT_EQ(ReadBytes(CHighScoreManager::FilePath()).size(), 3u * 12u + 6u + 0u + 6u);
    m->Uninitialize();

    // Starts over, so what follows can only have come from the file. Records come back in the
    // order they were created.
    m = CHighScoreManager::GetInstance();
    ASSERT_EQ(m->Initialize(), kOk);
    m->Load();
    ASSERT_EQ(m->GetEntryCount(), 3u);
    const SHighScoreEntry* b = m->GetEntryAt(0);
    EXPECT_EQ(b->LevelName, "Jungle");
    EXPECT_EQ(b->LeftBestScore, 123456);
    EXPECT_EQ(b->LeftBestStep, 3);
    EXPECT_EQ(b->RightBestScore, -2);
    EXPECT_EQ(b->RightBestStep, 255);
    EXPECT_EQ(b->IsVersus, 1);
    EXPECT_EQ(m->GetEntryAt(1)->LevelName, "");
    EXPECT_EQ(m->GetEntryAt(1)->LeftBestScore, 7);
    EXPECT_EQ(m->GetEntryAt(2)->LevelName, "jungle");
    m->Uninitialize();
}

TEST_F(HighScoreTest, ReaderCasesTable) {
    // One whole record: a score of four bytes, low byte first (1), its step (2), the other score
    // (3) and step (4), the versus flag (1), then the name up to '#'.
    const std::vector<uint8_t> rec = {1, 0, 0, 0, 2, 3, 0, 0, 0, 4, 1, 'A', '#'};
    auto cat = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Eleven zero field bytes and a name one letter over the limit. It has no closing '#', so a
    // case that wants the reader to find the next record adds one.
    std::vector<uint8_t> longName(11, 0);
    longName.insert(longName.end(), kHighScoreMaxNameLength + 1, 'x');
    // A false ok does not mean that nothing was read: the records counted beside it are still
    // delivered. The last name shows which record the reader stopped on.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t records;
        bool ok;
        const char* lastName;
    } cases[] = {
        {"empty", {}, 0, true, ""},
        {"one", rec, 1, true, "A"},
        {"duplicates", cat(rec, rec), 2, true, "A"},
        {"name cut by the end", {1, 0, 0, 0, 2, 3, 0, 0, 0, 4, 1, 'A', 'B'}, 1, true, "AB"},
        {"fixed fields cut short", cat(rec, {9, 9, 9}), 1, false, "A"},
        // Past the first score but short of the name: no record is made up of the one before.
        {"fixed fields cut after the first score", cat(rec, {9, 0, 0, 0, 9, 9, 9}), 1, false, "A"},
        {"a record cut short after a name too long", cat(cat(rec, cat(longName, {'#'})), {9, 0, 0}), 1, false, "A"},
        {"empty name", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '#'}, 1, true, ""},
        {"empty name ended by the end", cat(rec, std::vector<uint8_t>(11, 0)), 2, true, ""},
        {"name too long", cat(rec, longName), 1, false, "A"},
        {"records after a name too long", cat(cat(rec, cat(longName, {'#'})), {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'B', '#'}),
         2, false, "B"},
    };
    for (const auto& c : cases) {
        std::vector<SHighScoreEntry> out;
        EXPECT_EQ(ParseHighScores(c.bytes.data(), c.bytes.size(), out), c.ok) << c.what;
        // Stops the test on a wrong count, so that back() below is compared only when the number
        // of records is the expected one.
        ASSERT_EQ(out.size(), c.records) << c.what;
        if (!out.empty()) {
            EXPECT_EQ(out.back().LevelName, c.lastName) << c.what;
        }
    }
    // Duplicates load both; the first answers.
    WriteBytes(CHighScoreManager::FilePath(), cat(rec, {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'A', '#'}));
    CHighScoreManager* m = CHighScoreManager::GetInstance();
    m->Initialize();
    m->Load();
    ASSERT_EQ(m->GetEntryCount(), 2u);
    EXPECT_EQ(m->GetEntry("A")->LeftBestScore, 1);
    m->Uninitialize();
}

// A start, a level's end and an exit on a file the reader leaves something out of: every record
// read is still on the disk, the file as it was beside the new one, told once with both names.
TEST_F(HighScoreTest, FileReadInPartIsKeptBeforeItIsReplaced) {
    const std::vector<uint8_t> a = {1, 0, 0, 0, 2, 3, 0, 0, 0, 4, 1, 'A', '#'};
    const std::vector<uint8_t> b = {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'B', '#'};
    std::vector<uint8_t> longName(11, 0);
    longName.insert(longName.end(), kHighScoreMaxNameLength + 1, 'x');
    // Closed here, so the reader can skip the long name and find record B after it.
    longName.push_back('#');
    // Six of the eleven field bytes: a score, its step and one byte of the second score. The third
    // case expects the warning to give that number.
    const std::vector<uint8_t> cutRecord = {7, 0, 0, 0, 1, 7};
    auto cat = [](std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const struct {
        const char* what;
        std::vector<uint8_t> original;
        const char* leftOut;
    } cases[] = {
        {"a name too long", cat({a, longName, b}), "level name is too long"},
        {"a name too long, then a record cut in its fixed fields", cat({a, b, longName, cutRecord}), "cut short"},
        {"a record cut in its fixed fields", cat({a, b, cutRecord}), "the last 6 bytes"},
    };
    const std::string path = CHighScoreManager::FilePath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the whole folder, because a copy left by the case before would push this one to
        // the name ending in ".damaged.2".
        std::filesystem::remove_all(std::filesystem::path(path).parent_path());
        g_settingsWarnings.clear();
        WriteBytes(path, c.original);

        CHighScoreManager* m = CHighScoreManager::GetInstance();
        m->Initialize();
        m->Load();
        ASSERT_EQ(m->GetEntryCount(), 2u);
        EXPECT_EQ(m->GetEntry("B")->LeftBestScore, 5);   // read on past the long name
        // Adds a third record, so the save really changes the file and has to put the old one
        // aside first.
        m->GetEntry("C")->LeftBestScore = 9;
        ASSERT_TRUE(m->Save());
        m->GetEntry("C")->LeftBestScore = 10;
        ASSERT_TRUE(m->Save());   // the second save keeps nothing more
        m->Uninitialize();

        // The copy is compared byte for byte, so the parts the reader left out are in it too.
        EXPECT_EQ(ReadBytes(path + ".damaged"), c.original);
        EXPECT_FALSE(std::filesystem::exists(path + ".damaged.2"));
        ASSERT_EQ(g_settingsWarnings.size(), 1u);
        const std::string& told = g_settingsWarnings[0];
        EXPECT_NE(told.find(path + ".damaged"), std::string::npos) << told;
        // The trailing space matters: the plain path is also the start of the ".damaged" path, so
        // without it the check above would already satisfy this one.
        EXPECT_NE(told.find(path + " "), std::string::npos) << told;
        EXPECT_NE(told.find(c.leftOut), std::string::npos) << told;
        m = CHighScoreManager::GetInstance();
        m->Initialize();
        m->Load();
        ASSERT_EQ(m->GetEntryCount(), 3u);
        EXPECT_EQ(m->GetEntry("A")->LeftBestScore, 1);
        EXPECT_EQ(m->GetEntry("B")->LeftBestScore, 5);
        EXPECT_EQ(m->GetEntry("C")->LeftBestScore, 10);
        m->Uninitialize();
        EXPECT_EQ(g_settingsWarnings.size(), 1u) << "the file saved is whole";
    }
}

// A file that is there but cannot be opened (another user's, mode 000) or read (a folder in its
// place) is never replaced: the load says so once, naming it, and the saves keep it. The game
// runs in a child process as another user when the tests run as root, who may open anything.
TEST_F(HighScoreTest, FileThatCannotBeOpenedOrReadIsNeverReplaced) {
    const std::string path = CHighScoreManager::FilePath();
    const std::vector<uint8_t> original = {1, 0, 0, 0, 2, 3, 0, 0, 0, 4, 1, 'A', '#'};
    WriteBytes(path, original);
    namespace fs = std::filesystem;
    // Opens each folder from the file's own up to the scratch folder. mkdtemp gives access to the
    // owner alone, so another user would otherwise be stopped at the folder and never get to the
    // file's own mode.
    for (fs::path dir = fs::path(path).parent_path(); dir.string().size() >= m_dir.size(); dir = dir.parent_path())
        fs::permissions(dir, fs::perms::all);
    fs::permissions(path, fs::perms::none);
    // Warnings and entries made in the child stay in its memory, so the outcome comes back as
    // bits. Two warnings at load, for example, give 1 + 4 = 5.
    const int failures = test::RunInChild({0, true}, [&] {
        CHighScoreManager* m = CHighScoreManager::GetInstance();
        m->Initialize();
        m->Load();
        const bool toldOnce = g_settingsWarnings.size() == 1 && g_settingsWarnings[0].find(path) != std::string::npos &&
                              g_settingsWarnings[0].find("not replaced") != std::string::npos;
        m->GetEntry("New")->LeftBestScore = 1;
        // The second Save runs only when the first was refused, which is the expected course, so
        // both refusals are tried before the warnings are counted again.
        const bool saved = m->Save() || m->Save();
        return (toldOnce ? 0 : 1) | (saved ? 2 : 0) | (g_settingsWarnings.size() != 1 ? 4 : 0);
    });
    // Remembered and not acted on yet: the folder half below can run without another user.
    const bool ran = failures != test::kChildNotSetUp;
    if (ran) {
        EXPECT_EQ(failures, 0) << "1: not told once, naming the file; 2: saved over it; 4: told again";
    }
    // The owner gets access back, or the comparison below could not read the file.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadBytes(path), original);
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    // A folder cannot be read as a file even by root, so this half runs in the test's own process.
    fs::remove(path);
    fs::create_directories(path);
    g_settingsWarnings.clear();
    CHighScoreManager* m = CHighScoreManager::GetInstance();
    m->Initialize();
    m->Load();
    ASSERT_EQ(g_settingsWarnings.size(), 1u);
    EXPECT_NE(g_settingsWarnings[0].find(path + " "), std::string::npos) << g_settingsWarnings[0];
    m->GetEntry("New")->LeftBestScore = 1;
    EXPECT_FALSE(m->Save());
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(g_settingsWarnings.size(), 1u);
    m->Uninitialize();
    // Comes last because GTEST_SKIP leaves the test at once.
    if (!ran) GTEST_SKIP() << "the file that cannot be opened: this process cannot run a child as another user";
}

// When the copy cannot be made, a file read only in part is not replaced at all.
TEST_F(HighScoreTest, FileReadInPartThatCannotBeKeptIsNotReplaced) {
    // The only record has a name over the limit, so no entry is loaded and a replacement would
    // lose the whole content.
    std::vector<uint8_t> original(11, 0);
    original.insert(original.end(), kHighScoreMaxNameLength + 1, 'x');
    const std::string path = CHighScoreManager::FilePath();
    WriteBytes(path, original);
    std::filesystem::create_directories(path + ".damaged");   // taken: the next name is tried
    // Together with the plain ".damaged" this takes 100 names. The test relies on the manager
    // giving up after them; if it tried more, this count would have to grow.
    for (int n = 2; n <= 100; ++n) std::filesystem::create_directories(path + ".damaged." + std::to_string(n));
    CHighScoreManager* m = CHighScoreManager::GetInstance();
    m->Initialize();
    m->Load();
    ASSERT_EQ(g_settingsWarnings.size(), 1u);
    EXPECT_NE(g_settingsWarnings[0].find("cannot be kept aside"), std::string::npos) << g_settingsWarnings[0];
    m->GetEntry("New")->LeftBestScore = 1;
    EXPECT_FALSE(m->Save());
    EXPECT_EQ(ReadBytes(path), original);
    m->Uninitialize();
}

// On a full disk (writes past 64 bytes fail, in a child process) the copy of a file read in
// part cannot be made: no cut copy stays, and the file is not replaced.
TEST_F(HighScoreTest, FileReadInPartOnAFullDiskLeavesNoCopyAndIsNotReplaced) {
    std::vector<uint8_t> original = {1, 0, 0, 0, 2, 3, 0, 0, 0, 4, 1, 'A', '#'};
    // The file is 13 + 11 + kHighScoreMaxNameLength + 1 bytes long. It has to stay above 64, or
    // the copy would fit under the limit and the test would check nothing.
    original.insert(original.end(), 11, 0);
    original.insert(original.end(), kHighScoreMaxNameLength + 1, 'x');
    const std::string path = CHighScoreManager::FilePath();
    WriteBytes(path, original);
    // The limit holds in the child alone, so the file above is written whole. A new file with "A"
    // and "New" would take 13 + 15 = 28 bytes and fit, so a refused save comes from the failed
    // copy and not from the limit itself.
    const int replaced = test::RunInChild({64, false}, [] {
        CHighScoreManager* m = CHighScoreManager::GetInstance();
        m->Initialize();
        m->Load();
        m->GetEntry("New")->LeftBestScore = 1;
        return m->Save() ? 1 : 0;
    });
    EXPECT_EQ(replaced, 0) << "the file was replaced";
    EXPECT_EQ(ReadBytes(path), original);
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged")) << "a cut copy stays behind";
}

TEST_F(HighScoreTest, FailedWriteKeepsTheOldFileAndHashNamesAreNotWritten) {
    CHighScoreManager* m = CHighScoreManager::GetInstance();
    m->Initialize();
    m->GetEntry("Keep")->LeftBestScore = 1;
    ASSERT_TRUE(m->Save());
    const std::vector<uint8_t> before = ReadBytes(CHighScoreManager::FilePath());
    // '#' closes a name in the file, so this one could not be read back as it is. The record is
    // left out with a warning, while Save still succeeds and the file keeps its bytes.
    m->GetEntry("Bad#Name");
    ASSERT_TRUE(m->Save());
    EXPECT_EQ(ReadBytes(CHighScoreManager::FilePath()), before);
    EXPECT_FALSE(g_settingsWarnings.empty());
    // The temporary file cannot be made: the old file stays whole.
    std::filesystem::create_directories(CHighScoreManager::FilePath() + ".tmp");
    // The new content goes to the ".tmp" name first. A folder holding that name makes the write
    // fail before the real file is touched.
    m->GetEntry("New")->LeftBestScore = 2;
    EXPECT_FALSE(m->Save());
    EXPECT_EQ(ReadBytes(CHighScoreManager::FilePath()), before);
    m->Uninitialize();
}

// ---- First run

using FirstRunTest = ScratchFolderTest;

TEST_F(FirstRunTest, StoredValuesAcrossRestarts) {
    // Writes values past the manager, to set up contents that its own save methods would not
    // produce.
    os::SettingsStore store;
    const std::string hive = CFirstRunManager::kHive, key = CFirstRunManager::kKey;
    // Each call after an Uninitialize stands for a new start of the game, which reads the store
    // again.
    auto start = [] {
        CFirstRunManager* m = CFirstRunManager::GetInstance();
        EXPECT_EQ(m->Initialize(), kOk);
        return m;
    };
    CFirstRunManager* m = start();
    EXPECT_TRUE(m->FirstRun);   // no key at all
    EXPECT_EQ(m->TutorialIndex, 0);
    m->FirstRun = false;
    m->TutorialIndex = 2;
    // The two values are saved by separate calls; both are needed for the restart below to find
    // them.
    m->SaveFirstRun();
    m->SaveTutorialIndex();
    m->Uninitialize();
    m = start();
    EXPECT_FALSE(m->FirstRun);
    EXPECT_EQ(m->TutorialIndex, 2);
    m->Uninitialize();

    // Only the stored number 0 turns the first run off here; a 2 counts as on. The string row does
    // not use its number.
    const struct {
        const char* what;
        bool asString;
        uint32_t value;
        bool firstRun;
    } cases[] = {{"two", false, 2, true}, {"zero", false, 0, false}, {"string", true, 0, true}};
    for (const auto& c : cases) {
        // Removes what the case before left, so a value of the other type cannot linger under the
        // same name.
        store.DeleteValue(hive, key, "FirstRun");
        // The text is "0" on purpose: read as a number it would turn the first run off, so a
        // result of true shows that a value of the wrong type gives way to the default.
        if (c.asString) store.WriteString(hive, key, "FirstRun", "0");
        else store.WriteDword(hive, key, "FirstRun", c.value);
        m = start();
        EXPECT_EQ(m->FirstRun, c.firstRun) << c.what;
        m->Uninitialize();
    }
}

}  // namespace
}  // namespace brisko
