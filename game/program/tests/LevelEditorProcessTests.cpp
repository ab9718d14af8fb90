// The program on the level editing configuration, on a copy of the built data set under a private
// X server: the editor's level package builds the track and level editor windows on the desktop,
// the timeline is bound to the loaded level's data and to the package's two section colours, and
// the level editor lists the boards after "None" and the levels after "Default" (a loose sample
// level, which a save writes and the next run reads). The editors' state comes from the test probe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "EditorProcess.h"

namespace brisko::test {
namespace {

bool Rect(const std::string& text, int& left, int& top, int& right, int& bottom) {
    return std::sscanf(text.c_str(), "%d,%d,%d,%d", &left, &top, &right, &bottom) == 4;
}

// The item type on a beat ('0' none, '1' wall, '2' gem, '3' spline gem, '4' bumper).
char ItemTypeAt(const std::string& probe, size_t beat) {
    const std::string items = Value(probe, "editor.track.beatitems");
    return beat < items.size() ? items[beat] : '?';
}

// The package browser's rows in view with their places.
std::string PackageRows(const std::string& probe) {
    std::string out;
    for (size_t at = probe.find("\neditor.package.row."); at != std::string::npos; at = probe.find("\neditor.package.row.", at + 1))
        out += probe.substr(at, probe.find('\n', at + 1) - at);
    return out;
}

// The program on the level editing configuration, waited on through its probe.
class LevelEditorRun : public EditorRun {
public:
    LevelEditorRun() { title = "Brisko level editor"; }
    // Waits until `done` holds on the probe; false when the program ended or `seconds` passed.
    template <typename Done>
    bool WaitForProbe(Done done, int seconds = 90, std::source_location at = std::source_location::current()) {
        return EditorRun::WaitForProbe(done, seconds, at);
    }
    // Started in edit mode with the timeline built over the loaded level; false otherwise.
    bool Start(std::source_location at = std::source_location::current()) {
        // A window large enough for the editors' places, from the stored window placement (the
        // default 800 x 600 leaves the level editor below the window's bottom).
        PlaceWindowForTheWorkspace();
        std::filesystem::remove(probe);
        if (!Launch({}, {"Config_BriskoLevelEditor.ini"})) return false;
        // Start-up loads the game's packages and the level: generous on a loaded machine.
        const bool ready = WaitForProbe(
            [](const std::string& p) {
                const std::string beats = Value(p, "editor.track.beats");
                return Value(p, "editor.ingame") == "0" && !beats.empty() && beats.rfind("0 ", 0) != 0 &&
                       beats.find("pending") == std::string::npos && !Value(p, "editor.level.boardlist.rect").empty();
            },
            180, at);
        return ready && FindMainWindow(at);
    }
    // Opens the drop-down list `key` names with its button and clicks row `row`; false when the
    // list did not open, or did not close on the click with the row selected (the row may have
    // been selected before, so the closing shows that the click reached the list).
    bool ChooseRow(const std::string& key, const std::string& rowsKey, int row) {
        int left = 0, top = 0, right = 0, bottom = 0;
        if (!Rect(Value(Probe(), key + ".rect"), left, top, right, bottom)) return false;
        // The drop button is the square at the right end.
        if (!ClickAtPoint(right - (bottom - top) / 2, (top + bottom) / 2)) return false;
        std::string drop;
        if (!WaitForProbe([&](const std::string& p) { return !(drop = Value(p, key + ".drop")).empty(); }, 30))
            return false;
        int height = 0;
        if (std::sscanf(drop.c_str(), "%d,%d,%d,%d row=%d", &left, &top, &right, &bottom, &height) != 5) return false;
        if (!ClickAtPoint(left + 20, top + 2 + row * height + height / 2)) return false;
        const std::string selected = " selected=" + std::to_string(row);
        return WaitForProbe(
            [&](const std::string& p) {
                const std::string rows = Value(p, rowsKey);
                return Value(p, key + ".drop").empty() && rows.size() >= selected.size() &&
                       rows.compare(rows.size() - selected.size(), selected.size(), selected) == 0;
            },
            30);
    }

    // A wall (item type 1) and an empty beat after it, both in view right of the main viewport,
    // which lies over the timeline's start; false when there are none.
    bool FindWallAndEmptyBeat(size_t& wall, size_t& empty) {
        size_t first = 0;
        int width = 0;
        std::string items;
        if (!BeatsInView(items, first, width)) return false;
        wall = items.find('1', first);
        empty = wall == std::string::npos ? wall : items.find('0', wall);
        return empty != std::string::npos && 22 + 18 * static_cast<int>(empty) + 16 < width;
    }
    // The beats' item types, the first beat right of the main viewport and the width of the
    // beats' area; false when the probe does not place them.
    bool BeatsInView(std::string& items, size_t& first, int& width) {
        int left = 0, top = 0, right = 0, bottom = 0, viewportRight = 0;
        const std::string probe = Probe();
        if (!Rect(Value(probe, "editor.viewport"), left, top, viewportRight, bottom) ||
            !Rect(Value(probe, "editor.track.area"), left, top, right, bottom))
            return false;
        items = Value(probe, "editor.track.beatitems");
        first = static_cast<size_t>(std::max(0, (viewportRight - left) / 18));
        width = right - left;
        return true;
    }
    // Selects a beat in view with a click on its button.
    bool SelectBeat(size_t beat) {
        int left = 0, top = 0, right = 0, bottom = 0;
        return Rect(Value(Probe(), "editor.track.area"), left, top, right, bottom) &&
               ClickAtPoint(left + 22 + 18 * static_cast<int>(beat) + 7, top + 3 + 7) &&
               WaitForValue("editor.track.selected", std::to_string(beat), false, 30);
    }
    // Makes the package current with a click on its row. A row out of view is brought in with the
    // wheel, after a click on the lowest row in view (below the level editor, which lies over the
    // list's top) has raised the package browser and given its list the focus.
    bool MakePackageCurrent(const std::string& package) {
        const std::string row = "editor.package.row." + package;
        if (!WaitForValue("editor.package.save", ",", true, 30)) return false;
        if (Value(Probe(), row).empty()) {
            const std::string rows = PackageRows(Probe());
            const size_t last = rows.rfind("\neditor.package.row.");
            int x = 0, y = 0;
            if (last == std::string::npos || !Point(rows.substr(rows.find('=', last) + 1), x, y) || !ClickAtPoint(x, y))
                return false;
            const std::string lowest = rows.substr(last + 1, rows.find('=', last) - last - 1);
            if (!WaitForValue("editor.packages", lowest.substr(lowest.rfind('.') + 1) + " current", true, 30)) return false;
            // A notch moves the list by a fraction of a row at the editor's wheel speed: three a
            // turn, until the row shows (the list stops at its end, where the row is in view).
            for (int turn = 0; turn < 60 && Value(Probe(), row).empty(); ++turn) {
                const std::string before = PackageRows(Probe());
                for (int notch = 0; notch < 3; ++notch)
                    if (!ClickAtPoint(x, y, 5)) return false;
                // A step moves the rows unless the list is at its end: a wait that may run out,
                // kept out of the record of waits.
                int status = 0;
                WaitFor(10, [&] { return PackageRows(Probe()) != before; }, status);
            }
        }
        return ClickAt(row) && WaitForValue("editor.packages", ";" + package + " current", true, 30);
    }
    // Selects the beat and types a red of 255 in the colour popup of its swatch; false when the
    // beat's section did not take the colour.
    bool MarkBeatRed(size_t beat) {
        int x = 0, y = 0;
        const std::string mark = ";" + std::to_string(beat) + ":255,";
        return SelectBeat(beat) && WaitForValue("editor.track.swatch", ",", true, 30) && ClickAt("editor.track.swatch") &&
               WaitForValue("editor.track.popup", "shown red=", true, 30) &&
               Point(Value(Probe(), "editor.track.popup").substr(10), x, y) && ClickAtPoint(x, y) &&
               WaitForValue("editor.input", "focus=CEdit ", true, 30) && PressChord(display, mainWindow.id, "Control_L", "a") &&
               PressKey(display, mainWindow.id, "2") && PressKey(display, mainWindow.id, "5") &&
               PressKey(display, mainWindow.id, "5") && PressKey(display, mainWindow.id, "Return") &&
               WaitForProbe([&](const std::string& p) { return (";" + Value(p, "editor.track.colors")).find(mark) != std::string::npos; }, 30);
    }
    // Brings the panel up with a click on its title; false when the probe does not place the title.
    bool RaisePanel(const std::string& panel) {
        const std::string line = Value(Probe(), "editor.panel." + panel);
        const size_t at = line.find("title=");
        int x = 0, y = 0;
        return at != std::string::npos && Point(line.substr(at + 6), x, y) && ClickAtPoint(x, y);
    }
    // Chooses the class in the object browser (its name typed in the chooser and taken with Enter).
    bool ChooseInTheObjectBrowser(const std::string& className) {
        std::string typed;
        for (char c : className) typed += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return RaisePanel("Object Browser") && ClickAt("editor.objects.chooser") &&
               WaitForValue("editor.input", "focus=CEdit ", true, 30) && PressChord(display, mainWindow.id, "Control_L", "a") &&
               Type(typed) && Key("Return") && WaitForValue("editor.objects.class", className, false, 30);
    }
    // Chooses the class and clicks Create; false when the list did not take one more row.
    bool CreateWithTheObjectBrowser(const std::string& className) {
        if (!ChooseInTheObjectBrowser(className)) return false;
        const int rows = CountEntries(Value(Probe(), "editor.objects"));
        return ClickAt("editor.objects.button.Create") &&
               WaitForProbe([&](const std::string& p) { return CountEntries(Value(p, "editor.objects")) == rows + 1; }, 30);
    }
    bool WaitForItemType(size_t beat, char type) {
        return WaitForProbe([&](const std::string& p) { return ItemTypeAt(p, beat) == type; }, 30);
    }
    // Empty beats in view right of the main viewport, from the first one after `from`.
    std::vector<size_t> EmptyBeatsInView(size_t from) {
        std::vector<size_t> out;
        size_t first = 0;
        int width = 0;
        std::string items;
        if (!BeatsInView(items, first, width)) return out;
        for (size_t beat = std::max(from, first); beat < items.size() && 22 + 18 * static_cast<int>(beat) + 16 < width; ++beat)
            if (items[beat] == '0') out.push_back(beat);
        return out;
    }
    // Clicks the edit box a probe line places, selects its text and types `text` and Return, each
    // key waiting for the box to show it; false when the box did not take the focus or the keys.
    bool TypeInto(const std::string& key, const std::string& text) {
        if (!ClickAt(key) || !WaitForValue("editor.input", "focus=CEdit ", true, 30) ||
            !PressChord(display, mainWindow.id, "Control_L", "a"))
            return false;
        std::string typed;
        for (char c : text) {
            if (!PressKey(display, mainWindow.id, c == '.' ? "period" : c == '-' ? "minus" : std::string(1, c))) return false;
            typed += c;
            if (!WaitForProbe([&](const std::string& p) {
                    const std::string box = Value(p, key);
                    return box.size() >= typed.size() && box.compare(box.size() - typed.size(), std::string::npos, typed) == 0;
                }, 30))
                return false;
        }
        return PressKey(display, mainWindow.id, "Return");
    }
    // Selects the beat, shows the dialog of the item type (1 gem, 2 spline gem, 3 bumper) and
    // clicks its add button; false when the beat did not take an item of the type.
    bool AddItem(size_t beat, int typeRow) {
        return SelectBeat(beat) && ChooseRow("editor.track.typelist", "editor.track.types", typeRow) &&
               WaitForValue("editor.item.add", ",", true, 30) && ClickAt("editor.item.add") &&
               WaitForItemType(beat, typeRow == 1 ? '2' : typeRow == 2 ? '3' : '4');
    }
    // Chooses the shape category (its row) in the shape list and clicks the shape's row there.
    bool ChooseShape(int categoryRow, const std::string& shape) {
        if (!ChooseRow("editor.shapes.categorylist", "editor.shapes.categories", categoryRow) ||
            !WaitForValue("editor.shapes.rows", shape + "+@", true, 60))
            return false;
        const std::string rows = Value(Probe(), "editor.shapes.rows");
        int x = 0, y = 0;
        return Point(rows.substr(rows.find(shape + "+@") + shape.size() + 2), x, y) && ClickAtPoint(x, y);
    }
    // Saves the package with the package browser's Save once it is the current one; false when
    // the file did not change.
    bool SavePackage(const std::string& package, const std::filesystem::path& file) {
        const std::string before = ReadBytes(file);
        int status = 0;
        return MakePackageCurrent(package) && WaitForValue("editor.package.save", "enabled", true, 30) &&
               ClickAt("editor.package.save") &&
               WaitFor(60, [&] { return ReadBytes(file) != before && !std::filesystem::exists(file.string() + ".tmp"); }, status) &&
               ReadBytes(file) != before;
    }

    // The timeline cut out of the window's picture once it matches the golden image (at most 1% of
    // the pixels off by more than 8 levels) or, when the golden image is being rewritten, once two
    // pictures in a row agree; the last one after 60 s otherwise.
    std::vector<uint32_t> SettledTimeline(const std::string& golden, int& width, int& height) {
        int left = 0, top = 0, right = 0, bottom = 0;
        if (!Rect(Value(Probe(), "editor.track.timeline"), left, top, right, bottom) || left < 0 || top < 0 ||
            right > mainWindow.width || bottom > mainWindow.height || right <= left || bottom <= top)
            return {};
        width = right - left;
        height = bottom - top;
        const std::vector<uint32_t> expected = ReadPng(golden, width, height);
        const bool rewriting = std::getenv("BRISKO_UPDATE_GOLDEN") != nullptr;
        std::vector<uint32_t> last, previous;
        int status = 0;
        WaitFor(60, [&] {
            previous = last;
            last.clear();
            const std::vector<uint32_t> picture = Capture(mainWindow);
            if (picture.empty()) return false;
            for (int y = top; y < bottom; ++y)
                last.insert(last.end(), picture.begin() + y * mainWindow.width + left, picture.begin() + y * mainWindow.width + right);
            return PixelsOffBy(last, rewriting ? previous : expected, 8) <= (rewriting ? 0 : width * height / 100);
        }, status);
        return last;
    }
};

TEST(LevelEditorProcess, TheLevelPackageBuildsBothEditorsOverTheLoadedLevel) {
    ProgramProcess run;
    if (!run.Prepare("brisko_level_editor_process")) GTEST_SKIP() << "Xvfb did not start";
    ASSERT_TRUE(run.Launch({}, {"Config_BriskoLevelEditor.ini"}));
    std::string probe;
    int status = 0;
    // Start-up loads the game's packages and the level: generous on a loaded machine.
    ASSERT_TRUE(run.WaitFor(
        150,
        [&] {
            probe = ReadFile(run.probe);
            return !Value(probe, "editor.level.levels").empty() && !Value(probe, "editor.track.colors").empty();
        },
        status))
        << "the program ended, status " << status << "\n" << ReadFile(run.errors);
    ASSERT_FALSE(Value(probe, "editor.track.colors").empty()) << probe;
    // The track editor sits among the workspace's panels on the desktop window, bound to the level
    // data the level editor's default level brought and to the package's section colours.
    EXPECT_EQ(Value(probe, "editor.track.shown"), "1 parent=CWindow") << probe;
    EXPECT_EQ(Value(probe, "editor.track.parents").rfind("Workspace;DesktopWindow", 0), 0u) << probe;
    EXPECT_EQ(Value(probe, "editor.track.leveldata"), "ID_LEVEL_DATA") << probe;
    EXPECT_EQ(Value(probe, "editor.track.colors"), "8:96,160,96;24:192,128,64;") << probe;
    // The level editor: "None" then the boards; "Default" then the levels of the selector.
    EXPECT_EQ(Value(probe, "editor.level.boards").rfind("None;LevelBoard;", 0), 0u) << probe;
    EXPECT_EQ(Value(probe, "editor.level.levels").rfind("Default;", 0), 0u) << probe;
    // Every board and level is listed by its own name: no empty rows.
    EXPECT_EQ(Value(probe, "editor.level.boards").find(";;"), std::string::npos) << probe;
    EXPECT_EQ(Value(probe, "editor.level.levels").rfind("Default;Dawn Single Warmup;Dawn Single Tempo;", 0), 0u)
        << probe;
    EXPECT_EQ(Value(probe, "editor.level.levels").find(";;"), std::string::npos) << probe;
    EXPECT_EQ(ReadFile(run.errors).find("is missing"), std::string::npos) << ReadFile(run.errors);
    // Once the timeline is built over the level, its beats carry the level's own walls, gems, spline
    // gems and bumpers (the editor's package brings no items of its own).
    ASSERT_TRUE(run.WaitFor(
        120,
        [&] {
            probe = ReadFile(run.probe);
            const std::string beats = Value(probe, "editor.track.beats");
            return !beats.empty() && beats.rfind("0 ", 0) != 0 && beats.find("pending") == std::string::npos;
        },
        status))
        << probe;
    // The loaded level is the first default level: ten walls, six threes of gems half a beat apart
    // (each three on two beats), two splines and two bumpers.
    EXPECT_EQ(Value(probe, "editor.track.items"), "10,12,2,2") << probe;
    // Closed as a window manager would (the harness looks for the game's own title).
    XWindowInfo window;
    ASSERT_TRUE(FindWindow(run.display, "Brisko level editor", ScaledMs(5000), window));
    ASSERT_TRUE(RequestClose(run.display, window.id));
    EXPECT_FALSE(run.WaitFor(30, [] { return false; }, status)) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Edit mode draws and updates the desktop: the timeline is built over the loaded level, and the
// level editor's lists are driven by the pointer: board "None", then the sample level.
TEST(LevelEditorProcess, TheLevelEditorChoosesNoBoardAndTheSampleLevel) {
    LevelEditorRun run;
    if (!run.Prepare("brisko_level_editor_choice", "1920x1080x24")) GTEST_SKIP() << "Xvfb did not start";
    ASSERT_TRUE(run.Start()) << run.Report() << ReadFile(run.errors);
    ASSERT_TRUE(run.ChooseRow("editor.level.boardlist", "editor.level.boards", 0)) << run.Report();
    EXPECT_EQ(Value(run.Probe(), "board"), "none") << run.Report();
    const std::string levels = Value(run.Probe(), "editor.level.levels");
    ASSERT_NE(levels.find("Default;"), std::string::npos) << levels;
    ASSERT_TRUE(run.ChooseRow("editor.level.levellist", "editor.level.levels", 1)) << run.Report();
    // The level data of the chosen level rebuilds the timeline.
    EXPECT_TRUE(run.WaitForProbe([](const std::string& p) {
        const std::string beats = Value(p, "editor.track.beats");
        return Value(p, "editor.track.leveldata") == "ID_LEVEL_DATA" && beats.find(" shown") != std::string::npos &&
               beats.find("pending") == std::string::npos && beats.rfind("0 ", 0) != 0;
    })) << run.Report();
    // The main viewport, made after the editors, lies over the track editor: a click on its title
    // brings it to the front.
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(Rect(Value(run.Probe(), "editor.track.rect"), left, top, right, bottom)) << run.Report();
    ASSERT_TRUE(run.ClickAtPoint((left + right) / 2, top + 6));
    // The timeline over the chosen level: its sections, ticks, labels and the track cursor's marker.
    int width = 0, height = 0;
    const std::vector<uint32_t> timeline =
        run.SettledTimeline(std::string(BRISKO_EDITOR_GOLDEN_DIR) + "/LevelEditorTimeline.png", width, height);
    ASSERT_FALSE(timeline.empty()) << run.Report();
    ExpectMatchesGolden(timeline, width, height, BRISKO_EDITOR_GOLDEN_DIR, "LevelEditorTimeline", 8, 0.01);
    EXPECT_EQ(ReadFile(run.errors).find("is missing"), std::string::npos) << ReadFile(run.errors);
}

// Saved before any change, every loose package of the level editing configuration (the sample
// level, the editor's level package, its level selection, assets and workspace) is written back
// byte for byte as it was read; the game's levels in the next test (each a run of its own, so that
// a slow build runs them side by side).
TEST(LevelEditorProcess, UnchangedPackagesAreSavedBackByteForByte) {
    LevelEditorRun run;
    if (!run.Prepare("brisko_level_editor_unchanged", "1920x1080x24")) GTEST_SKIP() << "Xvfb did not start";
    ASSERT_TRUE(run.Start()) << run.Report() << ReadFile(run.errors);
    for (const char* package : {"EditorSampleLevel", "EditorLevel", "EditorLevelSelection", "EditorAssets", "EditorDesktop"}) {
        SCOPED_TRACE(package);
        const std::filesystem::path file = run.data / "Samples" / "Editor" / (std::string(package) + ".pkg");
        const std::string shipped = ReadBytes(file);
        ASSERT_FALSE(shipped.empty());
        const auto written = std::filesystem::last_write_time(file);
        ASSERT_TRUE(run.MakePackageCurrent(package)) << run.Report();
        ASSERT_TRUE(run.WaitForValue("editor.package.save", "enabled", true, 30)) << run.Report();
        ASSERT_TRUE(run.ClickAt("editor.package.save")) << run.Report();
        ASSERT_TRUE(run.WaitForProbe([&](const std::string&) {
            return !std::filesystem::exists(file.string() + ".tmp") && std::filesystem::last_write_time(file) != written;
        }, 60)) << run.Report();
        const std::string saved = ReadBytes(file);
        EXPECT_TRUE(saved == shipped) << saved.size() << " bytes saved of " << shipped.size();
    }
    EXPECT_TRUE(run.CloseEditor()) << run.Waits() << ReadFile(run.errors);
}

// The given levels, chosen in the level editor with the board of the given row, load from the
// archive; saved before any change, each is written out loose as the data set holds it.
// Chooses the level whose entry ends with `level` in the level editor and waits for its package.
void ChooseLevel(LevelEditorRun& run, const char* level) {
    const std::string list = Value(run.Probe(), "editor.level.levels");
    const std::vector<std::string> entries = Entries(list.substr(0, list.rfind(';') + 1));
    const auto row = std::find_if(entries.begin() + 1, entries.end(), [&](const std::string& entry) {
        return entry.size() > std::strlen(level) && entry.compare(entry.size() - std::strlen(level), std::string::npos, level) == 0;
    });
    ASSERT_NE(row, entries.end()) << list;
    ASSERT_TRUE(run.ChooseRow("editor.level.levellist", "editor.level.levels", static_cast<int>(row - entries.begin())))
        << run.Report();
    ASSERT_TRUE(run.WaitForProbe([&](const std::string& p) {
        const std::string packages = Value(p, "editor.packages");
        return packages.find(std::string(";") + level + ";") != std::string::npos ||
               packages.find(std::string(";") + level + " ") != std::string::npos;
    }, 120)) << run.Report();
}

void ExpectUnchangedLevelsSavedAsShipped(LevelEditorRun& run, int boardRow, std::initializer_list<const char*> levels) {
    ASSERT_TRUE(run.ChooseRow("editor.level.boardlist", "editor.level.boards", boardRow)) << run.Report();
    for (const char* level : levels) {
        SCOPED_TRACE(level);
        ChooseLevel(run, level);
        if (::testing::Test::HasFatalFailure()) return;
        const std::filesystem::path relative = std::filesystem::path("Games/ZovoVize/Quillmoor/Levels") / (std::string(level) + ".pkg");
        ASSERT_TRUE(run.SavePackage(level, run.data / relative)) << run.Report() << ReadFile(run.errors);
        const std::string shipped = ReadBytes(std::filesystem::path(BRISKO_SOURCE_DATA_DIR) / "Quillmoor" / relative);
        ASSERT_FALSE(shipped.empty());
        const std::string saved = ReadBytes(run.data / relative);
        const size_t at = static_cast<size_t>(
            std::mismatch(saved.begin(), saved.end(), shipped.begin(), shipped.end()).first - saved.begin());
        const size_t from = at > 300 ? at - 300 : 0;
        EXPECT_TRUE(saved == shipped) << saved.size() << " bytes saved of " << shipped.size() << "; saved:\n"
                                      << saved.substr(from, 400) << "\nread:\n" << shipped.substr(from, 400);
    }
}

// The game's other levels (the sample level is a copy of its first one; the tutorial's level is no
// entry of the selector), with no board shown.
TEST(LevelEditorProcess, UnchangedGameLevelsAreSavedBackByteForByte) {
    LevelEditorRun run;
    if (!run.Prepare("brisko_level_editor_unchanged_levels", "1920x1080x24")) GTEST_SKIP() << "Xvfb did not start";
    ASSERT_TRUE(run.Start()) << run.Report() << ReadFile(run.errors);
    ExpectUnchangedLevelsSavedAsShipped(run, 0, {"Tempo", "Duel"});
    EXPECT_TRUE(run.CloseEditor()) << run.Waits() << ReadFile(run.errors);
}

// With the level board shown, its preview hides and shows the level's objects and places them by
// their track times: a save still writes the level as it was read. One level a run.
class LevelEditorBoardShownProcess : public ::testing::TestWithParam<const char*> {};

TEST_P(LevelEditorBoardShownProcess, UnchangedLevelIsSavedBackByteForByteWithTheLevelBoardShown) {
    LevelEditorRun run;
    if (!run.Prepare("brisko_level_editor_unchanged_board", "1920x1080x24")) GTEST_SKIP() << "Xvfb did not start";
    ASSERT_TRUE(run.Start()) << run.Report() << ReadFile(run.errors);
    ExpectUnchangedLevelsSavedAsShipped(run, 1, {GetParam()});
    EXPECT_TRUE(run.CloseEditor()) << run.Waits() << ReadFile(run.errors);
}

INSTANTIATE_TEST_SUITE_P(LevelEditorProcess, LevelEditorBoardShownProcess, ::testing::Values("Warmup", "Duel"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The edition's action, run from the property window with the level board shown, turns the
// first level's bumpers into gems: the timeline shows the gems at once and no bumper.
TEST(LevelEditorProcess, BumpersMadeGemsShowOnTheTimelineAtOnce) {
    LevelEditorRun run;
    if (!run.Prepare("brisko_level_editor_bumpers", "1920x1080x24")) GTEST_SKIP() << "Xvfb did not start";
    ASSERT_TRUE(run.Start()) << run.Report() << ReadFile(run.errors);
    ASSERT_TRUE(run.ChooseRow("editor.level.boardlist", "editor.level.boards", 1)) << run.Report();
    ASSERT_NO_FATAL_FAILURE(ChooseLevel(run, "Warmup"));
    const auto settled = [](const std::string& p) {
        const std::string beats = Value(p, "editor.track.beats");
        return Value(p, "editor.track.leveldata") == "ID_LEVEL_DATA" && beats.find(" shown") != std::string::npos &&
               beats.find("pending") == std::string::npos && beats.rfind("0 ", 0) != 0;
    };
    int walls = 0, gems = 0, splines = 0, bumpers = 0;
    ASSERT_TRUE(run.WaitForProbe([&](const std::string& p) {
        return settled(p) && std::sscanf(Value(p, "editor.track.items").c_str(), "%d,%d,%d,%d", &walls, &gems, &splines, &bumpers) == 4 &&
               bumpers > 0;
    })) << run.Report();
    const std::string after = std::to_string(walls) + "," + std::to_string(gems + bumpers) + "," + std::to_string(splines) + ",0";
    // The edition into the property window through the object browser, each panel brought up
    // by its title first (the level editor lies over the browser, the track editor over Properties).
    int x = 0, y = 0;
    ASSERT_TRUE(run.RaisePanel("Object Browser")) << run.Report();
    ASSERT_TRUE(run.ClickAt("editor.objects.chooser")) << run.Report();
    ASSERT_TRUE(run.Type("cleveledition"));
    ASSERT_TRUE(run.Key("Return"));
    ASSERT_TRUE(run.WaitForValue("editor.objects.class", "CLevelEdition")) << run.Report();
    ASSERT_TRUE(run.ClickAt("editor.objects.row.CLevelEdition")) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.objects", "CLevelEdition: current;", true)) << run.Report();
    ASSERT_TRUE(run.ClickAt("editor.objects.button.Select")) << run.Report();
    // Maximised, so that the action's row below the links shows.
    ASSERT_TRUE(run.RaisePanel("Properties")) << run.Report();
    const std::string properties = Value(run.Probe(), "editor.panel.Properties");
    ASSERT_TRUE(properties.find("max=") != std::string::npos && Point(properties.substr(properties.find("max=") + 4), x, y))
        << properties;
    ASSERT_TRUE(run.ClickAtPoint(x, y)) << run.Report();
    ASSERT_TRUE(run.WaitForProbe([&](const std::string& p) {
        const std::string buttons = Value(p, "editor.panel.Properties.buttons");
        const size_t at = buttons.find("Execute@");
        return at != std::string::npos && buttons.find(" hit", at) == buttons.find(' ', at) &&
               Point(buttons.substr(at + 8), x, y);
    }, 60)) << run.Report();
    ASSERT_TRUE(run.ClickAtPoint(x, y)) << run.Report();
    EXPECT_TRUE(run.WaitForProbe([&](const std::string& p) { return settled(p) && Value(p, "editor.track.items") == after; }, 60))
        << Value(run.Probe(), "editor.track.items") << " for " << after << "\n" << run.Report();
    EXPECT_TRUE(run.CloseEditor()) << run.Waits() << ReadFile(run.errors);
}

// Objects the object browser makes on their own, of classes that are otherwise made for a property
// row (the enum and slider editors) or by the level board (a level beside the loaded one): each
// is created, an abstract class is refused, and the program then ends with 0, its level's
// teardown after the level package's.
TEST(LevelEditorProcess, ObjectsCreatedWithTheObjectBrowserLetTheProgramEndCleanly) {
    LevelEditorRun run;
    if (!run.Prepare("brisko_level_editor_create", "1920x1080x24")) GTEST_SKIP() << "Xvfb did not start";
    ASSERT_TRUE(run.Start()) << run.Report() << ReadFile(run.errors);
    for (const char* className : {"CPropertyValueEnumUI", "CPropertyValueSliderUI", "CLevel"})
        ASSERT_TRUE(run.CreateWithTheObjectBrowser(className)) << className << "\n" << run.Report() << ReadFile(run.errors);
    // An abstract class is refused with a warning box, and nothing is made.
    ASSERT_TRUE(run.ChooseInTheObjectBrowser("CBaseClass")) << run.Report();
    const int rows = CountEntries(Value(run.Probe(), "editor.objects"));
    ASSERT_TRUE(run.ClickAt("editor.objects.button.Create")) << run.Report();
    XWindowInfo box;
    ASSERT_TRUE(FindWindow(run.display, "Warning", run.WaitMsUntil(60000), box)) << run.Report() << ReadFile(run.errors);
    EXPECT_NE(ReadFile(run.errors).find("Warning: CBaseClass is abstract; no object of it can be created."), std::string::npos)
        << ReadFile(run.errors);
    ASSERT_TRUE(RequestClose(run.display, box.id));
    // A frame after the box: the pointer seen on the chooser.
    int x = 0, y = 0;
    ASSERT_TRUE(run.PointOf("editor.objects.chooser", x, y) && MovePointer(run.display, run.mainWindow.id, x, y, false) &&
                run.SeesPointerAt(x, y))
        << run.Report();
    EXPECT_EQ(CountEntries(Value(run.Probe(), "editor.objects")), rows);
    EXPECT_TRUE(run.CloseEditor()) << run.Waits() << ReadFile(run.errors);
}

// A level object made with the object browser in the sample level and saved with it builds its
// walls when the next start loads the package: their shapes are found in the shape folder, as a
// running level finds them, and the start shows no warning.
TEST(LevelEditorProcess, ALevelSavedInTheSampleLevelLoadsAtTheNextStartWithoutAWarning) {
    LevelEditorRun run;
    if (!run.Prepare("brisko_level_editor_saved_level", "1920x1080x24")) GTEST_SKIP() << "Xvfb did not start";
    const std::filesystem::path level = run.data / "Samples" / "Editor" / "EditorSampleLevel.pkg";
    ASSERT_TRUE(run.Start()) << run.Report() << ReadFile(run.errors);
    ASSERT_TRUE(run.MakePackageCurrent("EditorSampleLevel")) << run.Report();
    ASSERT_TRUE(run.CreateWithTheObjectBrowser("CLevel")) << run.Report() << ReadFile(run.errors);
    ASSERT_TRUE(run.SavePackage("EditorSampleLevel", level)) << run.Report() << ReadFile(run.errors);
    ASSERT_NE(ReadBytes(level).find("\nCLevel\n"), std::string::npos);
    ASSERT_TRUE(run.CloseEditor()) << run.Waits() << ReadFile(run.errors);

    // The next start: ready in edit mode, or stopped at a warning (on the error stream at once).
    std::filesystem::remove(run.probe);
    ASSERT_TRUE(run.Launch({}, {"Config_BriskoLevelEditor.ini"}));
    ASSERT_TRUE(run.WaitForProbe([&](const std::string& p) {
        return ReadFile(run.errors).find("Warning") != std::string::npos ||
               (Value(p, "editor.ingame") == "0" && !Value(p, "wall.shapes").empty());
    }, 180)) << run.Report() << ReadFile(run.errors);
    const std::string errors = ReadFile(run.errors);
    EXPECT_EQ(errors.find("Failed to load"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("could not load mesh asset"), std::string::npos) << errors;
    // Every shape of the saved level's walls names its mesh in the shape folder, and it loaded.
    const std::vector<std::string> shapes = Entries(Value(run.Probe(), "wall.shapes"));
    EXPECT_FALSE(shapes.empty()) << run.Report();
    for (const std::string& shape : shapes) {
        EXPECT_EQ(shape.rfind("Games\\ZovoVize\\Quillmoor\\Shapes\\", 0), 0u) << shape;
        EXPECT_EQ(shape.back(), '+') << shape;
    }
    for (const char* name : {"Easy\\Stand.3DO", "Easy\\Tee.3DO", "Easy\\ArmsUp.3DO", "Easy\\LeftArmUp.3DO"})
        EXPECT_NE(Value(run.Probe(), "wall.shapes").find(std::string("Shapes\\") + name), std::string::npos) << name;
    EXPECT_TRUE(run.CloseEditor()) << run.Waits() << ReadFile(run.errors);
}

// The program started in edit mode, with a wall's beat and an empty beat after it in view.
class LevelEditorOnAWall : public ::testing::Test {
protected:
    void SetUp() override {
        if (!run.Prepare("brisko_level_editor_wall", "1920x1080x24")) GTEST_SKIP() << "Xvfb did not start";
        run.ignoreFileSizeSignal = true;
        ASSERT_TRUE(run.Start()) << run.Report() << ReadFile(run.errors);
        ASSERT_TRUE(run.FindWallAndEmptyBeat(wall, empty)) << run.Report();
    }

    LevelEditorRun run;
    size_t wall = 0, empty = 0;
};

// The timeline's keys on the selected beat: Ctrl+C copies its item, Ctrl+V pastes it on an empty
// beat, Delete takes it away again.
TEST_F(LevelEditorOnAWall, TheTimelineKeysCopyPasteAndDeleteTheSelectedItem) {
    ASSERT_TRUE(run.SelectBeat(wall)) << run.Report();
    ASSERT_TRUE(PressChord(run.display, run.mainWindow.id, "Control_L", "c"));
    ASSERT_TRUE(run.SelectBeat(empty)) << run.Report();
    ASSERT_TRUE(PressChord(run.display, run.mainWindow.id, "Control_L", "v"));
    EXPECT_TRUE(run.WaitForItemType(empty, '1')) << run.Report();
    ASSERT_TRUE(PressKey(run.display, run.mainWindow.id, "Delete"));
    EXPECT_TRUE(run.WaitForItemType(empty, '0')) << run.Report();
    // The copied beat keeps its wall.
    EXPECT_EQ(ItemTypeAt(run.Probe(), wall), '1');
}

// The wall records of the track as stored ("Class:time+offset:category/shape"), in track order.
std::vector<std::string> Walls(const std::string& probe) {
    std::vector<std::string> out;
    const std::string walls = Value(probe, "editor.track.walls");
    for (size_t at = 0, end; (end = walls.find(';', at)) != std::string::npos; at = end + 1)
        out.push_back(walls.substr(at, end - at));
    return out;
}

// The wall's category and shape ("category/shape").
std::string ShapeOf(const std::string& wall) { return wall.substr(wall.rfind(':') + 1); }

// Ctrl+X on a wall's beat takes the wall record out of the track and keeps it for Ctrl+V, which
// puts a wall of the same shape on an empty beat.
TEST_F(LevelEditorOnAWall, CtrlXCutsTheSelectedWallAndCtrlVPastesItElsewhere) {
    const std::vector<std::string> shipped = Walls(run.Probe());
    ASSERT_FALSE(shipped.empty()) << run.Report();
    ASSERT_TRUE(run.SelectBeat(wall)) << run.Report();
    ASSERT_TRUE(PressChord(run.display, run.mainWindow.id, "Control_L", "x"));
    ASSERT_TRUE(run.WaitForItemType(wall, '0')) << run.Report();
    const std::vector<std::string> cut = Walls(run.Probe());
    ASSERT_EQ(cut.size() + 1, shipped.size()) << run.Report();
    // The record taken out: the first one of the shipped track not found at its place in the cut one.
    size_t gone = 0;
    while (gone < cut.size() && cut[gone] == shipped[gone]) ++gone;
    for (size_t i = gone; i < cut.size(); ++i) EXPECT_EQ(cut[i], shipped[i + 1]);
    ASSERT_TRUE(run.SelectBeat(empty)) << run.Report();
    ASSERT_TRUE(PressChord(run.display, run.mainWindow.id, "Control_L", "v"));
    ASSERT_TRUE(run.WaitForItemType(empty, '1')) << run.Report();
    const std::vector<std::string> pasted = Walls(run.Probe());
    ASSERT_EQ(pasted.size(), shipped.size()) << run.Report();
    std::vector<std::string> added = pasted;
    for (const std::string& kept : cut)
        if (const auto at = std::find(added.begin(), added.end(), kept); at != added.end()) added.erase(at);
    ASSERT_EQ(added.size(), 1u) << run.Report();
    EXPECT_EQ(ShapeOf(added[0]), ShapeOf(shipped[gone]));
    EXPECT_NE(added[0], shipped[gone]) << "the pasted wall stands on another beat";
    EXPECT_EQ(ItemTypeAt(run.Probe(), wall), '0') << run.Report();
}

// The time offset of the wall record at `index` of the track; NaN when there is none.
float WallOffset(const std::string& probe, size_t index) {
    const std::vector<std::string> walls = Walls(probe);
    float time = 0.0f, offset = 0.0f;
    if (index >= walls.size() || std::sscanf(walls[index].substr(walls[index].find(':') + 1).c_str(), "%f+%f", &time, &offset) != 2)
        return std::nanf("");
    return offset;
}

// The beat data dialog's offset box on a wall's beat: a value within the beat is taken as typed,
// one past the beat's end is cut to the beat's length less a millisecond, a negative one to 0.
TEST_F(LevelEditorOnAWall, TheOffsetTypedForAWallIsKeptWithinItsBeat) {
    const std::string items = Value(run.Probe(), "editor.track.beatitems");
    // The wall's record: walls stand on their own beats, in track order.
    const auto index = static_cast<size_t>(std::count(items.begin(), items.begin() + static_cast<long>(wall), '1'));
    // Each case changes the stored offset, so none holds before its key is typed.
    ASSERT_GT(std::fabs(WallOffset(run.Probe(), index) - 0.1f), 0.0005f) << run.Report();
    ASSERT_TRUE(run.SelectBeat(wall)) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.track.offset", " text=", true, 30)) << run.Report();
    float bpm = 0.0f;
    ASSERT_EQ(std::sscanf(Value(run.Probe(), "editor.track.offset").substr(Value(run.Probe(), "editor.track.offset").find("bpm=")).c_str(), "bpm=%f", &bpm), 1);
    ASSERT_GT(bpm, 0.0f);
    const float bound = 60.0f / bpm - 0.001f;
    ASSERT_GT(bound, 0.1f);
    ASSERT_TRUE(run.ClickAt("editor.track.offset")) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.input", "focus=CEdit ", true, 30)) << run.Report();
    const struct {
        std::vector<std::string> keys;
        float offset;
    } cases[] = {{{"0", "period", "1"}, 0.1f}, {{"5"}, bound}, {{"minus", "1"}, 0.0f}};
    for (const auto& c : cases) {
        ASSERT_TRUE(PressChord(run.display, run.mainWindow.id, "Control_L", "a"));
        // Each key waits for the box to show it (a frame slower than the key's hold misses it).
        std::string typed;
        for (const std::string& key : c.keys) {
            ASSERT_TRUE(PressKey(run.display, run.mainWindow.id, key));
            typed += key == "period" ? "." : key == "minus" ? "-" : key;
            ASSERT_TRUE(run.WaitForProbe([&](const std::string& p) {
                const std::string box = Value(p, "editor.track.offset");
                return box.size() >= typed.size() + 6 && box.compare(box.size() - typed.size() - 6, std::string::npos, " text=" + typed) == 0;
            }, 30)) << typed << "\n" << run.Report();
        }
        ASSERT_TRUE(PressKey(run.display, run.mainWindow.id, "Return"));
        EXPECT_TRUE(run.WaitForProbe([&](const std::string& p) { return std::fabs(WallOffset(p, index) - c.offset) < 0.0005f; }, 30))
            << c.keys.front() << " gives " << WallOffset(run.Probe(), index) << ", not " << c.offset << "\n" << run.Report();
    }
}

// The colour popup of the beat data dialog: a red typed in it marks the selected beat's section
// with the colour; closed with Shift held it gives the beat the default colour back, which takes
// the mark away.
TEST_F(LevelEditorOnAWall, TheColourPopupMarksTheBeatAndShiftClosingTakesTheMarkAway) {
    const std::string marks = Value(run.Probe(), "editor.track.colors");
    // Marks are "beat:r,g,b;" entries: a leading ';' keeps beat 2 from matching inside beat 12.
    ASSERT_EQ((";" + marks).find(";" + std::to_string(empty) + ":"), std::string::npos) << marks;
    ASSERT_TRUE(run.MarkBeatRed(empty)) << run.Report();
    // The marks already there stay.
    for (size_t at = 0, end; (end = marks.find(';', at)) != std::string::npos; at = end + 1)
        EXPECT_NE((";" + Value(run.Probe(), "editor.track.colors")).find(";" + marks.substr(at, end - at + 1)), std::string::npos);
    // Shift held, a click on the beat again takes the focus from the popup, which closes.
    ASSERT_TRUE(SetKey(run.display, run.mainWindow.id, "Shift_L", true));
    const bool held = run.WaitForValue("editor.shift", "1", false, 30);
    const bool closed = held && run.SelectBeat(empty) && run.WaitForValue("editor.track.popup", "hidden", false, 30);
    ASSERT_TRUE(SetKey(run.display, run.mainWindow.id, "Shift_L", false));
    ASSERT_TRUE(held) << run.Report();
    ASSERT_TRUE(closed) << run.Report();
    EXPECT_TRUE(run.WaitForValue("editor.track.colors", marks, false, 30)) << run.Report();
}

// A colour mark saved with the package browser's Save on the editor's level package is there in
// the next run; a Save that fails part-way (the program's file-size limit below the new file's
// size) keeps the old file byte for byte, shows the warning, and keeps the new mark in memory.
TEST_F(LevelEditorOnAWall, ColourMarksSavedInTheEditorsPackageLoadInTheNextRunAndAFailedSaveKeepsTheFile) {
    const std::filesystem::path file = run.data / "Samples" / "Editor" / "EditorLevel.pkg";
    const std::string shipped = ReadBytes(file);
    ASSERT_TRUE(run.MarkBeatRed(empty)) << run.Report();
    const std::string marks = Value(run.Probe(), "editor.track.colors");
    ASSERT_TRUE(run.MakePackageCurrent("EditorLevel")) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.package.save", "enabled", true, 30)) << run.Report();
    ASSERT_TRUE(run.ClickAt("editor.package.save")) << run.Report();
    int status = 0;
    ASSERT_TRUE(run.WaitFor(60, [&] { return ReadBytes(file) != shipped && !std::filesystem::exists(file.string() + ".tmp"); }, status));
    const std::string saved = ReadBytes(file);
    ASSERT_TRUE(run.CloseEditor()) << run.Waits() << ReadFile(run.errors);

    ASSERT_TRUE(run.Start()) << run.Report() << ReadFile(run.errors);
    EXPECT_EQ(Value(run.Probe(), "editor.track.colors"), marks) << run.Report();
    // A second mark, then a Save that cannot write the longer file.
    ASSERT_TRUE(run.MarkBeatRed(wall)) << run.Report();
    const std::string edited = Value(run.Probe(), "editor.track.colors");
    ASSERT_TRUE(run.MakePackageCurrent("EditorLevel")) << run.Report();
    // The probe cannot be written under the limit either: the pointer is seen on the button first.
    int x = 0, y = 0;
    ASSERT_TRUE(Point(Value(run.Probe(), "editor.package.save"), x, y)) << run.Report();
    ASSERT_TRUE(MovePointer(run.display, run.mainWindow.id, x, y, false));
    ASSERT_TRUE(run.WaitForValue("menu.mouse", std::to_string(x) + "," + std::to_string(y) + " ", true, 30)) << run.Report();
    ASSERT_TRUE(LimitFileSize(run.Pid(), saved.size()));
    ASSERT_TRUE(MovePointer(run.display, run.mainWindow.id, x, y, true));
    // The warning shows in its box (standard error, longer than the limit, cannot take it).
    ASSERT_TRUE(run.CloseSaveWarning()) << run.Waits() << ReadFile(run.errors);
    EXPECT_EQ(ReadBytes(file), saved);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
    EXPECT_TRUE(run.WaitForValue("editor.track.colors", edited, false, 30)) << run.Report();
    EXPECT_TRUE(run.CloseEditor()) << run.Waits() << ReadFile(run.errors);
}

// The records of one kind ("G", "S" or "B") of the level's managers as the probe gives them.
std::vector<std::string> Records(const std::string& probe, char kind) {
    std::vector<std::string> out;
    const std::string records = Value(probe, "editor.track.records");
    for (size_t at = 0, end; (end = records.find(';', at)) != std::string::npos; at = end + 1)
        if (records[at] == kind) out.push_back(records.substr(at, end - at));
    return out;
}

// The one record of `after` that `before` lacks; empty when there is not exactly one.
std::string AddedRecord(const std::vector<std::string>& before, std::vector<std::string> after) {
    for (const std::string& kept : before)
        if (const auto at = std::find(after.begin(), after.end(), kept); at != after.end()) after.erase(at);
    return after.size() == 1 ? after.front() : std::string();
}

// The shape dialog lists the categories of the shape folder on disk and the shapes of the chosen
// one, their thumbnails rendered into the folder at first use; a shape chosen with an empty beat
// selected puts a wall of that shape on it, and the level builds its walls again with it.
TEST_F(LevelEditorOnAWall, AShapeChoicePutsAWallOnTheEmptyBeatAndTheLevelRebuildsItsWalls) {
    ASSERT_TRUE(run.WaitForValue("editor.shapes.categories", "Easy;Hard;Medium;Player; selected=", true, 30)) << run.Report();
    // The level board runs the first level, whose walls the level builds.
    ASSERT_TRUE(run.ChooseRow("editor.level.boardlist", "editor.level.boards", 1)) << run.Report();
    ASSERT_TRUE(run.ChooseRow("editor.level.levellist", "editor.level.levels", 1)) << run.Report();
    ASSERT_TRUE(run.WaitForProbe([](const std::string& p) {
        const std::string beats = Value(p, "editor.track.beats");
        return !Value(p, "editor.level.walls").empty() && beats.find("pending") == std::string::npos && beats.rfind("0 ", 0) != 0;
    })) << run.Report();
    ASSERT_TRUE(run.FindWallAndEmptyBeat(wall, empty)) << run.Report();
    const std::string walls = Value(run.Probe(), "editor.level.walls");
    const std::vector<std::string> shipped = Walls(run.Probe());
    ASSERT_TRUE(run.SelectBeat(empty)) << run.Report();
    // "Medium" is the third category.
    ASSERT_TRUE(run.ChooseShape(2, "Squat")) << run.Report();
    // Every listed shape has its thumbnail, rendered into the shape folder beside its mesh.
    const std::filesystem::path folder = run.data / "Games" / "ZovoVize" / "Quillmoor" / "Shapes" / "Medium";
    for (const char* shape : {"LeanLeft", "LeanRight", "RightArmUp", "Squat"}) {
        EXPECT_NE(Value(run.Probe(), "editor.shapes.rows").find(std::string(shape) + "+"), std::string::npos) << shape;
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / (std::string(shape) + ".png"))) << shape;
    }
    EXPECT_GE(std::stoi(Value(run.Probe(), "editor.shapes.rendered")), 4) << run.Report();
    ASSERT_TRUE(run.WaitForItemType(empty, '1')) << run.Report();
    const std::vector<std::string> placed = Walls(run.Probe());
    ASSERT_EQ(placed.size(), shipped.size() + 1) << run.Report();
    std::vector<std::string> added = placed;
    for (const std::string& kept : shipped)
        if (const auto found = std::find(added.begin(), added.end(), kept); found != added.end()) added.erase(found);
    ASSERT_EQ(added.size(), 1u) << run.Report();
    EXPECT_EQ(ShapeOf(added[0]), "Medium/Squat");
    // The level made its walls again, the new one among them.
    EXPECT_TRUE(run.WaitForValue("editor.level.walls", std::to_string(std::stoi(walls) + 1), false, 30)) << run.Report();
}

// Gems, bumpers and spline gems added with their dialogs' buttons and edited in them (a gem's
// place and look, a bumper's place, a spline's gem count), a wall of a chosen shape given a time
// offset, and a section marked;
// the sample level saved with the package browser, and the editor's package with its marks. The
// next run reads both back: walls, items and marks as they were saved.
TEST_F(LevelEditorOnAWall, ItemsEditedInTheirDialogsAreSavedWithTheLevelAndLoadInTheNextRun) {
    const std::filesystem::path level = run.data / "Samples" / "Editor" / "EditorSampleLevel.pkg";
    const std::string shippedProbe = run.Probe();
    const std::vector<size_t> free = run.EmptyBeatsInView(empty + 1);
    ASSERT_GE(free.size(), 4u) << run.Report();
    // A gem: added, moved across and given the last look of the list.
    ASSERT_TRUE(run.AddItem(free[0], 1)) << run.Report();
    const std::string gem = AddedRecord(Records(shippedProbe, 'G'), Records(run.Probe(), 'G'));
    ASSERT_FALSE(gem.empty()) << run.Report();
    ASSERT_TRUE(run.TypeInto("editor.item.x", "0.5")) << run.Report();
    EXPECT_TRUE(run.WaitForProbe([&](const std::string& p) {
        const std::string now = AddedRecord(Records(shippedProbe, 'G'), Records(p, 'G'));
        return now.find(":0.500,") != std::string::npos;
    }, 30)) << run.Report();
    const std::string visuals = Value(run.Probe(), "editor.item.visuals");
    const int looks = CountEntries(visuals.substr(0, visuals.find(" selected=")));
    ASSERT_GE(looks, 2) << visuals;
    const std::string plain = AddedRecord(Records(shippedProbe, 'G'), Records(run.Probe(), 'G'));
    ASSERT_TRUE(run.ChooseRow("editor.item.visuallist", "editor.item.visuals", looks - 1)) << run.Report();
    EXPECT_TRUE(run.WaitForProbe([&](const std::string& p) {
        return AddedRecord(Records(shippedProbe, 'G'), Records(p, 'G')) != plain;
    }, 30)) << run.Report();
    // A bumper, moved across the other way.
    ASSERT_TRUE(run.AddItem(free[1], 3)) << run.Report();
    ASSERT_FALSE(AddedRecord(Records(shippedProbe, 'B'), Records(run.Probe(), 'B')).empty()) << run.Report();
    ASSERT_TRUE(run.TypeInto("editor.item.x", "-0.5")) << run.Report();
    EXPECT_TRUE(run.WaitForProbe([&](const std::string& p) {
        return AddedRecord(Records(shippedProbe, 'B'), Records(p, 'B')).find(":-0.500,") != std::string::npos;
    }, 30)) << run.Report();
    // A spline gem of seven gems.
    ASSERT_TRUE(run.AddItem(free[2], 2)) << run.Report();
    ASSERT_FALSE(AddedRecord(Records(shippedProbe, 'S'), Records(run.Probe(), 'S')).empty()) << run.Report();
    ASSERT_TRUE(run.TypeInto("editor.item.gemcount", "7")) << run.Report();
    EXPECT_TRUE(run.WaitForProbe([&](const std::string& p) {
        const std::string spline = AddedRecord(Records(shippedProbe, 'S'), Records(p, 'S'));
        return spline.find(":7:") != std::string::npos;
    }, 30)) << run.Report();
    // A wall of a shape chosen in the shape list on the last free beat, given a time offset, and
    // a colour mark.
    ASSERT_TRUE(run.SelectBeat(free[3])) << run.Report();
    ASSERT_TRUE(run.ChooseRow("editor.track.typelist", "editor.track.types", 0)) << run.Report();
    ASSERT_TRUE(run.ChooseShape(1, "Akimbo")) << run.Report();
    ASSERT_TRUE(run.WaitForItemType(free[3], '1')) << run.Report();
    ASSERT_TRUE(run.TypeInto("editor.track.offset", "0.2")) << run.Report();
    EXPECT_TRUE(run.WaitForProbe([](const std::string& p) {
        return Value(p, "editor.track.walls").find("+0.200:Hard/Akimbo;") != std::string::npos;
    }, 30)) << run.Report();
    ASSERT_TRUE(run.MarkBeatRed(empty)) << run.Report();

    const std::string edited = run.Probe();
    for (const char* key : {"editor.track.walls", "editor.track.records", "editor.track.colors"})
        ASSERT_NE(Value(edited, key), Value(shippedProbe, key)) << key;
    ASSERT_TRUE(run.SavePackage("EditorSampleLevel", level)) << run.Report() << ReadFile(run.errors);
    ASSERT_TRUE(run.SavePackage("EditorLevel", run.data / "Samples" / "Editor" / "EditorLevel.pkg")) << run.Report();
    ASSERT_TRUE(run.CloseEditor()) << run.Waits() << ReadFile(run.errors);

    ASSERT_TRUE(run.Start()) << run.Report() << ReadFile(run.errors);
    const std::string reloaded = run.Probe();
    // The managers and the track may keep their records in another order once sorted on loading.
    auto sorted = [](std::vector<std::string> records) {
        std::sort(records.begin(), records.end());
        return records;
    };
    EXPECT_EQ(sorted(Walls(reloaded)), sorted(Walls(edited)));
    for (char kind : {'G', 'S', 'B'}) EXPECT_EQ(sorted(Records(reloaded, kind)), sorted(Records(edited, kind))) << kind;
    EXPECT_EQ(Value(reloaded, "editor.track.colors"), Value(edited, "editor.track.colors"));
    EXPECT_EQ(Value(reloaded, "editor.track.beatitems"), Value(edited, "editor.track.beatitems"));
    EXPECT_TRUE(run.CloseEditor()) << run.Waits() << ReadFile(run.errors);
}

}  // namespace
}  // namespace brisko::test
