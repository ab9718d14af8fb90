/*
 * Holds the items twice: as an owning tree below root, and as a flat array of pointers that gives
 * each row number its item. Changes are made to the tree and rowsDirty records that the array no
 * longer matches; RebuildIfDirty then brings it up to date before row numbers are used. Mouse code
 * goes from a pixel to a row and from there to an item, and selection by row ends in the same call
 * as selection by item. Results leave through delegates, which the owner may leave unbound.
 */
#pragma once
// The toolkit's list control: a tree of text items shown as rows, with optional connectors and
// expanders, icons, check marks and separators, single or multiple selection, a case-insensitive
// filter, sorting, in-place renaming, drag-to-reorder notices and its own scroll bars.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/CWindow.h"

namespace brisko {

class CEdit;
class CScrollBar;
struct CSkinPart;
class CTexture;
class ITextFont;

// One node of the tree. A node owns its subtree, so destroying it destroys its descendants too,
// and it cannot be copied. Nodes are allocated one by one, so their addresses stay valid when a
// sibling list grows or is reordered.
struct CListBoxItem {
    CTexture* icon = nullptr;  // not owned
    const CSkinPart* iconPart = nullptr;  // a shared icon, drawn when there is no icon texture
    std::string text;
    uintptr_t userData = 0;    // wide enough for the object pointers editors store
    bool selected = false;
    // A plain back pointer; ownership runs downwards through children, so the two must be changed
    // together when an item moves.
    CListBoxItem* parent = nullptr;
    int32_t expanderLeft = -1;
    int32_t textLeft = 0;
    int32_t textRight = 0;
    // Index into the list's rows as of the last rebuild; -1 until one is assigned.
    int32_t row = -1;
    int32_t traversalCursor = 0;
    bool visible = true;
    bool dimmed = false;
    bool expanded = true;
    bool separator = false;
    bool checked = false;
    std::vector<std::unique_ptr<CListBoxItem>> children;
};

class CListBox : public CWindow {
    BRISKO_REFLECTED_CLASS(CListBox, CWindow)
public:
    static constexpr int32_t kIndent = 18;
    static constexpr int32_t kBarSize = 18;

    CListBox();
    ~CListBox() override;

    Result Initialize() override;
    Result Uninitialize() override;
    void DrawContent() override;
    void OnResize(int32_t width, int32_t height) override;
    void OnKeyDown(uint32_t key, uint32_t modifiers) override;
    void OnChar(uint32_t character) override;
    void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t flags) override;
    void OnMouseUp(int32_t x, int32_t y, int32_t button, uint32_t flags) override;
    void OnMouseDoubleClick(int32_t x, int32_t y, int32_t button, uint32_t flags) override;
    void OnMouseMove(int32_t x, int32_t y, uint32_t flags) override;
    void OnMouseWheel(int32_t steps, uint32_t flags) override;
    // Needs no check for a bound callback, because calling an empty delegate does nothing.
    void OnFocusChainLeave() override { onFocusLeave(); }

    CListBoxItem* AddItem(int32_t position, const std::string& text, uintptr_t userData, CTexture* icon,
                          CListBoxItem* parent);
    void Clear();
    CListBoxItem* GetItem(int32_t row);
    int32_t RowFromY(int32_t y);
    CListBoxItem* ItemFromY(int32_t y) { return GetItem(RowFromY(y)); }
    int32_t RowCount();
    std::string GetItemText(int32_t row);
    void SetItemText(int32_t row, const std::string& text);
    uintptr_t GetItemData(int32_t row);
    void SetItemData(int32_t row, uintptr_t userData);
    bool GetItemChecked(int32_t row);
    void SetItemChecked(int32_t row, bool checked);
    CListBoxItem* FindItemByText(const std::string& text, bool ignoreCase);
    CListBoxItem* FindItemByData(uintptr_t userData);
    int32_t FindRowByData(uintptr_t userData);
    void ForEachItem(const CDelegate<void(CListBoxItem*)>& delegate);
    void SelectItem(CListBoxItem* item, bool report);
    void SelectRow(int32_t row, bool report) { SelectItem(GetItem(row), report); }
    void SetItemSelected(CListBoxItem* item, bool selected, bool report);
    void AddRowToSelection(int32_t row);
    void ClearSelection(bool report);
    void Expand(CListBoxItem* item);
    void Collapse(CListBoxItem* item);
    void ExpandAll(CListBoxItem* item, bool refresh);
    void CollapseAll(CListBoxItem* item, bool refresh);
    void ExpandParents(CListBoxItem* item);
    void Filter(const std::string& text);
    void ShowAll();
    void Sort();
    void ScrollToAnchor(bool select);
    void FitHeight(int32_t width, int32_t maxRows);
    void BeginRename();

    // Costs one test when nothing changed, so a run of edits that just set the flag can share a
    // single rebuild at the next read.
    void RebuildIfDirty() {
        if (rowsDirty) Rebuild();
    }
    void Rebuild();
    void UpdateScrollBars();
    void ComputeItemExtents(CListBoxItem* item);
    // Pre-order traversal over every item (hidden and collapsed ones too); one at a time per list.
    CListBoxItem* FirstItem();
    // Takes just the previous item, so there is no iterator object and the walk relies on what the
    // tree itself stores. With A holding A1 and A2, followed by B, the order is A, A1, A2, B.
    static CListBoxItem* NextItem(CListBoxItem* p);
    // Row of an item, -1 for none.
    static int32_t RowOf(const CListBoxItem* item) { return item ? item->row : -1; }
    CListBoxItem& Root() { return root; }
    // Returns the array as it stands, without a rebuild; call RebuildIfDirty first if the tree may
    // have changed.
    const std::vector<CListBoxItem*>& Rows() const { return rows; }
    // The text face measuring and drawing the rows (the shared 9-point face by default).
    void SetFont(ITextFont* face) { font = face; }

    CListBoxItem root;
    // Borrowed pointers into the tree; they must not be used after their items are destroyed.
    std::vector<CListBoxItem*> rows;
    bool sorted = false;
    bool multiSelect = false;
    bool hoverSelect = false;
    int32_t firstVisibleRow = 0;
    int32_t visibleRowCount = 0;
    int32_t scrollX = 0;
    // Like anchorItem, points into the tree without owning, so it has to be cleared or moved
    // before its item is deleted.
    CListBoxItem* currentItem = nullptr;
    CListBoxItem* anchorItem = nullptr;
    CDelegate<void()> onSelectionChanged;
    CDelegate<void(CListBoxItem*, bool)> onItemSelectionChanged;
    CDelegate<void(int32_t)> onItemActivated;
    CDelegate<void(int32_t)> onItemDropped;
    bool mousePressed = false;
    bool hasScrollBars = true;
    // Null at first although hasScrollBars starts true, so the flag alone does not prove that a
    // bar exists.
    CScrollBar* horizontalScrollBar = nullptr;
    CScrollBar* verticalScrollBar = nullptr;
    CDelegate<void()> onFocusLeave;
    CEdit* renameEdit = nullptr;
    ITextFont* font = nullptr;
    CDelegate<void(int32_t)> onItemRenamed;
    bool dragging = false;
    bool renameArmed = false;
    bool editable = false;
    bool showIcons = false;
    bool reserveIconSpace = true;
    bool showCheckMarks = false;
    bool fullRowSelect = true;
    bool flatSwitchable = false;
    bool flat = false;
    int32_t itemCount = 0;
    bool rowsDirty = false;
    int32_t glyphSize = 18;
    int32_t iconSize = 18;
    int32_t fontHeight = 0;
    int32_t rowHeight = 18;
    int32_t textOffsetY = 0;
    int32_t contentWidth = 0;

private:
    void AddRows(CListBoxItem* item);
    // x is passed by reference, so a change made to it reaches the caller, while y is a private
    // copy.
    void DrawTreeLines(CListBoxItem* item, int32_t& x, int32_t y, bool isRow);
    void SetBarValue(CScrollBar* bar, int32_t value);
    void ScrollToRow(int32_t row);
    void OnRenameEnter();
    void OnRenameEscape();
    void ResetRoot();
};

}  // namespace brisko
