// The copy-property and multi-clone dialogs: widgets in place, the space choice, the OK handler
// and the Shift release.
#include <gtest/gtest.h>

#include "BuildPaths.h"
#include "brisko_editor_core_testing/EditorFixture.h"
#include "core/CFilename.h"
#include "editorcore/CEditionContext.h"
#include "editorcore/ISelectionManager.h"
#include "editorwall/CEditorDialogs.h"
#include "toolkit/CButton.h"
#include "toolkit/CEdit.h"
#include "toolkit/CLabel.h"
#include "toolkit/CWindowShared.h"

namespace brisko::test {
namespace {

// An edited frame whose viewport handler records the key releases it is given.
class KeyUpRecordingFrame : public CSceneFrame, public IEditable, public IViewportEventHandler {
public:
    // The cast to IEditable is needed because the result is a bare void pointer: with several
    // bases, the IEditable part lies at its own address within the object, and a caller that casts
    // the result back must receive exactly that address. Other names fall through to CSceneFrame.
    void* QueryInterface(const std::string& name) override {
        return name == "IEditable" ? static_cast<IEditable*>(this) : CSceneFrame::QueryInterface(name);
    }
    ISelectionManager* GetSelectionManager() override { return nullptr; }
    IViewportEventHandler* GetEventHandler() override { return this; }
    CWindow* GetEditPanel() override { return nullptr; }
    void OnMouseDown(int32_t, int32_t, int32_t, uint32_t) override {}
    void OnMouseUp(int32_t, int32_t, int32_t, uint32_t) override {}
    void OnKeyDown(uint32_t, uint32_t) override {}
    void OnKeyRepeat(uint32_t, uint32_t) override {}
    void OnKeyUp(uint32_t key, uint32_t flags) override { keyUps.emplace_back(key, flags); }
    std::vector<std::pair<uint32_t, uint32_t>> keyUps;
};

class EditorDialogTest : public EditorFixture {
protected:
    // The order matters: the base fixture comes first, the editor classes must be registered
    // before Open can create one by name, and the shared window data must load or the test stops
    // here.
    void SetUp() override {
        EditorFixture::SetUp();
        RegisterEditorWallClasses();
        ASSERT_EQ(InitializeWindowShared(BRISKO_SOURCE_DATA_DIR), kOk) << CWindowShared::Get()->GetLastError();
    }
    // Undoes SetUp in reverse, so the shared window data goes while the base fixture is still up.
    void TearDown() override {
        CWindowShared::Get()->Uninitialize();
        EditorFixture::TearDown();
    }
    template <typename T>
    T* Open(const char* className) {
        // The cast is unchecked, so T must be the class that className names. The checks are
        // EXPECT_ because the ASSERT_ macros only work in functions returning void. The caller
        // ends the dialog with Uninitialize.
        auto* dialog = static_cast<T*>(CObjectRegistry::Get()->CreateObject(className));
        EXPECT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Initialize(), kOk);
        return dialog;
    }
    // Looks at direct children only and keeps their order, so the expected lists in the tests also
    // fix the order in which the labels are added. A label nested in a panel would not appear.
    static std::vector<std::string> LabelTexts(CWindow* dialog) {
        std::vector<std::string> out;
        for (CWindow* child : dialog->GetChildren())
            if (child->IsKindOf("CLabel")) out.push_back(child->Text().GetText());
        return out;
    }
};

TEST_F(EditorDialogTest, CopyPropertyDialogBuildsItsWidgetsAndCallsOk) {
    auto* dialog = Open<CCopyPropertyDialog>("CCopyPropertyDialog");
    EXPECT_EQ(dialog->GetRelativeRect(), CIntRect(200, 200, 450, 350));
    EXPECT_FALSE(dialog->IsMovable());
    EXPECT_EQ(dialog->EditionContext, context);
    EXPECT_EQ(LabelTexts(dialog), (std::vector<std::string>{"Color", "Scale", "Animations", "Type"}));
    CButton* boxes[] = {dialog->ColorBox, dialog->ScaleBox, dialog->AnimationsBox, dialog->TypeBox};
    for (int i = 0; i < 4; ++i) {
        // The boxes are 20 by 20 and 30 apart: for i = 2 the rectangle is (80, 65, 100, 85).
        EXPECT_EQ(boxes[i]->GetRelativeRect(), CIntRect(80, 5 + 30 * i, 100, 25 + 30 * i));
        EXPECT_FALSE(boxes[i]->down);
        EXPECT_TRUE(boxes[i]->IsEnabled());
        EXPECT_TRUE(boxes[i]->toggle);
    }
    EXPECT_EQ(dialog->OkButton->GetRelativeRect(), CIntRect(150, 100, 225, 120));
    EXPECT_EQ(dialog->OkButton->Text().GetText(), "Ok");

    // OK without a handler changes nothing; with one it is called once per press.
    dialog->ScaleBox->down = true;
    dialog->OkButton->onClick();
    EXPECT_TRUE(dialog->ScaleBox->down);
    int presses = 0;
    dialog->OkHandler.BindFunction([&] { ++presses; });
    dialog->OkButton->onClick();
    EXPECT_EQ(presses, 1);

    // Only Shift is passed on, to the context's handler; others are ignored.
    auto* edited = NewFrame<KeyUpRecordingFrame>(CVector3(0, 0, 0));
    context->SetEditedObject(edited);
    ASSERT_EQ(context->GetCurrentEventHandler(), static_cast<IViewportEventHandler*>(edited));
    // The flags value 4 is there to show that the flags reach the handler unchanged. The release
    // of 65 must leave no second entry in keyUps.
    dialog->OnKeyUp(CEditorOptionDialog::kKeyShift, 4);
    dialog->OnKeyUp(65, 0);
    EXPECT_EQ(edited->keyUps, (std::vector<std::pair<uint32_t, uint32_t>>{{CEditorOptionDialog::kKeyShift, 4}}));
    // The context would otherwise still point at this frame while the dialog and the fixture are
    // being taken down.
    context->SetEditedObject(nullptr);
    dialog->Uninitialize();
}

TEST_F(EditorDialogTest, MultiCloneDialogKeepsExactlyOneSpaceChecked) {
    auto* dialog = Open<CMultiClonageDialog>("CMultiClonageDialog");
    EXPECT_EQ(dialog->GetRelativeRect(), CIntRect(300, 300, 650, 510));
    EXPECT_FALSE(dialog->IsMovable());
    // X, Y and Z appear twice, first for the rotation and then for the translation, so inserting
    // or reordering a label shifts this list.
    EXPECT_EQ(LabelTexts(dialog),
              (std::vector<std::string>{"Color", "Scale", "Animations", "Default", "Local", "Parent", "Object Count :",
                                        "-", "+", "Rotation Offset :", "X", "Y", "Z", "Translation Offset :", "X",
                                        "Y", "Z"}));
    EXPECT_EQ(dialog->TranslationOffset[2]->GetRelativeRect(), CIntRect(275, 125, 315, 145));
    EXPECT_EQ(dialog->CountPlus->GetRelativeRect(), CIntRect(205, 65, 245, 85));
    EXPECT_EQ(dialog->OkButton->GetRelativeRect(), CIntRect(150, 155, 225, 175));
    EXPECT_EQ(dialog->CountMinus->Text().GetText(), "");
    // Reads the boxes afresh on each call, so the same lambda serves before and after every press.
    auto checked = [&] {
        return std::vector<bool>{dialog->SpaceBoxes[0]->down, dialog->SpaceBoxes[1]->down, dialog->SpaceBoxes[2]->down};
    };
    EXPECT_EQ(checked(), (std::vector<bool>{true, false, false}));

    // A press toggles the box, then its handler settles the choice.
    auto press = [](CButton* box) {
        box->down = !box->down;
        box->onClick();
    };
    press(dialog->SpaceBoxes[2]);
    EXPECT_EQ(checked(), (std::vector<bool>{false, false, true}));
    // This press lifts box 2 before the handler runs, leaving no box down for a moment. The
    // handler has to put it back, otherwise no space would be chosen.
    press(dialog->SpaceBoxes[2]);
    EXPECT_EQ(checked(), (std::vector<bool>{false, false, true})) << "the checked box stays checked";
    press(dialog->SpaceBoxes[1]);
    EXPECT_EQ(checked(), (std::vector<bool>{false, true, false}));
    // The value groups toggle freely.
    press(dialog->ColorBox);
    press(dialog->ScaleBox);
    // The second press returns ScaleBox to up, while the single press leaves ColorBox down.
    // Neither may disturb the space choice made above.
    press(dialog->ScaleBox);
    EXPECT_TRUE(dialog->ColorBox->down);
    EXPECT_FALSE(dialog->ScaleBox->down);
    EXPECT_EQ(checked(), (std::vector<bool>{false, true, false}));
    dialog->Uninitialize();
}

TEST_F(EditorDialogTest, WithoutAnEditionContextAShiftReleaseGoesNowhere) {
    auto* dialog = Open<CCopyPropertyDialog>("CCopyPropertyDialog");
    // Initialize has already given the dialog the fixture's context, so it is removed by hand.
    // There is no value to compare: the test passes if the key release returns normally.
    dialog->EditionContext = nullptr;
    dialog->OnKeyUp(CEditorOptionDialog::kKeyShift, 2);
    dialog->Uninitialize();
}

}  // namespace
}  // namespace brisko::test
