// The render-state row editor on the property window: the state and value tables, choosing a
// state and a value, the text box and the colour swatch, and reads that change nothing.
#include <set>

#include "brisko_editor_properties_testing/PropertyFixture.h"
#include "editorproperties/CPropertyValueRenderStateUI.h"
#include "editorproperties/CRenderStateValue.h"
#include "toolkit/CColorPopup.h"
#include "toolkit/CSlider.h"

namespace brisko::test {
namespace {

// Gives each test a selected sample, the editor of its "Blend" row and an empty log of writes, so
// tests can count exactly which pairs the editor sends back.
class RenderStateEditor : public PropertyFixture {
protected:
    void SetUp() override {
        // The base set-up has to run first, since the sample, the selection and the editor lookup
        // below all rely on it.
        PropertyFixture::SetUp();
        sample = Make<CRenderStateSample>("RS");
        // Initialisation gave the pair its default (ZENABLE, 0).
        EXPECT_EQ(sample->blend, (CRenderStateValue{7, 0}));
        sample->blend = CRenderStateValue{27, 0};
        Select({sample});
        editor = Editor<CPropertyValueRenderStateUI>("Blend");
        // A fatal failure here makes the framework skip the test body, so the tests can use the
        // editor without checking it.
        ASSERT_NE(editor, nullptr);
        editor->Refresh();
        // Drops whatever was logged during set-up, so the counts in the tests start at zero.
        sample->writes.clear();
    }
    // Picks a state in the state list by its short name.
    void ChooseState(const std::string& name) {
        // The index in the state table is used as the row in the list, so both must keep the same
        // order. A name that isn't in the table selects nothing and reports no error.
        const auto& names = CRenderStateValue::StateTable().GetNames();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i].first == name) editor->stateList->SetSelection(static_cast<int32_t>(i), true);
    }
    // Reads the rows of the drop list itself, not the value table, so it shows whether the editor
    // really refilled the control.
    std::vector<std::string> ValueNames() {
        std::vector<std::string> out;
        for (int32_t i = 0; i < editor->valueList->dropList->RowCount(); ++i)
            out.push_back(editor->valueList->dropList->GetItemText(i));
        return out;
    }

    CRenderStateSample* sample = nullptr;
    CPropertyValueRenderStateUI* editor = nullptr;
};

TEST(RenderStateTables, StatesAndValueTablesFollowTheDeviceValues) {
    const auto& states = CRenderStateValue::StateTable().GetNames();
    ASSERT_EQ(states.size(), 103u);
    EXPECT_EQ(states.front(), (std::pair<std::string, int32_t>("ZENABLE", 7)));
    EXPECT_EQ(states.back(), (std::pair<std::string, int32_t>("TEXTUREFACTOR", 60)));
    std::set<int32_t> values;
    for (const auto& [name, value] : states) {
        // Values must be unique, because the state name is looked up from the value alone. insert
        // reports false for a duplicate.
        EXPECT_TRUE(values.insert(value).second) << name;
        EXPECT_NE(CRenderStateValue::KindOf(value), RENDER_STATE_Unknown) << name;
        EXPECT_EQ((CRenderStateValue{value, 0}.GetStateName()), name);
    }
    struct Case {
        int32_t state;
        ERenderStateKind kind;
        size_t entries;
        const char* first;
    };
    // Each list row gives the number of entries and the first name of its value table. The
    // integer, float and colour rows have no table, marked by a null first name.
    const Case cases[] = {{7, RENDER_STATE_List, 3, "FALSE"},   {8, RENDER_STATE_List, 3, "POINT"},
                          {19, RENDER_STATE_List, 15, "ZERO"},  {22, RENDER_STATE_List, 3, "NONE"},
                          {23, RENDER_STATE_List, 8, "NEVER"},  {35, RENDER_STATE_List, 4, "NONE"},
                          {53, RENDER_STATE_List, 8, "KEEP"},   {145, RENDER_STATE_List, 3, "MATERIAL"},
                          {151, RENDER_STATE_List, 6, "DISABLE"}, {163, RENDER_STATE_List, 2, "DISCRETE"},
                          {165, RENDER_STATE_List, 2, "ENABLE"}, {171, RENDER_STATE_List, 5, "ADD"},
                          {172, RENDER_STATE_List, 4, "LINEAR"}, {27, RENDER_STATE_List, 2, "FALSE"},
                          {9, RENDER_STATE_List, 3, "FLAT"},    {162, RENDER_STATE_Integer, 0, nullptr},
                          {36, RENDER_STATE_Float, 0, nullptr}, {193, RENDER_STATE_Color, 0, nullptr}};
    size_t tables = 0;
    for (const Case& k : cases) {
        EXPECT_EQ(CRenderStateValue::KindOf(k.state), k.kind) << k.state;
        const CStringConverterEnum* table = CRenderStateValue::ValueTable(k.state);
        // Leaves before the counter, so only the 15 list rows are counted and the total below
        // catches a row that lost its table.
        if (!k.first) {
            EXPECT_EQ(table, nullptr);
            continue;
        }
        ++tables;
        ASSERT_NE(table, nullptr) << k.state;
        EXPECT_EQ(table->GetNames().size(), k.entries) << k.state;
        EXPECT_EQ(table->GetNames().front().first, k.first) << k.state;
    }
    EXPECT_EQ(tables, 15u);
    // A value isn't its position: entry 5 here carries 256, and QUINTIC at index 3 carries 5. Code
    // has to take the value from the pair and not from the selected row.
    EXPECT_EQ(CRenderStateValue::ValueTable(151)->GetNames()[5], (std::pair<std::string, int32_t>("0WEIGHTS", 256)));
    EXPECT_EQ(CRenderStateValue::ValueTable(172)->GetNames()[3], (std::pair<std::string, int32_t>("QUINTIC", 5)));
    // A number outside the state table is reported as unknown and has no converter, so callers
    // must expect null.
    EXPECT_EQ(CRenderStateValue::KindOf(1), RENDER_STATE_Unknown);
    EXPECT_EQ((CRenderStateValue{1, 0}.GetValueConverter()), nullptr);
    // Integers of 2^31 and above show as negative numbers; colours are A8R8G8B8.
    EXPECT_EQ(CRenderStateValue::ValueText(162, 0xFFFFFFFFu), "-1");
    // Alpha is the top byte, then red, green and blue, so opaque red is FF FF 00 00. In the next
    // line the red byte FF gives 1.0 whatever the alpha of 80.
    EXPECT_EQ(CRenderStateValue::FromColor(CColor(1, 0, 0, 1)), 0xFFFF0000u);
    EXPECT_EQ(CRenderStateValue::ToColor(0x80FF0000u).r, 1.0f);
}

TEST_F(RenderStateEditor, ShowsTheReadPairAndChoosesStatesAndValues) {
    // The pair read at the start: ALPHABLENDENABLE FALSE.
    EXPECT_EQ(editor->stateList->editBox->Text().GetText(), "ALPHABLENDENABLE");
    EXPECT_TRUE(editor->valueList->IsVisible());
    EXPECT_FALSE(editor->valueBox->IsVisible());
    EXPECT_FALSE(editor->swatch->IsVisible());
    EXPECT_EQ(ValueNames(), (std::vector<std::string>{"FALSE", "TRUE"}));
    EXPECT_EQ(editor->valueList->GetSelection(), 0);

    // The state already shown writes nothing; a read of the same pair touches nothing.
    ChooseState("ALPHABLENDENABLE");
    editor->Refresh();
    EXPECT_TRUE(sample->writes.empty());
    // Empties the control behind the editor's back: if the next read rebuilt it, the names would
    // reappear.
    editor->valueList->Clear();
    editor->Refresh();
    EXPECT_TRUE(ValueNames().empty()) << "an unchanged pair leaves the controls alone";

    // A new state starts with the first value of its own table, here ZERO with the value 1, and
    // not with the 0 held before. Going back below gives {27, 0}, so the 1 isn't carried over
    // either. The choice also refills the list emptied above.
    ChooseState("SRCBLEND");
    ASSERT_EQ(sample->writes.size(), 1u);
    EXPECT_EQ(sample->writes[0], (CRenderStateValue{19, 1}));
    EXPECT_EQ(ValueNames().size(), 15u);
    EXPECT_EQ(ValueNames().back(), "INVBLENDFACTOR");

    ChooseState("ALPHABLENDENABLE");
    ASSERT_EQ(sample->writes.size(), 2u);
    EXPECT_EQ(sample->writes[1], (CRenderStateValue{27, 0}));
    EXPECT_EQ(ValueNames(), (std::vector<std::string>{"FALSE", "TRUE"}));
    editor->valueList->SetSelection(1, true);
    ASSERT_EQ(sample->writes.size(), 3u);
    EXPECT_EQ(sample->writes[2], (CRenderStateValue{27, 1}));
    // Reading back the pair the editor has just written must not cause another write.
    editor->Refresh();
    EXPECT_EQ(sample->writes.size(), 3u);

    // A pair changed elsewhere is shown at the next read; choosing its value in the list writes
    // the same pair back once, then reads change nothing.
    sample->blend = CRenderStateValue{22, 3};
    editor->Refresh();
    EXPECT_EQ(editor->stateList->editBox->Text().GetText(), "CULLMODE");
    EXPECT_EQ(editor->valueList->editBox->Text().GetText(), "CCW");
    ASSERT_EQ(sample->writes.size(), 4u);
    EXPECT_EQ(sample->writes[3], (CRenderStateValue{22, 3}));
    // The pair now matches what is shown, so the write made by the previous read doesn't repeat on
    // every refresh.
    editor->Refresh();
    EXPECT_EQ(sample->writes.size(), 4u);
}

// Float and integer states share one text box and one 32-bit value, but they differ in how text is
// turned into bits and in what unreadable text does.
TEST_F(RenderStateEditor, TextBoxStatesReadIntegersAndFloatBits) {
    ChooseState("FOGSTART");
    ASSERT_EQ(sample->writes.size(), 1u);
    EXPECT_EQ(sample->writes[0], (CRenderStateValue{36, 0}));
    EXPECT_TRUE(editor->valueBox->IsVisible());
    EXPECT_FALSE(editor->valueList->IsVisible());
    EXPECT_EQ(editor->valueBox->Text().GetText(), "0");
    Type(editor->valueBox, "0.5");
    // Typing alone isn't the commit: the handler for Enter is called by hand to send the text.
    editor->valueBox->onEnter();
    ASSERT_EQ(sample->writes.size(), 2u);
    // The float's bits are stored, not a rounded number: 0.5 has sign 0, exponent 126 and an empty
    // mantissa, which is 0x3F000000.
    EXPECT_EQ(sample->writes[1], (CRenderStateValue{36, 0x3F000000u}));
    // Unreadable float text keeps the value.
    Type(editor->valueBox, "fast");
    editor->valueBox->onEnter();
    EXPECT_EQ(sample->writes.size(), 2u);
    EXPECT_EQ(sample->blend.Value, 0x3F000000u);
    EXPECT_EQ(editor->valueBox->Text().GetText(), "0.5");

    // Switching from the float state starts again at 0, so the bits of 0.5 aren't reinterpreted as
    // an integer.
    ChooseState("MULTISAMPLEMASK");
    EXPECT_EQ(sample->writes.back(), (CRenderStateValue{162, 0}));
    Type(editor->valueBox, "-1");
    editor->valueBox->onEnter();
    EXPECT_EQ(sample->blend, (CRenderStateValue{162, 0xFFFFFFFFu}));
    EXPECT_EQ(editor->valueBox->Text().GetText(), "-1");
    Type(editor->valueBox, "abc");
    // Unlike a float state, an integer state takes unreadable text as 0 and stores it, replacing
    // the -1.
    editor->valueBox->onEnter();
    EXPECT_EQ(sample->blend, (CRenderStateValue{162, 0}));
}

TEST_F(RenderStateEditor, ColourStatesUseTheSwatchAndPopup) {
    ChooseState("FOGCOLOR");
    // Colour states start at opaque black, not at 0, which would be fully transparent.
    EXPECT_EQ(sample->writes.back(), (CRenderStateValue{34, 0xFF000000u}));
    EXPECT_TRUE(editor->swatch->IsVisible());
    sample->blend = CRenderStateValue{34, 0xFF00FF00u};
    editor->Refresh();
    EXPECT_EQ(editor->swatch->tint, CColor(0, 1, 0, 1));
    editor->OnSwatchClick();
    // The pointer is kept because Popup() returns null after the second click, and the popup still
    // has to be uninitialized at the end.
    CColorPopup* popup = editor->Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->color, CColor(0, 1, 0, 1));
    EXPECT_EQ(popup->Height(), 124);
    EXPECT_EQ(popup->Width(), editor->Width);
    popup->color = CColor(1, 0, 0, 1);
    // Setting the field doesn't notify anyone, so the event is raised by hand. The editor then
    // packs red into 0xFFFF0000 and writes it.
    popup->onColorChanged();
    EXPECT_EQ(sample->blend, (CRenderStateValue{34, 0xFFFF0000u}));
    // The same click handler closes an open popup.
    editor->OnSwatchClick();
    EXPECT_EQ(editor->Popup(), nullptr);
    popup->Uninitialize();
}

TEST_F(RenderStateEditor, ReadOnlyDisablesTheControlsAndWritesNothing) {
    editor->ReadOnly = true;
    ChooseState("FOGSTART");
    // The count is taken after the state choice, so the check below covers only the text entry.
    const size_t writes = sample->writes.size();
    Type(editor->valueBox, "2");
    editor->valueBox->onEnter();
    EXPECT_EQ(sample->writes.size(), writes);
    auto* locked = static_cast<CPropertyValueRenderStateUI*>(CPropertyValueRenderStateUI::CreateInstance());
    // Set before Initialize, because this part checks the enabled state the controls get there.
    // The fixture's editor was initialised before its flag was changed.
    locked->ReadOnly = true;
    ASSERT_EQ(locked->Initialize(), kOk);
    for (CWindow* control : {static_cast<CWindow*>(locked->stateList), static_cast<CWindow*>(locked->valueList),
                             static_cast<CWindow*>(locked->valueBox), static_cast<CWindow*>(locked->swatch)})
        EXPECT_FALSE(control->IsEnabled());
    // This editor was created by hand outside the window, so the test has to shut it down itself.
    locked->Uninitialize();
}

}  // namespace
}  // namespace brisko::test
