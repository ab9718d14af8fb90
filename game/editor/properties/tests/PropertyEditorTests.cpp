// The row editors of the property window on one object and on a multi-selection.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

#include "brisko_editor_properties_testing/PropertyFixture.h"
#include "core/Converters.h"
#include "core/PropertyAccessors.h"
#include "editorbrowsers/CFileDialog.h"
#include "toolkit/CButton.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CSlider.h"

namespace brisko::test {
namespace {

using PropertyEditors = PropertyFixture;

// A node that adds a descriptor of its own and drops it again, as a reloading shader effect does.
class CDroppingSample : public CSceneNode {
    BRISKO_REFLECTED_CLASS(CDroppingSample, CSceneNode)
public:
    CDroppingSample() { BRISKO_CONSTRUCT_CLASS(); }
    // Adds "Glow" to this node alone, not to its class. The value lives in bit 20 of the node's
    // flags.
    void AddGlow() {
        AddObjectProperty(kTypeBool, "Bool", "Glow", std::make_unique<CPropertyFlagAccessor>(1u << 20, true),
                          BoolConverter(), BoolSerializer());
    }
    // Another flag in the place of the dropped one, as a reload whose parameter changed.
    void AddShine() {
        AddObjectProperty(kTypeBool, "Bool", "Shine", std::make_unique<CPropertyFlagAccessor>(1u << 21, true),
                          BoolConverter(), BoolSerializer());
    }
    // The vector holds raw pointers, so the descriptors are deleted before it is cleared. Rows
    // made earlier still hold these addresses; marking the property list as changed is what lets
    // the window notice and make its rows again.
    void DropGlow() {
        auto& extra = const_cast<std::vector<CPropertyInfo*>&>(GetExtraProperties());
        for (CPropertyInfo* p : extra) delete p;
        extra.clear();
        GetObjectClassInfo()->SetPropertyListChanged(true);
    }
};
BRISKO_IMPLEMENT_CLASS(CDroppingSample, CSceneNode, false)
void CDroppingSample::RegisterProperties(CClassInfo*) {}

// Compares exact class names, so an editor derived from the expected one would fail too. An int
// gets a text box and a float a slider, although both are numbers; "Name" comes from the scene
// node class, not from the sample.
TEST_F(PropertyEditors, EveryKindOfValueGetsItsEditor) {
    CInspectedSample* a = Make("A");
    Select({a});
    struct Case {
        const char* property;
        const char* editorClass;
    };
    const Case cases[] = {
        {"Flag", "CPropertyValueBoolUI"},       {"Count", "CPropertyValueTextUI"},
        {"Speed", "CPropertyValueSliderUI"},    {"Label", "CPropertyValueTextUI"},
        {"File", "CPropertyValueFilenameUI"},   {"Tint", "CPropertyValueColorUI"},
        {"Offset", "CPropertyValueVector3UI"},  {"Placement", "CPropertyValueMatrixUI"},
        {"Mood", "CPropertyValueEnumUI"},       {"Link", "CPropertyValuePtrUI"},
        {"Items", "CPropertyValueArrayUI"},     {"Colors", "CPropertyValueArrayUI"},
        {"Poke", "CPropertyActionUI"},          {"Name", "CPropertyValueTextUI"},
    };
    for (const Case& c : cases) {
        // Asked for by the base type, so a missing row and a wrong editor are reported as
        // different failures.
        CPropertyUI* editor = Editor<CPropertyUI>(c.property);
        ASSERT_NE(editor, nullptr) << c.property;
        EXPECT_EQ(editor->GetClassName(), c.editorClass) << c.property;
    }
    // "Secret" is hidden while the mood is not Angry.
    EXPECT_EQ(Row("Secret"), -1);
}

// Made on its own (the object browser's Create), an editor has no descriptor: every member
// starts whole, the slider over a Float descriptor's default range, the enum list empty.
TEST_F(PropertyEditors, EditorsMadeWithoutADescriptorStartWhole) {
    for (const char* name : {"CPropertyActionUI", "CPropertyValueBoolUI", "CPropertyValueTextUI", "CPropertyValueSliderUI",
                             "CPropertyValueFilenameUI", "CPropertyValueColorUI", "CPropertyValueVector3UI",
                             "CPropertyValueMatrixUI", "CPropertyValueEnumUI", "CPropertyValuePtrUI",
                             "CPropertyValueArrayUI", "CPropertyValueRenderStateUI"}) {
        // Created by name, as the registry does it. Object, property, list and window are not
        // assigned, so Initialize has to cope without them.
        auto* editor = dynamic_cast<CPropertyUI*>(CObjectRegistry::Get()->CreateObject(name));
        ASSERT_NE(editor, nullptr) << name;
        ASSERT_EQ(editor->Property, nullptr) << name;
        EXPECT_EQ(editor->Initialize(), kOk) << name;
        if (auto* slider = dynamic_cast<CPropertyValueSliderUI*>(editor)) {
            EXPECT_FLOAT_EQ(slider->slider->minimum, 0.0f);
            EXPECT_FLOAT_EQ(slider->slider->maximum, 100.0f);
            EXPECT_FLOAT_EQ(slider->slider->step, 1.0f);
        }
        if (auto* list = dynamic_cast<CPropertyValueEnumUI*>(editor)) {
            EXPECT_EQ(list->list->dropList->RowCount(), 0);
        }
        // Closing has to work without a descriptor as well.
        EXPECT_EQ(editor->Uninitialize(), kOk) << name;
    }
}

// Two list widths pin down the split. At 430 the label column ends at 150, the editor starts 10
// further on at 160 and is 240 wide, ending 30 before the list's edge. At 500 the extra 70 is
// shared equally: label 185, editor 275.
TEST_F(PropertyEditors, ColumnsFollowTheListWidth) {
    struct Case {
        int32_t width, label, editorX, editorWidth;
    };
    // The slope of the wider cases would give 85 here, so 100 shows the lower limit of the label
    // column.
    EXPECT_EQ(CPropertyScrollView::LabelWidthFor(300, false), 100);
    for (const Case& c : {Case{430, 150, 160, 240}, Case{500, 185, 195, 275}}) {
        EXPECT_EQ(CPropertyScrollView::LabelWidthFor(c.width, false), c.label);
        // The old window is released first, because TearDown closes just the one that window
        // points to.
        window->Uninitialize();
        window = MakeWindow(false, c.width);
        CInspectedSample* a = Make();
        Select({a});
        ASSERT_EQ(window->List->Width(), c.width);
        EXPECT_EQ(window->List->LabelWidth, c.label);
        auto* count = Editor<CPropertyValueTextUI>("Count");
        EXPECT_EQ(count->X, c.editorX);
        EXPECT_EQ(count->Width, c.editorWidth);
        EXPECT_EQ(count->edit->GetRelativeRect().left, c.editorX);
        EXPECT_EQ(window->List->Labels[0]->GetRelativeRect().left, 10);
        // Labels start at 10, so their width is 10 less than the column: 140 for a column of 150.
        EXPECT_EQ(window->List->Labels[0]->Width(), c.label - 10);
    }
    // The flag in the second argument narrows the column from 150 to 50 for the same list width.
    EXPECT_EQ(CPropertyScrollView::LabelWidthFor(430, true), 50);
}

TEST_F(PropertyEditors, TextAndSliderCommitAndRevert) {
    CInspectedSample* a = Make("A");
    Select({a});
    auto* count = Editor<CPropertyValueTextUI>("Count");
    // The leading number is taken and the rest dropped. The box is then rewritten from the stored
    // value, so it shows 42.
    Type(count->edit, "42abc");
    EXPECT_EQ(a->count, 42);
    EXPECT_EQ(count->edit->Text().GetText(), "42");
    auto* label = Editor<CPropertyValueTextUI>("Label");
    Type(label->edit, "hello");
    EXPECT_EQ(a->label, "hello");
    label->edit->SetText("typed");
    // Escape writes nothing and puts the object's value back in the box.
    label->edit->onEscape();
    EXPECT_EQ(label->edit->Text().GetText(), "hello");

    auto* speed = Editor<CPropertyValueSliderUI>("Speed");
    // The typed form is not kept: 3.50 is stored as 3.5 and shown that way, and the slider moves
    // along with it.
    Type(speed->edit, "3.50");
    EXPECT_FLOAT_EQ(a->speed, 3.5f);
    EXPECT_EQ(speed->edit->Text().GetText(), "3.5");
    EXPECT_FLOAT_EQ(speed->slider->value, 3.5f);
    // A value beyond the range widens the slider on the next frame.
    a->speed = 9.0f;
    // The value was set behind the editor's back, so box and slider don't know of it until this
    // update. The registered maximum of 5 grows to 9.
    Frame();
    EXPECT_FLOAT_EQ(speed->slider->maximum, 9.0f);
    EXPECT_EQ(speed->edit->Text().GetText(), "9");
    // Calls the slider's handler directly, as dragging it would.
    speed->OnSliderChanged(1.25f);
    EXPECT_FLOAT_EQ(a->speed, 1.25f);
    // A read-only float is never written, and its slider is off.
    auto* fixed = Editor<CPropertyValueSliderUI>("ReadOnlySpeed");
    EXPECT_FALSE(fixed->slider->IsEnabled());
    Type(fixed->edit, "4");
    // Both properties read the same field, so the 1.25 written through "Speed" proves that the 4
    // typed here went nowhere.
    EXPECT_FLOAT_EQ(a->speed, 1.25f);
    // While an edit box has the focus the frame leaves its text alone and selects the row.
    count->edit->SetText("7");
    // Without this exemption the update would replace the typed 7 with the stored 42 in the middle
    // of an edit.
    manager->SetFocusWindow(count->edit);
    Frame();
    EXPECT_EQ(count->edit->Text().GetText(), "7");
    EXPECT_EQ(window->List->SelectedRow, count->RowIndex);
}

TEST_F(PropertyEditors, MultiSelectionShowsUndefinedAndWritesEveryObject) {
    CInspectedSample* a = Make("A");
    CInspectedSample* b = Make("B");
    a->speed = 1;
    b->speed = 2;
    // The counts agree while the speeds differ, so the selection holds both cases.
    a->count = b->count = 5;
    Select({a, b});
    Frame();
    auto* speed = Editor<CPropertyValueSliderUI>("Speed");
    // With speeds 1 and 2 there is no common value: the box shows the marker and the slider rests
    // at 0.
    EXPECT_FALSE(speed->ValuesEqual);
    EXPECT_EQ(speed->edit->Text().GetText(), kUndefinedText);
    EXPECT_FLOAT_EQ(speed->slider->value, 0.0f);
    // Enter on the marker writes nothing.
    Type(speed->edit, kUndefinedText);
    EXPECT_FLOAT_EQ(a->speed, 1);
    EXPECT_FLOAT_EQ(b->speed, 2);
    Type(speed->edit, "4");
    EXPECT_FLOAT_EQ(a->speed, 4);
    EXPECT_FLOAT_EQ(b->speed, 4);
    // The agreement is recomputed by the write itself, before the next frame.
    EXPECT_TRUE(speed->ValuesEqual);
    EXPECT_TRUE(window->IsPropertyAllEqual("Speed"));
    Frame();
    EXPECT_EQ(speed->edit->Text().GetText(), "4");

    auto* flag = Editor<CPropertyValueBoolUI>("Flag");
    // No click is sent. The check box gets its new state by hand first, because the handler that
    // follows writes that state to the objects.
    flag->check->down = true;
    flag->OnToggle();
    EXPECT_TRUE(a->flag);
    EXPECT_TRUE(b->flag);
    // The two flags agree now, so the label that marks a mixed value has to be gone.
    EXPECT_FALSE(flag->mixedLabel->IsVisible());
}

TEST_F(PropertyEditors, MultiSelectionWriteSkipsAPropertyOfAnotherType) {
    CInspectedSample* a = Make("A");
    CInspectedOther* other = Make<CInspectedOther>("O");
    // A node without the property at all, as one that dropped its run-time descriptor.
    CRenderStateSample* without = Make<CRenderStateSample>("W");
    CInspectedSample* b = Make("B");
    Select({a, other, without, b});
    // The nearest class shared by all four nodes, and it has no "Count", so the list offers no row
    // to test with.
    EXPECT_EQ(window->CommonClassName, "CSceneNode");
    // Only the common class's rows are shown: write through the first object's editor anyway.
    window->MultiSelection = true;
    // Builds the editor by hand and gives it what the list would: object, descriptor, list and
    // window, all before Initialize.
    auto* editor = static_cast<CPropertyValueTextUI*>(CreatePropertyUI(a->FindProperty("Count"), false));
    editor->Object = a;
    editor->Property = a->FindProperty("Count");
    editor->List = window->List;
    editor->Window = window;
    ASSERT_EQ(editor->Initialize(), kOk);
    // Targets keep the order of the selection and drop the two nodes in between: one has a string
    // "Count", the other has none. Writing an integer through a string's descriptor would damage
    // the node.
    const auto targets = editor->WriteTargets();
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0].first, a);
    EXPECT_EQ(targets[1].first, b);
    editor->edit->SetText("12");
    editor->Commit();
    EXPECT_EQ(a->count, 12);
    EXPECT_EQ(b->count, 12);
    EXPECT_EQ(other->count, "none");
    // The list doesn't know this editor, so the test has to close it.
    editor->Uninitialize();
}

TEST_F(PropertyEditors, ColourTextForms) {
    // Parts that the text doesn't give are taken from this color, which is why 0.4 appears as
    // alpha in many expected results.
    const CColor start(0.1f, 0.2f, 0.3f, 0.4f);
    struct Case {
        const char* text;
        bool parsed;
        CColor expected;
    };
    // Hex digits work with #, 0X or no mark. Five digits are read as one number: FF800 is
    // 0x0FF800, giving 15, 248, 0. In the lettered form 300 and 999 are capped at 255 and -5 is
    // read as 5. With three lettered parts, blue and alpha keep the start color. Numbers without
    // letters are refused and the output equals the start color.
    const Case cases[] = {
        {"#FF8000", true, CColor(1, 128 / 255.0f, 0, 0.4f)},
        {"0XFF8000", true, CColor(1, 128 / 255.0f, 0, 0.4f)},
        {"#FF800", true, CColor(15 / 255.0f, 248 / 255.0f, 0, 0.4f)},
        {"123456", true, CColor(0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f, 0.4f)},
        {"R:300 G:-5 B:7 A:999", true, CColor(1, 5 / 255.0f, 7 / 255.0f, 1)},
        {"R:10 G:20 B:30", true, CColor(10 / 255.0f, 20 / 255.0f, 0.3f, 0.4f)},
        {"R:255 G:128 B:0 A:255", true, CColor(1, 128 / 255.0f, 0, 1)},
        {"255 0 0 0", false, start},
        {"R:99999999999999999999 G:1 B:2", true, CColor(1, 1 / 255.0f, 0.3f, 0.4f)},
    };
    for (const Case& c : cases) {
        CColor out;
        EXPECT_EQ(CPropertyValueColorUI::ParseColorText(c.text, start, out), c.parsed) << c.text;
        EXPECT_NEAR(out.r, c.expected.r, 1e-5f) << c.text;
        EXPECT_NEAR(out.g, c.expected.g, 1e-5f) << c.text;
        EXPECT_NEAR(out.b, c.expected.b, 1e-5f) << c.text;
        EXPECT_NEAR(out.a, c.expected.a, 1e-5f) << c.text;
    }
    // Components are cut, not rounded: 0.5 * 255 is 127.5 and gives 127, 0.999 * 255 is about
    // 254.7 and gives 254.
    EXPECT_EQ(CPropertyValueColorUI::ColorText(CColor(0.5f, 0.999f, 0, 1)), "R:127 G:254 B:0 A:255");
}

TEST_F(PropertyEditors, ColourEditorOnOneAndOnSeveralObjects) {
    CInspectedSample* a = Make("A");
    CInspectedSample* b = Make("B");
    Select({a});
    auto* tint = Editor<CPropertyValueColorUI>("Tint");
    Type(tint->edit, "#FF8000");
    EXPECT_FLOAT_EQ(a->tint.r, 1.0f);
    EXPECT_EQ(tint->edit->Text().GetText(), "R:255 G:128 B:0 A:255");
    // With a single object the marker text is not skipped. It sets red to 58/255, the same red the
    // swatch shows below for colors that disagree.
    Type(tint->edit, kUndefinedText);
    EXPECT_NEAR(a->tint.r, 58 / 255.0f, 1e-3f);

    a->tint = CColor(1, 0, 0, 1);
    b->tint = CColor(0, 1, 0, 1);
    Select({a, b});
    Frame();
    // The new selection made new rows, so the earlier pointer is no longer usable.
    tint = Editor<CPropertyValueColorUI>("Tint");
    EXPECT_EQ(tint->edit->Text().GetText(), kUndefinedText);
    EXPECT_NEAR(tint->swatch->GetBackgroundColor().r, 58 / 255.0f, 1e-3f);
    // Neither the marker nor text that can't be parsed may reach the objects while several are
    // selected, so both keep their own colors.
    Type(tint->edit, kUndefinedText);
    Type(tint->edit, "255 0 0 0");
    EXPECT_EQ(a->tint.r, 1.0f);
    EXPECT_EQ(b->tint.g, 1.0f);
    // A readable color replaces the whole value on both nodes, so the second one loses its green.
    Type(tint->edit, "#0000FF");
    EXPECT_EQ(a->tint.b, 1.0f);
    EXPECT_EQ(b->tint.b, 1.0f);
    EXPECT_EQ(b->tint.g, 0.0f);
    Frame();
    EXPECT_EQ(tint->edit->Text().GetText(), "R:0 G:0 B:255 A:255");
}

TEST_F(PropertyEditors, VectorComponents) {
    CInspectedSample* a = Make("A");
    CInspectedSample* b = Make("B");
    // The tiny z checks that small numbers are shown in exponent form and not rounded to 0.
    a->offset = CVector3(1, 2.5f, 0.000001f);
    Select({a});
    Frame();
    auto* offset = Editor<CPropertyValueVector3UI>("Offset");
    EXPECT_EQ(offset->boxes[0]->Text().GetText(), "1");
    EXPECT_EQ(offset->boxes[1]->Text().GetText(), "2.5");
    EXPECT_EQ(offset->boxes[2]->Text().GetText(), "1e-06");
    Type(offset->boxes[0], "3.50");
    EXPECT_FLOAT_EQ(a->offset.x, 3.5f);
    EXPECT_EQ(offset->boxes[0]->Text().GetText(), "3.5");
    // Unreadable text leaves the component as it was.
    Type(offset->boxes[1], "abc");
    EXPECT_FLOAT_EQ(a->offset.y, 2.5f);
    EXPECT_EQ(offset->boxes[1]->Text().GetText(), "2.5");
    // The three boxes share the column equally, so the second starts one third of the way in.
    EXPECT_EQ(offset->boxes[1]->GetRelativeRect().left, offset->X + offset->Width / 3);

    a->offset = CVector3(1, 2, 3);
    // Just y differs from the first node, so one of three components is mixed.
    b->offset = CVector3(1, 5, 3);
    Select({a, b});
    Frame();
    const CPropertyMultiEditRecord* record = nullptr;
    // Looks for the window's comparison record of this property; a null result would mean that the
    // selection wasn't compared.
    for (const auto& r : window->MultiEditRecords)
        if (r.PropertyName == "Offset") record = &r;
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->AllEqual);
    // Agreement is kept per component, which lets x and z show their values while y shows the
    // marker.
    EXPECT_EQ(record->ComponentEqual, (std::vector<bool>{true, false, true}));
    offset = Editor<CPropertyValueVector3UI>("Offset");
    EXPECT_EQ(offset->boxes[0]->Text().GetText(), "1");
    EXPECT_EQ(offset->boxes[1]->Text().GetText(), kUndefinedText);
    EXPECT_EQ(offset->boxes[2]->Text().GetText(), "3");
    b->offset.x = 7;  // each object keeps its own other components
    Type(offset->boxes[1], "4");
    // Writing y reads each node's own vector and replaces one component. Copying the first node's
    // vector would have turned the second into (1, 4, 3) instead of (7, 4, 3).
    EXPECT_EQ(a->offset, CVector3(1, 4, 3));
    EXPECT_EQ(b->offset, CVector3(7, 4, 3));
    EXPECT_TRUE(offset->ValuesEqual);
    Frame();
    EXPECT_EQ(offset->boxes[1]->Text().GetText(), "4");
}

TEST_F(PropertyEditors, MatrixLayoutExpansionAndButtons) {
    CInspectedSample* a = Make("A");
    CMatrix m;
    // A scale of 2 in the upper rows and a translation of (5, 0, 1) in row 3, so the buttons can
    // be told apart by which part they reset.
    m.SetScale(2, 2, 2);
    m.m[3][0] = 5;
    m.m[3][2] = 1;
    a->placement = m;
    Select({a});
    Frame();
    auto* placement = Editor<CPropertyValueMatrixUI>("Placement");
    // Taken while the row is collapsed; the checks after expanding are relative to these.
    const int32_t x = placement->X, w = placement->Width, top = placement->Y;
    EXPECT_EQ(placement->Height, 22);
    // Cells are numbered row by row, so 0 is the first row and 12 to 15 are the translation row,
    // the one that shows while collapsed.
    EXPECT_FALSE(placement->cells[0]->IsVisible());
    EXPECT_TRUE(placement->cells[12]->IsVisible());
    EXPECT_EQ(placement->cells[12]->GetRelativeRect().top, top + 3);
    // With a column of 240 the second cell starts 30 + 60 = 90 pixels in.
    EXPECT_EQ(placement->cells[13]->GetRelativeRect().left, x + w / 8 + w / 4);
    EXPECT_EQ(placement->cells[12]->Text().GetText(), "5");
    const int32_t below = Editor<CPropertyUI>("Mood")->Y;
    // As with the check box, the button's state is set by hand before its handler is called.
    placement->toggleButton->down = true;
    placement->OnToggle();
    EXPECT_EQ(placement->Height, 95);
    // The translation row moves from 3 to 76 below the top, making room for the three rows above
    // it.
    EXPECT_EQ(placement->rowLabels[3]->GetRelativeRect().top, top + 76);
    EXPECT_EQ(placement->cells[12]->GetRelativeRect().top, top + 76);
    EXPECT_TRUE(placement->cells[0]->IsVisible());
    EXPECT_EQ(placement->noRotationButton->GetRelativeRect().left, x + w / 4);
    // The editor grows from 22 to 95, so each row below moves down by the difference, 73.
    EXPECT_EQ(Editor<CPropertyUI>("Mood")->Y, below + 73);
    EXPECT_EQ(placement->toggleButton->Text().GetText(), "-");

    // Resets the three upper rows to the identity, which removes the scale along with the rotation
    // and leaves the translation alone.
    placement->OnNoRotation();
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 4; ++c) EXPECT_EQ(a->placement.m[r][c], r == c ? 1.0f : 0.0f);
    EXPECT_EQ(a->placement.m[3][0], 5);
    EXPECT_EQ(a->placement.m[3][2], 1);
    placement->OnNoTranslation();
    EXPECT_EQ(a->placement.m[3][0], 0);
    // Cell 5 is row 1, column 1, because 5 is 1 * 4 + 1.
    Type(placement->cells[5], "3");
    EXPECT_EQ(a->placement.m[1][1], 3);
    placement->OnIdentity();
    EXPECT_EQ(a->placement.m[1][1], 1);
}

TEST_F(PropertyEditors, EnumChoiceRebuildsTheRowsAndKeepsTheScroll) {
    CInspectedSample* a = Make("A");
    Select({a});
    auto* mood = Editor<CPropertyValueEnumUI>("Mood");
    ASSERT_NE(mood, nullptr);
    // In the converter's order, not sorted; the list position is an index into these values.
    EXPECT_EQ(mood->values, (std::vector<int32_t>{0, 3, 1}));
    Frame();
    EXPECT_EQ(mood->list->GetSelection(), 0);
    window->List->area->SetScroll(0, -40);
    // Read back rather than assumed to be -40, since the area may limit what was asked for.
    const int32_t scrolled = window->List->area->scrollY;
    // Position 2 maps to value 1, which is Angry. Treating the position as the value would store
    // 2, which names no mood.
    mood->list->SetSelection(2, true);
    EXPECT_EQ(a->mood, SAMPLE_MOOD_Angry);
    // The choice just asks for a rebuild. The rows are replaced in the next frame, so the editor
    // whose callback is running isn't removed under it.
    EXPECT_TRUE(window->List->RebuildRequested);
    Frame();
    // The Angry mood lifts the hidden mark when the rows are made again.
    EXPECT_NE(Row("Secret"), -1);
    EXPECT_EQ(window->List->area->scrollY, scrolled);
    // The light's type is flagged the same way.
    EXPECT_TRUE(CObjectRegistry::Get()->FindClass("CSceneLight")->FindProperty("Type")->RefreshesEditor());
}

TEST_F(PropertyEditors, PointerMenusAndPicking) {
    CInspectedSample* a = Make("A");
    CInspectedSample* door = Make("Door");
    // A node of the derived class, to check that the search also lists classes below the
    // property's own.
    CInspectedSampleChild* wall = Make<CInspectedSampleChild>("Wall");
    Select({a});
    auto* link = Editor<CPropertyValuePtrUI>("Link");
    ASSERT_NE(link, nullptr);
    // Opening the menu is what fills the class list and the list of existing objects.
    link->OnMenu();
    ASSERT_EQ(link->rootMenu->GetItemCount(), 2);
    EXPECT_EQ(link->rootMenu->GetList()->GetItemText(0), "New object");
    EXPECT_EQ(link->classMenu->GetList()->GetItemText(0), "CInspectedSample");
    // Two leading spaces show that this class is derived from the one above it.
    EXPECT_EQ(link->classMenu->GetList()->GetItemText(1), "  CInspectedSampleChild");
    std::vector<std::string> found;
    for (int32_t i = 0; i < link->findMenu->GetItemCount(); ++i) found.push_back(link->findMenu->GetList()->GetItemText(i));
    char expected[64];
    // Entries read class, name and address, the address in capital hex digits padded to at least
    // eight.
    std::snprintf(expected, sizeof expected, "CInspectedSampleChild:Wall (0x%08llX)",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(wall)));
    EXPECT_NE(std::find(found.begin(), found.end(), expected), found.end());
    // Picking door writes it; a dead object is not written.
    int32_t doorIndex = -1, wallIndex = -1;
    // The position in findItems is what a menu choice passes on. Both positions are noted now,
    // while both nodes are alive.
    for (size_t i = 0; i < link->findItems.Count(); ++i) {
        if (link->findItems[i] == door) doorIndex = static_cast<int32_t>(i);
        if (link->findItems[i] == wall) wallIndex = static_cast<int32_t>(i);
    }
    link->OnObjectChosen(doorIndex);
    EXPECT_EQ(a->GetLink(), door);
    Frame();
    EXPECT_EQ(link->text->Text().GetText(), "CInspectedSample:Door");
    // The menu still has the entry, but its node is gone; choosing it must leave the link on door.
    wall->Uninitialize();
    link->OnObjectChosen(wallIndex);
    EXPECT_EQ(a->GetLink(), door);
    // Entry 1 of the class menu is the derived class: a new object is created and linked in one
    // step.
    link->OnClassChosen(1);
    ASSERT_NE(a->GetLink(), nullptr);
    EXPECT_EQ(a->GetLink()->GetClassName(), "CInspectedSampleChild");
    // The editor made this node, so it has to be recorded here for TearDown to release it.
    objects.emplace_back(a->GetLink());
    // Opening the target browses into it.
    a->SetLink(door);
    link->OnOpen();
    // One history entry for the first node and one for the node just opened.
    ASSERT_EQ(window->BrowseBar->History.size(), 2u);
    EXPECT_EQ(window->List->GetObject(), door);
    // Back on A (the rows were made again): typing into the text goes to the row label.
    window->BrowseBar->OnPrevious();
    link = Editor<CPropertyValuePtrUI>("Link");
    // The label is the row's keyboard target, so a character typed over the read-only text has to
    // move the focus there.
    CPropertyLabel* label = link->Label;
    link->text->OnChar('x');
    EXPECT_EQ(manager->GetFocusWindow(), label);
}

TEST_F(PropertyEditors, ArrayRowsAndArrayView) {
    CInspectedSample* a = Make("A");
    Select({a});
    Frame();
    auto* colors = Editor<CPropertyValueArrayUI>("Colors");
    // The summary gives the element type and the count.
    EXPECT_EQ(colors->summary->Text().GetText(), "CColor[0]");
    // The summary's text area holds a whole line within the row.
    CIntRect client;
    colors->summary->GetClientRect(client);
    ASSERT_GT(colors->summary->Text().LineHeight(), 0);
    // The margin counts twice, above and below the text. Less room than a line would cut the
    // letters.
    EXPECT_GE(client.Height() - 2 * colors->summary->marginY, colors->summary->Text().LineHeight());
    // Switches the whole list to the array: from here on each row is one element, named by its
    // index.
    colors->OnOpen();
    EXPECT_EQ(window->List->ArrayProperty, a->FindProperty("Colors"));
    EXPECT_EQ(window->ActionBar->Mode, CPropertyActionBar::kArray);
    // The bar takes up 60 pixels in array mode and has no height at all when an object is shown.
    EXPECT_EQ(ClientHeight(window->ActionBar), 60);
    for (int i = 0; i < 3; ++i) window->ActionBar->OnAdd();
    EXPECT_EQ(a->ColorCount(), 3);
    EXPECT_EQ(window->ActionBar->ItemCountLabel->Text().GetText(), "Item count : 3");
    // Adding selects the new element, so after three adds the last index, 2, is selected.
    EXPECT_EQ(window->List->SelectedRow, 2);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"0", "1", "2"}));
    auto* element = dynamic_cast<CPropertyValueColorUI*>(window->List->Editors[1]);
    ASSERT_NE(element, nullptr);
    // An element's editor writes back into the array at its own index; the green color also marks
    // this element for the checks that follow.
    Type(element->edit, "#00FF00");
    EXPECT_EQ(a->ColorAt(1).g, 1.0f);
    // Removing the selected last element selects the one before it.
    window->ActionBar->OnRemove();
    // The element at index 2 is gone and the green one at index 1 is now both last and selected.
    EXPECT_EQ(a->ColorCount(), 2);
    EXPECT_EQ(window->List->SelectedRow, 1);
    window->List->SelectRow(0);
    window->ActionBar->OnInsert();
    EXPECT_EQ(a->ColorCount(), 3);
    // The new element goes in before the selected row 0, so the green one moves from index 1 to 2.
    EXPECT_EQ(a->ColorAt(2).g, 1.0f);
    // Delete on an element's label removes it.
    window->List->SelectRow(0);
    window->List->Labels[0]->OnKeyDown(46, 0);
    EXPECT_EQ(a->ColorCount(), 2);
    window->ActionBar->OnClear();
    EXPECT_EQ(a->ColorCount(), 0);
    // Clearing leaves the array view open with no rows and a count of 0.
    EXPECT_EQ(window->ActionBar->ItemCountLabel->Text().GetText(), "Item count : 0");
    EXPECT_TRUE(window->List->Labels.empty());
    // Back to the object: the summary follows.
    a->AddColor(CColor());
    // The array view has its own history entry, so going back returns to the object.
    window->BrowseBar->OnPrevious();
    Frame();
    EXPECT_EQ(Editor<CPropertyValueArrayUI>("Colors")->summary->Text().GetText(), "CColor[1]");
    EXPECT_EQ(ClientHeight(window->ActionBar), 0);
}

TEST_F(PropertyEditors, CopyPasteAndClearOfRows) {
    CInspectedSample* a = Make("A");
    CInspectedSample* b = Make("B");
    CInspectedOther* stranger = Make<CInspectedOther>("S");
    a->offset = CVector3(1, 2, 3);
    a->SetLink(b);
    a->AddItem(b);
    Select({a});
    CClipboard* clipboard = CClipboard::GetInstance();
    // Character 3 copies the row's value and 22 pastes into it; both go to the label, not to the
    // edit box.
    window->List->Labels[static_cast<size_t>(Row("Offset"))]->OnChar(3);
    EXPECT_EQ(clipboard->kind, CClipboard::kVector);
    // A vector does not paste into a matrix.
    const CMatrix before = a->placement;
    // The clipboard keeps the kind of its content, and a row takes a matching kind alone.
    window->List->Labels[static_cast<size_t>(Row("Placement"))]->OnChar(22);
    EXPECT_EQ(a->placement, before);
    // The array's own row does nothing.
    window->List->Labels[static_cast<size_t>(Row("Items"))]->OnChar(3);
    // The copy attempt also clears the vector copied before, so a later paste can't bring back
    // stale content.
    EXPECT_EQ(clipboard->kind, CClipboard::kEmpty);
    window->List->Labels[static_cast<size_t>(Row("Items"))]->OnKeyDown(46, 0);
    EXPECT_EQ(a->ItemCount(), 1);
    // Objects of another class are refused; an empty object clears the pointer.
    clipboard->PutObject(stranger);
    // The link accepts CInspectedSample and classes below it; this node is just a scene node, so
    // the old link stays.
    window->List->Labels[static_cast<size_t>(Row("Link"))]->OnChar(22);
    EXPECT_EQ(a->GetLink(), b);
    // A copied null object is not the same as an empty clipboard: pasting it writes null.
    clipboard->PutObject(nullptr);
    window->List->Labels[static_cast<size_t>(Row("Link"))]->OnChar(22);
    EXPECT_EQ(a->GetLink(), nullptr);
    // Delete resets to the default.
    window->List->Labels[static_cast<size_t>(Row("Offset"))]->OnKeyDown(46, 0);
    EXPECT_EQ(a->offset, CVector3());

    // Multi-selection: a disagreeing matrix copies nothing; a pasted vector reaches both.
    b->placement.m[0][1] = 4;
    Select({a, b});
    window->List->Labels[static_cast<size_t>(Row("Placement"))]->OnChar(3);
    // There is no single value to copy when the matrices differ, so the clipboard ends up empty
    // instead of holding the first node's matrix.
    EXPECT_EQ(clipboard->kind, CClipboard::kEmpty);
    clipboard->PutVector(CVector3(9, 8, 7));
    window->List->Labels[static_cast<size_t>(Row("Offset"))]->OnChar(22);
    EXPECT_EQ(a->offset, CVector3(9, 8, 7));
    EXPECT_EQ(b->offset, CVector3(9, 8, 7));
}

TEST_F(PropertyEditors, FileNamesChosenInTheFileDialog) {
    // A data folder of the test's own with one file in a subfolder.
    const std::string savedData = CFilename::GetDataDirectory();
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("brisko-filename-row-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data / "Textures");
    std::ofstream(data / "Textures" / "Wall.png") << "x";
    std::ofstream(data / "Textures" / "Notes") << "x";
    CFilename::SetDataDirectory(data.string() + "/");
    // Restores the data directory and deletes the folder in its destructor, so this also happens
    // when a failed ASSERT leaves the test early.
    struct Restore {
        std::string directory;
        std::filesystem::path folder;
        ~Restore() {
            CFilename::SetDataDirectory(directory);
            std::filesystem::remove_all(folder);
        }
    } restore{savedData, data};

    CInspectedSample* a = Make("A");
    CInspectedSample* b = Make("B");
    // Starts as an absolute path outside the data folder, so a switch to a relative one is
    // visible.
    a->file = CFilename("/old/a.png", "", false);
    Select({a});
    auto* row = Editor<CPropertyValueFilenameUI>("File");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->browseButton->IsEnabled());
    // Presses the row's browse button and returns the dialog, which must be on top of the modal
    // stack. The result can be null, so callers assert on it before use.
    auto openDialog = [&](CPropertyValueFilenameUI* editor) {
        editor->browseButton->onClick();
        CFileDialog* dialog = editor->fileDialog;
        EXPECT_NE(dialog, nullptr);
        if (dialog) { EXPECT_EQ(manager->GetModalStack().back(), dialog); }
        return dialog;
    };
    // Selects the folder and activates it to enter it, then selects the file. The rows are
    // searched again for the second name because entering the folder refills the list.
    auto pick = [](CFileDialog* dialog, const std::string& folder, const std::string& file) {
        for (const std::string& name : {folder, file}) {
            int32_t found = -1;
            for (int32_t r = 0; r < dialog->FileList->RowCount(); ++r)
                if (dialog->FileList->GetItemText(r) == name) found = r;
            // Leaves just this helper when it fails; the test itself goes on.
            ASSERT_GE(found, 0) << name;
            dialog->FileList->SelectRow(found, true);
            if (name == folder) dialog->FileList->onItemActivated(found);
        }
    };

    CFileDialog* dialog = openDialog(row);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Text().GetText(), "Select file");
    EXPECT_EQ(dialog->OkButton->Text().GetText(), "Use");
    EXPECT_EQ(dialog->RootText, CFilename::GetDataDirectory());
    // Dialog settings are kept under the class name of the inspected object.
    EXPECT_EQ(dialog->SettingsKey, "CInspectedSample");
    EXPECT_EQ(dialog->ExtensionFilter, "*");
    EXPECT_TRUE(dialog->ExistingFilesOnly);
    EXPECT_FALSE(dialog->MultipleSelection);
    // Opening the dialog also selects its row.
    EXPECT_EQ(window->List->SelectedRow, Row("File"));

    // Cancel writes nothing and releases the dialog.
    pick(dialog, "Textures", "Wall.png");
    dialog->CancelButton->onClick();
    EXPECT_EQ(row->fileDialog, nullptr);
    // Compares the address without reading through it, since the dialog may already be gone.
    EXPECT_TRUE(manager->GetModalStack().empty() || manager->GetModalStack().back() != dialog);
    EXPECT_EQ(a->file.GetFullPath(), "/old/a.png");
    EXPECT_FALSE(a->file.IsRelative());

    // A chosen file is written relative to the data folder at once.
    dialog = openDialog(row);
    ASSERT_NE(dialog, nullptr);
    pick(dialog, "Textures", "Wall.png");
    dialog->OkButton->onClick();
    EXPECT_EQ(row->fileDialog, nullptr);
    EXPECT_TRUE(a->file.IsRelative());
    // The data folder is cut off the front and the parts are joined by backslashes.
    EXPECT_EQ(a->file.GetRelativePath(), "Textures\\Wall.png");
    EXPECT_EQ(a->file.GetFullPath(), CFilename::GetDataDirectory() + "Textures\\Wall.png");
    // In the edit box the data folder is written as $.
    EXPECT_EQ(row->edit->Text().GetText(), "$\\Textures\\Wall.png");
    // A file without extension is written as it is named.
    dialog = openDialog(row);
    ASSERT_NE(dialog, nullptr);
    pick(dialog, "Textures", "Notes");
    dialog->OkButton->onClick();
    EXPECT_EQ(a->file.GetRelativePath(), "Textures\\Notes");

    // On two objects the chosen file reaches both.
    Select({a, b});
    // New selection, new rows: the editor has to be fetched again before its button is pressed.
    row = Editor<CPropertyValueFilenameUI>("File");
    dialog = openDialog(row);
    ASSERT_NE(dialog, nullptr);
    pick(dialog, "Textures", "Wall.png");
    dialog->OkButton->onClick();
    EXPECT_EQ(b->file, a->file);

    // Rows rebuilt while the dialog is open take it with them.
    Select({a});
    row = Editor<CPropertyValueFilenameUI>("File");
    dialog = openDialog(row);
    ASSERT_NE(dialog, nullptr);
    // The rows are replaced while the dialog is open. It has to leave the modal stack with its
    // editor, or it would block the window and report its choice to an editor that no longer
    // exists.
    Select({b});
    EXPECT_TRUE(manager->GetModalStack().empty() || manager->GetModalStack().back() != dialog);
}

TEST_F(PropertyEditors, ReadOnlyRowsDisableTheirButtonsAndWriteNothing) {
    CInspectedSample* a = Make("A");
    CInspectedSample* door = Make("Door");
    a->placement.m[3][0] = 5;
    a->offset = CVector3(1, 2, 3);
    Select({a});
    // Editors of writable descriptors made read-only, as the list does for a property without setter.
    auto readOnly = [&](const char* name) {
        // The list would use these same descriptors as writable rows, so the flag set by hand is
        // the one thing that blocks the writes checked below.
        CPropertyUI* editor = CreatePropertyUI(a->FindProperty(name), false);
        editor->Object = a;
        editor->Property = a->FindProperty(name);
        editor->List = window->List;
        editor->Window = window;
        // Set before Initialize, so the buttons can be disabled from the start.
        editor->ReadOnly = true;
        // Pointer editors don't own their menus; they borrow the list's three pickers for the
        // root, class and find menus, in that order.
        if (auto* pointer = dynamic_cast<CPropertyValuePtrUI*>(editor)) {
            pointer->rootMenu = window->List->Pickers[0];
            pointer->classMenu = window->List->Pickers[1];
            pointer->findMenu = window->List->Pickers[2];
        }
        EXPECT_EQ(editor->Initialize(), kOk) << name;
        editor->SetColumn(160, 240);
        return editor;
    };

    auto* matrix = static_cast<CPropertyValueMatrixUI*>(readOnly("Placement"));
    for (CButton* button : {matrix->identityButton, matrix->noRotationButton, matrix->noTranslationButton})
        EXPECT_FALSE(button->IsEnabled()) << button->Text().GetText();
    EXPECT_TRUE(matrix->toggleButton->IsEnabled()) << "showing the other rows changes nothing";
    // Calling the handlers directly goes past the disabled buttons, so each handler has to refuse
    // the write itself.
    matrix->OnIdentity();
    matrix->OnNoTranslation();
    // Cell 12 is the x translation, which has to stay 5.
    Type(matrix->cells[12], "9");
    EXPECT_EQ(a->placement.m[3][0], 5);
    matrix->Uninitialize();

    auto* vector = static_cast<CPropertyValueVector3UI*>(readOnly("Offset"));
    Type(vector->boxes[0], "9");
    EXPECT_EQ(a->offset, CVector3(1, 2, 3));
    vector->Uninitialize();

    auto* link = static_cast<CPropertyValuePtrUI*>(readOnly("Link"));
    EXPECT_FALSE(link->menuButton->IsEnabled());
    // Creating an object and writing a reference are separate ways to change the link, and both
    // have to leave it null.
    link->CreateObjectOf(CInspectedSample::GetClassInfo());
    link->WriteReference(door);
    EXPECT_EQ(a->GetLink(), nullptr);
    link->Uninitialize();

    auto* file = static_cast<CPropertyValueFilenameUI*>(readOnly("File"));
    EXPECT_FALSE(file->browseButton->IsEnabled());
    // The handler must not open a dialog whose choice could not be written.
    file->OnBrowse();
    EXPECT_EQ(file->fileDialog, nullptr);
    file->Uninitialize();
}

TEST_F(PropertyEditors, RowsOfADroppedDescriptorAreMadeAgain) {
    static const ClassInfoGetter table[] = {&CDroppingSample::GetClassInfo};
    // The class belongs to this test alone, so it is registered here and not in the fixture.
    RegisterClassTable(table, 1);
    auto* node = Make<CDroppingSample>("Effect");
    node->AddGlow();
    Select({node});
    ASSERT_NE(Row("Glow"), -1);
    // Counted while the extra row is still there.
    const int32_t rows = static_cast<int32_t>(window->List->Labels.size());
    node->DropGlow();
    // The row still refers to a deleted descriptor. The update has to notice the changed list and
    // make the rows again before it reads through it.
    Frame();
    EXPECT_EQ(Row("Glow"), -1);
    // Exactly one row fewer: the node's other properties are still listed.
    EXPECT_EQ(static_cast<int32_t>(window->List->Labels.size()), rows - 1);
    // The rows left read and write their own descriptors.
    auto* name = Editor<CPropertyValueTextUI>("Name");
    ASSERT_NE(name, nullptr);
    Type(name->edit, "Reloaded");
    EXPECT_EQ(node->GetName(), "Reloaded");
    // Once the rows match the object again, frames leave them alone.
    CPropertyUI* before = window->List->Editors.front();
    Frame();
    EXPECT_EQ(window->List->Editors.front(), before);

    // A reload that drops a descriptor and adds another one, likely at the freed address: the row
    // follows the new descriptor instead of keeping the old name over it.
    node->AddGlow();
    // Clearing and selecting again gives fresh rows that include "Glow".
    Select({});
    Select({node});
    ASSERT_NE(Row("Glow"), -1);
    // No frame runs between the drop and the new descriptor, and the number of properties stays
    // the same. Comparing counts or addresses alone could miss the change.
    node->DropGlow();
    node->AddShine();
    Frame();
    EXPECT_EQ(Row("Glow"), -1);
    ASSERT_NE(Row("Shine"), -1);
    auto* shine = Editor<CPropertyValueBoolUI>("Shine");
    ASSERT_NE(shine, nullptr);
    EXPECT_EQ(shine->Property->GetName(), "Shine");
    shine->check->down = true;
    shine->OnToggle();
    // The write lands in bit 21 of the new descriptor and leaves bit 20 of the dropped one alone.
    EXPECT_TRUE(node->HasFlag(1u << 21));
    EXPECT_FALSE(node->HasFlag(1u << 20));
}

TEST_F(PropertyEditors, TabMovesAcrossRows) {
    CInspectedSample* a = Make("A");
    Select({a});
    auto* count = Editor<CPropertyValueTextUI>("Count");
    auto* speed = Editor<CPropertyValueSliderUI>("Speed");
    manager->SetFocusWindow(count->edit);
    // Key 9 is Tab. From the last control of a row it goes to the first one of the next row.
    count->OnControlKey(9, 0);
    EXPECT_EQ(manager->GetFocusWindow(), speed->edit);
    manager->SetFocusWindow(speed->slider);
    // Shift reverses the direction. A slider row has two stops, so the first step goes back to its
    // own edit box and the second to the row above.
    speed->OnControlKey(9, MOUSE_FLAG_Shift);
    EXPECT_EQ(manager->GetFocusWindow(), speed->edit);
    speed->OnControlKey(9, MOUSE_FLAG_Shift);
    EXPECT_EQ(manager->GetFocusWindow(), count->edit);
    auto* offset = Editor<CPropertyValueVector3UI>("Offset");
    // Puts the focus in the first box; Tab then moves to the second box of the same row and not to
    // the next row.
    offset->TakeFocus(true);
    offset->OnControlKey(9, 0);
    EXPECT_EQ(manager->GetFocusWindow(), offset->boxes[1]);
    // Tab from the last row's editor does nothing.
    CPropertyUI* last = window->List->Editors.back();
    // Parks the focus on a window outside the list, so any move by the next call would show.
    manager->SetFocusWindow(root);
    // One step past the last row finds no editor, and the focus stays instead of wrapping to the
    // top.
    window->FocusEditor(last->RowIndex, 1);
    EXPECT_EQ(manager->GetFocusWindow(), root);
}

}  // namespace
}  // namespace brisko::test
