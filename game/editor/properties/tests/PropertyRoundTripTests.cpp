// Edits made through the row editors are saved with their package and read back equal; a save
// that fails keeps the old file and the edited values; the editor's data carries non-default
// preferences.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "BuildPaths.h"
#include "brisko_editor_properties_testing/PropertyFixture.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/FilePaths.h"
#include "editortools/CEditionPreferences.h"
#include "toolkit/CButton.h"
#include "toolkit/CComboBox.h"

namespace brisko::test {
namespace {

// Binary mode keeps the bytes as stored, so two results can be compared exactly. A file that
// cannot be opened gives an empty string, not an error, so callers must check the content or know
// that the file exists.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One line per saved value of the package's objects ("object.property = text", array elements as
// "object.property[i] = text"), in package and registration order.
std::vector<std::string> SavedValues(CPackage* package) {
    // An array gives its count first and then one line per element: two colours of an object A
    // read "CInspectedSample:A.Colors.count = 2", then "Colors[0]" and "Colors[1]" with the same
    // prefix. Thanks to the count line an empty array still leaves a trace, and a lost element
    // shows up.
    std::vector<std::string> lines;
    for (int32_t i = 0; i < package->GetObjectCount(); ++i) {
        CBaseClass* o = package->GetObjectAt(i);
        std::vector<CPropertyInfo*> properties;
        o->GetProperties(properties);
        const std::string prefix = o->GetClassName() + ":" + o->GetName() + ".";
        for (CPropertyInfo* p : properties) {
            // Properties that are not saved would differ between runs without the file being
            // wrong, so they are left out. A saved property that is neither a plain value nor an
            // array adds no line, so comparisons of these lists say nothing about it.
            if (!p->IsSaved()) continue;
            std::string text;
            if (p->GetCategory() == kCategoryValue) {
                p->ToString(o, text);
                lines.push_back(prefix + p->GetName() + " = " + text);
            } else if (IPropertyArrayAccessor* a = p->GetCategory() == kCategoryArray ? p->GetArrayAccessor() : nullptr) {
                const int32_t count = a->GetCount(o);
                lines.push_back(prefix + p->GetName() + ".count = " + std::to_string(count));
                for (int32_t k = 0; k < count; ++k) {
                    a->ElementToString(o, k, text, p->GetConverter());
                    lines.push_back(prefix + p->GetName() + "[" + std::to_string(k) + "] = " + text);
                }
            }
        }
    }
    return lines;
}

// The editor data's preferences record on its own, as a package file of the test's folder.
void WritePreferencesPackage(const std::string& path) {
    // Cuts one record out of the sample scene as text. The search for the end needs a brace at the
    // very start of a line, so an indented brace inside the record does not stop it.
    const std::string text = ReadAll(std::string(BRISKO_SOURCE_DATA_DIR) + "Samples/Editor/EditorScene.pkg");
    const size_t start = text.find("CEditionPreferences\n");
    ASSERT_NE(start, std::string::npos);
    const size_t end = text.find("\n}", start);
    ASSERT_NE(end, std::string::npos);
    std::ofstream out(path, std::ios::binary);
    // The length takes in the line break and the brace found at the end: with start 100 and end
    // 250, 152 characters are copied. A failed ASSERT above leaves just this helper and writes no
    // file; the test itself goes on, so callers check the loaded package for null.
    out << "@ Persistence File Format v1.0\n" << text.substr(start, end + 2 - start) << "\n";
}

// Where the second run finds the packages and the values the first run saved.
constexpr const char* kNewRunData = "BRISKO_ROUNDTRIP_DATA";
// Written there by the second run once every value matched: the number of values compared.
constexpr const char* kComparedFile = "compared.txt";

// Drives the editors by calling their handlers directly, then saves through the package manager.
// SavedValues gives the text form that is compared between two runs of the program, while Values,
// Read and ExpectSame compare the typed fields within one run.
class PropertyRoundTrip : public PropertyFixture {
protected:
    void SetUp() override {
        PropertyFixture::SetUp();
        // Skins and fonts are loaded; packages go to the test's own folder.
        CFilename::SetDataDirectory(m_dir);
        // Fetched after the base SetUp and after the data directory has moved to the test's
        // folder, so the file names that the tests build lead there and not into the source data.
        packages = CPackageManager::Get();
        packages->Initialize();
    }
    void TearDown() override {
        // The selection is emptied before the window closes, so the context holds no nodes while
        // the rest is taken down. Clearing the window pointer lets the base TearDown find null
        // instead of a window that is already closed.
        context->Selection().clear();
        window->Uninitialize();
        window = nullptr;
        PropertyFixture::TearDown();
    }
    // Every kind of value, typed or chosen through the editors of the shown object.
    void EditEverything(CInspectedSample* a, CInspectedSample* target) {
        Select({a});
        auto* flag = Editor<CPropertyValueBoolUI>("Flag");
        // A click would flip the check box and then report it; here both halves are done by hand,
        // so the state must be set before OnToggle is called.
        flag->check->down = true;
        flag->OnToggle();
        Type(Editor<CPropertyValueTextUI>("Count")->edit, "-17");
        Type(Editor<CPropertyValueSliderUI>("Speed")->edit, "2.25");
        Type(Editor<CPropertyValueTextUI>("Label")->edit, "a label");
        Type(Editor<CPropertyValueFilenameUI>("File")->edit, "$\\Textures\\Wall.png");
        Type(Editor<CPropertyValueColorUI>("Tint")->edit, "#102030");
        // Boxes 0 and 2 are x and z. Box 1 is left alone, so the saved vector also shows that
        // typing one component does not disturb its neighbour.
        auto* offset = Editor<CPropertyValueVector3UI>("Offset");
        Type(offset->boxes[0], "1.5");
        Type(offset->boxes[2], "-4");
        // Cells run row by row, four to a row: cell 13 is row 3, column 1, because 3 * 4 + 1 = 13.
        Type(Editor<CPropertyValueMatrixUI>("Placement")->cells[13], "7");
        Editor<CPropertyValueEnumUI>("Mood")->list->SetSelection(1, true);
        auto* link = Editor<CPropertyValuePtrUI>("Link");
        // The menu is opened first and findItems is read afterwards. The target is looked up by
        // pointer, so the test does not depend on its place in the list.
        link->OnMenu();
        for (size_t i = 0; i < link->findItems.Count(); ++i)
            if (link->findItems[i] == target) link->OnObjectChosen(static_cast<int32_t>(i));
        // Opening an array puts its elements in the window's list in place of the object's rows.
        // OnPrevious has to follow before the next property is looked up by name, or the row
        // "Items" would not be in the list.
        Editor<CPropertyValueArrayUI>("Colors")->OnOpen();
        window->ActionBar->OnAdd();
        Type(dynamic_cast<CPropertyValueColorUI*>(window->List->Editors[0])->edit, "R:1 G:2 B:3 A:4 ");
        window->BrowseBar->OnPrevious();
        Editor<CPropertyValueArrayUI>("Items")->OnOpen();
        // Two elements are added but just the second is given an object. The first stays null on
        // purpose: the round trip must bring back an empty element at index 0 and not close the
        // gap.
        window->ActionBar->OnAdd();
        window->ActionBar->OnAdd();
        auto* element = dynamic_cast<CPropertyValuePtrUI*>(window->List->Editors[1]);
        element->OnMenu();
        for (size_t i = 0; i < element->findItems.Count(); ++i)
            if (element->findItems[i] == target) element->OnObjectChosen(static_cast<int32_t>(i));
        window->BrowseBar->OnPrevious();
    }
    // Bools, enums, a float and an int of the editor's own preferences record.
    void EditPreferences(CEditionPreferences* preferences) {
        // The record is inspected directly and not through the scene selection; a frame then runs
        // before the rows are looked up by name.
        window->BrowseBar->Inspect(preferences);
        Frame();
        auto* grids = Editor<CPropertyValueBoolUI>("ShowGrids");
        // ShowGrids is set to a fixed false, while the next flag is flipped from whatever was
        // loaded. The count of six changes in the test therefore relies on the sample record
        // having ShowGrids on.
        grids->check->down = false;
        grids->OnToggle();
        auto* flag = Editor<CPropertyValueBoolUI>("AllowSaveDuringGame");
        flag->check->down = !flag->check->down;
        flag->OnToggle();
        for (const char* name : {"RenderPipeline", "BoundingVolumesGizmosShow"}) {
            auto* list = Editor<CPropertyValueEnumUI>(name)->list;
            // Picks an entry other than the present one, whatever the file holds: 0 becomes 1, and
            // anything else becomes 0. Selecting the present entry again would change nothing and
            // break the count of edits.
            list->SetSelection(list->GetSelection() == 0 ? 1 : 0, true);
        }
        TypeInto("CameraSpeed", "3.5");
        TypeInto("MouseWheelSpeed", "7");
    }
    // Numbers may be shown by a slider or by a plain box, so both editor types are tried in turn.
    // If neither matches, the property's name is reported as a failure and the remaining edits
    // still run.
    void TypeInto(const std::string& name, const std::string& text) {
        if (auto* slider = Editor<CPropertyValueSliderUI>(name)) Type(slider->edit, text);
        else if (auto* box = Editor<CPropertyValueTextUI>(name)) Type(box->edit, text);
        else ADD_FAILURE() << name;
    }
    // Loads the named packages in a second run of this program and compares every saved value
    // with the lines this run expects.
    void ExpectTheSameInANewRun(const std::vector<std::string>& names, const std::vector<std::string>& expected) {
        {
            // The stream lives in its own block so that it is closed, and its text written out,
            // before the second run starts to read. Package lines come first, then the values in
            // the order in which the packages will be read.
            std::ofstream out(m_dir + "expected.txt", std::ios::binary);
            for (const std::string& name : names) out << "package " << name << "\n";
            for (const std::string& line : expected) out << line << "\n";
        }
        // A new process starts with no loaded packages and no singletons from this run, so the
        // values it finds can only have come from the files.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Set in the child alone; the environment of this run stays as it was.
            setenv(kNewRunData, m_dir.c_str(), 1);
            // The link /proc/self/exe starts the very binary that is running, whatever its path.
            // The filter must spell the fixture and test name exactly, so renaming that test means
            // changing this string as well.
            execl("/proc/self/exe", "brisko_editor_properties_tests", "--gtest_also_run_disabled_tests",
                  "--gtest_filter=PropertyRoundTrip.DISABLED_SecondRunReadsTheSavedValues", static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit skips the exit handlers and buffered output
            // copied from the parent, and the code 127 makes the check on the exit status fail.
            _exit(127);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child ended by a signal has no exit code, so this is checked before WEXITSTATUS is
        // read.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the second run found other values";
        // Exit 0 alone would also follow a run that ran no test: it reports how many it compared.
        std::ifstream report(m_dir + kComparedFile);
        size_t compared = 0;
        ASSERT_TRUE(report >> compared) << "the second run did not compare the values";
        EXPECT_EQ(compared, expected.size());
    }
    CPackageManager* packages = nullptr;
};

// Holds copies, so it outlives the object it was read from and can be compared after the package
// is unloaded. The link is kept by name because the loaded target is a different object at a
// different address. The file name and the items are not part of it; the round trip checks them
// separately.
struct Values {
    bool flag;
    int32_t count;
    float speed;
    std::string label;
    CColor tint;
    CVector3 offset;
    CMatrix placement;
    ESampleMood mood;
    std::string link;
    std::vector<CColor> colors;
};

Values Read(CInspectedSample* o) {
    // An object without a link reads as an empty name, so "no link" and a link to a named object
    // compare as different.
    return Values{o->flag,   o->count, o->speed, o->label, o->tint, o->offset, o->placement,
                  o->mood,   o->GetLink() ? o->GetLink()->GetName() : "", o->colors};
}

void ExpectSame(const Values& a, const Values& b) {
    EXPECT_EQ(a.flag, b.flag);
    EXPECT_EQ(a.count, b.count);
    EXPECT_FLOAT_EQ(a.speed, b.speed);
    EXPECT_EQ(a.label, b.label);
    EXPECT_EQ(a.tint, b.tint);
    EXPECT_EQ(a.offset, b.offset);
    EXPECT_EQ(a.placement, b.placement);
    EXPECT_EQ(a.mood, b.mood);
    EXPECT_EQ(a.link, b.link);
    // The sizes must agree before the loop, which indexes both lists by the first one's size.
    ASSERT_EQ(a.colors.size(), b.colors.size());
    // Colours are stored as bytes.
    auto bytes = [](const CColor& c) {
        // Rounding removes the small error of a stored byte: 2 / 255 read back as a float and
        // multiplied by 255 may land just beside 2, and lround gives 2 for both sides.
        return std::array<long, 4>{std::lround(c.r * 255), std::lround(c.g * 255), std::lround(c.b * 255),
                                   std::lround(c.a * 255)};
    };
    for (size_t i = 0; i < a.colors.size(); ++i) EXPECT_EQ(bytes(a.colors[i]), bytes(b.colors[i]));
}

// Gives the first object with this name. If that object is of another class the cast yields null
// and the search does not go on to a later one.
CInspectedSample* FindByName(CPackage* package, const std::string& name) {
    for (int32_t i = 0; i < package->GetObjectCount(); ++i)
        if (package->GetObjectAt(i)->GetName() == name) return dynamic_cast<CInspectedSample*>(package->GetObjectAt(i));
    return nullptr;
}

TEST_F(PropertyRoundTrip, EditedValuesComeBackFromTheirPackage) {
    std::filesystem::create_directories(m_dir + "Editor");
    const CFilename name = MakeFilename("Editor\\Inspected.pkg", 1);
    CPackage* package = packages->CreatePackage(name);
    CInspectedSample* a = Make("A");
    CInspectedSample* target = Make("Target");
    package->AddObject(a);
    package->AddObject(target);
    WritePreferencesPackage(m_dir + "Editor/Preferences.pkg");
    const CFilename preferencesName = MakeFilename("Editor\\Preferences.pkg", 1);
    CPackage* preferencesPackage = packages->LoadPackageFile(preferencesName);
    ASSERT_NE(preferencesPackage, nullptr);
    auto* preferences = dynamic_cast<CEditionPreferences*>(preferencesPackage->GetObjectAt(0));
    ASSERT_NE(preferences, nullptr);
    // The record is written out as text before and after the edits, so the two lists differ just
    // where an edit arrived.
    const std::vector<std::string> loadedPreferences = SavedValues(preferencesPackage);
    EditPreferences(preferences);
    const std::vector<std::string> editedPreferences = SavedValues(preferencesPackage);
    EXPECT_EQ(preferences->GetCameraSpeed(), 3.5f);
    EXPECT_EQ(preferences->GetMouseWheelSpeed(), 7);
    EXPECT_FALSE(preferences->GetShowGrids());
    // The six are ShowGrids, AllowSaveDuringGame, RenderPipeline, BoundingVolumesGizmosShow,
    // CameraSpeed and MouseWheelSpeed. Lines are matched by index, which works because the same
    // object lists its properties in the same order both times. An edit added to EditPreferences
    // raises this number.
    size_t changed = 0;
    for (size_t i = 0; i < editedPreferences.size() && i < loadedPreferences.size(); ++i)
        changed += editedPreferences[i] != loadedPreferences[i];
    EXPECT_EQ(changed, 6u) << "every edit reached the record";
    ASSERT_EQ(packages->SavePackage(preferencesPackage), kOk);
    EditEverything(a, target);
    const Values edited = Read(a);
    EXPECT_TRUE(edited.flag);
    EXPECT_EQ(edited.count, -17);
    EXPECT_EQ(edited.mood, SAMPLE_MOOD_Busy);
    EXPECT_EQ(edited.link, "Target");
    ASSERT_EQ(edited.colors.size(), 1u);
    ASSERT_EQ(packages->SavePackage(package), kOk);

    // The window must let go of the objects before their package is unloaded. From here on the
    // pointers a and target are not used again; the copies in edited stand in for them.
    Select({});
    packages->UnloadPackageAt(packages->IndexOfPackage(package));
    package = packages->LoadPackageFile(name);
    ASSERT_NE(package, nullptr);
    CInspectedSample* read = FindByName(package, "A");
    ASSERT_NE(read, nullptr);
    ExpectSame(Read(read), edited);
    EXPECT_EQ(read->file.GetRelativePath(), "Textures\\Wall.png");
    ASSERT_EQ(read->ItemCount(), 2);
    EXPECT_EQ(read->ItemAt(0), nullptr);
    ASSERT_NE(read->ItemAt(1), nullptr);
    EXPECT_EQ(read->ItemAt(1)->GetName(), "Target");
    // Taken from the package as read back, not from the edited objects, so both runs are compared
    // on what the file gives.
    std::vector<std::string> expected = SavedValues(package);
    packages->UnloadPackageAt(packages->IndexOfPackage(package));
    packages->UnloadPackageAt(packages->IndexOfPackage(preferencesPackage));
    // The preferences lines follow the scene's because the package names passed below have that
    // order, and the second run compares line by line.
    expected.insert(expected.end(), editedPreferences.begin(), editedPreferences.end());
    ExpectTheSameInANewRun({"Editor\\Inspected.pkg", "Editor\\Preferences.pkg"}, expected);
}

// Run by the round trip above as a second program run; not run on its own.
TEST_F(PropertyRoundTrip, DISABLED_SecondRunReadsTheSavedValues) {
    const char* data = std::getenv(kNewRunData);
    ASSERT_NE(data, nullptr);
    // Replaces the folder that this run's own SetUp chose with the one the first run filled.
    CFilename::SetDataDirectory(data);
    std::ifstream in(std::string(data) + "expected.txt");
    std::vector<std::string> expected;
    std::vector<CPackage*> loaded;
    for (std::string line; std::getline(in, line);) {
        // The prefix counts just at position 0, so a value whose text contains "package " is still
        // taken as a value. It is eight characters long: substr(8) turns "package Editor\Kept.pkg"
        // into "Editor\Kept.pkg".
        if (line.rfind("package ", 0) == 0) {
            CPackage* package = packages->LoadPackageFile(MakeFilename(line.substr(8), 1));
            ASSERT_NE(package, nullptr) << line;
            loaded.push_back(package);
        } else {
            expected.push_back(line);
        }
    }
    std::vector<std::string> read;
    for (CPackage* package : loaded) {
        const std::vector<std::string> values = SavedValues(package);
        read.insert(read.end(), values.begin(), values.end());
    }
    // Without this an empty list would match an empty result and the run would pass having
    // compared nothing.
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(read.size(), expected.size());
    for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i], expected[i]);
    for (CPackage* package : loaded) packages->UnloadPackageAt(packages->IndexOfPackage(package));
    // Any failure above leaves the file unwritten, either through the early return of an ASSERT or
    // through HasFailure, and the first run then cannot read its count.
    if (!HasFailure()) std::ofstream(std::string(data) + kComparedFile) << read.size() << "\n";
}

TEST_F(PropertyRoundTrip, AFailedSaveKeepsTheOldFileAndTheEdits) {
    std::filesystem::create_directories(m_dir + "Editor");
    const CFilename name = MakeFilename("Editor\\Kept.pkg", 1);
    CPackage* package = packages->CreatePackage(name);
    CInspectedSample* a = Make("A");
    CInspectedSample* target = Make("Target");
    package->AddObject(a);
    package->AddObject(target);
    // A good save comes first, so there is a complete old file that the failing save could damage.
    ASSERT_EQ(packages->SavePackage(package), kOk);
    const std::string path = m_dir + "Editor/Kept.pkg";
    const std::string old = ReadAll(path);
    EditEverything(a, target);
    const Values edited = Read(a);
    // The size limit is set in a child because it holds for a whole process and, with the hard
    // limit lowered too, an ordinary process could not raise it again. The test itself can go on
    // writing files.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Writes past 64 bytes fail, as on a full disk.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The exit code is turned round: 0 means that the save reported an error as expected, 1
        // that it claimed success. _exit also keeps the child from running the fixture's teardown
        // and the remaining tests.
        _exit(packages->SavePackage(package) == kOk ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reports its failure";
    // Compares the complete bytes, so a shortened file or one with a partly new beginning would be
    // noticed.
    EXPECT_EQ(ReadAll(path), old);
    ExpectSame(Read(a), edited);
    Select({});
    packages->UnloadPackageAt(packages->IndexOfPackage(package));
}

TEST_F(PropertyRoundTrip, TheEditorDataCarriesItsOwnPreferences) {
    // The preferences object of the editor's package, read on its own.
    std::filesystem::create_directories(m_dir + "Editor");
    WritePreferencesPackage(m_dir + "Editor/Preferences.pkg");
    // Starts from a pipeline other than the one in the record. If the renderer were already on
    // Flexible, the check after loading would pass even when loading set nothing.
    renderer->SetPipeline(RENDER_PIPELINE_Minimal);
    CPackage* package = packages->LoadPackageFile(MakeFilename("Editor\\Preferences.pkg", 1));
    ASSERT_NE(package, nullptr);
    ASSERT_EQ(package->GetObjectCount(), 1);
    auto* loaded = dynamic_cast<CEditionPreferences*>(package->GetObjectAt(0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetId(), "ID_EDITION_PREFERENCES");
    EXPECT_EQ(renderer->GetPipeline(), RENDER_PIPELINE_Flexible) << "loading the record sets the pipeline";
    // A newly initialized object supplies the default values to compare with. It is created after
    // the pipeline check, so it has no part in that result.
    auto* fresh = static_cast<CEditionPreferences*>(CEditionPreferences::CreateInstance());
    fresh->Initialize();
    std::vector<CPropertyInfo*> properties;
    fresh->GetProperties(properties);
    int differing = 0;
    // Package, Name and Id tell one object from another and are not preferences, so they are left
    // out of the count.
    for (CPropertyInfo* p : properties)
        if (p->GetName() != "Package" && p->GetName() != "Name" && p->GetName() != "Id" && !p->ValuesEqual(fresh, loaded))
            ++differing;
    // Depends on both the sample scene's record and the class defaults: changing one of the five
    // values, or a default, changes this number.
    EXPECT_EQ(differing, 5);
    fresh->Uninitialize();
    packages->UnloadPackageAt(packages->IndexOfPackage(package));
}

}  // namespace
}  // namespace brisko::test
