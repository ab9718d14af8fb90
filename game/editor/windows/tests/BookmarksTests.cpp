// Bookmarks over the real editor: the path resolver's results, the browse bar's paths, the
// lines and the list in the bookmarks window, and bookmarks kept in a package.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "BuildPaths.h"
#include "brisko_editor_core_testing/EditorFixture.h"
#include "core/CFilename.h"
#include "brisko_editor_properties_testing/SampleClasses.h"
#include "core/CPackage.h"
#include "core/CPropertyInfo.h"
#include "core/PropertyAccessors.h"
#include "core/CPackageManager.h"
#include "editorbrowsers/EditorBrowserClasses.h"
#include "editorproperties/CBookmark.h"
#include "editorproperties/CPropertyBrowseBar.h"
#include "editorproperties/CPropertyWindow.h"
#include "editorproperties/PropertyClasses.h"
#include "editorwindows/CBookmarksWindow.h"
#include "editorwindows/CDesktopManager.h"
#include "editorwindows/EditorWindowClasses.h"
#include "toolkit/CButton.h"
#include "toolkit/CWindowShared.h"

namespace brisko::test {
namespace {

// The address is printed as lower-case hex padded to at least eight digits, so 0x12ab becomes
// "(0x000012ab)". A wider address prints in full, and the longest 64-bit form still fits in the 40
// characters.
std::string AddressPath(const CBaseClass* object) {
    char text[40];
    std::snprintf(text, sizeof text, "(0x%08" PRIxPTR ")", reinterpret_cast<uintptr_t>(object));
    return text;
}

// Every test starts from one small object graph: named has an ID, its Link is b and its Items are
// b then c. Neither b nor c has an ID or a link of its own, which the null-object and index cases
// depend on.
class BookmarksTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        // CreateObject finds classes by name, so the class tables have to be registered before the
        // desktop and the samples are created.
        RegisterEditorBrowserClasses();
        RegisterEditorPropertyClasses();
        RegisterEditorWindowClasses();
        // A failed assertion here ends SetUp and skips the test body, but gtest still runs
        // TearDown. That is why TearDown checks desktop for null before using it.
        ASSERT_EQ(InitializeWindowShared(BRISKO_SOURCE_DATA_DIR), kOk) << CWindowShared::Get()->GetLastError();
        static const ClassInfoGetter samples[] = {&CInspectedSample::GetClassInfo};
        RegisterClassTable(samples, 1);
        Warnings().clear();
        desktop = static_cast<CDesktopManager*>(CObjectRegistry::Get()->CreateObject("CDesktopManager"));
        ASSERT_EQ(desktop->Initialize(), kOk);
        // Warnings raised while the desktop starts are dropped, so a test that expects an empty
        // list measures its own steps alone.
        Warnings().clear();
        named = Sample();
        named->SetId("ID_BOOKMARK_NAMED");
        b = Sample();
        c = Sample();
        // After these three lines "/Link" and "/Items:0" both reach b, "/Items:1" reaches c, and
        // index 2 is the first one out of range.
        named->SetLink(b);
        named->AddItem(b);
        named->AddItem(c);
    }
    void TearDown() override {
        // Instance() gives null while no collection exists, whereas GetInstance() creates one.
        // Using Instance() here keeps the teardown from creating a collection just to end it.
        if (CBookmarksCollection* collection = CBookmarksCollection::Instance()) collection->Uninitialize();
        if (desktop) desktop->Uninitialize();
        // Samples end in reverse order of creation. A slot that a test has already reset yields
        // null and is passed over.
        for (auto it = samples.rbegin(); it != samples.rend(); ++it)
            if (CBaseClass* s = it->Get()) s->Uninitialize();
        CWindowShared::Get()->Uninitialize();
        EditorFixture::TearDown();
    }
    // The returned sample is recorded in samples and ended by TearDown. A test that ends one
    // itself must first reset its slot, or TearDown may reach it again.
    CInspectedSample* Sample() {
        auto* s = static_cast<CInspectedSample*>(CObjectRegistry::Get()->CreateObject("CInspectedSample"));
        s->Initialize();
        samples.emplace_back(s);
        return s;
    }
    // Unlike Sample(), this keeps no record of what it creates. The caller hands the bookmark to
    // the collection or a package, or uninitializes it itself.
    CBookmark* NewBookmark(const std::string& path, CBaseClass* target = nullptr) {
        auto* bookmark = static_cast<CBookmark*>(CObjectRegistry::Get()->CreateObject("CBookmark"));
        bookmark->Initialize();
        bookmark->SetPath(path);
        bookmark->SetTarget(target);
        return bookmark;
    }
    // Returns the first open window of that kind, or null when there is none, so a test can tell
    // whether an action opened the window.
    CBookmarksWindow* BookmarksWindowOpen() {
        for (CWindow* w : desktop->GetOpenWindows())
            if (w->IsKindOf("CBookmarksWindow")) return static_cast<CBookmarksWindow*>(w);
        return nullptr;
    }
    // Fatal gtest assertions need a function returning void, so this one records a plain failure
    // and returns null. The caller has to check the view before using it.
    CBookmarksScrollView* OpenView() {
        CWindow* window = desktop->ShowWindowKind("Bookmarks");
        EXPECT_NE(window, nullptr);
        return window ? static_cast<CBookmarksWindow*>(window)->ScrollView : nullptr;
    }
    // Types a whole path into a line's edit as the keyboard would change it.
    static void Type(CBookmarkLineUI* line, const std::string& text) {
        // Setting the text and calling onChange makes the line resolve the path again. The
        // bookmark itself keeps its old path until onEnter runs, so tests call that separately.
        line->PathEdit->SetText(text);
        line->PathEdit->onChange();
    }

    CDesktopManager* desktop = nullptr;
    CInspectedSample* named = nullptr;
    CInspectedSample* b = nullptr;
    CInspectedSample* c = nullptr;
    // Kept in creation order: SetUp puts named, b and c first, so right after a test calls
    // Sample() the new object is at back().
    std::vector<CObjectRef> samples;
};

// The resolver reports through two channels: the return value is -1 on success or the index of a
// message, and the out parameter is the object reached or null. The table checks both for each
// path.
TEST_F(BookmarksTest, ResolverGivesOneResultPerCaseWithItsMessage) {
    CInspectedSample* a = Sample();
    struct Case {
        std::string path;
        // The object an address base is compared with; the ID and singleton forms in the table
        // resolve without one.
        CBaseClass* target;
        int32_t code;
        CBaseClass* object;
    };
    const std::string base = "[ID_BOOKMARK_NAMED]";
    // The index cases separate two failures. A missing number, an empty one and -1 all count as
    // "no index" and give 6, while -2, 2 and numbers too large for an int give 7. Items:0/Link is
    // b's own link, which is null, so it gives 10, and so does a further step after it. The
    // address cases give 5 without a target and 11 when the target is a different object.
    const Case cases[] = {
        {"", nullptr, 0, nullptr},
        {"/", nullptr, 0, nullptr},
        {base, nullptr, -1, named},
        {base + "/Link", nullptr, -1, b},
        {base + "/Link/", nullptr, -1, b},      // one trailing slash is dropped
        {base + "/Link//", nullptr, 8, nullptr},  // the second is an empty step
        {base + "//Link", nullptr, 8, nullptr},
        {base + "/Link:3", nullptr, -1, b},     // an index on a plain pointer is ignored
        {base + "/Items:1", nullptr, -1, c},
        {base + "/Items:0/Link", nullptr, 10, nullptr},
        {base + "/Items:0/Link/Link", nullptr, 10, nullptr},
        {base + "x/Link", nullptr, 1, nullptr},
        {"[ID_BOOKMARK_NAMED", nullptr, 1, nullptr},
        {"ID_BOOKMARK_NAMED", nullptr, 1, nullptr},
        {"<ID_BOOKMARK_NAMED>", nullptr, 1, nullptr},
        {"{CInspectedSample}", nullptr, 2, nullptr},  // registered, objects exist, not a singleton
        {"{CNoSuchClass}", nullptr, 3, nullptr},
        {"{CBookmarksCollection}", nullptr, 4, nullptr},
        {"[ID_NOBODY]", nullptr, 5, nullptr},
        {AddressPath(a), nullptr, 5, nullptr},
        {base + "/Items:", nullptr, 6, nullptr},
        {base + "/Items", nullptr, 6, nullptr},
        {base + "/Items:-1", nullptr, 6, nullptr},
        {base + "/Link:", nullptr, 6, nullptr},
        {base + "/Items:2", nullptr, 7, nullptr},
        {base + "/Items:-2", nullptr, 7, nullptr},
        {base + "/Items:4294967296", nullptr, 7, nullptr},  // would wrap to 0 as an int
        {base + "/Items:2147483648", nullptr, 7, nullptr},
        {base + "/Items:-2147483649", nullptr, 7, nullptr},
        {base + "/Nothing", nullptr, 8, nullptr},
        {base + "/Count", nullptr, 9, nullptr},
        {base + "/Poke", nullptr, 9, nullptr},
        {base + "/Colors:0", nullptr, 9, nullptr},
        {AddressPath(a), a, -1, a},
        {AddressPath(a) + "/Link", a, 10, nullptr},
        {AddressPath(a), b, 11, nullptr},
        {"(0x10)", a, 11, nullptr},  // compared, never followed
        {"(zz)", a, 11, nullptr},
        {"(" + std::to_string(reinterpret_cast<uintptr_t>(a)) + ")", a, -1, a},  // decimal reads too
        {AddressPath(a) + "x", a, 1, nullptr},
    };
    for (const Case& k : cases) {
        // The out parameter starts as a non-null pointer that is no real object and is not
        // dereferenced. A failing path therefore passes only if the resolver itself writes null.
        CBaseClass* object = reinterpret_cast<CBaseClass*>(&samples);
        EXPECT_EQ(ResolveBookmarkPath(k.path, k.target, object), k.code) << k.path;
        EXPECT_EQ(object, k.object) << k.path;
    }
    // This has to follow the table: the case expecting 4 needs the collection not to exist yet,
    // and GetInstance() creates it. The same path then succeeds.
    CBookmarksCollection* collection = CBookmarksCollection::GetInstance();
    CBaseClass* object = nullptr;
    EXPECT_EQ(ResolveBookmarkPath("{CBookmarksCollection}", nullptr, object), -1);
    EXPECT_EQ(object, collection);

    // The position in this array is the result code, so the order matters: 0 is the empty path and
    // 11 the changed address.
    const char* messages[] = {"No object to inspect", "Syntax error in base object name",
                              "Base object is not a singleton", "Unknown singleton class", "Singleton is not created",
                              "Base object is not found", "Array property does not have an index",
                              "Array index out of range", "Property not found", "Wrong property type",
                              "Object is NULL", "Base address has changed"};
    for (int32_t code = 0; code < 12; ++code) EXPECT_STREQ(BookmarkResolveMessage(code), messages[code]);
    // 12 is the first value past the table and -2 lies below the success value -1; both fall back
    // to the general text.
    EXPECT_STREQ(BookmarkResolveMessage(12), "Unknown error");
    EXPECT_STREQ(BookmarkResolveMessage(-2), "Unknown error");
}

// An address in a path is good only while the bookmark's target is that same object. The test
// takes one bookmark through the three states: matching target, other target, and target gone.
TEST_F(BookmarksTest, AddressBaseFollowsTheTargetItWasMadeFor) {
    CInspectedSample* a = Sample();
    CBookmark* bookmark = NewBookmark(AddressPath(a), a);
    CBaseClass* object = nullptr;
    EXPECT_EQ(ResolveBookmarkPath(bookmark->GetPath(), bookmark->GetTarget(), object), -1);
    bookmark->SetTarget(b);
    // The path text still names a's address, but the target is now b, so the result is "Base
    // address has changed".
    EXPECT_EQ(ResolveBookmarkPath(bookmark->GetPath(), bookmark->GetTarget(), object), 11);
    bookmark->SetTarget(a);
    // Sample() was last called for a, so back() is its slot. Emptying it before a is uninitialized
    // leaves TearDown nothing to end twice.
    samples.back().Reset();
    a->Uninitialize();
    // The bookmark's reference reads as null once the object has ended, so the stale address in
    // the path has nothing to match. The result becomes 5, not 11.
    EXPECT_EQ(bookmark->GetTarget(), nullptr);
    EXPECT_EQ(ResolveBookmarkPath(bookmark->GetPath(), bookmark->GetTarget(), object), 5);
    EXPECT_STREQ(BookmarkResolveMessage(5), "Base object is not found");
    // This bookmark was given to no collection or package, so the test has to end it.
    bookmark->Uninitialize();
}

// Three walks through the browse bar are turned into bookmarks. Their paths must resolve back to
// the objects the walks ended on, so the bar's path writer and the resolver are checked against
// each other.
TEST_F(BookmarksTest, BrowseBarBookmarksResolveToTheirObjectAndShowTheWindow) {
    CInspectedSample* a = Sample();
    // The walks start at a, which has no ID, and reach named as its item 0. That shows where a
    // path begins when a named object comes later in the history.
    a->AddItem(named);
    CPropertyBrowseBar* bar = desktop->GetPropertyWindow()->BrowseBar;
    EXPECT_EQ(BookmarksWindowOpen(), nullptr);

    // An unnamed first object gives an address path that the bookmark's target backs.
    bar->Inspect(a);
    // This walk goes from a through its Items to named, then over Link to b. The expected path is
    // "[ID_BOOKMARK_NAMED]/Link": the steps before the named object are left out.
    bar->PushEntry(1, a, a->FindProperty("Items"), -1);
    bar->PushEntry(0, named, a->FindProperty("Items"), 0);
    bar->PushEntry(0, b, named->FindProperty("Link"), -1);
    bar->OnAddBookmark();
    bar->Inspect(a);
    bar->PushEntry(1, a, a->FindProperty("Items"), -1);
    bar->PushEntry(0, named, a->FindProperty("Items"), 0);
    // The second walk enters named's Items and takes index 1, which is c, so its path ends in
    // "/Items:1".
    bar->PushEntry(1, named, named->FindProperty("Items"), -1);
    bar->PushEntry(0, c, named->FindProperty("Items"), 1);
    bar->OnAddBookmark();
    bar->Inspect(a);
    // With a alone in the history there is no named object to start from, so the path is a's
    // address and the bookmark must also carry a as its target.
    bar->OnAddBookmark();

    // Instance() creates nothing, so a non-null result shows that adding a bookmark brought the
    // collection into being.
    CBookmarksCollection* collection = CBookmarksCollection::Instance();
    ASSERT_NE(collection, nullptr);
    ASSERT_EQ(collection->Count(), 3u);
    EXPECT_EQ(collection->At(0)->GetPath(), "[ID_BOOKMARK_NAMED]/Link");
    EXPECT_EQ(collection->At(1)->GetPath(), "[ID_BOOKMARK_NAMED]/Items:1");
    EXPECT_EQ(collection->At(2)->GetPath(), AddressPath(a));
    // The ends of the three walks, in the order in which they were bookmarked.
    const CBaseClass* expected[] = {b, c, a};
    for (size_t i = 0; i < 3; ++i) {
        CBaseClass* object = nullptr;
        EXPECT_EQ(ResolveBookmarkPath(collection->At(i)->GetPath(), collection->At(i)->GetTarget(), object), -1);
        EXPECT_EQ(object, expected[i]) << i;
    }
    EXPECT_EQ(collection->At(2)->GetTarget(), a);

    // One window for all of them, shown again after it was hidden.
    CBookmarksWindow* window = BookmarksWindowOpen();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Text().GetText(), "Bookmarks");
    // At (700, 60), 600 x 200, moved in to stay inside the 800-pixel workspace.
    EXPECT_EQ(window->GetRelativeRect(), CIntRect(200, 60, 800, 260));
    // The desktop also exposes the window as a property. Reading it through the accessor shows
    // that the link follows the window really opened.
    CBaseClass* linked = nullptr;
    desktop->FindProperty("BookmarksWindow")->GetValueAccessor()->GetValue(desktop, &linked);
    EXPECT_EQ(linked, window);
    window->SetVisible(false);
    // A fourth bookmark is added while the window is hidden. Getting the same pointer back means
    // the window was reused and not created a second time.
    bar->OnAddBookmark();
    EXPECT_EQ(BookmarksWindowOpen(), window);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_TRUE(Warnings().empty()) << (Warnings().empty() ? "" : Warnings()[0]);
}

// The expected labels fit a quarter of the line held between 50 and 150. A line of 400 gives 100;
// 199 would give 49 and gets 50; 900 would give 225 and gets 150.
TEST_F(BookmarksTest, LineWidthsFollowTheLine) {
    struct Width {
        int32_t line, label;
    };
    for (const Width w : {Width{120, 50}, Width{199, 50}, Width{400, 100}, Width{601, 150}, Width{900, 150}}) {
        auto* line = static_cast<CBookmarkLineUI*>(CObjectRegistry::Get()->CreateObject("CBookmarkLineUI"));
        // The size is set before Initialize because the layout is checked straight afterwards and
        // depends on the width.
        line->SetSize(w.line, 23);
        ASSERT_EQ(line->Initialize(), kOk);
        EXPECT_EQ(line->ClassNameField->GetRelativeRect(), CIntRect(0, 0, w.label, 23)) << w.line;
        // For a line of 400 the label ends at 100, the edit runs from 105 to 349, the inspect
        // button starts at 354 and the delete button at 377.
        EXPECT_EQ(line->PathEdit->GetRelativeRect(), CIntRect(w.label + 5, 0, w.line - 51, 23)) << w.line;
        EXPECT_EQ(line->InspectButton->GetRelativeRect().left, w.line - 46);
        EXPECT_EQ(line->DeleteButton->GetRelativeRect().left, w.line - 23);
        EXPECT_TRUE(line->ClassNameField->readOnly);
        EXPECT_FALSE(line->PathEdit->readOnly);
        // Resizing lays the line out again for the new width.
        line->SetSize(w.line * 2, 23);
        // The doubled width takes its expected label from LabelWidthFor itself, so this half
        // checks that a resize repeats the layout, while the table above pins the numbers.
        const int32_t wide = CBookmarkLineUI::LabelWidthFor(w.line * 2);
        EXPECT_EQ(line->ClassNameField->Width(), wide);
        EXPECT_EQ(line->PathEdit->GetRelativeRect(), CIntRect(wide + 5, 0, w.line * 2 - 51, 23));
        EXPECT_EQ(line->DeleteButton->GetRelativeRect().left, w.line * 2 - 23);
        line->Uninitialize();
    }
}

// One line is taken through its whole life: showing a bookmark, typing, validation, inspection,
// the death of what it reached, and deletion by emptying the path.
TEST_F(BookmarksTest, LineShowsErrorsStoresOnValidationAndInspects) {
    CBookmark* bookmark = NewBookmark("[ID_BOOKMARK_NAMED]/Link");
    // The bookmark must be in the collection, since the last step expects an emptied path to
    // remove it from there.
    CBookmarksCollection::GetInstance()->Add(bookmark);
    auto* line = static_cast<CBookmarkLineUI*>(CObjectRegistry::Get()->CreateObject("CBookmarkLineUI"));
    line->SetSize(400, 23);
    ASSERT_EQ(line->Initialize(), kOk);
    root->AddChild(line, false);
    // Setting the bookmark resolves its path at once, which fills the edit, the class field and
    // the inspected object without further input.
    line->SetBookmark(bookmark);
    EXPECT_EQ(line->PathEdit->Text().GetText(), "[ID_BOOKMARK_NAMED]/Link");
    EXPECT_EQ(line->ClassNameField->Text().GetText(), "CInspectedSample");
    EXPECT_EQ(line->GetInspectedObject(), b);

    // Typing re-resolves without storing.
    Type(line, "[ID_BOOKMARK_NAMED]/Nothing");
    EXPECT_EQ(line->PathEdit->GetToolTip(), "Property not found");
    EXPECT_TRUE(line->PathEdit->HasToolTip());
    EXPECT_EQ(line->PathEdit->Text().textColor, CColor(1, 127.0f / 255, 127.0f / 255, 1));
    // A path that does not resolve shows in three places: the tooltip holds the resolver's
    // message, the text changes colour and the inspect button is disabled. A good path has to undo
    // all three.
    EXPECT_FALSE(line->InspectButton->IsEnabled());
    EXPECT_EQ(bookmark->GetPath(), "[ID_BOOKMARK_NAMED]/Link");
    Type(line, "[ID_BOOKMARK_NAMED]/Items:1");
    EXPECT_FALSE(line->PathEdit->HasToolTip());
    EXPECT_EQ(line->PathEdit->GetToolTip(), "");
    const CWindowShared* shared = CWindowShared::Instance();
    // The normal colour comes from the shared window data when that exists; the literal is the
    // expected fallback without it.
    EXPECT_EQ(line->PathEdit->Text().textColor, shared ? shared->editText : CColor(0, 0, 0.5f, 1));
    EXPECT_TRUE(line->InspectButton->IsEnabled());
    EXPECT_EQ(line->GetInspectedObject(), b) << "typing does not change what is inspected";

    // Validation stores the path and the class of what it reaches.
    line->PathEdit->onEnter();
    EXPECT_EQ(bookmark->GetPath(), "[ID_BOOKMARK_NAMED]/Items:1");
    // Typing left the inspected object at b; validation is the step that moves it to c.
    EXPECT_EQ(line->GetInspectedObject(), c);
    line->OnInspect();
    const CPropertyHistoryEntry* entry = desktop->GetPropertyWindow()->BrowseBar->CurrentEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Object.Get(), c);

    // A reached object that dies is never inspected.
    desktop->GetPropertyWindow()->BrowseBar->Inspect(named);
    // The browse bar now shows named, so an inspection of the dead object would be visible as a
    // change. The slot of c is emptied before c ends, so TearDown skips it.
    for (CObjectRef& s : samples)
        if (s.Get() == c) s.Reset();
    c->Uninitialize();
    EXPECT_EQ(line->GetInspectedObject(), nullptr);
    line->OnInspect();
    EXPECT_EQ(desktop->GetPropertyWindow()->BrowseBar->CurrentEntry()->Object.Get(), named);

    // A failed validation empties the class field; an emptied path deletes the bookmark.
    line->PathEdit->SetText("[ID_BOOKMARK_NAMED]/Items:1");
    // The text was set without onChange, so validation has to resolve the path by itself.
    line->PathEdit->onEnter();
    EXPECT_EQ(line->ClassNameField->Text().GetText(), "");
    // Items still has two places after c has died. Index 1 is therefore in range and reaches null,
    // which gives "Object is NULL" and not "Array index out of range".
    EXPECT_EQ(line->PathEdit->GetToolTip(), "Object is NULL") << "the array keeps the dead element's place";
    line->PathEdit->SetText("");
    line->PathEdit->onEnter();
    EXPECT_EQ(CBookmarksCollection::Instance()->Count(), 0u);
    // The line must let go of the bookmark it has just deleted, or its later calls would work on
    // an ended object.
    EXPECT_EQ(line->GetBookmark(), nullptr);
    line->Uninitialize();
}

// The view changes in two stages: an event marks it, and the next Update brings its lines into
// step with the collection. The test calls Update by hand between the two.
TEST_F(BookmarksTest, ViewListsTheCollectionAndAdoptsNewEntries) {
    CBookmarksCollection* collection = CBookmarksCollection::GetInstance();
    collection->Add(NewBookmark("[ID_BOOKMARK_NAMED]/Link"));
    collection->Add(NewBookmark("[ID_BOOKMARK_NAMED]/Items:1"));
    CBookmarksScrollView* view = OpenView();
    ASSERT_NE(view, nullptr);
    // Opening the view creates no lines for the bookmarks yet; it asks for a rebuild and registers
    // as the collection's one listener.
    EXPECT_TRUE(view->NeedsRebuild);
    EXPECT_EQ(collection->ListenerCount(), 1u);
    view->Update(0.0f);
    EXPECT_FALSE(view->NeedsRebuild);
    ASSERT_EQ(view->Lines.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(view->Lines[i]->GetBookmark(), collection->At(i));
        EXPECT_FALSE(view->Lines[i]->IsNewEntry);
        // Lines are 23 high and start at 10, so the tops are 10 and 33. The new-entry line follows
        // at 10 + 2 * 23 = 56, and at 79 once there are three bookmarks.
        EXPECT_EQ(view->Lines[i]->GetRelativeRect().top, 10 + 23 * static_cast<int32_t>(i));
    }
    EXPECT_EQ(view->Lines[1]->ClassNameField->Text().GetText(), "CInspectedSample");
    EXPECT_EQ(view->NewLine->GetRelativeRect().top, 56);
    // The new-entry line stands for a bookmark that is not in the collection, so it offers no
    // delete button.
    EXPECT_FALSE(view->NewLine->DeleteButton->IsVisible());
    EXPECT_EQ(view->NewLine->GetRelativeRect().Width(), view->Width() - CScrollView::kBarSize - 10);

    // Nothing typed: an emptied new entry deletes nothing and shows no message.
    Type(view->NewLine, "");
    // Emptying an ordinary line deletes its bookmark, but here the same input must leave the
    // collection, the commit flag and the tooltip untouched.
    view->NewLine->PathEdit->onEnter();
    EXPECT_FALSE(view->NewLine->PathEdit->HasToolTip());
    EXPECT_FALSE(view->NewEntryCommitted);
    EXPECT_EQ(collection->Count(), 2u);

    // A committed new entry joins the collection; the new-entry line starts empty again.
    CBookmark* committed = view->NewBookmark;
    Type(view->NewLine, "{CBookmarksCollection}");
    // Validating a path that resolves raises NewEntryCommitted; the collection and the lines are
    // read after the Update that acts on it.
    view->NewLine->PathEdit->onEnter();
    EXPECT_TRUE(view->NewEntryCommitted);
    view->Update(0.0f);
    ASSERT_EQ(collection->Count(), 3u);
    // The very object the new-entry line was editing joins the collection, not a copy. The view
    // therefore needs a different bookmark for its next entry.
    EXPECT_EQ(collection->At(2), committed);
    EXPECT_EQ(committed->GetPath(), "{CBookmarksCollection}");
    ASSERT_EQ(view->Lines.size(), 3u);
    EXPECT_EQ(view->Lines[2]->ClassNameField->Text().GetText(), "CBookmarksCollection");
    EXPECT_NE(view->NewBookmark, committed);
    EXPECT_EQ(view->NewLine->GetBookmark(), view->NewBookmark);
    EXPECT_EQ(view->NewLine->PathEdit->Text().GetText(), "");
    EXPECT_EQ(view->NewLine->GetRelativeRect().top, 79);

    // Deleting a line removes its bookmark; the list follows at the next update.
    view->Lines[0]->OnDelete();
    EXPECT_EQ(collection->Count(), 2u);
    view->Update(0.0f);
    ASSERT_EQ(view->Lines.size(), 2u);
    // With the first bookmark gone, the one that was second moves up to index 0.
    EXPECT_EQ(view->Lines[0]->GetBookmark()->GetPath(), "[ID_BOOKMARK_NAMED]/Items:1");

    // Closing the window lets go of the collection.
    desktop->OnWindowClosed(BookmarksWindowOpen());
    // The collection outlives its window: the listener goes, and both bookmarks stay.
    EXPECT_EQ(collection->ListenerCount(), 0u);
    EXPECT_EQ(collection->Count(), 2u);
}

// Here the package holds the bookmarks but not the collection, so unloading it ends the entries
// while the collection and the sample objects live on.
TEST_F(BookmarksTest, BookmarksComeBackFromTheirPackageAndResolveAgain) {
    // The folder is created first so that the package file has a place to be written to.
    std::filesystem::create_directories(CFilename::GetDataDirectory() + "Editor");
    const CFilename name = MakeFilename("Editor\\Bookmarks.pkg", 1);
    CPackage* saved = packages->CreatePackage(name);
    const std::string paths[] = {"[ID_BOOKMARK_NAMED]/Items:1", "{CBookmarksCollection}"};
    for (const std::string& path : paths) {
        CBookmark* bookmark = NewBookmark(path);
        // Each bookmark is held by the package and listed by the collection. The package decides
        // its lifetime, as the null entry after the unload shows.
        saved->AddObject(bookmark);
        CBookmarksCollection::GetInstance()->Add(bookmark);
    }
    ASSERT_EQ(packages->SavePackage(saved), kOk);
    packages->UnloadPackageAt(packages->IndexOfPackage(saved));
    EXPECT_EQ(CBookmarksCollection::Instance()->At(0), nullptr) << "entries of dead bookmarks stay empty";

    CPackage* loaded = packages->LoadPackageFile(name);
    ASSERT_NE(loaded, nullptr);
    std::vector<CBookmark*> read;
    // Objects are filtered by class, so the count of two concerns bookmarks and not whatever else
    // the package may hold.
    for (int32_t i = 0; i < loaded->GetObjectCount(); ++i)
        if (CBaseClass* o = loaded->GetObjectAt(i); o && o->IsKindOf("CBookmark")) read.push_back(static_cast<CBookmark*>(o));
    ASSERT_EQ(read.size(), 2u);
    // Both bases can be found again after loading: named still lives, so its item 1 is c, and the
    // collection was not part of the unloaded package.
    const CBaseClass* expected[] = {c, CBookmarksCollection::Instance()};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(read[i]->GetPath(), paths[i]);
        CBaseClass* object = nullptr;
        EXPECT_EQ(ResolveBookmarkPath(read[i]->GetPath(), read[i]->GetTarget(), object), -1) << paths[i];
        EXPECT_EQ(object, expected[i]);
    }
    packages->UnloadPackageAt(packages->IndexOfPackage(loaded));
}

// The collection keeps its list in its package, whether it is written before its bookmarks (they
// are written inside it) or after them (it refers to them); a collection written without a list
// loads empty.
TEST_F(BookmarksTest, TheCollectionKeepsItsListInItsPackage) {
    std::filesystem::create_directories(CFilename::GetDataDirectory() + "Editor");
    const CFilename name = MakeFilename("Editor\\Collection.pkg", 1);
    const std::string paths[] = {"[ID_BOOKMARK_NAMED]/Items:1", "{CBookmarksCollection}"};
    // Both passes use the same filename, so each one unloads what it loaded before the next
    // creates its package.
    for (const bool collectionFirst : {true, false}) {
        SCOPED_TRACE(collectionFirst ? "collection first" : "bookmarks first");
        CPackage* saved = packages->CreatePackage(name);
        // The unload at the end of the first pass ends the collection with its package, so the
        // second pass gets a new, empty one here.
        CBookmarksCollection* collection = CBookmarksCollection::GetInstance();
        if (collectionFirst) saved->AddObject(collection);
        for (const std::string& path : paths) {
            CBookmark* bookmark = NewBookmark(path);
            saved->AddObject(bookmark);
            collection->Add(bookmark);
        }
        if (!collectionFirst) saved->AddObject(collection);
        ASSERT_EQ(packages->SavePackage(saved), kOk);
        packages->UnloadPackageAt(packages->IndexOfPackage(saved));
        // Unlike in the previous test, the collection belongs to the package and ends with it.
        // Without this check, the list read below could be the old one still in memory.
        ASSERT_EQ(CBookmarksCollection::Instance(), nullptr);

        CPackage* loaded = packages->LoadPackageFile(name);
        ASSERT_NE(loaded, nullptr);
        // Instance() is used so that the collection found is the one the load produced, not one
        // created on demand.
        collection = CBookmarksCollection::Instance();
        ASSERT_NE(collection, nullptr);
        ASSERT_EQ(collection->Count(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            ASSERT_NE(collection->At(i), nullptr) << i;
            EXPECT_EQ(collection->At(i)->GetPath(), paths[i]);
            // The bookmarks must belong to the loaded package itself, also when they were written
            // inside the collection.
            EXPECT_EQ(packages->FindOwner(collection->At(i)), loaded);
        }
        packages->UnloadPackageAt(packages->IndexOfPackage(loaded));
    }

    {
        // The inner block closes the stream, and so flushes the text, before the package is
        // loaded. Truncating replaces the file left by the loop.
        std::ofstream old(CFilename::GetDataDirectory() + "Editor/Collection.pkg", std::ios::trunc);
        // The braces hold nothing, so the collection is read without a list and must come out with
        // a count of 0, not fail to load.
        old << "@ Persistence File Format v1.0\n\nCBookmarksCollection\nID = _ID_LOCAL_0\n(\n\tName = \"\"\n)\n{\n}";
    }
    CPackage* old = packages->LoadPackageFile(name);
    ASSERT_NE(old, nullptr);
    ASSERT_NE(CBookmarksCollection::Instance(), nullptr);
    EXPECT_EQ(CBookmarksCollection::Instance()->Count(), 0u);
    packages->UnloadPackageAt(packages->IndexOfPackage(old));
}

}  // namespace
}  // namespace brisko::test
