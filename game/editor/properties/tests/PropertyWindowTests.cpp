// The property window's browse bar, action bar and multi-selection bookkeeping, and the
// edition preferences record.
#include "brisko_editor_properties_testing/PropertyFixture.h"
#include "editorproperties/CBookmark.h"
#include "editortools/CEditionPreferences.h"
#include "render/CRenderer.h"
#include "toolkit/CButton.h"
#include "toolkit/ColorConversion.h"

namespace brisko::test {
namespace {

using PropertyWindowTest = PropertyFixture;

// Flattens the history into raw pointers, so that one comparison checks length, order and identity
// together. An entry may hold no object: after the last page dies, a test below expects a list
// with a single null in it.
std::vector<CBaseClass*> HistoryObjects(const CPropertyBrowseBar* bar) {
    std::vector<CBaseClass*> objects;
    for (const CPropertyHistoryEntry& e : bar->History) objects.push_back(e.Object.Get());
    return objects;
}

// Walks the bar's cursor, CurrentIndex, over a growing history, then cuts that history by a new
// push, by an object's death and by the lock. Each stage starts from the state the one before it
// left behind, so the blocks can't be reordered.
TEST_F(PropertyWindowTest, HistoryBrowsingAndValidation) {
    CInspectedSample* a = Make("A");
    CInspectedSample* b = Make("B");
    CInspectedSample* c = Make("C");
    CInspectedSample* d = Make("D");
    CPropertyBrowseBar* bar = window->BrowseBar;
    Select({a});
    // The third argument is the property the object was reached through. The last is the item's
    // index in an array property, -1 where there is none.
    bar->PushEntry(0, b, a->FindProperty("Link"), -1);
    bar->RefreshHistoryList();
    bar->PushEntry(0, c, b->FindProperty("Link"), -1);
    bar->RefreshHistoryList();
    EXPECT_EQ(window->List->GetObject(), c);
    // With {a, b, c} the cursor goes from 2 to 1 to 0, and the third call has to leave it at 0.
    bar->OnPrevious();
    bar->OnPrevious();
    bar->OnPrevious();  // nothing before the first
    EXPECT_EQ(bar->CurrentIndex, 0);
    EXPECT_EQ(window->List->GetObject(), a);
    // A push from the middle drops the entries ahead of the cursor: at index 0 of {a, b, c},
    // pushing d gives {a, d}.
    bar->PushEntry(0, d, a->FindProperty("Link"), -1);
    bar->RefreshHistoryList();
    EXPECT_EQ(HistoryObjects(bar), (std::vector<CBaseClass*>{a, d}));
    bar->OnNext();  // nothing after the last
    EXPECT_EQ(bar->CurrentIndex, 1);
    EXPECT_EQ(bar->HistoryList->GetSelection(), 1);

    // A, B, C, D with C dead: A, B remain with B current even when A was current.
    bar->Inspect(a);
    // Inspect has started the history again at {a}, so these three pushes give {a, b, c, d}. The
    // link property is the same for all of them, since only the objects are compared here.
    for (CInspectedSample* o : {b, c, d}) bar->PushEntry(0, o, a->FindProperty("Link"), -1);
    // Moves the cursor off the end by hand, so that the index of 1 expected below can only come
    // from ValidateHistory. The history is cut at the first dead entry, which is why d goes too
    // although it is still alive.
    bar->CurrentIndex = 0;
    c->Uninitialize();
    bar->ValidateHistory();
    EXPECT_EQ(HistoryObjects(bar), (std::vector<CBaseClass*>{a, b}));
    EXPECT_EQ(bar->CurrentIndex, 1);
    EXPECT_EQ(window->List->GetObject(), b);

    // Locked: another selection changes nothing.
    bar->LockButton->down = true;
    // The button's state is set directly rather than by a click, so the handler has to be called
    // by hand after each change.
    bar->OnLock();
    Select({d});
    EXPECT_EQ(window->List->GetObject(), b);
    bar->LockButton->down = false;
    bar->OnLock();
    Select({d});
    EXPECT_EQ(window->List->GetObject(), d);
    // The shown object's death empties the list.
    d->Uninitialize();
    // The list must drop the dead object at once: no frame runs between the death and this check.
    EXPECT_EQ(window->List->GetObject(), nullptr);
    EXPECT_TRUE(window->List->Labels.empty());
    // Copy puts the shown object on the clipboard.
    Select({a});
    bar->OnCopy();
    EXPECT_EQ(CClipboard::GetInstance()->GetObject(), a);
    EXPECT_TRUE(bar->AddBookmarkButton->IsEnabled());
}

// An object shown without the selection (from a browser), and the one browsed from it, die as
// a level goes: the window then shows the page before or nothing, never the dead object's.
TEST_F(PropertyWindowTest, AShownObjectThatDiesLeavesItsPage) {
    CInspectedSample* a = Make("A");
    CInspectedSample* b = Make("B");
    CPropertyBrowseBar* bar = window->BrowseBar;
    bar->Inspect(a);
    bar->PushEntry(0, b, a->FindProperty("Link"), -1);
    bar->RefreshHistoryList();
    ASSERT_EQ(window->List->GetObject(), b);
    b->Uninitialize();
    // The history and the list are checked only after a frame has run, unlike the death of a
    // selected object in the test above.
    Frame();
    EXPECT_EQ(HistoryObjects(bar), (std::vector<CBaseClass*>{a}));
    EXPECT_EQ(window->List->GetObject(), a);
    EXPECT_FALSE(window->List->Labels.empty());
    // Compares with EntryText for the remaining entry instead of a fixed string, so a new label
    // format doesn't break the test, while a label left over from b does.
    EXPECT_EQ(bar->HistoryList->editBox->Text().GetText(), CPropertyBrowseBar::EntryText(bar->History.front()));
    // The last page gone, the window shows nothing, as for an empty selection.
    a->Uninitialize();
    Frame();
    // The history isn't emptied: one entry with a null object stays, and its label reads "NULL".
    // Code that walks the history must therefore accept a null object.
    EXPECT_EQ(HistoryObjects(bar), (std::vector<CBaseClass*>{nullptr}));
    EXPECT_EQ(window->List->GetObject(), nullptr);
    EXPECT_TRUE(window->List->Labels.empty());
    EXPECT_EQ(bar->HistoryList->editBox->Text().GetText(), "NULL");
    EXPECT_FALSE(bar->AddBookmarkButton->IsEnabled());
}

// Starts from null, so a path that can't be resolved comes back as null and the tests need only
// one comparison.
CBaseClass* Resolve(const std::string& path, CBaseClass* target) {
    CBaseClass* object = nullptr;
    ResolveBookmarkPath(path, target, object);
    return object;
}

// Covers both ways a path can begin: with the address of an object that has no Id, which also
// needs the direct pointer, and with an Id, which needs no pointer.
TEST_F(PropertyWindowTest, BookmarkPathsAndTheirResolution) {
    CInspectedSample* a = Make();
    CInspectedSample* b = Make();
    CInspectedSample* named = Make("N");
    named->SetId("ID_SAMPLE_NAMED");
    CInspectedSample* leaf = Make();
    a->AddItem(b);
    b->SetLink(named);
    named->AddItem(leaf);
    // The same leaf is added twice so that index 1 exists, and the path must keep the index that
    // was browsed, not the first one that matches.
    named->AddItem(leaf);
    CPropertyBrowseBar* bar = window->BrowseBar;
    bar->Inspect(a);
    // The page of the array itself, with index -1, adds nothing to the path. The item's entry that
    // follows supplies the whole "/Items:0".
    bar->PushEntry(1, a, a->FindProperty("Items"), -1);
    bar->PushEntry(0, b, a->FindProperty("Items"), 0);
    std::string path;
    CBaseClass* direct = nullptr;
    bar->BuildBookmarkPath(path, direct);
    char address[40];
    // The address is padded to at least 8 hex digits and grows beyond that for larger pointers.
    // Even 16 digits fit easily in the 40 characters.
    std::snprintf(address, sizeof address, "(0x%08llx)", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(a)));
    EXPECT_EQ(path, std::string(address) + "/Items:0");
    EXPECT_EQ(direct, a);
    EXPECT_EQ(Resolve(path, direct), b);
    // A named object restarts the path with its Id.
    bar->PushEntry(0, named, b->FindProperty("Link"), -1);
    bar->PushEntry(1, named, named->FindProperty("Items"), -1);
    bar->PushEntry(0, leaf, named->FindProperty("Items"), 1);
    bar->BuildBookmarkPath(path, direct);
    EXPECT_EQ(path, "[ID_SAMPLE_NAMED]/Items:1");
    // The variable still held a from the first build, so this also checks that BuildBookmarkPath
    // resets it when the path starts from an Id.
    EXPECT_EQ(direct, nullptr);
    EXPECT_EQ(Resolve(path, direct), leaf);
    // The array has two items, so index 7 is out of range and must give null.
    EXPECT_EQ(Resolve("[ID_SAMPLE_NAMED]/Items:7", nullptr), nullptr);
    // An address that differs from the target's gives null, even though a valid target is passed
    // along.
    EXPECT_EQ(Resolve("(0x1)", a), nullptr);
    CClipboard* clipboard = CClipboard::GetInstance();
    EXPECT_EQ(Resolve("{CClipboard}", nullptr), clipboard);
}

TEST_F(PropertyWindowTest, ActionBarModesAndLabels) {
    CPropertyActionBar* bar = window->ActionBar;
    EXPECT_EQ(ClientHeight(bar), 0);
    for (int32_t n = 1; n <= 3; ++n) {
        // The button list is changed only while the mode is kNone. SetMode(kCustom) then creates
        // the buttons from the entries, so callbacks and counts have to be in place before that
        // call.
        bar->SetMode(CPropertyActionBar::kNone);
        bar->CustomButtons.clear();
        bar->CustomButtons.resize(static_cast<size_t>(n));
        bar->SetMode(CPropertyActionBar::kCustom);
        EXPECT_EQ(ClientHeight(bar), 30);
        // Buttons are packed to the right in steps of 95. One button starts at 260, two at 165 and
        // 260, three at 70, 165 and 260, so the last one always spans 260 to 335.
        for (int32_t i = 0; i < n; ++i)
            EXPECT_EQ(bar->CustomButtons[static_cast<size_t>(i)].Button->GetRelativeRect().left, 355 - 95 * n + 95 * i);
        EXPECT_EQ(bar->CustomButtons.back().Button->GetRelativeRect().right, 335);
    }
    int clicks = 0;
    bar->SetMode(CPropertyActionBar::kNone);
    bar->CustomButtons.resize(1);
    bar->CustomButtons[0].ClickCallback.BindFunction([&] { ++clicks; });
    bar->SetMode(CPropertyActionBar::kCustom);
    bar->CustomButtons[0].Button->onClick();
    EXPECT_EQ(clicks, 1);
    bar->SetMode(CPropertyActionBar::kArray);
    // Leaving custom mode keeps the entry but clears its button pointer, so a pointer saved
    // earlier must not be used after a mode change.
    EXPECT_EQ(bar->CustomButtons[0].Button, nullptr);
    const int32_t xs[] = {5, 90, 175, 260};
    CButton* buttons[] = {bar->InsertButton, bar->AddButton, bar->RemoveButton, bar->ClearButton};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(buttons[i]->GetRelativeRect().left, xs[i]);
    bar->SetMode(CPropertyActionBar::kNone);
    EXPECT_EQ(ClientHeight(bar), 0);
    EXPECT_TRUE(bar->GetChildren().empty());

    // The count and class name are set by hand because the label is built from these two fields,
    // so no real selection is needed. The name is cut to its first 25 characters, which end at
    // "More".
    window->SelectionCount = 2;
    window->CommonClassName = "CAVeryLongClassNameOfMoreThanTwentyFive";
    bar->SetMode(CPropertyActionBar::kSelection);
    EXPECT_EQ(bar->SelectionLabel->Text().GetText(), "Item count : 2 (CAVeryLongClassNameOfMore)");
}

TEST_F(PropertyWindowTest, MultiSelectionCommonClassAndRowFilter) {
    CInspectedSample* a = Make("A");
    CInspectedSampleChild* child = Make<CInspectedSampleChild>("C");
    CInspectedOther* other = Make<CInspectedOther>("O");
    Select({a, child});
    EXPECT_TRUE(window->MultiSelection);
    EXPECT_EQ(window->CommonClassName, "CInspectedSample");
    EXPECT_EQ(window->ActionBar->Mode, CPropertyActionBar::kSelection);
    // The common class is the nearest shared ancestor. The first pair meets at CInspectedSample,
    // while this one has to go up to CSceneNode, and Count loses its row with it.
    Select({child, other});
    EXPECT_EQ(window->CommonClassName, "CSceneNode");
    EXPECT_EQ(window->ActionBar->SelectionLabel->Text().GetText(), "Item count : 2 (CSceneNode)");
    const std::vector<std::string> rows = RowNames();
    EXPECT_EQ(std::find(rows.begin(), rows.end(), "Id"), rows.end());
    EXPECT_EQ(std::find(rows.begin(), rows.end(), "Count"), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Name"), rows.end());
    // The two objects are named "C" and "O", so the values differ. A name that matches no property
    // also counts as not equal.
    EXPECT_FALSE(window->IsPropertyAllEqual("Name"));
    EXPECT_FALSE(window->IsPropertyAllEqual("NoSuchProperty"));
    // Setting the flag for an unknown property must be ignored, not stored, so the read that
    // follows still gives false.
    window->SetComponentEqual("NoSuchProperty", 0, true);
    EXPECT_FALSE(window->IsComponentEqual("NoSuchProperty", 0));
    // Nothing selected: empty list and a bar of height 0.
    Select({});
    EXPECT_FALSE(window->MultiSelection);
    EXPECT_EQ(window->List->GetObject(), nullptr);
    EXPECT_TRUE(window->List->Labels.empty());
    EXPECT_EQ(ClientHeight(window->ActionBar), 0);
    EXPECT_FALSE(window->BrowseBar->AddBookmarkButton->IsEnabled());
}

TEST_F(PropertyWindowTest, WithoutBrowsingTheBarStillDecides) {
    // The fixture's window is replaced through the same member, after the old one is shut down.
    // The new window still has a browse bar, but one without a parent, and selection must keep
    // reaching the list.
    window->Uninitialize();
    window = MakeWindow(true);
    EXPECT_EQ(window->BrowseBar->GetParent(), nullptr);
    CInspectedSample* a = Make("A");
    Select({a});
    EXPECT_EQ(window->List->GetObject(), a);
    EXPECT_NE(Row("Count"), -1);
}

// Uses no fixture, so it registers the class and creates the renderer itself. The renderer has to
// exist before the pipeline is changed through the record.
TEST(EditionPreferences, DefaultsSettersAndGizmoKinds) {
    static const ClassInfoGetter table[] = {&CEditionPreferences::GetClassInfo};
    RegisterClassTable(table, 1);
    auto* renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
    // Minimal differs from the record's own default, "Default", so a record that applied its value
    // on creation would be noticed.
    renderer->SetPipeline(RENDER_PIPELINE_Minimal);
    auto* p = static_cast<CEditionPreferences*>(CObjectRegistry::Get()->CreateObject("CEditionPreferences"));
    ASSERT_NE(p, nullptr);
    p->Initialize();
    // Creating the record does not switch the renderer.
    EXPECT_EQ(renderer->GetPipeline(), RENDER_PIPELINE_Minimal);
    struct Default {
        const char* name;
        const char* text;
    };
    // Rows are matched to the properties by position, so a new or moved property needs its row at
    // the same place here.
    const Default defaults[] = {
        {"ShowGrids", "true"},          {"RenderPipeline", "Default"},  {"SkipGameMenu", "false"},
        {"LightVolumeOptimization", "true"}, {"ShadowsActivated", "true"}, {"ShowGizmosInGame", "false"},
        {"ShowGizmosInEdition", "true"}, {"AllowSaveDuringGame", "false"}, {"CameraSpeed", "10"},
        {"ContextualDisplayTolerance", "10"}, {"DisplayContextualMenuOnCameraMove", "false"},
        {"MouseWheelSpeed", "2"},       {"BoundingVolumesGizmosShow", "None"}, {"BoundingVolumesGizmosType", "None"},
    };
    std::vector<CPropertyInfo*> properties;
    p->GetObjectClassInfo()->CollectProperties(properties, false);
    // Must stop the test on a mismatch, because the loop below indexes the table by the number of
    // properties.
    ASSERT_EQ(properties.size(), sizeof defaults / sizeof defaults[0]);
    for (size_t i = 0; i < properties.size(); ++i) {
        EXPECT_EQ(properties[i]->GetName(), defaults[i].name);
        std::string text;
        properties[i]->ToString(p, text);
        EXPECT_EQ(text, defaults[i].text) << defaults[i].name;
    }
    // Negative values are refused and leave 10 and 2 in place, while 0 is the lowest value
    // accepted.
    p->SetContextualDisplayTolerance(-1);
    p->SetMouseWheelSpeed(-1);
    EXPECT_EQ(p->GetContextualDisplayTolerance(), 10);
    EXPECT_EQ(p->GetMouseWheelSpeed(), 2);
    p->SetContextualDisplayTolerance(0);
    p->SetMouseWheelSpeed(0);
    EXPECT_EQ(p->GetContextualDisplayTolerance(), 0);
    EXPECT_EQ(p->GetMouseWheelSpeed(), 0);
    // Setting the property from text does reach the renderer, unlike creating the record.
    p->FindProperty("RenderPipeline")->FromString(p, "Flexible");
    EXPECT_EQ(renderer->GetPipeline(), RENDER_PIPELINE_Flexible);
    // The argument is the object's own kind. With None the result is 0, with All it is the type
    // set in the preferences (1 for the sphere), and with PerObject the 3 comes back unchanged.
    EXPECT_EQ(p->GizmoKindFor(3), 0);
    p->SetBoundingVolumesGizmosShow(BOUNDING_VOLUMES_GIZMOS_SHOW_All);
    p->SetBoundingVolumesGizmosType(BOUNDING_VOLUMES_GIZMOS_TYPE_BoundingSphere);
    EXPECT_EQ(p->GizmoKindFor(3), 1);
    p->SetBoundingVolumesGizmosShow(BOUNDING_VOLUMES_GIZMOS_SHOW_PerObject);
    EXPECT_EQ(p->GizmoKindFor(3), 3);
    p->Uninitialize();
    renderer->Uninitialize();
}

TEST(HsvConversions, TableOfTheColourPicker) {
    struct Case {
        float r, g, b, h, s, v;
    };
    // Hue is in degrees, saturation and value run from 0 to 1. For (1, 0, 0.5) red is the maximum,
    // so the hue is 60 * (0 - 0.5) = -30, which wraps to 330. Greys have hue 0. The nearly black
    // red must give saturation 0, though dividing the spread by the maximum would give 1.
    const Case cases[] = {
        {1, 0, 0, 0, 1, 1},     {0, 0, 1, 240, 1, 1}, {0, 0, 0, 0, 0, 0},
        {0.5f, 0.5f, 0.5f, 0, 0, 0.5f}, {0.00001f, 0, 0, 0, 0, 0.00001f}, {1, 0, 0.5f, 330, 1, 1},
    };
    for (const Case& c : cases) {
        // Starting at -1, which no case expects, shows that each output is written even for black.
        float h = -1, s = -1, v = -1;
        RgbToHsv(c.r, c.g, c.b, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-3f);
        EXPECT_NEAR(s, c.s, 1e-6f);
        EXPECT_NEAR(v, c.v, 1e-6f);
    }
    // 359.9 lies in the last sector: (value, p, q).
    float r, g, b;
    // 359.9 / 60 is about 5.998, so q = 1 - 0.998, and blue comes out near 0.0017 instead of 0.
    HsvToRgb(359.9f, 1, 1, r, g, b);
    EXPECT_EQ(r, 1.0f);
    EXPECT_EQ(g, 0.0f);
    EXPECT_GT(b, 0.0f);
    // Hues outside 0..360 wrap.
    float r2, g2, b2;
    HsvToRgb(-0.1f, 1, 1, r2, g2, b2);
    // The tolerance is smaller than b itself, so a negative hue clamped to 0, which would give no
    // blue, still fails.
    EXPECT_NEAR(b2, b, 1e-3f);
}

}  // namespace
}  // namespace brisko::test
