/*
 * Exercises the life of a package file: objects are built, saved, unloaded, loaded again,
 * compared, and in many tests damaged in between to see what the loader reports and what the next
 * save does to the file. The tests share one fixture, which points the data directory at a
 * temporary folder and routes warnings into g_warnings, so a test clears that list before it
 * counts. Loading goes through a lookup of packages already in memory, so a package has to be
 * unloaded before its file is read afresh. CTestValues supplies one property of each kind for the
 * damage tables, and CTestSceneObject stands in for scene classes. Checks that need a full disk or
 * another user run in a child process and come back as bits of one number.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <sys/syscall.h>
#include <unistd.h>

#include "BuildPaths.h"
#include "brisko_core_testing/ChildProcess.h"
#include "brisko_core_testing/TempFolder.h"
#include "TestClasses.h"
#include "core/CFileStream.h"
#include "core/CFileSystem.h"
#include "core/CObjectIdTable.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/CStructuredStorage.h"
#include "core/Converters.h"
#include "core/ClassRegistration.h"
#include "core/FilePaths.h"
#include "core/ObjectSerialization.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"

// Every fsync of the test program is recorded by the path of its descriptor.
namespace {
// Paths in the order they were synced; a test that checks the order clears the list first, because
// saves made earlier in the program have added to it too.
std::vector<std::string> g_synced;
}
// Defined with C linkage in the test program, so calls to fsync from code linked with it arrive
// here before the kernel is asked. The real sync is still made through the raw system call, as
// calling fsync by name would recurse, and its result is passed on unchanged.
extern "C" int fsync(int fd) {
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    // readlink writes no terminating NUL, so the string below is built from the returned length;
    // on failure n is -1 and nothing is recorded.
    const ssize_t n = readlink(link, target, sizeof target);
    if (n > 0) g_synced.emplace_back(target, static_cast<size_t>(n));
    return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace brisko {
namespace {

using test::CTestLeaf;
using test::CTestNode;

// Filled through WarningHook while a PackageTest runs. One load that finds several problems adds
// one entry holding a line for each, which is why tests count entries and then search inside them.
std::vector<std::string> g_warnings;
void RecordWarning(const char* text) { g_warnings.push_back(text); }

// One value of every kind a text package spells out.
class CTestValues : public CBaseClass {
    // Holds a flag, a bool, numbers, a colour, a vector, a matrix, an enumeration, a reference and
    // two arrays, so one table of damaged texts can reach each parser. The accessors exist mainly
    // to be handed to the registration calls below.
    BRISKO_REFLECTED_CLASS(CTestValues, CBaseClass)
public:
    // Passed to RegisterFlagProperty and later to SetFlag, so the class has to be registered
    // before an object is made and its flag set.
    static uint32_t IsOnBit;
    CTestValues() { BRISKO_CONSTRUCT_CLASS(); }

    bool GetEnabled() const { return enabled; }
    void SetEnabled(bool v) { enabled = v; }
    int32_t GetCount() const { return count; }
    void SetCount(int32_t v) { count = v; }
    float GetSpeed() const { return speed; }
    void SetSpeed(float v) { speed = v; }
    CColor GetTint() const { return tint; }
    void SetTint(const CColor& v) { tint = v; }
    CVector3 GetOffset() const { return offset; }
    void SetOffset(const CVector3& v) { offset = v; }
    CMatrix GetPlacement() const { return placement; }
    void SetPlacement(const CMatrix& v) { placement = v; }
    test::ETestSide GetSide() const { return side; }
    void SetSide(test::ETestSide v) { side = v; }
    // The cast is unchecked: m_link is filled through SetLink or the Link property, both of which
    // are declared for CTestValues.
    CTestValues* GetLink() const { return static_cast<CTestValues*>(m_link.Get()); }
    void SetLink(CTestValues* v) { m_link.Set(v); }
    void AddItem(CTestValues* v) { m_items.Add(v); }
    void ClearItems() { m_items.Clear(); }
    int32_t GetItemCount() const { return static_cast<int32_t>(m_items.Count()); }
    // An empty element comes back as null, which ItemNames prints as "-". The index is not checked
    // here, so callers stay below GetItemCount.
    CTestValues* GetItemAt(int32_t i) const { return static_cast<CTestValues*>(m_items[static_cast<size_t>(i)]); }
    void SetItemAt(int32_t i, CTestValues* v) { m_items.SetAt(static_cast<size_t>(i), v); }
    void AddMark(int32_t v) { marks.push_back(v); }
    void ClearMarks() { marks.clear(); }
    int32_t GetMarkCount() const { return static_cast<int32_t>(marks.size()); }
    int32_t GetMarkAt(int32_t i) const { return marks[static_cast<size_t>(i)]; }
    // Does nothing on purpose: it gives the class an action property, which has an index like the
    // others but no stored value. The binary damage test points a property index at it.
    void Reset() {}

    // These initial values are what SavedValues reports for a fresh object, and what a property
    // must still hold after its text could not be read.
    bool enabled = false;
    int32_t count = 0;
    float speed = 0.0f;
    CColor tint;
    CVector3 offset;
    CMatrix placement;
    test::ETestSide side = test::TEST_SIDE_Left;
    std::vector<int32_t> marks;

private:
    CObjectRef m_link;
    CObjectRefArray m_items;
};

uint32_t CTestValues::IsOnBit = 0;
BRISKO_IMPLEMENT_CLASS(CTestValues, CBaseClass, false)
void CTestValues::RegisterProperties(CClassInfo* ci) {
    // The order of registration matters to the tests. Cases below expect Marks to be the property
    // that follows Items, and the array of Marks to be the last thing before the closing brace of
    // an object; the binary test also addresses properties by their position.
    RegisterFlagProperty(ci, "IsOn", IsOnBit);
    RegisterValueProperty<bool, CTestValues>(ci, "Enabled", &CTestValues::GetEnabled, nullptr,
                                             &CTestValues::SetEnabled);
    RegisterValueProperty<int32_t, CTestValues>(ci, "Count", &CTestValues::GetCount, nullptr, &CTestValues::SetCount);
    RegisterValueProperty<float, CTestValues>(ci, "Speed", &CTestValues::GetSpeed, nullptr, &CTestValues::SetSpeed);
    RegisterValueProperty<CColor, CTestValues>(ci, "Tint", &CTestValues::GetTint, nullptr, &CTestValues::SetTint);
    RegisterValueProperty<CVector3, CTestValues>(ci, "Offset", &CTestValues::GetOffset, nullptr,
                                                 &CTestValues::SetOffset);
    RegisterValueProperty<CMatrix, CTestValues>(ci, "Placement", &CTestValues::GetPlacement, nullptr,
                                                &CTestValues::SetPlacement);
    // Takes a converter and a serializer besides the accessors, and Left as its default. Values()
    // sets Right, so a Side that falls back to its default can be told from one that was read.
    RegisterEnumProperty<test::ETestSide, CTestValues>(ci, "Side", "ETestSide", test::TestSideConverter(),
                                                       test::TestSideSerializer(), &CTestValues::GetSide, nullptr,
                                                       &CTestValues::SetSide, test::TEST_SIDE_Left);
    RegisterPointerProperty<CTestValues, CTestValues>(ci, "Link", "CTestValues", &CTestValues::m_link,
                                                      &CTestValues::GetLink, nullptr, &CTestValues::SetLink);
    // Items supplies setAt while Marks below does not: an element of Items is a reference, and can
    // be replaced in its slot after it was added.
    ArrayOperations<CTestValues, CTestValues*> items;
    items.add = &CTestValues::AddItem;
    items.clear = &CTestValues::ClearItems;
    items.getCount = &CTestValues::GetItemCount;
    items.getAt = &CTestValues::GetItemAt;
    items.setAt = &CTestValues::SetItemAt;
    RegisterArrayProperty<CTestValues*>(ci, "Items", items, "CTestValues");
    ArrayOperations<CTestValues, int32_t> marks;
    marks.add = &CTestValues::AddMark;
    marks.clear = &CTestValues::ClearMarks;
    marks.getCount = &CTestValues::GetMarkCount;
    marks.getAt = &CTestValues::GetMarkAt;
    RegisterArrayProperty<int32_t>(ci, "Marks", marks);
    // Registered last, so that the positions of the value properties before it do not depend on
    // it.
    RegisterActionProperty<CTestValues>(ci, "Reset", &CTestValues::Reset);
}

// Stands in for the classes of a scene file: Name, Parent and Children as a node has them, every
// other property kept as the text of its line.
class CTestSceneObject : public CTestNode {
    // Registers no properties of its own, so whatever CTestNode does not know reaches
    // OnUnknownProperty and is kept instead of being reported.
    BRISKO_REFLECTED_CLASS(CTestSceneObject, CTestNode)
public:
    CTestSceneObject() { BRISKO_CONSTRUCT_CLASS(); }
    Result OnUnknownProperty(const std::string& name, CStructuredStorage& storage, int32_t group) override {
        // The key joins group and name, for example "0 ShowGrids", so the same name in the two
        // groups of an object stays apart. A property met twice in one group appends to the same
        // text, and the comparison with the undamaged scene would show it.
        std::string& line = lines[std::to_string(group) + " " + name];
        storage.Helper().SkipBlanks();
        // Reading starts behind the blanks and takes the newline along without storing it, leaving
        // the stream at the next line. A failing GetChar, as at the end of the file, ends the text
        // too, so a last line without a newline is kept.
        char c;
        while (Succeeded(storage.GetStream()->GetChar(c)) && c != '\n') line += c;
        return kOk;
    }
    std::map<std::string, std::string> lines;
};
BRISKO_IMPLEMENT_CLASS(CTestSceneObject, CTestNode, false)
void CTestSceneObject::RegisterProperties(CClassInfo*) {}

// Opened in binary mode so that the bytes can be compared exactly. A file that cannot be opened
// yields an empty string, so callers that need content check for it.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test its own data folder, its own package manager and an empty warning list. The
// helpers below return raw pointers; objects added to a package are reached through it until
// Unload, after which the pointers must not be used.
class PackageTest : public ::testing::Test {
protected:
    // The data directory is set before the manager is fetched, so the manager never works with the
    // folder of an earlier test.
    void SetUp() override {
        test::RegisterTestClasses();
        m_savedHook = WarningHook;
        WarningHook = &RecordWarning;
        g_warnings.clear();
        m_savedData = CFilename::GetDataDirectory();
        CFilename::SetDataDirectory(m_tmp.Path());
        m_manager = CPackageManager::Get();
    }
    // The manager goes before the file system, and the hook is given back last, so a warning
    // raised while the two are destroyed still lands in g_warnings and not in the caller's hook.
    void TearDown() override {
        CPackageManager::DestroyInstance();
        CFileSystem::DestroyInstance();
        CFilename::SetDataDirectory(m_savedData);
        WarningHook = m_savedHook;
    }
    CFilename Name(const std::string& relative) { return MakeFilename(relative, kFolderData); }
    // Without an Id the node stays nameless to other objects, and a save gives it a local one such
    // as _ID_LOCAL_0. The node belongs to no package until a test adds it; one that is never added
    // has to be uninitialised by the test itself.
    CTestNode* Node(const std::string& name, const std::string& id = {}) {
        auto* n = static_cast<CTestNode*>(CTestNode::CreateInstance());
        n->SetName(name);
        n->Initialize();
        if (!id.empty()) n->SetId(id);
        return n;
    }
    // A package that is still loaded is returned as it is, without a look at the file. A test that
    // wants the file read again calls Unload first, otherwise it would compare the objects in
    // memory with themselves.
    CPackage* Load(const std::string& relative) {
        CPackage* p = m_manager->FindPackage(Name(relative).GetFullPath());
        return p ? p : m_manager->LoadPackageFile(Name(relative));
    }
    // Works by position in the manager's list, so the package must be in it; afterwards p and its
    // objects are not to be touched.
    void Unload(CPackage* p) { m_manager->UnloadPackageAt(m_manager->IndexOfPackage(p)); }
    // Null slots are skipped and the first object with the name wins, so tests give distinct names
    // to the objects they look up.
    CBaseClass* FindObject(CPackage* p, const std::string& name) {
        for (int32_t i = 0; i < p->GetObjectCount(); ++i)
            if (p->GetObjectAt(i) && p->GetObjectAt(i)->GetName() == name) return p->GetObjectAt(i);
        return nullptr;
    }
    // The cast is unchecked, so this is for packages whose named objects are CTestNode or derived
    // from it; CTestValues objects go through FindObject.
    CTestNode* Find(CPackage* p, const std::string& name) { return static_cast<CTestNode*>(FindObject(p, name)); }
    // The text written as the file, no copy of an earlier round beside it, and loaded.
    CPackage* LoadDamaged(const std::string& file, const std::string& text) {
        m_tmp.Write(file, text);
        // ExpectSavesKeepTheFileAside compares the copy with the text of this round, so one left
        // by the previous case would spoil the check.
        std::filesystem::remove(m_tmp.Path() + file + ".damaged");
        g_warnings.clear();
        return Load(file);
    }
    // Copies the names in package order, so the list outlives the package and can be held against
    // a later load.
    static std::vector<std::string> NamesRead(CPackage* p) {
        std::vector<std::string> read;
        for (int32_t i = 0; i < p->GetObjectCount(); ++i)
            if (p->GetObjectAt(i)) read.push_back(p->GetObjectAt(i)->GetName());
        return read;
    }

    // Five nodes N0..N4 (Ids ID_N0..ID_N4) saved by the manager to Whole.pkg, unloaded again;
    // the file's text.
    std::string SaveFiveNodes() {
        // The nodes differ in Count, from 1 for N0 to 5 for N4, and share a Speed of 0.5. The
        // damage tests search the text for the literal words Count, Speed and 0.5, so these values
        // are part of what they rely on.
        CPackage* whole = m_manager->CreatePackage(Name("Whole.pkg"));
        for (int i = 0; i < 5; ++i) {
            CTestNode* n = Node("N" + std::to_string(i), "ID_N" + std::to_string(i));
            n->SetCount(i + 1);
            n->SetSpeed(0.5f);
            whole->AddObject(n);
        }
        // An EXPECT, since the fatal ASSERT form returns without a value and cannot be used in a
        // function that returns a string.
        EXPECT_EQ(m_manager->SavePackage(whole), kOk);
        Unload(whole);
        return ReadText(m_tmp.Path() + "Whole.pkg");
    }

    // An initialised object with a value of every kind, all but Enabled other than their defaults.
    static CTestValues* Values(const std::string& name, bool enabled) {
        // The object belongs to no package when it is returned; the caller adds it to one or
        // uninitialises it.
        auto* v = static_cast<CTestValues*>(CTestValues::CreateInstance());
        v->SetName(name);
        v->SetFlag(CTestValues::IsOnBit, true);
        v->Initialize();
        v->SetEnabled(enabled);
        v->SetCount(12);
        v->SetSpeed(0.5f);
        // In text a colour is written as four numbers up to 255: 1, 0.5, 0 and 1 become "255 128 0
        // 255", the string the damage table looks for.
        v->SetTint(CColor(1.0f, 0.5f, 0.0f, 1.0f));
        v->SetOffset(CVector3(1.0f, 2.0f, 3.0f));
        // Identity is written row by row, and the damage table looks for its opening "1 0 0 0 0
        // 1".
        v->SetPlacement(CMatrix::Identity());
        v->SetSide(test::TEST_SIDE_Right);
        v->AddMark(7);
        v->AddMark(8);
        return v;
    }

    // V0, V1 and V2 (Ids ID_V0..ID_V2) as Values makes them; V1 and V2 link to V0 and hold it twice.
    static std::vector<CTestValues*> ThreeValues(bool enabled) {
        std::vector<CTestValues*> made;
        for (int i = 0; i < 3; ++i) {
            CTestValues* v = Values("V" + std::to_string(i), enabled);
            v->SetId("ID_V" + std::to_string(i));
            // V0 is made first and links to nothing, so made[0] exists by the time V1 and V2 need
            // it. In text V1 then names ID_V0 three times: once after "Link = " and twice as an
            // indented element of Items.
            if (i > 0) {
                v->SetLink(made[0]);
                v->AddItem(made[0]);
                v->AddItem(made[0]);
            }
            made.push_back(v);
        }
        return made;
    }

    // Two saves of a package read in part: the first keeps the file as it was beside the new one
    // and says so once.
    void ExpectSavesKeepTheFileAside(CPackage* p, const std::string& file, const std::string& original) {
        // A fatal failure in this helper returns from the helper alone; the calling test goes on
        // with its next step.
        g_warnings.clear();
        ASSERT_EQ(m_manager->SavePackage(p), kOk);
        // The first save has replaced the damaged file with a whole one, so the second has nothing
        // to keep: no ".damaged.2" appears, and the single warning expected below covers both
        // saves.
        ASSERT_EQ(m_manager->SavePackage(p), kOk);
        EXPECT_EQ(ReadText(m_tmp.Path() + file + ".damaged"), original);
        EXPECT_FALSE(std::filesystem::exists(m_tmp.Path() + file + ".damaged.2"));
        ASSERT_EQ(g_warnings.size(), 1u);
        EXPECT_NE(g_warnings[0].find(m_tmp.Path() + file + " is kept as " + m_tmp.Path() + file + ".damaged"),
                  std::string::npos)
            << g_warnings[0];
    }

    // The temporary folder that serves as the data directory; file names are appended directly to
    // its Path().
    test::TempFolder m_tmp;
    CPackageManager* m_manager = nullptr;
    // What WarningHook and the data directory were before SetUp, put back by TearDown.
    ReportHook m_savedHook = nullptr;
    std::string m_savedData;
};

// Objects held in place two levels deep, beside a top-level one: loaded and saved again, the file
// keeps them where they were, byte for byte.
TEST_F(PackageTest, ObjectsReadInPlaceAreSavedInPlaceAgain) {
    CPackage* a = m_manager->CreatePackage(Name("Nested.pkg"));
    CTestNode* root = Node("Root", "ID_ROOT");
    CTestNode* child = Node("Child");
    CTestNode* grandchild = Node("Grandchild");
    CTestNode* other = Node("Other", "ID_OTHER");
    // The nested nodes are added to the package as well as to their parents, in the order owner,
    // child, grandchild, which is the order a load produces.
    for (CTestNode* n : {root, child, grandchild, other}) a->AddObject(n);
    root->AddChild(child);
    child->AddChild(grandchild);
    ASSERT_EQ(m_manager->SavePackage(a), kOk);
    const std::string written = ReadText(m_tmp.Path() + "Nested.pkg");
    // Each level of nesting indents by two more tabs: a child held in place has its class word
    // behind two, as the next test shows, and a grandchild behind four. Four tabs therefore prove
    // that Grandchild lies inside Child.
    ASSERT_NE(written.find("INPLACE:\n\t\t\t\tCTestNode"), std::string::npos) << written;
    Unload(a);
    CPackage* loaded = Load("Nested.pkg");
    // Objects held in place count as members of the package, so the two roots and the two nested
    // nodes make four.
    ASSERT_EQ(loaded->GetObjectCount(), 4);
    EXPECT_EQ(loaded->GetObjectAt(0), Find(loaded, "Root"));
    ASSERT_EQ(m_manager->SavePackage(loaded), kOk);
    EXPECT_EQ(ReadText(m_tmp.Path() + "Nested.pkg"), written);
}

TEST_F(PackageTest, TextRoundTripAndStableBytes) {
    CPackage* a = m_manager->CreatePackage(Name("Levels\\A.pkg"));
    EXPECT_EQ(a->GetName(), "A");
    CTestNode* root = Node("Root", "ID_ROOT");
    root->SetCount(7);
    root->SetSpeed(1.5f);
    CTestNode* child = Node("Child");
    CTestNode* loose = Node("Loose");
    // Root carries its own Id while Child and Loose have none, so a save should hand out exactly
    // two local numbers, 0 and 1.
    a->AddObject(root);
    a->AddObject(child);
    a->AddObject(loose);
    a->AddObject(child);   // named twice, written once
    root->AddChild(child);
    EXPECT_EQ(root->GetPackage(), a);

    ASSERT_EQ(m_manager->SavePackage(a), kOk);
    const std::string first = ReadText(m_tmp.Path() + "Levels/A.pkg");
    // rfind with position 0 can match only at the start, so this asks whether the file begins with
    // the header line.
    EXPECT_EQ(first.rfind("@ Persistence File Format v1.0\n", 0), 0u) << first;
    EXPECT_NE(first.find("CTestNode\nID = ID_ROOT\n(\n\tName = \"Root\""), std::string::npos) << first;
    // Child is written inside Root, its holder, before Loose is reached, and so takes the first
    // local number.
    EXPECT_NE(first.find("INPLACE:\n\t\tCTestNode\n\t\tID = _ID_LOCAL_0"), std::string::npos) << first;
    EXPECT_NE(first.find("ID = _ID_LOCAL_1"), std::string::npos) << first;
    // A third local number would mean that the second mention of Child was written as another
    // object.
    EXPECT_EQ(first.find("_ID_LOCAL_2"), std::string::npos) << first;
    // The new text goes to a ".tmp" file beside the target first; after a successful save none may
    // be left.
    EXPECT_FALSE(std::filesystem::exists(m_tmp.Path() + "Levels/A.pkg.tmp"));
    ASSERT_EQ(m_manager->SavePackage(a), kOk);
    EXPECT_EQ(ReadText(m_tmp.Path() + "Levels/A.pkg"), first);   // local numbers restart per save

    Unload(a);
    CPackage* loaded = Load("Levels\\A.pkg");
    ASSERT_EQ(loaded->GetObjectCount(), 3);
    CTestNode* root2 = Find(loaded, "Root");
    ASSERT_NE(root2, nullptr);
    EXPECT_EQ(root2->GetCount(), 7);
    EXPECT_EQ(root2->GetSpeed(), 1.5f);
    EXPECT_EQ(root2->GetId(), "ID_ROOT");
    ASSERT_EQ(root2->GetChildCount(), 1);
    EXPECT_EQ(root2->GetChildAt(0)->GetName(), "Child");
    // If local Ids were kept on the objects, two packages loaded together would both claim
    // _ID_LOCAL_0.
    EXPECT_EQ(root2->GetChildAt(0)->GetId(), "");   // local Ids stay in the file
    EXPECT_EQ(root2->GetPackage(), loaded);
    EXPECT_TRUE(g_warnings.empty()) << g_warnings[0];

    // Objects read in place follow their owner in the package, so a loaded package saves them
    // in place again: loading and saving keeps the bytes.
    ASSERT_EQ(m_manager->SavePackage(loaded), kOk);
    const std::string second = ReadText(m_tmp.Path() + "Levels/A.pkg");
    EXPECT_EQ(second, first);
    Unload(loaded);
    CPackage* again = Load("Levels\\A.pkg");
    ASSERT_EQ(again->GetObjectCount(), 3);
    ASSERT_EQ(Find(again, "Root")->GetChildCount(), 1);
    ASSERT_EQ(m_manager->SavePackage(again), kOk);
    EXPECT_EQ(ReadText(m_tmp.Path() + "Levels/A.pkg"), second);
}

// Saves a reference from one package to an object in another and checks that it is filled
// whichever package is loaded first, emptied when the target is unloaded, and filled again when
// the target returns.
TEST_F(PackageTest, ReferencesAcrossPackagesInEitherOrderAndAfterReload) {
    CPackage* targets = m_manager->CreatePackage(Name("T.pkg"));
    CPackage* users = m_manager->CreatePackage(Name("U.pkg"));
    CTestNode* target = Node("Target", "ID_TARGET");
    CTestNode* user = Node("User");
    targets->AddObject(target);
    users->AddObject(user);
    user->SetParent(target);
    ASSERT_EQ(m_manager->SavePackage(targets), kOk);
    ASSERT_EQ(m_manager->SavePackage(users), kOk);
    EXPECT_NE(ReadText(m_tmp.Path() + "U.pkg").find("Parent = REF: ID_TARGET"), std::string::npos);

    // With the users first, the reference to ID_TARGET finds nothing and has to wait for T.pkg;
    // with the targets first, it can be filled while U.pkg is being read.
    for (bool usersFirst : {true, false}) {
        m_manager->UnloadAllPackages();
        CPackage* u = usersFirst ? Load("U.pkg") : nullptr;
        CPackage* t = Load("T.pkg");
        // In the second round U.pkg is loaded here, after its target; in the first round u is
        // already set.
        if (!u) u = Load("U.pkg");
        CTestNode* user2 = Find(u, "User");
        CTestNode* target2 = Find(t, "Target");
        ASSERT_NE(user2, nullptr);
        ASSERT_NE(target2, nullptr);
        EXPECT_EQ(user2->GetParent(), target2) << usersFirst;

        // The target goes with its package and comes back with it.
        Unload(t);
        EXPECT_EQ(user2->GetParent(), nullptr);
        // Saving meanwhile keeps the waiting reference.
        ASSERT_EQ(m_manager->SavePackage(u), kOk);
        // The parent is null in memory at this point, so the Id can only come from the waiting
        // reference. Writing a null instead would lose the link for good.
        EXPECT_NE(ReadText(m_tmp.Path() + "U.pkg").find("Parent = REF: ID_TARGET"), std::string::npos);
        t = Load("T.pkg");
        // The file of the target is read anew, so this is a different object from target2, and
        // user2, which was never reloaded, has to point to it.
        EXPECT_EQ(user2->GetParent(), Find(t, "Target"));
    }
}

// Feeds the loader a hand-written file with CRLF line ends, properties and a class it does not
// know, and a property in the wrong group, and checks that the known parts around them survive.
TEST_F(PackageTest, UnknownPropertiesAndClassesAreSkippedWhole) {
    // The obsolete properties are awkward to skip: an array in braces, a quoted text that runs
    // over two lines, and an object held in place. The unknown class has a bracket inside a quoted
    // name, which must not count as a closing one, and a nested pair of braces.
    m_tmp.Write("Odd.pkg", std::string(
        "@ Persistence File Format v1.0\r\n"
        "CTestNode\r\nID = ID_ODD\r\n(\r\n\tName = \"Odd\"\r\n\tOldArray = \r\n\t{\r\n\t\t1\r\n\t\t2\r\n\t}\r\n"
        "\tOldText = \"two\r\nlines\"\r\n\tCount = 3\r\n)\r\n{\r\n"
        "\tOldRescue = INPLACE:\r\n\t\tCTestNode\r\n\t\t(\r\n\t\t\tName = \"Rescued\"\r\n\t\t)\r\n\t\t{\r\n\t\t}\r\n"
        "\tSpeed = 2.25\r\n}\r\n"
        "CNoSuchClass\r\nID = X\r\n(\r\n\tName = \"(tricky)\"\r\n)\r\n{\r\n\tKids = \r\n\t{\r\n\t}\r\n}\r\n"
        "CTestNode\r\n(\r\n\tName = \"After\"\r\n\tSpeed = 1\r\n)\r\n{\r\n}\r\n"));
    CPackage* p = Load("Odd.pkg");
    CTestNode* odd = Find(p, "Odd");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->GetCount(), 3);
    // Speed follows OldRescue inside the braces, so reading it proves that the unknown property
    // ended exactly where its object did.
    EXPECT_EQ(odd->GetSpeed(), 2.25f);
    // The property that held it is unknown, but its class is not, so the object is read and joins
    // the package.
    EXPECT_NE(Find(p, "Rescued"), nullptr);
    EXPECT_NE(Find(p, "After"), nullptr);
    // All findings of one load arrive as one text, headed by the name of the package.
    ASSERT_EQ(g_warnings.size(), 1u);
    const std::string& w = g_warnings[0];
    EXPECT_EQ(w.rfind("Warning while loading package : \"Odd\"\n\n", 0), 0u) << w;
    for (const char* part : {"CTestNode::OldArray : Unknown or obsolete property.\n",
                             "CTestNode::OldText : Unknown or obsolete property.\n",
                             "CTestNode::OldRescue : Unknown or obsolete property.\n", "Unknown class \"CNoSuchClass\"",
                             "CTestNode::Speed : Property in the wrong group"})
        EXPECT_NE(w.find(part), std::string::npos) << part << "\n" << w;
}

// Five objects written by the manager, then the file cut short at several places: each load
// names the package, and its first save keeps the file as it was beside the new one.
TEST_F(PackageTest, PackageCutShortIsNamedAndKeptAsideBeforeItIsReplaced) {
    const std::string text = SaveFiveNodes();
    // The search starts behind N2's Id, so this is the class word that opens N3; the cuts measured
    // from it leave N0 to N2 complete.
    const size_t third = text.find("CTestNode", text.find("ID_N2"));
    ASSERT_NE(third, std::string::npos);
    EXPECT_TRUE(g_warnings.empty());
    // The undamaged file is loaded first, to show that the warnings and the mark checked below
    // come from the cuts and not from the text itself.
    CPackage* again = Load("Whole.pkg");
    EXPECT_EQ(again->GetObjectCount(), 5);
    EXPECT_FALSE(again->IsReadInPart());
    EXPECT_TRUE(g_warnings.empty());
    Unload(again);

    // The lengths leave a recognisable stump: "Speed" plus 2 keeps "Sp", "0.5" plus 1 keeps "0",
    // and 9 is the length of "CTestNode", so that cut ends right behind the class word. The last
    // one drops two characters, the closing brace among them.
    const struct {
        const char* what;
        size_t length;
    } cuts[] = {
        {"half way", text.size() / 2},
        {"in a property name", text.find("Speed", third) + 2},
        {"in a value", text.find("0.5", third) + 1},
        {"after a class name", third + 9},
        {"before the last closing brace", text.size() - 2},
    };
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.what);
        const std::string cut = text.substr(0, c.length);
        CPackage* p = LoadDamaged("Cut.pkg", cut);
        // How many objects survive depends on the cut, so only the upper bound is fixed here; the
        // exact number is taken below and compared after the save.
        EXPECT_LE(p->GetObjectCount(), 5);
        EXPECT_TRUE(p->IsReadInPart());
        ASSERT_EQ(g_warnings.size(), 1u);
        EXPECT_EQ(g_warnings[0].rfind("Warning while loading package : \"Cut\"\n\n", 0), 0u) << g_warnings[0];

        // A level's save and an exit's save: the file as it was stays beside the new one.
        const int32_t read = p->GetObjectCount();
        CTestNode* added = Node("Added");
        p->AddObject(added);
        ExpectSavesKeepTheFileAside(p, "Cut.pkg", cut);
        Unload(p);
        CPackage* reread = Load("Cut.pkg");
        EXPECT_EQ(reread->GetObjectCount(), read + 1);
        EXPECT_FALSE(reread->IsReadInPart());
        Unload(reread);

        // The file gone before the first save: that save writes the package whole, and the next
        // one has nothing to keep aside.
        std::filesystem::remove(m_tmp.Path() + "Cut.pkg.damaged");
        // The damaged text is put back, since the saves above replaced it with a whole package.
        m_tmp.Write("Cut.pkg", cut);
        CPackage* gone = Load("Cut.pkg");
        std::filesystem::remove(m_tmp.Path() + "Cut.pkg");
        g_warnings.clear();
        ASSERT_EQ(m_manager->SavePackage(gone), kOk);
        // The save has written everything the package holds, so the mark is cleared even though no
        // copy could be made; otherwise the next save would keep a good file aside as damaged.
        EXPECT_FALSE(gone->IsReadInPart());
        ASSERT_EQ(m_manager->SavePackage(gone), kOk);
        EXPECT_FALSE(std::filesystem::exists(m_tmp.Path() + "Cut.pkg.damaged"));
        EXPECT_TRUE(g_warnings.empty()) << g_warnings[0];
        Unload(gone);
    }
}

// Five objects, the third damaged in each of eight ways: every load that leaves something out
// marks the package read in part, so its first save keeps the file as it was beside the new one,
// and a load after that save finds every object the first load read.
TEST_F(PackageTest, DamageInsideAnObjectKeepsTheFileAsideBeforeItIsReplaced) {
    const std::string text = SaveFiveNodes();
    // Starts behind N1's Id, so this is the class word of N2, the third object; the next one marks
    // where N2 ends.
    const size_t third = text.find("CTestNode", text.find("ID_N1"));
    const size_t fourth = text.find("CTestNode", third + 1);
    ASSERT_NE(fourth, std::string::npos);
    // Works on a fresh copy of the intact text each time, so the cases do not add up and offsets
    // taken from the text stay valid for each of them.
    auto replaced = [&](size_t at, size_t length, const std::string& with) {
        std::string damaged = text;
        damaged.replace(at, length, with);
        return damaged;
    };
    // Both searches begin at the third object, and the check below makes sure that it was not a
    // later object's Speed that was found.
    const size_t count = text.find("Count", third), speed = text.find("Speed", third);
    ASSERT_LT(speed, fourth);
    std::string noise;
    // A small generator with a fixed start: unsigned arithmetic wraps by definition, and the top
    // byte of each step is taken, so the 24 bytes are the same in each run and a failure can be
    // repeated.
    for (uint32_t x = 0x9E3779B9u, i = 0; i < 24; ++i) noise += static_cast<char>((x = x * 1664525u + 1013904223u) >> 24);
    // Each form replaces a few bytes of the third object. Offset 5 in "CTestNode" is the N, which
    // a byte outside ASCII takes over, and offset 2 in "Count" is the u. The NUL is built with a
    // count because a string made from the literal "\0" would be empty.
    const struct {
        const char* what;
        std::string damaged;
    } forms[] = {
        {"an unknown class name", replaced(third, 9, "CTestNade")},
        {"a rotted class word", replaced(third + 5, 1, "\xCE")},
        {"no class word", replaced(third, 9, "")},
        {"a byte that is no name in a property line", replaced(count, 1, "%")},
        {"a NUL in a property name", replaced(count + 2, 1, std::string(1, '\0'))},
        {"a rotted property name", replaced(speed, 5, "Spaed")},
        {"random bytes", replaced(count, noise.size(), noise)},
        {"a closing bracket lost", replaced(text.find(')', third), 1, "")},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.what);
        CPackage* p = LoadDamaged("Hurt.pkg", f.damaged);
        ASSERT_EQ(g_warnings.size(), 1u);
        EXPECT_TRUE(p->IsReadInPart()) << g_warnings[0];
        // Read before Added joins and before the package is unloaded; the names are then looked
        // for in the file the save produced.
        std::vector<std::string> read = NamesRead(p);
        p->AddObject(Node("Added"));
        ExpectSavesKeepTheFileAside(p, "Hurt.pkg", f.damaged);
        Unload(p);
        CPackage* reread = Load("Hurt.pkg");
        EXPECT_FALSE(reread->IsReadInPart());
        read.push_back("Added");
        for (const std::string& name : read) EXPECT_NE(Find(reread, name), nullptr) << name;
        Unload(reread);
    }
}

// The text of every saved value property of an object, by property name.
std::map<std::string, std::string> SavedValues(CBaseClass* object) {
    std::vector<CPropertyInfo*> properties;
    object->GetProperties(properties);
    std::map<std::string, std::string> values;
    for (CPropertyInfo* p : properties)
        if (p->IsSaved() && p->GetCategory() == kCategoryValue) p->ToString(object, values[p->GetName()]);
    return values;
}

// The elements of a value's Items ("-": an empty one) and of its Marks.
std::string ItemNames(CTestValues* v) {
    std::string items;
    for (int32_t i = 0; i < v->GetItemCount(); ++i)
        items += (i ? " " : "") + (v->GetItemAt(i) ? v->GetItemAt(i)->GetName() : "-");
    return items;
}
// The counterpart for numbers: 7 and 8 give "7 8".
std::string Marks(CTestValues* v) {
    std::string marks;
    for (int32_t i = 0; i < v->GetMarkCount(); ++i) marks += (i ? " " : "") + std::to_string(v->GetMarkAt(i));
    return marks;
}

// Three objects of every value kind, the middle one with one value that its kind cannot take, or
// with text after a value, or an array that lost its closing brace: the warning names the object
// and the property, the package is marked read in part, and its first save keeps the file as it
// was beside the new one. Where the rest is read, every other value and element is the file's.
TEST_F(PackageTest, UnreadableValueIsNamedAndTheFileKeptAside) {
    static const ClassInfoGetter table[] = {&CTestValues::GetClassInfo};
    // Has to come before the first CTestValues is created, and again before a file that names the
    // class is loaded.
    RegisterClassTable(table, 1);
    // Made only to learn what each property holds when no file has spoken; it never joins a
    // package, so it is uninitialised by hand.
    auto* fresh = static_cast<CTestValues*>(CTestValues::CreateInstance());
    fresh->Initialize();
    const std::map<std::string, std::string> defaults = SavedValues(fresh);
    fresh->Uninitialize();
    CPackage* whole = m_manager->CreatePackage(Name("Values.pkg"));
    for (CTestValues* v : ThreeValues(false)) whole->AddObject(v);
    ASSERT_EQ(m_manager->SavePackage(whole), kOk);
    // Object name, then property name, then text: what each object must show after a load, taken
    // while the undamaged package is still in memory.
    std::map<std::string, std::map<std::string, std::string>> file;
    for (const char* name : {"V0", "V1", "V2"}) file[name] = SavedValues(FindObject(whole, name));
    Unload(whole);
    const std::string text = ReadText(m_tmp.Path() + "Values.pkg");
    const size_t second = text.find("CTestValues\nID = ID_V1");
    ASSERT_NE(second, std::string::npos) << text;
    // Replaces the first match inside V1. The search starts at V1 and has to end before V2, so a
    // pattern that V1 lacks fails the test instead of damaging V2 unnoticed. For the elements, the
    // leading tabs of "\t\tREF" pass over the Link line, which names the same Id.
    auto rotted = [&](const std::string& from, const std::string& to) {
        const size_t at = text.find(from, second);
        EXPECT_LT(at, text.find("CTestValues\nID = ID_V2")) << from << "\n" << text;
        std::string damaged = text;
        // When nothing was found the text is returned as it is, since replace with npos would
        // throw; the check above has already reported it.
        if (at != std::string::npos) damaged.replace(at, from.size(), to);
        return damaged;
    };
    // V2's marks, the last array of the file, without their brace.
    const size_t lastBrace = text.rfind("\t}");
    // Confirms the layout the cut depends on: the four characters before the brace are two tabs,
    // an 8 and a newline, and only the object's own brace follows.
    ASSERT_EQ(text.substr(lastBrace - 4), "\t\t8\n\t}\n}") << text;
    const std::string lastBraceLost = text.substr(0, lastBrace) + "}";
    // An object held in place whose Marks array is opened and given one element but not ended; the
    // two cases that use it append either a wrong bracket or another property.
    const std::string inner = "\t\tINPLACE:\n\t\tCTestValues\n\t\t(\n\t\t\tName = \"Inner\"\n\t\t)\n\t\t{\n"
                              "\t\t\tMarks = \n\t\t\t{\n\t\t\t\t1\n";
    // One row per damage. The fields with defaults describe V1 as it was saved, so a row names
    // only what differs.
    const struct {
        const char* kind;
        const char* property;   // left as it was, or the array that lost its brace
        std::string damaged;
        bool restRead;   // the objects after it are read
        const char* items = "V0 V0";   // V1's elements
        const char* marks = "7 8";
        const char* warned = nullptr;   // the warning's one line, when not the unreadable value of V1's property
    } cases[] = {
        {"an enumeration name", "Side", rotted("Side = Right", "Side = Rigth"), true, "V0 V0", "7 8",
         "CTestValues::Side of \"V1\" : Unreadable value \"Rigth\"; the value is left as it was."},
        {"an enumeration name cut", "Side", rotted("Side = Right", "Side ="), true},
        {"a named enumeration value as its number", "Side", rotted("Side = Right", "Side = 1"), true},
        {"a flag", "IsOn", rotted("IsOn = true", "IsOn = ture"), false},
        {"a bool", "Enabled", rotted("Enabled = false", "Enabled = flase"), false},
        {"an int", "Count", rotted("Count = 12", "Count = l2"), false},
        {"a float", "Speed", rotted("Speed = 0.5", "Speed = O.5"), false},
        {"a colour", "Tint", rotted("Tint = 255 128 0 255", "Tint = 255 l28 0 255"), false},
        {"a vector", "Offset", rotted("Offset = 1 2 3", "Offset = 1 Z 3"), false},
        {"a matrix", "Placement", rotted("Placement = 1 0 0 0 0 1", "Placement = 1 0 0 0 O 1"), false},
        {"a reference form", "Link", rotted("Link = REF: ID_V0", "Link = RFE: ID_V0"), true},
        {"a reference without its colon", "Link", rotted("Link = REF: ID_V0", "Link = REF ID_V0"), true},
        {"a null reference", "Link", rotted("Link = REF: ID_V0", "Link = NUL"), true},
        {"a reference cut after its colon", "Link", rotted("Link = REF: ID_V0", "Link = REF:"), true},
        {"a reference cut before its form", "Link", rotted("Link = REF: ID_V0", "Link = "), true},
        {"a file reference cut after its colon", "Link", rotted("Link = REF: ID_V0", "Link = FILE:"), true},
        {"an element of a reference array", "Items[0]", rotted("\t\tREF: ID_V0", "\t\tRFE: ID_V0"), true,
         "- V0"},
        {"an element of a reference array cut after its colon", "Items[0]",
         rotted("\t\tREF: ID_V0", "\t\tREF:"), true, "- V0"},
        {"every element of a reference array", "Items[1]",
         rotted("\t\tREF: ID_V0\n\t\tREF: ID_V0", "\t\tRFE: ID_V0\n\t\tRFE: ID_V0"), true, "- -"},
        // Text after a value: the whole line is unreadable, the rest is read.
        {"an int with text after it", "Count", rotted("Count = 12", "Count = 0x"), true, "V0 V0", "7 8",
         "CTestValues::Count of \"V1\" : Unreadable value \"0x\"; the value is left as it was."},
        {"a float with text after it", "Speed", rotted("Speed = 0.5", "Speed = 1x"), true, "V0 V0", "7 8",
         "CTestValues::Speed of \"V1\" : Unreadable value \"1x\"; the value is left as it was."},
        {"a float with a second number after it", "Speed", rotted("Speed = 0.5", "Speed = 1.5.2"), true,
         "V0 V0", "7 8", "CTestValues::Speed of \"V1\" : Unreadable value \"1.5.2\"; the value is left as it was."},
        {"a vector with a fourth number", "Offset", rotted("Offset = 1 2 3", "Offset = 1 2 3 4"), true, "V0 V0",
         "7 8", "CTestValues::Offset of \"V1\" : Unreadable value \"1 2 3 4\"; the value is left as it was."},
        {"a colour with text after it", "Tint", rotted("Tint = 255 128 0 255", "Tint = 255 128 0 255 red"), true},
        {"a flag with text after it", "IsOn", rotted("IsOn = true", "IsOn = trueish"), true, "V0 V0", "7 8",
         "CTestValues::IsOn of \"V1\" : Unreadable value \"trueish\"; the value is left as it was."},
        {"a bool with text after it", "Enabled", rotted("Enabled = false", "Enabled = false0"), true},
        {"an enumeration name with a word after it", "Side", rotted("Side = Right", "Side = Right side"), true,
         "V0 V0", "7 8", "CTestValues::Side of \"V1\" : Unreadable value \"Right side\"; the value is left as it was."},
        // The reference waits for an object read later: it must not be filled then either.
        {"a reference with text after it", "Link", rotted("Link = REF: ID_V0", "Link = REF: ID_V2 x"), true,
         "V0 V0", "7 8", "CTestValues::Link of \"V1\" : Unreadable value \"REF: ID_V2 x\"; the value is left as it was."},
        // Elements may share a line: what follows one is the next.
        {"an element with text after it", "Items[1]", rotted("\t\tREF: ID_V0", "\t\tREF: ID_V0;"), true, "V0 - V0",
         "7 8", "CTestValues::Items[1] of \"V1\" : Unreadable value \";\"; the element is left empty."},
        // A lost or rotted closing brace of an array ends it at the next property or at the object's end.
        {"a reference array's brace turned )", "Items", rotted("\t\tREF: ID_V0\n\t}", "\t\tREF: ID_V0\n\t)"), true,
         "V0 V0", "7 8", "CTestValues::Items of \"V1\" : The array ends at \")\" in place of its closing brace."},
        {"a reference array's brace lost", "Items", rotted("\t\tREF: ID_V0\n\t}\n", "\t\tREF: ID_V0\n"), true,
         "V0 V0", "7 8",
         "CTestValues::Items of \"V1\" : The array has lost its closing brace; it ends at the next property, Marks."},
        {"a number array's brace turned ]", "Marks", rotted("\t\t8\n\t}", "\t\t8\n\t]"), true, "V0 V0", "7 8",
         "CTestValues::Marks of \"V1\" : The array ends at \"]\" in place of its closing brace."},
        {"a number array's brace lost before the object's", "Marks", rotted("\t\t8\n\t}\n", "\t\t8\n"), true,
         "V0 V0", "7 8",
         "CTestValues of \"V1\" : A closing brace is lost after Marks; the object ends where the next one begins."},
        {"the brace of the file's last array lost", "Marks", lastBraceLost, true, "V0 V0", "7 8",
         "The file ends inside an object: it is cut short."},
        {"an array in an object held in place in an array, its brace turned )", "Items",
         rotted("\t\tREF: ID_V0\n\t\tREF", inner + "\t\t\t)\n\t\t}\n\t\tREF"), true, "Inner V0", "7 8",
         "CTestValues::Marks of \"Inner\" : The array ends at \")\" in place of its closing brace."},
        {"an array in an object held in place in an array, its brace lost", "Items",
         rotted("\t\tREF: ID_V0\n\t\tREF", inner + "\t\t\tSpeed = 2\n\t\t}\n\t\tREF"), true, "Inner V0", "7 8",
         "CTestValues::Marks of \"Inner\" : The array has lost its closing brace; it ends at the next property, "
         "Speed."},
    };
    // Each round checks the warning, the mark, which objects were read and with what values, then
    // the copy made by the save, and at last that the saved file loads without a word.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        CPackage* p = LoadDamaged("Values.pkg", c.damaged);
        EXPECT_EQ(g_warnings.size(), 1u);
        const std::string warning = g_warnings.empty() ? std::string() : g_warnings[0];
        // Rows with a full line are compared exactly, which also proves that nothing else was
        // reported; the others ask only that V1 and the property are named.
        if (c.warned) {
            EXPECT_EQ(warning, std::string("Warning while loading package : \"Values\"\n\n") + c.warned + "\n");
        } else {
            EXPECT_NE(warning.find(std::string("CTestValues::") + c.property + " of \"V1\" : Unreadable value"),
                      std::string::npos)
                << warning;
        }
        EXPECT_TRUE(p->IsReadInPart());
        const std::vector<std::string> read = NamesRead(p);
        // The two rows with Inner put a fourth object into the file, so one more is expected; the
        // bool adds as 1.
        const bool held = std::string(c.items).find("Inner") != std::string::npos;
        // Where the reading stops at the damage, V0 and V1 are there and V2 is not. "Count = l2"
        // is such a case, while "Count = 0x" begins with a number, costs only its line, and leaves
        // all three.
        EXPECT_EQ(read.size(), (c.restRead ? 3u : 2u) + held);
        if (c.restRead) {
            // Every value but the unreadable one is the file's; that one is left as it was.
            for (const char* name : {"V0", "V1", "V2"}) {
                auto* values = static_cast<CTestValues*>(FindObject(p, name));
                if (!values) {
                    ADD_FAILURE() << name << " not read";
                    continue;
                }
                std::map<std::string, std::string> expected = file[name];
                // The damaged property is expected at the default of a fresh object, not at the
                // value the file once had. Names such as "Items[0]" or "Marks" are not in this
                // map, hence the test with count.
                if (name == std::string("V1") && expected.count(c.property)) expected[c.property] = defaults.at(c.property);
                EXPECT_EQ(SavedValues(values), expected) << name;
                // V0 was made without elements, V2 holds V0 twice, and V1 shows what its row says.
                // A stray ";" behind the first element, for example, becomes an element of its own
                // and gives "V0 - V0".
                EXPECT_EQ(ItemNames(values), name == std::string("V1") ? c.items : name == std::string("V0") ? "" : "V0 V0")
                    << name;
                EXPECT_EQ(Marks(values), name == std::string("V1") ? c.marks : "7 8") << name;
            }
            if (auto* inPlace = static_cast<CTestValues*>(FindObject(p, "Inner"))) {
                // Whether the array of Inner ended at ")" or at the next property, the one mark
                // before that point has to be kept.
                EXPECT_EQ(Marks(inPlace), "1");
            }
        }
        ExpectSavesKeepTheFileAside(p, "Values.pkg", c.damaged);
        Unload(p);
        // The save above has added its own warning about the copy, which must not be taken for one
        // from the load that follows.
        g_warnings.clear();
        CPackage* reread = Load("Values.pkg");
        EXPECT_FALSE(reread->IsReadInPart());
        EXPECT_TRUE(g_warnings.empty()) << g_warnings[0];
        for (const std::string& name : read) EXPECT_NE(FindObject(reread, name), nullptr) << name;
        Unload(reread);
    }
}

// The editor's sample scene, its class words read by a stand-in that keeps every line, with one
// brace lost in each of several ways: the package is read whole but that line, one warning names
// where, and the first save keeps the file aside.
TEST_F(PackageTest, SampleSceneWithALostBraceIsReadWholeButThatLine) {
    static const ClassInfoGetter table[] = {&CTestSceneObject::GetClassInfo};
    RegisterClassTable(table, 1);
    // Read from the source tree, not from the fixture's data folder; the test writes its changed
    // copies into the temporary folder.
    std::string text = ReadText(std::string(BRISKO_SOURCE_DATA_DIR) + "Samples/Editor/EditorScene.pkg");
    ASSERT_FALSE(text.empty());
    // Each line that is a class word alone names the stand-in.
    std::string scene;
    // Copies the text line by line. A class word is a line that starts with C, is longer than one
    // letter and has no blank, tab or equals sign, so property lines pass unchanged.
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (line.size() > 1 && line[0] == 'C' && line.find_first_of(" =\t") == std::string::npos) line = "CTestSceneObject";
        // The newline is added only where one was read, so a last line without one stays so and
        // the end of the scene does not shift.
        scene += line + (end < text.size() ? "\n" : "");
        at = end + 1;
    }
    // Turns each object into one text of name, Id, parent, children and kept lines, so that two
    // loads compare as plain lists. The lines come from a map and are therefore sorted, whatever
    // order the file has them in.
    auto describe = [&](CPackage* p) {
        std::vector<std::string> objects;
        for (int32_t i = 0; i < p->GetObjectCount(); ++i) {
            auto* o = static_cast<CTestSceneObject*>(p->GetObjectAt(i));
            std::string d = o->GetName() + " " + o->GetId() + " parent " + (o->GetParent() ? o->GetParent()->GetName() : "-");
            for (int32_t k = 0; k < o->GetChildCount(); ++k) d += " child " + (o->GetChildAt(k) ? o->GetChildAt(k)->GetName() : "-");
            for (const auto& [name, line] : o->lines) d += "\n\t" + name + " = " + line;
            objects.push_back(d);
        }
        return objects;
    };
    // The undamaged scene sets the expectation for the cases below and must itself load without a
    // warning.
    CPackage* whole = LoadDamaged("EditorScene.pkg", scene);
    const std::vector<std::string> expected = describe(whole);
    ASSERT_EQ(expected.size(), 7u);
    // Fixes a few known spots, so that two loads that are both wrong in the same way would not
    // pass as equal.
    EXPECT_NE(expected[3].find("Block ID_EDITOR_BLOCK parent - child BlockChild\n"), std::string::npos) << expected[3];
    EXPECT_NE(expected[6].find("\t0 ShowGrids = true"), std::string::npos) << expected[6];
    EXPECT_TRUE(g_warnings.empty()) << g_warnings[0];
    EXPECT_FALSE(whole->IsReadInPart());
    Unload(whole);

    // Replaces the first match at or behind the given offset. It always starts from the intact
    // scene, so each case has exactly one fault.
    auto damaged = [&](const std::string& from, const std::string& to, size_t after = 0) {
        const size_t at = scene.find(from, after);
        EXPECT_NE(at, std::string::npos) << from;
        std::string out = scene;
        if (at != std::string::npos) out.replace(at, from.size(), to);
        return out;
    };
    // The damage for the light starts searching here. "\n}\n" matches only a brace at the start of
    // a line, so the first one behind this point closes the object and not one of its indented
    // arrays.
    const size_t light = scene.find("\"Light\"");
    const struct {
        const char* what;
        std::string damaged;
        const char* warned;
    } cases[] = {
        {"the Block's children brace turned )", damaged("BLOCK_CHILD\n\t}", "BLOCK_CHILD\n\t)"),
         "CTestSceneObject::Children of \"Block\" : The array ends at \")\" in place of its closing brace."},
        {"the Block's children brace lost", damaged("BLOCK_CHILD\n\t}\n", "BLOCK_CHILD\n"),
         "CTestSceneObject::Children of \"Block\" : The array has lost its closing brace; it ends at the next "
         "property, IsPickable."},
        {"the floor's empty children brace turned )", damaged("\t{\n\t}", "\t{\n\t)"),
         "CTestSceneObject::Children of \"Floor\" : The array ends at \")\" in place of its closing brace."},
        {"the light's closing brace lost", damaged("\n}\n", "\n", light),
         "CTestSceneObject of \"Light\" : A closing brace is lost after ShadowFocusFactor; the object ends where "
         "the next one begins."},
        {"the file's last brace lost", scene.substr(0, scene.rfind('}')), "The file ends inside an object: it is cut short."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPackage* p = LoadDamaged("EditorScene.pkg", c.damaged);
        // Equality with the undamaged load shows that the lost brace cost no object, child, parent
        // or property line.
        EXPECT_EQ(describe(p), expected);
        ASSERT_EQ(g_warnings.size(), 1u);
        EXPECT_EQ(g_warnings[0], std::string("Warning while loading package : \"EditorScene\"\n\n") + c.warned + "\n");
        EXPECT_TRUE(p->IsReadInPart());
        ExpectSavesKeepTheFileAside(p, "EditorScene.pkg", c.damaged);
        Unload(p);
    }
}

// An enumeration value that its table does not name is written as its number and read back.
TEST_F(PackageTest, EnumerationValueOutsideItsTableKeepsItsNumber) {
    static const ClassInfoGetter table[] = {&CTestValues::GetClassInfo};
    RegisterClassTable(table, 1);
    // INT32_MIN is included because its magnitude does not fit into an int32_t, so code that reads
    // the digits first and then negates would fail on it alone.
    for (int32_t side : {-5, 5, INT32_MIN}) {
        SCOPED_TRACE(side);
        CPackage* whole = m_manager->CreatePackage(Name("Side.pkg"));
        auto* v = static_cast<CTestValues*>(CTestValues::CreateInstance());
        v->SetName("V");
        v->Initialize();
        v->SetSide(static_cast<test::ETestSide>(side));
        whole->AddObject(v);
        ASSERT_EQ(m_manager->SavePackage(whole), kOk);
        Unload(whole);
        // The newline belongs to the pattern, so that "Side = 5" is not satisfied by a longer
        // number that begins with 5.
        EXPECT_NE(ReadText(m_tmp.Path() + "Side.pkg").find("Side = " + std::to_string(side) + "\n"),
                  std::string::npos);
        g_warnings.clear();
        CPackage* p = Load("Side.pkg");
        auto* read = static_cast<CTestValues*>(FindObject(p, "V"));
        ASSERT_NE(read, nullptr);
        // A number is accepted here because the table has no name for it. A value that has a name
        // is refused when it is given as a number, as the "Side = 1" case of the unreadable values
        // shows.
        EXPECT_EQ(read->GetSide(), side);
        EXPECT_FALSE(p->IsReadInPart());
        EXPECT_TRUE(g_warnings.empty()) << g_warnings[0];
        Unload(p);
    }
}

// The bytes the writer puts into a binary storage file.
std::string BinaryOf(const std::string& path, const std::function<void(CStructuredStorage&)>& write) {
    {
        // The inner scope destroys the storage and then the stream before the file is read back
        // below, so what was still buffered is in the file by then.
        CFileStream out;
        // A failed open gives an empty string, and the searches in the calling test then fail on
        // it.
        if (out.Open(path, CFileStream::kWrite, true) != kOk) return {};
        CStructuredStorage storage(&out);
        write(storage);
    }
    return ReadText(path);
}

// A binary package of three objects of every value kind, the middle one holding a fourth in place,
// with one byte of the middle one damaged: nothing tells where the bytes after a value that cannot
// be read begin, so the reading stops there. No object gets a value the file did not give it, the
// warning names the object and the property, and the first save keeps the file aside.
TEST_F(PackageTest, DamagedBinaryValueStopsTheReadingThere) {
    static const ClassInfoGetter table[] = {&CTestValues::GetClassInfo};
    RegisterClassTable(table, 1);
    auto* fresh = static_cast<CTestValues*>(CTestValues::CreateInstance());
    fresh->Initialize();
    const std::map<std::string, std::string> defaults = SavedValues(fresh);
    fresh->Uninitialize();

    // Enabled is true here, unlike in the text test, so that its byte is 1 and differs from the
    // default a damaged object must keep.
    const std::vector<CTestValues*> made = ThreeValues(true);
    CTestValues* inner = Values("Inner", true);
    std::vector<CPropertyInfo*> properties;
    inner->GetProperties(properties);
    // Builds the two bytes by which the binary form names a property: its position in
    // GetProperties, low byte first. An unknown name fails the test and gives an empty key.
    auto key = [&](const std::string& name) {
        for (size_t i = 0; i < properties.size(); ++i)
            if (properties[i]->GetName() == name) return std::string{static_cast<char>(i), static_cast<char>(i >> 8)};
        ADD_FAILURE() << name;
        return std::string();
    };
    const std::string scratch = m_tmp.Path() + "Piece.bin";
    auto bytes = [&](CBaseClass* v, const std::string& id) {
        return BinaryOf(scratch, [&](CStructuredStorage& s) { SaveObject(v, s, id); });
    };
    CBaseClass* first = made[0];
    // The bytes of a reference to V0, produced by the serializer itself so that the test need not
    // spell out the form; they are then looked for in V1.
    const std::string reference =
        BinaryOf(scratch, [&](CStructuredStorage& s) { ObjectPointerSerializer()->Write(&first, s); });
    // V1's link held in place (code 3, then the object with the local Id a save gives an object
    // without one).
    std::string middle = bytes(made[1], "ID_V1");
    const size_t linked = middle.find(key("Link") + reference);
    ASSERT_NE(linked, std::string::npos);
    // The two bytes of the key stay, and what follows them is exchanged for the code 3 and the
    // whole of Inner. The text form would call this INPLACE.
    middle.replace(linked + 2, reference.size(), "\x03" + bytes(inner, "_ID_LOCAL_0"));
    // A zero byte opens a binary package, ahead of its first object.
    const std::string head = std::string(1, '\0') + bytes(made[0], "ID_V0");
    const std::string text = head + middle + bytes(made[2], "ID_V2");

    std::map<std::string, std::map<std::string, std::string>> file;
    for (CTestValues* v : made) file[v->GetName()] = SavedValues(v);
    // Taken before the objects are uninitialised below. V1 itself still links to V0 in memory, so
    // its expected Link is set by hand to what the exchanged bytes say.
    file["Inner"] = SavedValues(inner);
    file["V1"]["Link"] = "CTestValues:Inner";
    // None of these objects ever joined a package; the bytes are all that is needed from here on.
    for (CTestValues* v : made) v->Uninitialize();
    inner->Uninitialize();

    CPackage* whole = LoadDamaged("Bin.pkg", text);
    // An object held in place follows its owner, so Inner stands between V1 and V2.
    EXPECT_EQ(NamesRead(whole), (std::vector<std::string>{"V0", "V1", "Inner", "V2"}));
    for (const auto& [name, values] : file) {
        CBaseClass* o = FindObject(whole, name);
        ASSERT_NE(o, nullptr) << name;
        EXPECT_EQ(SavedValues(o), values) << name;
    }
    EXPECT_FALSE(whole->IsReadInPart());
    EXPECT_TRUE(g_warnings.empty()) << g_warnings[0];
    Unload(whole);

    // Offsets of V1 and V2 in the whole text; each damaged byte has to lie between them.
    const size_t v1 = head.size(), v2 = head.size() + middle.size();
    // Finds a byte pattern at or behind a position and returns the offset of one byte in it. When
    // the pattern is missing it reports a failure and returns 0 or an offset past V1, so the cases
    // should not be trusted after such a message.
    auto at = [&](const std::string& what, size_t from, size_t offset) {
        const size_t found = text.find(what, from);
        EXPECT_LT(found, v2) << "not in V1";
        return found == std::string::npos ? 0 : found + offset;
    };
    // The key of Link takes two bytes, so its reference code stands behind them, and Inner begins
    // one byte after that.
    const size_t link = v1 + linked + 2, held = link + 1;
    // Matches the key of Items with a count of 2 in four bytes, low byte first. The array of Inner
    // is empty, so the search that starts inside Inner still ends at V1's own. The result points
    // at the count, and the code of the first element is 4 further on.
    const size_t count = at(key("Items") + std::string("\x02\0\0\0", 4), held, 2);
    // The key of Count behind the value makes the pattern long enough not to match by chance, and
    // its bytes are the target of two cases: offset 3 is the low byte of that index and offset 4
    // the high one.
    const std::string enabled = key("Enabled") + "\x01" + key("Count");
    // Inner's null link and empty array: the bytes after them read well, were the reading to go on.
    const std::string empty = key("Link") + std::string(1, '\0') + key("Items");
    // Each case sets one byte. With 0x40 as the high byte, the index becomes 0x40 * 256 + 7 =
    // 16391, which also tells that Count has position 7. The class word is damaged by flipping the
    // lowest bit of a character, which is sure to change it.
    const struct {
        const char* what;
        size_t at;
        char byte;
        std::vector<std::string> warned;
    } cases[] = {
        {"the code of a reference", link, '\x07', {"CTestValues::Link of \"V1\" : Unknown reference code 7"}},
        {"the code of an element", count + 4, '\xFF', {"CTestValues::Items[0] of \"V1\" : Unknown reference code 255"}},
        {"an element count below zero", count + 3, '\x80', {"CTestValues::Items of \"V1\" : Unreadable value"}},
        {"the code of a null reference", at(empty, held, 2), '\x07',
         {"CTestValues::Link of \"Inner\" : Unknown reference code 7"}},
        {"the count of an empty array", at(empty, held, 8), '\x80',
         {"CTestValues::Items of \"Inner\" : Unreadable value"}},
        {"a bool", at(enabled, v1, 2), '\x02', {"CTestValues::Enabled of \"V1\" : Unreadable value"}},
        {"a flag", at(key("IsOn") + "\x01", v1, 2), '\x02', {"CTestValues::IsOn of \"V1\" : Unreadable value"}},
        {"the class of an object held in place", held + 3, static_cast<char>(text[held + 3] ^ 1),
         {"Unknown class", "CTestValues::Link of \"V1\" : The object held in place cannot be read"}},
        {"a value of an object held in place", at(enabled, held, 2), '\x02',
         {"CTestValues::Enabled of \"Inner\" : Unreadable value"}},
        {"a property index of an object held in place", at(enabled, held, 4), '\x40',
         {"CTestValues of \"Inner\" : property index 16391 out of range"}},
        {"a property index that names an action", at(enabled, v1, 3), key("Reset")[0],
         {"CTestValues of \"V1\" : property index " + std::to_string(key("Reset")[0]) + " names an action"}},
    };
    // The damaged bytes are always a copy of the intact text with a single byte changed, so no
    // case depends on the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string damaged = text;
        damaged[c.at] = c.byte;
        CPackage* p = LoadDamaged("Bin.pkg", damaged);
        ASSERT_EQ(g_warnings.size(), 1u);
        for (const std::string& part : c.warned)
            EXPECT_NE(g_warnings[0].find(part), std::string::npos) << part << "\n" << g_warnings[0];
        EXPECT_TRUE(p->IsReadInPart());
        // The object before the damage is whole, the one after it is not read; every value read is
        // the file's, the rest keep their defaults.
        const std::vector<std::string> read = NamesRead(p);
        ASSERT_NE(FindObject(p, "V0"), nullptr);
        EXPECT_EQ(SavedValues(FindObject(p, "V0")), file["V0"]);
        // V2 itself is undamaged, but it begins behind the point where the reading stopped.
        EXPECT_EQ(FindObject(p, "V2"), nullptr);
        for (int32_t i = 0; i < p->GetObjectCount(); ++i) {
            CBaseClass* o = p->GetObjectAt(i);
            if (!o) continue;
            ASSERT_EQ(file.count(o->GetName()), 1u) << o->GetName();
            const std::map<std::string, std::string>& values = file[o->GetName()];
            for (const auto& [property, value] : SavedValues(o)) {
                const auto given = values.find(property);
                // Allows two outcomes for a property: it was not reached and keeps its default, or
                // it was read and matches the file. Anything else would be made of bytes taken
                // from the wrong place.
                const bool known = value == defaults.at(property) || (given != values.end() && value == given->second);
                EXPECT_TRUE(known) << o->GetName() << "::" << property << " = " << value;
            }
            auto* v = static_cast<CTestValues*>(o);
            // V1 may have received none, one or both of its elements before the reading stopped;
            // V0 and Inner were saved without any.
            EXPECT_LE(v->GetItemCount(), o->GetName() == "V1" ? 2 : 0) << o->GetName();
            for (int32_t e = 0; e < v->GetItemCount(); ++e)
                EXPECT_TRUE(v->GetItemAt(e) && v->GetItemAt(e)->GetName() == "V0") << o->GetName() << " element " << e;
        }
        ExpectSavesKeepTheFileAside(p, "Bin.pkg", damaged);
        Unload(p);
        g_warnings.clear();
        CPackage* reread = Load("Bin.pkg");
        EXPECT_FALSE(reread->IsReadInPart());
        for (const std::string& name : read) EXPECT_NE(FindObject(reread, name), nullptr) << name;
        Unload(reread);
    }
}

// On a full disk (writes past 64 bytes fail, in a child process) the copy of a package read in
// part cannot be made: no cut copy stays, and the file is not replaced.
TEST_F(PackageTest, PackageReadInPartOnAFullDiskLeavesNoCopyAndIsNotReplaced) {
    // The setup runs before the limit applies: the intact file, its first half and the load are
    // all done in the parent process.
    const std::string text = SaveFiveNodes();
    const std::string damaged = text.substr(0, text.size() / 2);
    m_tmp.Write("Half.pkg", damaged);
    CPackage* p = Load("Half.pkg");
    ASSERT_TRUE(p->IsReadInPart());
    p->AddObject(Node("Added"));
    // The child works on its own copy of memory, so its warnings and the state of its package do
    // not come back; the answer is carried in the returned bits. 1 stands for a save that was not
    // refused, 2 for a missing message, and 3 for both.
    const int failures = test::RunInChild({64, false}, [&] {
        g_warnings.clear();
        const bool refused = m_manager->SavePackage(p) == kErrWriteFile;
        const bool told = g_warnings.size() == 1 && g_warnings[0].find("cannot be kept aside") != std::string::npos;
        return (refused ? 0 : 1) | (told ? 0 : 2);
    });
    EXPECT_EQ(failures, 0) << "1: saved over it; 2: not told";
    // Checked in the parent, on what the child really left on the disk.
    EXPECT_EQ(ReadText(m_tmp.Path() + "Half.pkg"), damaged);
    EXPECT_FALSE(std::filesystem::exists(m_tmp.Path() + "Half.pkg.damaged")) << "a cut copy stays behind";
    EXPECT_FALSE(std::filesystem::exists(m_tmp.Path() + "Half.pkg.tmp"));
}

// A package file that is there but cannot be opened (another user's, mode 000) is never written
// over by what the package holds without it. The game runs as another user in a child process
// when the tests run as root, who may open anything.
TEST_F(PackageTest, PackageThatCannotBeOpenedIsNeverWrittenOver) {
    const std::string original = "@ Persistence File Format v1.0\nCTestNode\n(\n\tName = \"Mine\"\n)\n{\n}\n";
    m_tmp.Write("Locked.pkg", original);
    const std::string path = m_tmp.Path() + "Locked.pkg";
    // Others may create files in this folder, so a save by the other user is not stopped by the
    // folder: the refusal has to come from the package code.
    std::filesystem::permissions(m_tmp.Path(), std::filesystem::perms::all);
    std::filesystem::permissions(path, std::filesystem::perms::none);
    // The three answers are joined as bits 1, 2 and 4, so a result of 6, for example, says that
    // the load reported the file but the save went through and named nothing.
    const int failures = test::RunInChild({0, true}, [&] {
        CPackage* p = Load("Locked.pkg");
        const bool told = g_warnings.size() == 1 && g_warnings[0].find("cannot be opened") != std::string::npos;
        p->AddObject(Node("New"));
        g_warnings.clear();
        const bool refused = m_manager->SavePackage(p) == kErrWriteFile;
        const bool named = g_warnings.size() == 1 && g_warnings[0].find(path + " is not written over") != std::string::npos;
        return (told ? 0 : 1) | (refused ? 0 : 2) | (named ? 0 : 4);
    });
    // When the child could not be started as another user its result says nothing about packages,
    // so the check is passed over here and the test ends as skipped.
    const bool ran = failures != test::kChildNotSetUp;
    if (ran) {
        EXPECT_EQ(failures, 0) << "1: the load did not say so; 2: saved over it; 4: the refusal does not name it";
    }
    // The owner's rights are restored so that the text can be read and compared.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(ReadText(path), original);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // A package whose file does not exist yet is written.
    CPackage* fresh = Load("Fresh.pkg");
    // A file that does not exist leaves the same mark as one that cannot be opened; the save has
    // to tell the two apart, and writes where there is nothing to lose.
    EXPECT_TRUE(fresh->IsUnopened());
    fresh->AddObject(Node("First"));
    ASSERT_EQ(m_manager->SavePackage(fresh), kOk);
    EXPECT_FALSE(fresh->IsUnopened());
    EXPECT_NE(ReadText(m_tmp.Path() + "Fresh.pkg").find("First"), std::string::npos);
    // Placed at the end so that the part about a new file is checked in either case.
    if (!ran) GTEST_SKIP() << "the file that cannot be opened: this process cannot run a child as another user";
}

// The marks a load leaves are of the file it read: a package given another file that is there
// saves over that file as it would over any other, with no refusal and no copy of it.
TEST_F(PackageTest, ALoadsMarksStayWithTheFileItRead) {
    const std::string text = SaveFiveNodes();
    m_tmp.Write("Half.pkg", text.substr(0, text.size() / 2));
    const struct {
        const char* what;
        const char* from;
    } cases[] = {{"read in part", "Half.pkg"}, {"not opened", "Gone.pkg"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written again for each case, as the save of the previous round has replaced it.
        m_tmp.Write("Chosen.pkg", text);
        std::filesystem::remove(m_tmp.Path() + "Chosen.pkg.damaged");
        // "Gone.pkg" is never written, so that load gives a package marked as not opened, while
        // the half file gives one marked as read in part.
        CPackage* p = Load(c.from);
        ASSERT_TRUE(p->IsReadInPart() || p->IsUnopened());
        // Setting the name the package already has must not clear the marks, or a save could
        // replace the damaged file without a copy.
        p->SetFilename(p->GetFilename());
        EXPECT_TRUE(p->IsReadInPart() || p->IsUnopened()) << "the same file keeps its marks";
        // From here on the package is about a file that it never read, so neither mark says
        // anything about it.
        p->SetFilename(Name("Chosen.pkg"));
        EXPECT_FALSE(p->IsReadInPart());
        EXPECT_FALSE(p->IsUnopened());
        p->AddObject(Node("Chosen"));
        g_warnings.clear();
        ASSERT_EQ(m_manager->SavePackage(p), kOk);
        EXPECT_TRUE(g_warnings.empty()) << g_warnings[0];
        EXPECT_FALSE(std::filesystem::exists(m_tmp.Path() + "Chosen.pkg.damaged"));
        // The quotes are part of the pattern, so it finds the name of the new node as a written
        // value.
        EXPECT_NE(ReadText(m_tmp.Path() + "Chosen.pkg").find("\"Chosen\""), std::string::npos);
        Unload(p);
    }
}

// Three nodes take their parent from another file: one in a subfolder, one outside the data
// folder, and one that refers to itself.
TEST_F(PackageTest, FileReferencesStayInsideTheDataFolderAndNestBounded) {
    m_tmp.Write("Parts/Leaf.obj", std::string("@ Persistence File Format v1.0\nCTestNode\n(\n\tName = \"FromFile\"\n)\n{\n}\n"));
    // Reading this object asks for the same file again, so without a limit on the depth the load
    // would never end.
    m_tmp.Write("Self.obj", std::string("@ x\nCTestNode\n(\n\tName = \"Self\"\n)\n{\n\tParent = FILE: \"Self.obj\"\n}\n"));
    m_tmp.Write("Refs.pkg", std::string(
        "@ Persistence File Format v1.0\n"
        "CTestNode\n(\n\tName = \"A\"\n)\n{\n\tParent = FILE: \"Parts\\Leaf.obj\"\n}\n"
        "CTestNode\n(\n\tName = \"B\"\n)\n{\n\tParent = FILE: \"..\\outside.obj\"\n}\n"
        "CTestNode\n(\n\tName = \"C\"\n)\n{\n\tParent = FILE: \"Self.obj\"\n}\n"));
    CPackage* p = Load("Refs.pkg");
    CTestNode* a = Find(p, "A");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->GetParent(), nullptr);
    EXPECT_EQ(a->GetParent()->GetName(), "FromFile");
    // An object read through a file reference joins the package that named the file.
    EXPECT_EQ(a->GetParent()->GetPackage(), p);
    ASSERT_NE(Find(p, "B"), nullptr);
    EXPECT_EQ(Find(p, "B")->GetParent(), nullptr);
    // The refused references cost only the parent; B and C themselves are read.
    ASSERT_NE(Find(p, "C"), nullptr);
    ASSERT_EQ(g_warnings.size(), 1u);
    EXPECT_NE(g_warnings[0].find("leaves the data folder"), std::string::npos);
    EXPECT_NE(g_warnings[0].find("nested too deeply"), std::string::npos);
}

// Stores a package only in its binary form below the Platform folder and asks for it by its
// ordinary name, which must lead to the binary file.
TEST_F(PackageTest, BinaryFormUnderPlatformIsTheFallback) {
    CreateDirectoryPath(m_tmp.Path() + "Platform\\Levels\\x");
    {
        CFileStream out;
        ASSERT_EQ(out.Open(m_tmp.Path() + "Platform/Levels/B.pkb", CFileStream::kWrite, true), kOk);
        // The leading zero byte goes directly to the stream, before the storage writes the object.
        out.PutChar('\0');
        CStructuredStorage storage(&out);
        CTestNode* n = Node("Bin", "ID_BIN");
        n->SetCount(42);
        n->SetSpeed(0.5f);
        SaveObject(n, storage, "ID_BIN");
        // The node was used only to produce the bytes; the one looked up below is a new object
        // made by the load.
        n->Uninitialize();
    }
    // No text file of this name exists, so the object can only come from Platform/Levels/B.pkb.
    CPackage* p = Load("Levels\\B.pkg");
    ASSERT_EQ(p->GetObjectCount(), 1);
    CTestNode* n = Find(p, "Bin");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetCount(), 42);
    EXPECT_EQ(n->GetSpeed(), 0.5f);
    EXPECT_EQ(n->GetId(), "ID_BIN");
    EXPECT_TRUE(g_warnings.empty());

    // A load that finds neither form still returns a package, empty and usable, and reports the
    // missing file once.
    CPackage* missing = m_manager->LoadPackageFile(Name("Levels\\None.pkg"));
    EXPECT_EQ(missing->GetObjectCount(), 0);
    EXPECT_EQ(g_warnings.size(), 1u);
}

// Clones a node that has an Id, a parent, a child and an array of colours, and checks which of
// these the copy shares, repeats or leaves out.
TEST_F(PackageTest, CloneCopiesValuesNotIdOrChildren) {
    CPackage* a = m_manager->CreatePackage(Name("C.pkg"));
    CTestNode* parent = Node("P", "ID_P");
    CTestNode* n = Node("Original", "ID_ORIG");
    a->AddObject(parent);
    a->AddObject(n);
    n->SetCount(9);
    n->SetSpeed(2.0f);
    n->SetParent(parent);
    CTestNode* kid = Node("Kid");
    a->AddObject(kid);
    n->AddChild(kid);
    // One colour is opaque and the other fully transparent with three different channels, so a
    // channel that was dropped or exchanged would show.
    const CColor red(1, 0, 0, 1), clear(0.25f, 0.5f, 0.75f, 0);
    n->AddColor(red);
    n->AddColor(clear);
    auto* copy = static_cast<CTestNode*>(Clone(n, true));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "Original");
    // An Id names one object, so the copy starts without one.
    EXPECT_EQ(copy->GetId(), "");
    EXPECT_EQ(copy->GetCount(), 9);
    EXPECT_EQ(copy->GetSpeed(), 2.0f);
    // The copy refers to the same parent object; the parent itself is not cloned.
    EXPECT_EQ(copy->GetParent(), parent);
    // Kid stays with the original; sharing it would give it two owners.
    EXPECT_EQ(copy->GetChildCount(), 0);
    EXPECT_EQ(copy->colors, (std::vector<CColor>{red, clear}));   // value arrays are copied too
    EXPECT_EQ(copy->GetPackage(), a);
    EXPECT_GE(a->IndexOf(copy), 0);
}

// Saves and reloads the list of packages, then checks the order of disk syncs and what a failed
// save leaves behind.
TEST_F(PackageTest, StartupListAndSafeSaves) {
    CPackage* a = m_manager->CreatePackage(Name("Levels\\A.pkg"));
    CPackage* b = m_manager->CreatePackage(Name("Levels\\B.pkg"));
    a->AddObject(Node("InA"));
    b->AddObject(Node("InB"));
    ASSERT_EQ(m_manager->SavePackage(a), kOk);
    ASSERT_EQ(m_manager->SavePackage(b), kOk);
    m_manager->LoadStartupList(Name("startup.lst"));   // absent: loads nothing
    ASSERT_EQ(m_manager->SaveStartupList(), kOk);
    // The list holds the names relative to the data folder, with backslashes and in loading order,
    // and ends without a newline. The default package is not in it.
    EXPECT_EQ(ReadText(m_tmp.Path() + "startup.lst"), "@ startup.lst\n\"Levels\\A.pkg\"\n\"Levels\\B.pkg\"");

    m_manager->UnloadAllPackages();
    // The one that remains is the default package, which therefore takes position 0 and moves A
    // and B to 1 and 2.
    ASSERT_EQ(m_manager->GetPackageCount(), 1);
    EXPECT_EQ(m_manager->GetCurrentPackage(), m_manager->GetDefaultPackage());
    ASSERT_EQ(m_manager->LoadStartupList(Name("startup.lst")), kOk);
    ASSERT_EQ(m_manager->GetPackageCount(), 3);
    EXPECT_EQ(m_manager->GetPackageAt(1)->GetName(), "A");
    EXPECT_EQ(m_manager->GetPackageAt(2)->GetName(), "B");
    EXPECT_NE(Find(m_manager->GetPackageAt(2), "InB"), nullptr);

    // Each save reaches the disk before it replaces the old file, and the folder after.
    const std::string folder = std::filesystem::canonical(m_tmp.Path()).string();
    g_synced.clear();
    ASSERT_EQ(m_manager->SavePackage(m_manager->GetPackageAt(1)), kOk);
    ASSERT_EQ(m_manager->SaveStartupList(), kOk);
    // The temporary file has to be on the disk before it takes the name of the old one, and the
    // folder is synced after that, since the change of name is stored there. The other order could
    // lose both versions in a power failure.
    EXPECT_EQ(g_synced, (std::vector<std::string>{folder + "/Levels/A.pkg.tmp", folder + "/Levels",
                                                   folder + "/startup.lst.tmp", folder}));

    // A save that cannot complete leaves the previous file as it was.
    const std::string before = ReadText(m_tmp.Path() + "Levels/A.pkg");
    // A directory that bears the name of the temporary file cannot be opened for writing, which
    // makes the save fail at its first step.
    std::filesystem::create_directories(m_tmp.Path() + "Levels/A.pkg.tmp");
    CPackage* a2 = m_manager->GetPackageAt(1);
    a2->AddObject(Node("New"));
    EXPECT_EQ(m_manager->SavePackage(a2), kErrWriteFile);
    // The added node exists only in memory; the file on the disk must not have been opened for
    // writing at all.
    EXPECT_EQ(ReadText(m_tmp.Path() + "Levels/A.pkg"), before);
}

}  // namespace
}  // namespace brisko

namespace brisko {
namespace {

// Loads a package object whose list of objects ends with itself, and checks that unloading, which
// walks the same cycle, releases each object once.
TEST_F(PackageTest, PackageObjectHoldingItselfUnloadsOnce) {
    m_tmp.Write("Self.pkg", std::string("@ x\nCPackage\nID = SELF\n(\n\tName = \"n\"\n)\n{\n\tObjects = \n\t{\n"
                                        "\t\tINPLACE:\n\t\tCPackage\n\t\t(\n\t\t)\n\t\t{\n\t\t}\n\t\tREF: SELF\n\t}\n}\n"));
    CPackage* p = Load("Self.pkg");
    // The outer object and the unnamed one held in place inside it; the reference to SELF adds no
    // third.
    ASSERT_EQ(p->GetObjectCount(), 2);
    // The file's top-level package, which lists itself last.
    auto* held = static_cast<CPackage*>(p->GetObjectAt(0)->IsKindOf("CPackage"));
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(held->GetId(), "SELF");
    ASSERT_GT(held->GetObjectCount(), 0);
    EXPECT_EQ(held->GetObjectAt(held->GetObjectCount() - 1), held);
    Unload(p);
    // Only the default package is left, so the loaded one has gone and nothing else went with it.
    EXPECT_EQ(m_manager->GetPackageCount(), 1);
}

// A package object that gives up a slot of its objects holding itself, or holding a package that
// holds it, to an object read later under the same Id stays; an object that the release takes along
// is not used after it; and the package unloads once.
TEST_F(PackageTest, PackageObjectGivingUpASlotThatHoldsItStays) {
    // A package named In that is held in place inside another and refers back to ID_A, which
    // closes the ring for the third case.
    const std::string inPlace = "\t\tINPLACE:\n\t\tCPackage\n\t\t(\n\t\t\tName = \"In\"\n\t\t)\n\t\t{\n\t\t\tObjects = \n"
                                "\t\t\t{\n\t\t\t\tREF: ID_A\n\t\t\t}\n\t\t}\n";
    // Each text gives one Id to two objects in turn, so slots filled by the first are handed to
    // the second when it is read. With "itself", A first holds itself through ID_A; then Later
    // arrives under ID_A and takes the slot, so A ends up holding Later.
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> read;
        const char* holder;
        const char* held;   // the holder's one object, or none
        const char* warned = nullptr;
    } cases[] = {
        {"itself",
         "@ x\nCPackage\nID = ID_A\n(\n\tName = \"A\"\n)\n{\n\tObjects = \n\t{\n\t\tREF: ID_A\n\t}\n}\n"
         "CPackage\nID = ID_A\n(\n\tName = \"Later\"\n)\n{\n}\n",
         {"A", "Later"}, "A", "Later"},
        {"a package that holds it",
         "@ x\nCPackage\nID = ID_A\n(\n\tName = \"A\"\n)\n{\n\tObjects = \n\t{\n\t\tREF: ID_B\n\t}\n}\n"
         "CPackage\nID = ID_B\n(\n\tName = \"B\"\n)\n{\n\tObjects = \n\t{\n\t\tREF: ID_A\n\t}\n}\n"
         "CPackage\nID = ID_B\n(\n\tName = \"Later\"\n)\n{\n}\n",
         {"A", "Later"}, "A", "Later"},
        // A and then In give their slot to Later: A, which In held, goes, and takes Later along.
        {"a package that holds the object taking the slot",
         "@ x\nCPackage\nID = ID_A\n(\n\tName = \"A\"\n)\n{\n\tObjects = \n\t{\n\t\tREF: ID_A\n" + inPlace +
             "\t}\n}\nCPackage\nID = ID_A\n(\n\tName = \"Later\"\n)\n{\n}\n",
         {"In"}, "In", nullptr,
         "CPackage of \"Later\" : The objects that take it by its Id ID_A release it; it is left out.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPackage* p = LoadDamaged("Twice.pkg", c.text);
        // The order counts too. In the second case B is gone: its only holder was the slot in A
        // that now belongs to Later.
        EXPECT_EQ(NamesRead(p), c.read);
        EXPECT_EQ(g_warnings, c.warned ? std::vector<std::string>{std::string("Warning while loading package : \"Twice\"\n\n") + c.warned}
                                       : std::vector<std::string>{});
        // The package is marked only where an object of the file was left out, which is the case
        // that also warns.
        EXPECT_EQ(p->IsReadInPart(), c.warned != nullptr);
        auto* holder = static_cast<CPackage*>(FindObject(p, c.holder));
        ASSERT_NE(holder, nullptr);
        // In the third case the slot of In is removed along with Later, so the holder is left
        // empty and not with a null element.
        ASSERT_EQ(holder->GetObjectCount(), c.held ? 1 : 0);
        if (c.held) {
            EXPECT_EQ(holder->GetObjectAt(0), FindObject(p, c.held));
        }
        Unload(p);
        EXPECT_EQ(m_manager->GetPackageCount(), 1);
    }
}

// A package file may name the manager's class: that object is an ordinary member of the
// package, and the singleton (with the package hooks it installed) stays the one in use.
TEST_F(PackageTest, ManagerReadFromAPackageIsNotTheSingleton) {
    // The node behind the manager object shows whether loading still works normally after that
    // object was created.
    m_tmp.Write("Manager.pkg", std::string("@ x\nCPackageManager\n(\n)\n{\n}\nCTestNode\n(\n\tName = \"After\"\n)\n{\n}\n"));
    CPackage* p = Load("Manager.pkg");
    ASSERT_EQ(p->GetObjectCount(), 2);
    EXPECT_NE(p->GetObjectAt(0)->IsKindOf("CPackageManager"), nullptr);
    // Checked twice: here after the second manager was created, and again after it was destroyed,
    // because either step could disturb the shared instance.
    EXPECT_EQ(CPackageManager::Instance(), m_manager);
    EXPECT_EQ(Find(p, "After")->GetPackage(), p);
    Unload(p);
    EXPECT_EQ(CPackageManager::Instance(), m_manager);
    EXPECT_EQ(m_manager->GetPackageCount(), 1);

    // The hooks still work: an object taken out of its package joins the default one.
    CPackage* other = m_manager->CreatePackage(Name("Other.pkg"));
    CTestNode* moved = Node("Moved");
    other->AddObject(moved);
    ASSERT_EQ(moved->GetPackage(), other);
    // Giving an object no package is not the end of it: the hook puts it into the default package,
    // and the old one must no longer list it.
    moved->SetPackage(nullptr);
    EXPECT_EQ(other->IndexOf(moved), -1);
    EXPECT_EQ(moved->GetPackage(), m_manager->GetDefaultPackage());
}

// Registers three listeners, of which the first removes the second during a call, and checks who
// is heard when packages join and leave the list.
TEST_F(PackageTest, ListListenersHearEveryJoinAndLeaveAndMayRemoveEachOther) {
    std::vector<std::string> heard;
    // Zero means that there is no second listener to remove. The first listener refers to this
    // variable, so it sees the number assigned after it was registered.
    int32_t second = 0;
    const int32_t first = m_manager->AddListListener([&] {
        heard.push_back("first " + std::to_string(m_manager->GetPackageCount()));
        // The first call takes the second listener out before it is reached.
        if (second) m_manager->RemoveListListener(second);
        // Cleared so that later calls do not remove the same listener again.
        second = 0;
    });
    second = m_manager->AddListListener([&] { heard.push_back("second"); });
    const int32_t third = m_manager->AddListListener([&] { heard.push_back("third"); });
    const int32_t before = m_manager->GetPackageCount();
    CPackage* made = m_manager->NewPackage("Made");
    // The count in the text shows that the package is already in the list when the listeners are
    // called, and that the third is still reached after the second was removed in the middle of
    // the round.
    EXPECT_EQ(heard, (std::vector<std::string>{"first " + std::to_string(before + 1), "third"}));

    m_manager->RemoveListListener(first);
    heard.clear();
    m_tmp.Write("Loaded.pkg", "");
    CPackage* loaded = Load("Loaded.pkg");
    Unload(made);
    // Uninitialising a package directly, without the manager's unload, has to take it out of the
    // list and tell the listeners as well.
    loaded->Uninitialize();
    EXPECT_EQ(heard, (std::vector<std::string>{"third", "third", "third"})) << "joined, unloaded, uninitialised";
    EXPECT_EQ(m_manager->GetPackageCount(), before);
    m_manager->RemoveListListener(third);
    m_manager->NewPackage("Unheard");
    // The last listener was removed before this package was made, so the three entries from above
    // stay the only ones.
    EXPECT_EQ(heard.size(), 3u);
}

}  // namespace
}  // namespace brisko

