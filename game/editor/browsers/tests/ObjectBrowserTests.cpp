// The object browser over the real editor: classes, derived objects, Select, Create, Copy, and
// rows whose object died.
#include <gtest/gtest.h>

#include <cstdio>

#include "brisko_editor_core_testing/EditorFixture.h"
#include "editorbrowsers/CButtonsBar.h"
#include "editorbrowsers/CClipboard.h"
#include "editorbrowsers/CObjectBrowser.h"
#include "editorbrowsers/EditorBrowserClasses.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CListBox.h"

namespace brisko::test {
namespace {

// Each test runs one CObjectBrowser under the editor's root and drives it by calling its handlers
// directly. Choosing a class fills the object list, a row is then picked, and OnSelect, OnCopy or
// OnCreate acts on it; Pick therefore needs a Choose of a fitting class first. The effects are
// read back from the edition selection, the clipboard, the packages and the objects that Inspect
// delivered, which the fixture collects in call order.
class ObjectBrowserTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        RegisterEditorBrowserClasses();
        browser = static_cast<CObjectBrowser*>(CObjectBrowser::CreateInstance());
        ASSERT_EQ(browser->Initialize(), kOk);
        root->AddChild(browser, false);
        browser->SetPosition(10, 30);
        browser->SetSize(310, 290);
        // Stands in for a property window: each object the browser hands out for inspection is
        // recorded here.
        browser->Inspect.BindFunction([this](CBaseClass* o) { inspected.push_back(o); });
    }
    void TearDown() override {
        browser->Uninitialize();
        // The clipboard is shared through a static accessor, and tests here expect it to start as
        // kEmpty, so what one test copied must not reach the next. Instance() can give null, which
        // needs no clean-up.
        if (CClipboard* clipboard = CClipboard::Instance()) clipboard->Uninitialize();
        EditorFixture::TearDown();
    }
    // Finds the chooser row by the class info pointer stored as row data, not by its text. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    void Choose(const char* className) {
        CClassInfo* info = CObjectRegistry::Get()->FindClass(className);
        ASSERT_NE(info, nullptr) << className;
        const int32_t row = browser->ClassChooser->dropList->FindRowByData(reinterpret_cast<uintptr_t>(info));
        ASSERT_GE(row, 0) << className;
        browser->ClassChooser->SetSelection(row, true);
    }
    // Gives the first row showing the object, or -1 when it is not listed. Pass a live object:
    // rows of dead ones yield null from ObjectAt, so a null argument would match such a row.
    int32_t RowOf(CBaseClass* object) {
        for (int32_t row = 0; row < browser->Objects->RowCount(); ++row)
            if (browser->ObjectAt(row) == object) return row;
        return -1;
    }
    void Pick(CBaseClass* object) {
        const int32_t row = RowOf(object);
        ASSERT_GE(row, 0);
        browser->Objects->SelectRow(row, false);
    }

    CObjectBrowser* browser = nullptr;
    std::vector<CBaseClass*> inspected;
};

TEST_F(ObjectBrowserTest, ListsEveryClassAndTheLiveObjectsOfDerivedClassesWithFullAddresses) {
    // One chooser row per registered class, in the registry's (name) order; nothing listed yet.
    const auto& classes = CObjectRegistry::Get()->GetClasses();
    ASSERT_EQ(browser->ClassChooser->dropList->RowCount(), static_cast<int32_t>(classes.size()));
    EXPECT_EQ(browser->ClassChooser->dropList->GetItemText(0), classes.begin()->first);
    EXPECT_EQ(browser->Objects->RowCount(), 0);

    CSceneFrame* frame = NewFrame(CVector3(0, 0, 0), nullptr, "Alpha");
    // Made through the registry's factory instead of NewFrame, so this test uninitialises it
    // itself at the end.
    auto* frame2d = static_cast<CSceneNode*>(CObjectRegistry::Get()->FindClass("CSceneFrame2d")->GetFactory()());
    frame2d->Initialize();
    Choose("CSceneNode");
    // The registry's answer includes derived classes, and the rows must match it in order as well
    // as in number.
    const CObjectRefArray expected = CObjectRegistry::Get()->GetObjectsOfClass("CSceneNode");
    ASSERT_EQ(browser->Objects->RowCount(), static_cast<int32_t>(expected.Count()));
    for (int32_t row = 0; row < browser->Objects->RowCount(); ++row)
        EXPECT_EQ(browser->ObjectAt(row), expected[static_cast<size_t>(row)]) << row;

    char address[40];
    // Sixteen upper-case hex digits, padded with zeros: address 0x1A2B is written as
    // 0000000000001A2B.
    std::snprintf(address, sizeof address, "%016llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(frame)));
    const std::string frameText = browser->Objects->GetItemText(RowOf(frame));
    EXPECT_EQ(frameText, frame->GetObjectClassInfo()->GetClassName() + ":Alpha (0x" + address + ")");
    // rfind with position 0 is a prefix test. This frame was given no name, so the address follows
    // the class name without the ":Alpha" kind of part.
    EXPECT_EQ(browser->Objects->GetItemText(RowOf(frame2d)).rfind("CSceneFrame2d (0x", 0), 0u);

    // A class without live objects shows an empty list.
    Choose("CObjectBrowser");
    EXPECT_EQ(browser->Objects->RowCount(), 1);  // itself
    Choose("CClipboard");
    EXPECT_EQ(browser->Objects->RowCount(), 0);
    frame2d->Uninitialize();
}

TEST_F(ObjectBrowserTest, SelectCopyAndCreate) {
    CSceneFrame* frame = NewFrame(CVector3(0, 0, 0), nullptr, "Beta");
    Choose("CSceneFrame");

    // Nothing current: Select and Copy do nothing.
    browser->OnSelect();
    browser->OnCopy();
    EXPECT_TRUE(inspected.empty());
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(CClipboard::GetInstance()->kind, CClipboard::kEmpty);

    Pick(frame);
    browser->OnSelect();
    ASSERT_EQ(Selected().size(), 1u);
    EXPECT_EQ(Selected()[0], frame);
    EXPECT_TRUE(frame->IsSelected());
    ASSERT_EQ(inspected.size(), 1u);
    EXPECT_EQ(inspected[0], frame);

    browser->OnCopy();
    EXPECT_EQ(CClipboard::GetInstance()->kind, CClipboard::kObject);
    EXPECT_EQ(CClipboard::GetInstance()->GetObject(), frame);

    // A non-node goes to the property window only.
    Choose("CPackage");
    Pick(package);
    browser->OnSelect();
    // The frame from the earlier Select stays selected; inspecting a package neither replaces nor
    // clears the selection.
    EXPECT_EQ(Selected(), std::vector<CSceneNode*>{frame});
    EXPECT_EQ(inspected.back(), package);

    // Create appends an unselected row and puts the object into the current package.
    Choose("CSceneFrame");
    // Rows count from zero, so the old count is the index of the appended row: with 3 rows before,
    // the new one is row 3.
    const int32_t before = browser->Objects->RowCount();
    browser->Objects->ClearSelection(false);
    browser->OnCreate();
    ASSERT_EQ(browser->Objects->RowCount(), before + 1);
    CBaseClass* created = browser->ObjectAt(before);
    ASSERT_NE(created, nullptr);
    EXPECT_STREQ(created->GetObjectClassInfo()->GetClassName().c_str(), "CSceneFrame");
    EXPECT_FALSE(browser->Objects->GetItem(before)->selected);
    // Without a current package the fixture's own package is the expected owner.
    EXPECT_EQ(packages->FindOwner(created), packages->GetCurrentPackage() ? packages->GetCurrentPackage() : package);
    Choose("CSceneFrame");
    EXPECT_GE(RowOf(created), 0);

    // No class chosen: Create does nothing.
    browser->ClassChooser->SetSelection(-1, true);
    EXPECT_EQ(browser->Objects->RowCount(), 0);
    // The list is empty now and could not show a stray object, so the count is taken from the
    // registry.
    const size_t live = CObjectRegistry::Get()->GetObjectsOfClass("CSceneFrame").Count();
    browser->OnCreate();
    EXPECT_EQ(CObjectRegistry::Get()->GetObjectsOfClass("CSceneFrame").Count(), live);
    package->RemoveObject(created);
    // Runs after the package has let go of the object.
    created->Uninitialize();
}

// A class without a factory (an abstract one) is refused with a warning that names it.
TEST_F(ObjectBrowserTest, CreateOfAnAbstractClassIsRefusedWithAWarning) {
    // The list is not empty here, since the browser itself derives from CBaseClass; the checks
    // therefore compare counts before and after.
    Choose("CBaseClass");
    const int32_t rows = browser->Objects->RowCount();
    const size_t live = CObjectRegistry::Get()->GetObjectsOfClass("CBaseClass").Count();
    const int32_t held = package->GetObjectCount();
    // Drops earlier warnings so that the single one expected below can only come from OnCreate.
    Warnings().clear();
    browser->OnCreate();
    EXPECT_EQ(browser->Objects->RowCount(), rows);
    EXPECT_EQ(CObjectRegistry::Get()->GetObjectsOfClass("CBaseClass").Count(), live);
    EXPECT_EQ(package->GetObjectCount(), held);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_EQ(Warnings()[0], "Warning: CBaseClass is abstract; no object of it can be created.");
}

TEST_F(ObjectBrowserTest, RowsOfDeadObjectsSelectAndCopyNothing) {
    CSceneFrame* frame = NewFrame(CVector3(0, 0, 0), nullptr, "Gamma");
    Choose("CSceneFrame");
    // The index is kept from before the deletion, because RowOf can no longer find the frame once
    // ObjectAt returns null for its row.
    const int32_t row = RowOf(frame);
    ASSERT_GE(row, 0);
    // Selecting the row first makes this differ from the case with nothing current: a row is
    // picked, but its object is gone.
    browser->Objects->SelectRow(row, false);
    DeleteTree(frame);
    EXPECT_EQ(browser->ObjectAt(row), nullptr);
    EXPECT_TRUE(browser->Objects->GetItem(row)->dimmed);
    browser->OnSelect();
    browser->OnCopy();
    EXPECT_TRUE(Selected().empty());
    EXPECT_TRUE(inspected.empty());
    EXPECT_EQ(CClipboard::GetInstance()->kind, CClipboard::kEmpty);
}

TEST_F(ObjectBrowserTest, ResizePlacesChooserListAndButtons) {
    // Differs from the width of 310 in SetUp, so the layout has to follow the resize. With 5
    // pixels kept free on either side, 300 leaves 290 for all three children (5 to 295).
    browser->SetSize(300, 290);
    EXPECT_EQ(browser->ClassChooser->GetRelativeRect(), CIntRect(5, 3, 295, 25));
    EXPECT_EQ(browser->Objects->GetRelativeRect(), CIntRect(5, 27, 295, 251));
    EXPECT_EQ(browser->Buttons->GetRelativeRect(), CIntRect(5, 255, 295, 277));
    // The left edge checked below is relative to the bar, not to the browser.
    ASSERT_EQ(browser->Buttons->LaidOutButtons().size(), 3u);
    // Three slots of 96 in 290, gap trunc(96 / 9) = 10: buttons 86 wide from x = (10 + 290 - 288) / 2.
    EXPECT_EQ(browser->Buttons->LaidOutButtons()[0]->GetRelativeRect().left, 6);
    EXPECT_EQ(browser->Buttons->LaidOutButtons()[0]->GetRelativeRect().Width(), 86);
}

}  // namespace
}  // namespace brisko::test
