// List box, combo box, scroll view, slider and picture, toolbar, colour ring and popup.
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "brisko_toolkit_testing/ToolkitTestUtil.h"
#include "toolkit/CButton.h"
#include "toolkit/CColorPopup.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CEdit.h"
#include "toolkit/CListBox.h"
#include "toolkit/CScrollBar.h"
#include "toolkit/CScrollView.h"
#include "toolkit/CSlider.h"
#include "toolkit/CToolbar.h"
#include "toolkit/ColorConversion.h"

namespace brisko::test {
namespace {

// Gives every edit box under the window the test font (text without glyphs is dropped).
void UseFont(CWindow* window, ITextFont* font) {
    // Walks the tree depth first, beginning with the given window itself, so an edit nested inside
    // a combo box or popup is reached too. Edits created after the call are not covered; call it
    // once the children exist and before text is set. The window must not be null.
    if (window->IsKindOf("CEdit")) window->Text().SetFont(font);
    for (CWindow* child : window->GetChildren()) UseFont(child, font);
}

// Shared by the list and combo tests. Their pixel sums use rows 18 pixels high, so a y of r * 18 +
// 3 lands three pixels into row r of an unscrolled list.
class ListTest : public ToolkitFixture {
protected:
    // A list whose client area is width x height (the sunken border takes 2 pixels a side).
    CListBox* NewList(int32_t width, int32_t height, int32_t x = 10, int32_t y = 10) {
        auto* list = new CListBox();
        CObjectRegistry::Get()->AddLiveObject(list);
        list->SetFont(&font);
        list->Initialize();
        root->AddChild(list, false);
        // The size passed on is the outer one. A client of 200 x 90 becomes a window of 204 x 94,
        // which leaves exactly 90 / 18 = 5 whole rows.
        list->SetPosition(x, y);
        list->SetSize(width + 4, height + 4);
        owned.push_back(list);
        return list;
    }
    // Six pixels per character, which the expected widths depend on: 20 characters measure 120
    // pixels and "gk" measures 12. Another width would change the expected text extents.
    FixedWidthFont font{6, 10};
};

TEST_F(ListTest, TenRowsInNinetyPixelsScrollWithTheArrowKeys) {
    CListBox* list = NewList(200, 90);
    for (int i = 0; i < 10; ++i) list->AddItem(-1, "Item" + std::to_string(i), 0, nullptr, nullptr);
    EXPECT_EQ(list->RowCount(), 10);
    EXPECT_EQ(list->visibleRowCount, 5);
    ASSERT_TRUE(list->verticalScrollBar->IsVisible());
    // The vertical bar counts rows, not pixels: its page is the 5 rows that fit and its maximum
    // the 10 rows in the list.
    EXPECT_EQ(list->verticalScrollBar->page, 5);
    EXPECT_EQ(list->verticalScrollBar->maximum, 10);
    EXPECT_FALSE(list->horizontalScrollBar->IsVisible());
    int changes = 0;
    list->onSelectionChanged.BindFunction([&] { ++changes; });
    list->SelectRow(4, true);
    // Key 40 is the down arrow and 38 the up arrow. Rows 0 to 4 are showing, so moving from row 4
    // to 5 scrolls by just one row. The selection call and the key press each report a change,
    // giving 2.
    list->OnKeyDown(40, 0);
    EXPECT_EQ(CListBox::RowOf(list->currentItem), 5);
    EXPECT_EQ(list->firstVisibleRow, 1);
    EXPECT_EQ(list->verticalScrollBar->value, 1);
    EXPECT_EQ(changes, 2);
    // More presses than there are rows: the current row stops at 9 instead of wrapping, and the
    // first visible row stops at 10 - 5 = 5, so the last page stays full.
    for (int i = 0; i < 20; ++i) list->OnKeyDown(40, 0);
    EXPECT_EQ(CListBox::RowOf(list->currentItem), 9);
    EXPECT_EQ(list->firstVisibleRow, 5);
}

TEST_F(ListTest, EmptyListIgnoresKeysAndAPressClearsTheSelection) {
    CListBox* list = NewList(200, 90);
    int changes = 0;
    list->onSelectionChanged.BindFunction([&] { ++changes; });
    list->OnKeyDown(40, 0);
    list->OnKeyDown(38, 0);
    EXPECT_EQ(list->currentItem, nullptr);
    EXPECT_FALSE(list->verticalScrollBar->IsVisible());
    // The press lands where no row exists. The count of one covers both earlier keys and this
    // press, so a press on an empty list reports a change although nothing was selected before it.
    list->OnMouseDown(5, 5, 0, 0);
    EXPECT_EQ(changes, 1);
}

TEST_F(ListTest, WideTextShowsTheHorizontalBarAndShortensTheRows) {
    CListBox* list = NewList(100, 90);
    // 20 characters: 5 + 120 + 7 = 132 pixels, wider than the client.
    for (int i = 0; i < 4; ++i) list->AddItem(-1, std::string(20, 'w'), 0, nullptr, nullptr);
    // contentWidth and visibleRowCount are plain fields, and reading a field cannot bring the
    // layout up to date. The rebuild is therefore asked for before they are checked.
    list->RebuildIfDirty();
    EXPECT_EQ(list->contentWidth, 132);
    EXPECT_TRUE(list->horizontalScrollBar->IsVisible());
    EXPECT_EQ(list->visibleRowCount, 4);  // (90 - 18) / 18
    EXPECT_FALSE(list->verticalScrollBar->IsVisible());
    // A fifth row no longer fits in the four left above the horizontal bar. The vertical bar then
    // takes 18 pixels of width, so the horizontal page is 100 - 18 = 82. That bar counts pixels,
    // and its maximum stays 132 because the new text is narrower than the others.
    list->AddItem(-1, "x", 0, nullptr, nullptr);
    list->RebuildIfDirty();
    EXPECT_TRUE(list->verticalScrollBar->IsVisible());
    EXPECT_EQ(list->horizontalScrollBar->page, 82);
    EXPECT_EQ(list->horizontalScrollBar->maximum, 132);
}

TEST_F(ListTest, MultipleSelectionWithCtrlAndShift) {
    CListBox* list = NewList(200, 200);
    list->multiSelect = true;
    for (int i = 0; i < 8; ++i) list->AddItem(-1, "Row" + std::to_string(i), 0, nullptr, nullptr);
    std::vector<std::pair<int32_t, bool>> reports;
    // Records the row and new state in the order reported, so the comparisons below check the
    // sequence of reports as well as the final selection.
    list->onItemSelectionChanged.BindFunction([&](CListBoxItem* item, bool on) { reports.push_back({item->row, on}); });
    list->OnMouseDown(5, 5 * 18 + 3, 0, 0);
    ASSERT_EQ(reports, (std::vector<std::pair<int32_t, bool>>{{5, true}}));
    reports.clear();
    // Ctrl on a selected row turns that row off. It is reported as a deselection, and the row
    // still serves as the start of the next Shift range.
    list->OnMouseDown(5, 5 * 18 + 3, 0, MOUSE_FLAG_Control);
    EXPECT_EQ(reports, (std::vector<std::pair<int32_t, bool>>{{5, false}}));
    // The anchor stays at row 5: Shift to row 2 selects 2..5.
    list->SetItemSelected(list->GetItem(7), true, false);
    reports.clear();
    // Row 7 was selected beforehand, outside the coming range, so this press has something to
    // clear. Row 5 was switched off by the Ctrl press, which is why it shows up among the newly
    // selected rows.
    list->OnMouseDown(5, 2 * 18 + 3, 0, MOUSE_FLAG_Shift);
    // Deselections come first, then the range in ascending row order, even though the range was
    // drawn upwards from row 5 to row 2.
    const std::vector<std::pair<int32_t, bool>> expected{{7, false}, {2, true}, {3, true}, {4, true}, {5, true}};
    EXPECT_EQ(reports, expected);
    for (int r = 0; r < 8; ++r) EXPECT_EQ(list->GetItem(r)->selected, r >= 2 && r <= 5) << r;
}

TEST_F(ListTest, FilterMatchesCaseInsensitiveSubstringsAndHidesChildrenOfHiddenParents) {
    CListBox* list = NewList(200, 200);
    list->AddItem(-1, "Cabin", 1, nullptr, nullptr);
    list->AddItem(-1, "TABLE", 2, nullptr, nullptr);
    list->AddItem(-1, "a b", 3, nullptr, nullptr);
    CListBoxItem* parent = list->AddItem(-1, "Group", 4, nullptr, nullptr);
    list->AddItem(-1, "label", 5, nullptr, parent);
    // "Cabin" and "TABLE" contain the letters next to each other, while "a b" has a space between
    // them. "label" matches as well, but its parent "Group" does not, so the child stays hidden
    // and two rows remain.
    list->Filter("ab");
    ASSERT_EQ(list->RowCount(), 2);
    EXPECT_EQ(list->GetItemText(0), "Cabin");
    EXPECT_EQ(list->GetItemText(1), "TABLE");
    EXPECT_EQ(list->FindRowByData(5), parent->children[0]->row);  // hidden items are still found
    list->ShowAll();
    EXPECT_EQ(list->RowCount(), 5);
    // After the filter is lifted, each item's stored row must equal its position again; code that
    // goes from an item to its row depends on the two agreeing.
    for (int r = 0; r < 5; ++r) EXPECT_EQ(list->GetItem(r)->row, r);
}

TEST_F(ListTest, DraggingTheCurrentRowDropsOnTheReleaseRow) {
    CListBox* list = NewList(200, 200);
    for (int i = 0; i < 5; ++i) list->AddItem(-1, "Row" + std::to_string(i), 0, nullptr, nullptr);
    std::vector<int32_t> drops;
    list->onItemDropped.BindFunction([&](int32_t row) { drops.push_back(row); });
    struct Case {
        int32_t from, to;
        std::vector<int32_t> expected;
    };
    // Five rows, numbered 0 to 4. A release at row 9 is past the end and is reported as 5, the
    // position after the last row. Dragging row 4 there would leave it in place, so nothing is
    // reported, just as when a row is released on itself.
    const Case cases[] = {{1, 3, {3}}, {1, 9, {5}}, {4, 9, {}}, {2, 2, {}}};
    for (const Case& c : cases) {
        drops.clear();
        list->OnMouseDown(5, c.from * 18 + 3, 0, 0);
        list->OnMouseMove(5, c.to * 18 + 3, 0);
        list->OnMouseUp(5, c.to * 18 + 3, 0, 0);
        // The cases share one list, so the flag is cleared by hand to keep the drag state of one
        // case out of the next.
        list->dragging = false;
        EXPECT_EQ(drops, c.expected) << c.from << " -> " << c.to;
    }
}

// A hover-selecting list (a menu's) chooses the row under the release; a second click that the
// window system reports as a double click chooses too. Other lists activate the row.
TEST_F(ListTest, AMenuListTakesADoubleClickAsAPress) {
    for (const bool hover : {true, false}) {
        SCOPED_TRACE(hover ? "hover select" : "plain");
        CListBox* list = NewList(200, 200);
        list->hoverSelect = hover;
        for (int i = 0; i < 5; ++i) list->AddItem(-1, "Row" + std::to_string(i), 0, nullptr, nullptr);
        std::vector<int32_t> activated;
        int changes = 0;
        list->onItemActivated.BindFunction([&](int32_t row) { activated.push_back(row); });
        list->onSelectionChanged.BindFunction([&] { ++changes; });
        list->OnMouseDown(5, 1 * 18 + 3, 0, 0);
        list->OnMouseUp(5, 1 * 18 + 3, 0, 0);
        // The first click may report more than one change, so its count is stored and the later
        // check asks for growth rather than a fixed number.
        const int afterFirst = changes;
        list->OnMouseMove(5, 3 * 18 + 3, 0);
        // Takes the place of the second press: a double click arrives as down, up, double click,
        // up. A list that handled only OnMouseDown would miss the second click of a quick pair.
        list->OnMouseDoubleClick(5, 3 * 18 + 3, 0, 0);
        list->OnMouseUp(5, 3 * 18 + 3, 0, 0);
        if (hover) {
            EXPECT_EQ(CListBox::RowOf(list->currentItem), 3);
            EXPECT_TRUE(activated.empty());
            EXPECT_GT(changes, afterFirst);
        } else {
            // Exactly one activation, for row 3. The earlier single click on row 1 must not have
            // added one of its own.
            EXPECT_EQ(activated, std::vector<int32_t>{3});
        }
    }
}

TEST_F(ListTest, RowsOutsideTheListAnswerNothingAndUserDataKeepsAPointer) {
    CListBox* list = NewList(200, 200);
    int target = 0;
    // The item data is wide enough for a pointer. Storing it in 32 bits would drop the upper half
    // of the address on a 64-bit build, and both lookups below would fail.
    const auto pointer = reinterpret_cast<uintptr_t>(&target);
    list->AddItem(-1, "a", pointer, nullptr, nullptr);
    list->AddItem(-1, "b", 2, nullptr, nullptr);
    EXPECT_EQ(list->GetItemData(0), pointer);
    EXPECT_EQ(list->FindItemByData(pointer)->text, "a");
    // With two rows, 2 is the first index past the end and -1 the first before the start. Getters
    // answer null, false or an empty text, and setters do nothing; the checks after the loop
    // confirm that row 0 kept its text and stayed unchecked.
    for (int32_t row : {-1, 2, 1000, -7}) {
        EXPECT_EQ(list->GetItem(row), nullptr) << row;
        EXPECT_FALSE(list->GetItemChecked(row)) << row;
        EXPECT_EQ(list->GetItemText(row), "") << row;
        list->SetItemChecked(row, true);
        list->SetItemText(row, "x");
        list->SetItemData(row, 9);
    }
    list->SetItemChecked(1, true);
    EXPECT_FALSE(list->GetItemChecked(0));
    EXPECT_TRUE(list->GetItemChecked(1));
    EXPECT_EQ(list->GetItemText(0), "a");
}

TEST_F(ListTest, SortedInsertionTreeExtentsAndFlatSort) {
    CListBox* list = NewList(300, 300);
    list->sorted = true;
    // Inserted out of order and with a duplicate. Sorted insertion keeps both "alpha" rows instead
    // of merging them.
    for (const char* t : {"delta", "alpha", "charlie", "bravo", "alpha"}) list->AddItem(-1, t, 0, nullptr, nullptr);
    std::vector<std::string> texts;
    for (int r = 0; r < list->RowCount(); ++r) texts.push_back(list->GetItemText(r));
    EXPECT_EQ(texts, (std::vector<std::string>{"alpha", "alpha", "bravo", "charlie", "delta"}));
    CListBoxItem* child = list->AddItem(-1, "kid", 0, nullptr, list->GetItem(0));
    CListBoxItem* grandchild = list->AddItem(-1, "gk", 0, nullptr, child);
    // Each tree level moves the text 18 pixels to the right, and the expander sits one step left
    // of the text, at 18 - 18 = 0. The top row reports -1 for its expander although it has a
    // child.
    EXPECT_EQ(child->textLeft, 18);
    EXPECT_EQ(child->expanderLeft, 0);
    EXPECT_EQ(grandchild->textLeft, 36);
    EXPECT_EQ(grandchild->textRight, 36 + 5 + 12 + 7);
    EXPECT_EQ(list->GetItem(0)->expanderLeft, -1);
    // Collapsing the top row hides both descendants, 7 - 2 = 5 rows. The child keeps its own
    // expanded state while hidden, which the next two calls depend on.
    list->Collapse(list->GetItem(0));
    EXPECT_EQ(list->RowCount(), 5);
    // Stops after the first ancestor that was expanded already.
    list->ExpandParents(grandchild);
    EXPECT_EQ(list->RowCount(), 5);
    // The nearest ancestor is now the collapsed top row, so it is opened. The child was still
    // expanded underneath, so the grandchild returns with it: 5 + 2 = 7 rows.
    list->ExpandParents(child);
    EXPECT_EQ(list->RowCount(), 7);

    CListBox* flat = NewList(300, 300, 350);
    flat->flat = true;
    for (const char* t : {"c", "a", "d", "b"}) flat->AddItem(-1, t, 0, nullptr, nullptr);
    flat->Sort();
    // The first row leaves the sorted rows.
    ASSERT_EQ(flat->rows.size(), 3u);
    // "c" was added first and is left out, so the others sort to "a", "b", "d" and are numbered
    // from 0 again.
    EXPECT_EQ(flat->rows[0]->text, "a");
    EXPECT_EQ(flat->rows[2]->text, "d");
    for (int r = 0; r < 3; ++r) EXPECT_EQ(flat->rows[static_cast<size_t>(r)]->row, r);

    // Equal texts keep the order they had (enough rows that an unstable sort would move them).
    CListBox* same = NewList(300, 300, 400);
    same->flat = true;
    // Takes the first place, which Sort drops in a flat list, so that the 64 items added next all
    // remain in the rows.
    same->AddItem(-1, "Root", 0, nullptr, nullptr);
    std::vector<CListBoxItem*> byText[2];
    // The comparison is used as an index: slot 1 collects the 22 items "a" and slot 0 the 42 items
    // "b", each in insertion order. Pointers are kept because equal texts could not show whether
    // two items had changed places.
    for (int i = 0; i < 64; ++i) byText[i % 3 == 0].push_back(same->AddItem(-1, i % 3 == 0 ? "a" : "b", 0, nullptr, nullptr));
    same->Sort();
    std::vector<CListBoxItem*> expected = byText[1];
    expected.insert(expected.end(), byText[0].begin(), byText[0].end());
    EXPECT_EQ(same->rows, expected);
}

TEST_F(ListTest, FitHeightDoesNotOverflowFarDown) {
    CListBox* list = NewList(200, 90, 10, 2000000000);
    for (int i = 0; i < 20; ++i) list->AddItem(-1, "x", 0, nullptr, nullptr);
    // The top edge lies within about 147 million of the largest 32-bit value, so a sum with a
    // large height could wrap and put the bottom above the top. Six rows and the border need 6 *
    // 18 + 4 = 112 pixels, which still fit.
    list->FitHeight(150, 6);
    EXPECT_EQ(list->Width(), 150);
    EXPECT_EQ(list->Height(), 6 * 18 + 4);
    EXPECT_GT(list->GetAbsoluteRect().bottom, list->GetAbsoluteRect().top);
}

TEST_F(ListTest, RenameCommitsTheEditText) {
    CListBox* list = NewList(200, 200);
    list->editable = true;
    list->AddItem(-1, "old", 0, nullptr, nullptr);
    // The rename edit is a child of the list and needs its own font; without one the text "new"
    // would be dropped and the rename could not commit it.
    UseFont(list, &font);
    int renamed = -2;
    list->onItemRenamed.BindFunction([&](int32_t r) { renamed = r; });
    list->OnMouseDown(5, 3, 0, 0);
    list->OnMouseUp(5, 3, 0, 0);
    EXPECT_FALSE(list->renameEdit->IsVisible());
    // The first click merely makes the row current. A second click on the row that is already
    // current opens the rename edit over it and gives that edit the focus.
    list->OnMouseDown(5, 3, 0, 0);
    list->OnMouseUp(5, 3, 0, 0);
    ASSERT_TRUE(list->renameEdit->IsVisible());
    EXPECT_EQ(manager->GetFocusWindow(), list->renameEdit);
    list->renameEdit->SetText("new");
    // Calls the edit's Enter event directly. The commit must store the text, report row 0, hide
    // the edit and hand the focus back to the list, so that keys reach the list again.
    list->renameEdit->onEnter();
    EXPECT_EQ(renamed, 0);
    EXPECT_EQ(list->GetItemText(0), "new");
    EXPECT_FALSE(list->renameEdit->IsVisible());
    EXPECT_EQ(manager->GetFocusWindow(), list);
}

using ComboTest = ListTest;

TEST_F(ComboTest, OpeningSizesTheDropDownAndScrollsToTheAnchor) {
    auto* combo = NewWindow<CComboBox>("combo", 20, 20, 150, 22, root);
    combo->dropList->SetFont(&font);
    for (int i = 0; i < 20; ++i) combo->AddItem(-1, "Item" + std::to_string(i), static_cast<uintptr_t>(i));
    // Set directly, without selecting the row. Placing row 17 at the top would leave three rows
    // showing, so the list stops at 20 - 6 = 14, which still brings row 17 into view.
    combo->dropList->anchorItem = combo->dropList->GetItem(17);
    combo->OnDropButtonClicked();
    ASSERT_TRUE(combo->dropList->IsVisible());
    EXPECT_EQ(combo->dropList->Height(), 6 * 18 + 4);
    EXPECT_EQ(combo->dropList->Width(), 150);
    EXPECT_EQ(combo->dropList->GetAbsoluteRect().top, combo->GetAbsoluteRect().bottom);
    EXPECT_EQ(combo->dropList->firstVisibleRow, 14);  // the last page is full
    combo->OnDropButtonClicked();
    EXPECT_FALSE(combo->dropList->IsVisible());
}

TEST_F(ComboTest, SelectionIsReportedBeforeTheTextChangesAndOutOfRangeCountsAsNone) {
    auto* combo = NewWindow<CComboBox>("combo", 20, 20, 150, 22, root);
    UseFont(combo, &font);
    for (int i = 0; i < 5; ++i) combo->AddItem(-1, "Item" + std::to_string(i), 0);
    std::string textSeen;
    int32_t selectionSeen = -5;
    combo->onSelectionChanged.BindFunction([&] {
        // Reads the edit box from inside the callback. A handler sees the new selection index
        // together with the old text, so it must not take the text as the chosen item.
        textSeen = combo->editBox->Text().GetText();
        selectionSeen = combo->GetSelection();
    });
    combo->SetSelection(3, true);
    EXPECT_EQ(selectionSeen, 3);
    EXPECT_EQ(textSeen, "");
    EXPECT_EQ(combo->editBox->Text().GetText(), "Item3");
    // 5 is one past the last row, and -3 is a negative other than -1. Each is stored as -1 and
    // leaves the edit box empty.
    for (int32_t bad : {5, 99, -3}) {
        combo->SetSelection(bad, false);
        EXPECT_EQ(combo->GetSelection(), -1) << bad;
        EXPECT_EQ(combo->editBox->Text().GetText(), "") << bad;
    }
}

TEST_F(ComboTest, TypingFiltersDownSelectsTheFirstRowAndEnterCommits) {
    auto* combo = NewWindow<CComboBox>("combo", 20, 20, 150, 22, root);
    combo->editBox->readOnly = false;
    UseFont(combo, &font);
    for (const char* t : {"Apple", "Banana", "Grape", "Pineapple"}) combo->AddItem(-1, t, 0);
    manager->SetFocusWindow(combo->editBox);
    // Typed as single characters because the filter has to follow typing. Upper and lower case are
    // treated alike, and "ap" may stand anywhere in the text, as in "Grape".
    combo->editBox->OnChar('a');
    combo->editBox->OnChar('p');
    EXPECT_TRUE(combo->listOpenedByTyping);
    ASSERT_TRUE(combo->dropList->IsVisible());
    ASSERT_EQ(combo->dropList->RowCount(), 3);  // Apple, Grape, Pineapple
    combo->editBox->OnKeyDown(40, 0);
    EXPECT_EQ(manager->GetFocusWindow(), combo->dropList);
    EXPECT_EQ(CListBox::RowOf(combo->dropList->currentItem), 0);
    manager->SetFocusWindow(combo->editBox);
    combo->editBox->SetText("gRAPE");
    int reports = 0;
    // Bound at this point so that the selection made by the down key is not counted and the total
    // reflects Enter alone.
    combo->onSelectionChanged.BindFunction([&] { ++reports; });
    // "gRAPE" finds its row regardless of case, and the edit box takes over the item's own
    // spelling. A text that matches no row, as further down, is not reported.
    combo->OnEditEnter();
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(combo->editBox->Text().GetText(), "Grape");
    EXPECT_FALSE(combo->dropList->IsVisible());
    combo->editBox->SetText("nothing");
    combo->OnEditEnter();
    EXPECT_EQ(reports, 1);
}

using ScrollViewTest = ToolkitFixture;

TEST_F(ScrollViewTest, BarsAppearWhenTheContentDoesNotFit) {
    struct Case {
        int32_t cw, ch;
        bool vertical, horizontal;
        int32_t areaW, areaH;
    };
    // A bar takes 18 pixels, so an area of 200 x 150 shrinks to 182 wide or 132 high. The last
    // case mirrors the one before it: 140 fits in 150, but not in the 132 left once the horizontal
    // bar is there. Deciding each bar once, independently, would miss both cases.
    const Case cases[] = {
        {300, 200, true, true, 182, 132},
        {150, 100, false, false, 200, 150},
        {150, 160, true, false, 182, 150},
        {190, 160, true, true, 182, 132},  // the vertical bar makes the horizontal one necessary
        {300, 140, true, true, 182, 132},
    };
    for (const Case& c : cases) {
        auto* view = NewWindow<CScrollView>("view", 10, 10, 200, 150, root);
        view->SetContentSize(c.cw, c.ch, true);
        EXPECT_EQ(view->verticalScrollBar->IsVisible(), c.vertical) << c.cw << "x" << c.ch;
        EXPECT_EQ(view->horizontalScrollBar->IsVisible(), c.horizontal) << c.cw << "x" << c.ch;
        EXPECT_EQ(view->area->Width(), c.areaW) << c.cw << "x" << c.ch;
        EXPECT_EQ(view->area->Height(), c.areaH) << c.cw << "x" << c.ch;
        if (c.cw == 300 && c.ch == 200) {
            EXPECT_EQ(view->verticalScrollBar->page, 132);
            EXPECT_EQ(view->verticalScrollBar->maximum, 200);
            EXPECT_EQ(view->horizontalScrollBar->page, 182);
            EXPECT_EQ(view->horizontalScrollBar->maximum, 300);
        }
        EXPECT_EQ(view->area->scrollX, 0);
        Destroy(view);
    }
}

TEST_F(ScrollViewTest, PanningAndScrollingStopAtTheContentEdge) {
    auto* view = NewWindow<CScrollView>("view", 0, 0, 200, 150, root);
    view->SetContentSize(300, 100, true);  // only the horizontal bar: the area is 200 wide
    ASSERT_EQ(view->area->Width(), 200);
    CPlatformMouse* mouse = CPlatformMouse::Get();
    mouse->SetPosition(300, 100);
    view->area->OnMouseDown(5, 5, 0, 0);
    EXPECT_EQ(CScrollArea::PannedArea(), view->area);
    // The content is 300 wide in an area of 200, so the offset, which is zero or negative, ends at
    // -100. The pointer is held back as well: it moves by the 100 pixels that were used, from 300
    // to 200, and not by 500.
    mouse->OnMove(-500, 0, 0);
    EXPECT_EQ(view->area->scrollX, -100);
    EXPECT_EQ(mouse->PositionX, 200);
    EXPECT_EQ(view->area->contentRect.left, -100);
    mouse->OnButtonUp(0);
    EXPECT_EQ(CScrollArea::PannedArea(), nullptr);
    EXPECT_FALSE(mouse->IsCaptured());
    // Returns to the start first. Otherwise the next call would begin at the limit, and the check
    // could pass without any scrolling.
    view->ScrollTo(0, 0);
    view->ScrollTo(-1000, 0);
    EXPECT_EQ(view->area->scrollX, -100);
    // A child placed in content coordinates moves with the offset.
    auto* child = NewWindow<CWindow>("child", 0, 0, 10, 10);
    view->AddContent(child);
    child->SetPosition(150, 20);
    // 150 in content coordinates plus the offset of -100 gives 50; the view itself sits at 0.
    EXPECT_EQ(child->GetAbsoluteRect().left, 50);
    // Taller than the area: its top is shown.
    view->EnsureVisible(CIntRect(0, 300, 10, 600));
    EXPECT_EQ(view->area->scrollY, 0);
    // A pan still running ends with the area.
    view->area->OnMouseDown(5, 5, 0, 0);
    // The panned area is held in a static pointer and the mouse stays captured during a pan. Both
    // must be released with the window, or a later mouse move would reach an object that no longer
    // exists.
    Destroy(view);
    EXPECT_EQ(CScrollArea::PannedArea(), nullptr);
    EXPECT_FALSE(mouse->IsCaptured());
}

using SliderTest = ToolkitFixture;

TEST_F(SliderTest, KnobGeometryPressesAndDrags) {
    auto* slider = NewWindow<CSlider>("slider", 0, 0, 16, 210, root);
    EXPECT_EQ(slider->trackEnd, 200);
    slider->SetValue(25);
    slider->DrawContent();
    // The range 0 to 100 maps to 200 pixels of travel: the slider's length of 210 less the 10 of
    // the knob. A value of 25 therefore puts the knob at 50.
    EXPECT_EQ(slider->knobPosition, 50);
    EXPECT_EQ(slider->knob->GetRelativeRect(), CIntRect(0, 50, 16, 60));
    std::vector<std::string> events;
    slider->onValueCommitted.BindFunction([&](float v) { events.push_back("commit " + std::to_string(int(v))); });
    slider->onValueChanged.BindFunction([&](float v) { events.push_back("change " + std::to_string(int(v))); });
    // Raises no event, since the list checked after the press holds nothing from this call. The
    // knob now starts at 10, so a press at 0 lies above it, and a step of 10 from 5 would reach -5
    // but stops at 0.
    slider->SetValue(5);
    slider->Layout();
    slider->OnMouseDown(5, 0, 0, 0);  // above the knob: one step down, not below the minimum
    EXPECT_EQ(events, (std::vector<std::string>{"commit 0", "change 0"}));
    events.clear();
    slider->OnMouseDown(5, 150, 0, 0);  // beyond the knob: one step up
    EXPECT_EQ(events, (std::vector<std::string>{"commit 10", "change 10"}));
    events.clear();
    // Far beyond the track, so the value stops at 100. Dragging reports changes but leaves the
    // committed value alone; the release commits it and then reports the change once more.
    slider->OnKnobDrag(0, 500);
    EXPECT_FLOAT_EQ(slider->value, 100.0f);
    EXPECT_FLOAT_EQ(slider->committedValue, 10.0f);
    slider->OnKnobReleased();
    EXPECT_EQ(events, (std::vector<std::string>{"change 100", "commit 100", "change 100"}));
    // Keys do not clamp.
    slider->OnKeyDown(38, 0);
    EXPECT_FLOAT_EQ(slider->value, 110.0f);
}

TEST_F(SliderTest, DragOnATrackWithoutLengthChangesNothing) {
    auto* slider = NewWindow<CSlider>("slider", 0, 0, 60, 16, root);
    slider->orientation = 0;
    slider->SetValue(40);
    // A track of length zero would turn the conversion from pixels to value into a division by
    // zero. The drag must leave the value as it is and report nothing.
    slider->trackStart = slider->trackEnd = 0;
    int changes = 0;
    slider->onValueChanged.BindFunction([&](float) { ++changes; });
    slider->OnKnobDrag(30, 0);
    EXPECT_FLOAT_EQ(slider->value, 40.0f);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(std::isfinite(slider->value));
}

TEST_F(SliderTest, PictureKeepsTheAspectAndUsesTheImagePartOfTheTexture) {
    auto* picture = NewWindow<CPicture>("picture", 0, 0, 100, 100, root);
    picture->keepAspect = true;
    const CIntRect client(0, 0, 100, 100);
    // The image fills 256 x 128 of a 256 x 256 texture. Fitted to 100 pixels of width it is 50
    // high, centred from 25 to 75, and the texture coordinate v ends at 128 / 256 = 0.5, so the
    // unused half is not drawn.
    CPicture::Placement p = picture->Place(client, 256, 128, 256, 256);
    EXPECT_EQ(p.rect, CIntRect(0, 25, 100, 75));
    EXPECT_FLOAT_EQ(p.u1, 1.0f);
    EXPECT_FLOAT_EQ(p.v1, 0.5f);
    picture->keepAspect = false;
    p = picture->Place(client, 256, 128, 256, 128);
    EXPECT_EQ(p.rect, client);
}

using ToolbarTest = ToolkitFixture;

TEST_F(ToolbarTest, ItemsLineUpAndHiddenOnesTakeNoRoom) {
    auto* bar = NewWindow<CToolbar>("bar", 0, 0, 300, 26, root);
    bar->itemHeight = 22;
    CWindow* items[3];
    for (int i = 0; i < 3; ++i) {
        items[i] = NewWindow<CWindow>("b" + std::to_string(i), 0, 0, 22, 22);
        bar->AddItem(items[i]);
    }
    for (int i = 0; i < 3; ++i) {
        // Items start 2 pixels in and follow without gaps, at 2, 24 and 46. Once the middle one is
        // hidden, the third moves up to its place at 24.
        EXPECT_EQ(items[i]->GetRelativeRect().left, 2 + 22 * i);
        EXPECT_EQ(items[i]->GetRelativeRect().top, 1);
    }
    items[1]->SetVisible(false);
    bar->SetSize(300, 40);
    EXPECT_EQ(items[2]->GetRelativeRect().left, 24);
    EXPECT_EQ(items[2]->GetRelativeRect().top, 8);  // (40 - 22) / 2 - 1
    bar->itemHeight = 60;
    CWindow* tall = NewWindow<CWindow>("tall", 0, 0, 10, 10);
    // Items higher than the bar would give (40 - 60) / 2 - 1 = -11; the top is held at 1 instead.
    bar->AddItem(tall);
    EXPECT_EQ(tall->GetRelativeRect().top, 1);
    bar->Clear();
    EXPECT_TRUE(bar->GetChildren().empty());
}

TEST(ColorConversion, HsvAndRgbTables) {
    struct Case {
        float h, s, v, r, g, b;
    };
    const Case cases[] = {
        {0, 1, 1, 1, 0, 0},       {120, 1, 1, 0, 1, 0}, {240, 1, 1, 0, 0, 1},
        {60, 1, 1, 1, 1, 0},      {300, 1, 1, 1, 0, 1}, {0, 0, 0.5f, 0.5f, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        // Starts outside the valid range, so an output the conversion failed to write cannot pass
        // for a correct 0.
        float r = -1, g = -1, b = -1;
        HsvToRgb(c.h, c.s, c.v, r, g, b);
        EXPECT_NEAR(r, c.r, 1e-5f) << c.h;
        EXPECT_NEAR(g, c.g, 1e-5f) << c.h;
        EXPECT_NEAR(b, c.b, 1e-5f) << c.h;
        float h = -1, s = -1, v = -1;
        RgbToHsv(c.r, c.g, c.b, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-3f) << c.h;
        EXPECT_NEAR(s, c.s, 1e-5f) << c.h;
        EXPECT_NEAR(v, c.v, 1e-5f) << c.h;
    }
    // Out of range hues wrap into 0..360; a hue that is not finite leaves the outputs alone.
    const std::pair<float, float> wrapped[] = {{360.0f, 0.0f}, {400.0f, 40.0f}, {-60.0f, 300.0f}, {-720.0f, 0.0f}};
    for (const auto& [hue, inRange] : wrapped) {
        float r = 7, g = 8, b = 9, er = 0, eg = 0, eb = 0;
        HsvToRgb(hue, 1, 1, r, g, b);
        HsvToRgb(inRange, 1, 1, er, eg, eb);
        EXPECT_NEAR(r, er, 1e-4f) << hue;
        EXPECT_NEAR(g, eg, 1e-4f) << hue;
        EXPECT_NEAR(b, eb, 1e-4f) << hue;
    }
    {
        float r = 7, g = 8, b = 9;
        HsvToRgb(std::numeric_limits<float>::quiet_NaN(), 1, 1, r, g, b);
        EXPECT_EQ(r, 7);
        EXPECT_EQ(g, 8);
        EXPECT_EQ(b, 9);
    }
    float h, s, v;
    // Red is the largest and blue exceeds green, so the raw hue is (0 - 0.5) * 60 = -30 and must
    // be brought into range as 330.
    RgbToHsv(1, 0, 0.5f, h, s, v);
    EXPECT_NEAR(h, 330.0f, 1e-3f);
    // The colour form fills red, green and blue and keeps alpha.
    CColor color(0.1f, 0.2f, 0.3f, 0.4f);
    HsvToRgb(359.9f, 1, 1, color);
    EXPECT_NEAR(color.r, 1.0f, 1e-5f);
    EXPECT_NEAR(color.g, 0.0f, 1e-5f);
    // Just below 360 the colour is red with a trace of blue: the missing 0.1 degree over a sector
    // of 60 gives about 0.0017.
    EXPECT_NEAR(color.b, 0.1f / 60.0f, 1e-3f);
    EXPECT_EQ(color.a, 0.4f);
    HsvToRgb(360.0f, 1, 1, color);
    EXPECT_NEAR(color.r, 1.0f, 1e-5f);
    EXPECT_EQ(color.a, 0.4f);
}

using ColorTest = ToolkitFixture;

TEST_F(ColorTest, RingGeometryCornersAndHueDrags) {
    auto* ring = NewWindow<CColorRingHSV>("ring", 0, 0, 100, 100, root);
    EXPECT_EQ(ring->centerX, 50);
    EXPECT_EQ(ring->centerY, 50);
    EXPECT_FLOAT_EQ(ring->outerRadius, 42.0f);
    EXPECT_FLOAT_EQ(ring->innerRadius, 33.6f);
    EXPECT_FLOAT_EQ(ring->triangleRadius, 31.5f);
    CColorRingHSV::Point p[3];
    ring->Corners(ring->triangleRadius, 50, 50, p);
    struct Corner {
        int index;
        float s, v;
    };
    // Corner 0 is the pure hue, corner 1 black and corner 2 white. The corners are rounded to
    // whole pixels before the hit test, which is why the tolerance is as wide as 0.05.
    for (const Corner& c : {Corner{0, 1, 1}, Corner{1, 0, 0}, Corner{2, 0, 1}}) {
        int32_t sx = 0, sy = 0;
        ring->HitTriangle(static_cast<int32_t>(std::lround(p[c.index].x)), static_cast<int32_t>(std::lround(p[c.index].y)),
                          &sx, &sy);
        EXPECT_NEAR(ring->saturation, c.s, 0.05f) << c.index;
        EXPECT_NEAR(ring->value, c.v, 0.05f) << c.index;
    }
    EXPECT_TRUE(ring->HitTriangle(50, 50));
    EXPECT_FALSE(ring->HitTriangle(95, 95));
    // Up from the centre onto the ring is hue 90, down is 270.
    std::vector<int32_t> hues;
    ring->onHueChanged.BindFunction([&](int32_t h) { hues.push_back(h); });
    CPlatformMouse* mouse = CPlatformMouse::Get();
    mouse->SetPosition(50, 12);
    // 38 pixels above the centre, between the radii 33.6 and 42, so the press takes hold of the
    // ring and not the triangle.
    ring->OnMouseDown(50, 12, 0, 0);
    ASSERT_EQ(CColorRingHSV::DraggedRing(), ring);
    mouse->OnMove(0, -1, 0);
    mouse->OnMove(0, 78, 0);
    // The press and the first small move both lie at hue 90, yet 90 appears once. The second move
    // ends below the centre, at 270.
    EXPECT_EQ(hues, (std::vector<int32_t>{90, 270}));
    mouse->OnButtonUp(0);
    EXPECT_FALSE(ring->dragging);
    // A press outside ring and triangle starts nothing; a ring released mid-drag ends it.
    ring->OnMouseDown(1, 1, 0, 0);
    EXPECT_FALSE(ring->dragging);
    mouse->SetPosition(50, 12);
    ring->OnMouseDown(50, 12, 0, 0);
    Destroy(ring);
    EXPECT_EQ(CColorRingHSV::DraggedRing(), nullptr);
    EXPECT_FALSE(mouse->IsCaptured());
}

TEST_F(ColorTest, SaturationDragStaysOnTheTriangle) {
    auto* ring = NewWindow<CColorRingHSV>("ring", 0, 0, 100, 100, root);
    CPlatformMouse* mouse = CPlatformMouse::Get();
    mouse->SetPosition(50, 50);
    ring->OnMouseDown(50, 50, 0, 0);
    ASSERT_TRUE(ring->dragging);
    mouse->OnMove(300, 0, 0);
    EXPECT_GE(ring->saturation, 0.0f);
    EXPECT_LE(ring->saturation, 1.0f);
    EXPECT_GE(ring->value, 0.0f);
    EXPECT_LE(ring->value, 1.0f);
    // No point of the triangle is farther than its radius of 31.5 from the centre at 50; 33 leaves
    // room for rounding to whole pixels.
    EXPECT_LE(mouse->PositionX, 50 + 33);  // snapped back onto the triangle's edge
    mouse->OnButtonUp(0);
}

TEST_F(ColorTest, TinyRingDrawsNothingAndStartsNoDrag) {
    auto* ring = NewWindow<CColorRingHSV>("ring", 0, 0, 12, 12, root);
    EXPECT_LE(ring->outerRadius, 0.0f);
    // Presses the exact centre, where a larger ring starts a triangle drag. With no positive
    // radius there is nothing to hit, and the draw call that follows simply has to return.
    ring->OnMouseDown(6, 6, 0, 0);
    EXPECT_FALSE(ring->dragging);
    ring->DrawContent();
}

TEST_F(ColorTest, PopupFieldsRoundTrip) {
    auto* popup = NewWindow<CColorPopup>("popup", 0, 0, 10, 10, root);
    FixedWidthFont font;
    UseFont(popup, &font);
    EXPECT_EQ(popup->Width(), 223);
    int changes = 0;
    popup->onColorChanged.BindFunction([&] { ++changes; });
    // Setting the colour from code fills the fields without reporting a change. Hue is shown in
    // degrees, saturation, value and alpha in percent, and red, green and blue from 0 to 255.
    popup->SetColor(CColor(1, 0, 0, 1));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(popup->hueEdit->Text().GetText(), "0");
    EXPECT_EQ(popup->saturationEdit->Text().GetText(), "100");
    EXPECT_EQ(popup->valueEdit->Text().GetText(), "100");
    EXPECT_EQ(popup->redEdit->Text().GetText(), "255");
    EXPECT_EQ(popup->greenEdit->Text().GetText(), "0");
    EXPECT_EQ(popup->alphaEdit->Text().GetText(), "100");
    struct Case {
        // A pointer to member, so that the table can name the field to type into before any popup
        // is involved; hsv then picks the matching apply method.
        CEdit* CColorPopup::*field;
        const char* typed;
        bool hsv;
        const char* hueAfter;
        const char* redAfter;
    };
    // Hues wrap around the circle, while the red entry is clamped, 300 to 255. Text that is not a
    // number counts as 0, which turns pure red into black. Hue 127 lies between green and cyan, so
    // red is 0 there.
    const Case cases[] = {
        {&CColorPopup::hueEdit, "400", true, "40", "255"},
        {&CColorPopup::hueEdit, "-30", true, "330", "255"},
        {&CColorPopup::hueEdit, "99999999999", true, "127", "0"},  // saturated: 2147483647 % 360
        {&CColorPopup::redEdit, "300", false, "0", "255"},
        {&CColorPopup::redEdit, "abc", false, "0", "0"},
    };
    for (const Case& c : cases) {
        popup->SetColor(CColor(1, 0, 0, 1));
        (popup->*c.field)->SetText(c.typed);
        if (c.hsv) popup->ApplyHSVText();
        else popup->ApplyRGBText();
        EXPECT_EQ(popup->hueEdit->Text().GetText(), c.hueAfter) << c.typed;
        EXPECT_EQ(popup->redEdit->Text().GetText(), c.redAfter) << c.typed;
        EXPECT_GE(popup->color.g, 0.0f) << c.typed;
        EXPECT_EQ(popup->ring->hue, popup->hue) << c.typed;
    }
    // One report per apply call. The SetColor at the start of each case adds none.
    EXPECT_EQ(changes, 5);
    popup->saturation = 0.01f;
    // The last case left the colour black, where each hue looks the same, and saturation is now
    // nearly zero. Picking a hue on the ring raises both to 1 so that the choice becomes visible.
    popup->OnRingHue(200);
    EXPECT_FLOAT_EQ(popup->saturation, 1.0f);
    EXPECT_FLOAT_EQ(popup->value, 1.0f);
    popup->OnAlphaSlider(50);
    EXPECT_EQ(popup->alphaEdit->Text().GetText(), "50");
}

TEST_F(ColorTest, PopupClosesWhenTheFocusLeavesIt) {
    auto* popup = static_cast<CColorPopup*>(CColorPopup::CreateInstance());
    popup->Initialize();
    root->AddChild(popup, false);
    CWindow* other = NewWindow<CWindow>("other", 300, 300, 50, 50, root);
    int closed = 0;
    popup->onClosed.BindFunction([&] { ++closed; });
    // The focus goes to a child edit, not to the popup itself, and that still counts as editing.
    // The popup closes when the focus moves to a window outside it.
    manager->SetFocusWindow(popup->hueEdit);
    EXPECT_TRUE(popup->IsEditing());
    manager->SetFocusWindow(other);
    EXPECT_EQ(closed, 1);
    // Compares addresses without following the popup pointer, so the check does not depend on the
    // popup still existing after it closed.
    for (CWindow* child : root->GetChildren()) EXPECT_NE(child, static_cast<CWindow*>(popup));
}

}  // namespace
}  // namespace brisko::test

// The fuzz target's list sequences from a fixed seed.
#include <random>

#include "../fuzz/ListBoxModel.h"

namespace brisko::test {
namespace {

TEST(ListBoxSequenceTest, SeededOperationSequencesKeepTheRowsConsistent) {
    // The standard fixes the output of this generator, and no distribution is used, whose results
    // may differ between libraries. Each run therefore sees the same bytes on every platform, and
    // a failing run number can be repeated.
    std::mt19937 random(20261214);
    for (int run = 0; run < 300; ++run) {
        std::vector<uint8_t> bytes(static_cast<size_t>(random() % 300));
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        std::string trace;
        // The bytes drive the operations; a run may have none, as lengths go from 0 to 299. An
        // empty result means success, and the trace of operations is printed for the first run
        // that fails, where the test stops.
        const std::string error = fuzz::RunListSequence(bytes.data(), bytes.size(), &trace);
        ASSERT_TRUE(error.empty()) << "run " << run << ": " << error << "\n" << trace;
    }
}

}  // namespace
}  // namespace brisko::test
