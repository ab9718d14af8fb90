/*
 * Shows a tree or flat list of items with selection, inline renaming, dragging and scrolling. The
 * tree under root owns the items, and rows is a flattened list of raw pointers to those currently
 * shown, so pointers into it must not outlive their items. Changes to the tree set rowsDirty or
 * call Rebuild, and readers call RebuildIfDirty before trusting rows. In single-select mode
 * currentItem is the selection, while multi-select uses each item's selected flag. Scroll bars
 * feed firstVisibleRow and scrollX, which drawing and hit testing share.
 */
#include "toolkit/CListBox.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <string_view>

#include "render/CTexture.h"
#include "toolkit/CEdit.h"
#include "toolkit/CScrollBar.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"
#include "ToolkitDrawing.h"

namespace brisko {
namespace {

constexpr uint32_t kListKeyReturn = 13;
constexpr uint32_t kListKeyUp = 38;
constexpr uint32_t kListKeyDown = 40;
constexpr int32_t kMenuIconStrip = 4;
constexpr int32_t kTreeViewStrip = 8;
constexpr int32_t kCursorDrag = 6;

// Works byte by byte, so out has the same length as text. The cast to unsigned char is required
// because toupper is undefined for negative values.
void UpperInto(std::string_view text, std::string& out) {
    out.resize(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
}

// Hidden siblings are passed over, so a child followed only by filtered-out ones still counts as
// last. An item without a parent counts as last too.
bool IsLastVisibleChild(const CListBoxItem* item) {
    const CListBoxItem* parent = item->parent;
    if (!parent) return true;
    bool after = false;
    for (const auto& child : parent->children) {
        if (after && child->visible) return false;
        if (child.get() == item) after = true;
    }
    return true;
}

bool HasVisibleChildren(const CListBoxItem* item) {
    for (const auto& child : item->children)
        if (child->visible) return true;
    return false;
}

// Reaches hidden descendants as well, but does not touch rows; the caller has to rebuild.
void SetAllExpanded(CListBoxItem* item, bool expanded) {
    item->expanded = expanded;
    for (auto& child : item->children) SetAllExpanded(child.get(), expanded);
}

}  // namespace

BRISKO_IMPLEMENT_CLASS(CListBox, CWindow, false)
void CListBox::RegisterProperties(CClassInfo*) {}

CListBox::CListBox() {
    BRISKO_CONSTRUCT_CLASS();
    ResetRoot();
}

CListBox::~CListBox() = default;

// The null parent is what ends the tree walks in NextItem. The children are left alone, and
// AddRows treats root as open even though expanded is false here.
void CListBox::ResetRoot() {
    root.icon = nullptr;
    root.userData = 0;
    root.selected = false;
    root.parent = nullptr;
    root.expanderLeft = root.textLeft = root.textRight = 0;
    root.row = -1;
    root.expanded = false;
}

Result CListBox::Initialize() {
    CWindowShared* shared = CWindowShared::Instance();
    if (shared) m_backgroundColor = shared->listBackground;
    m_fillBackground = true;
    if (Failed(CWindow::Initialize())) return kGenericFailure;
    if (hasScrollBars) {
        verticalScrollBar = static_cast<CScrollBar*>(CScrollBar::CreateInstance());
        verticalScrollBar->orientation = CScrollBar::kVertical;
        verticalScrollBar->Initialize();
        verticalScrollBar->minimum = 0;
        verticalScrollBar->SetVisible(false);
        AddChild(verticalScrollBar, false);
        // The vertical bar counts whole rows, the horizontal one pixels.
        verticalScrollBar->onPosition.BindFunction([this](int32_t position) { firstVisibleRow = position; });
        horizontalScrollBar = static_cast<CScrollBar*>(CScrollBar::CreateInstance());
        horizontalScrollBar->orientation = CScrollBar::kHorizontal;
        horizontalScrollBar->Initialize();
        horizontalScrollBar->minimum = 0;
        horizontalScrollBar->SetVisible(false);
        AddChild(horizontalScrollBar, false);
        horizontalScrollBar->onPosition.BindFunction([this](int32_t position) { scrollX = -position; });
    }
    renameEdit = static_cast<CEdit*>(CEdit::CreateInstance());
    // Set before Initialize, so that the edit's first layout already runs without a margin.
    renameEdit->margin = 0;
    renameEdit->Initialize();
    renameEdit->SetDecoratorType(DECORATOR_None);
    // Removing the decorator changes the client area that Initialize laid out, so the text is
    // fitted again. The edit then stays hidden until BeginRename.
    renameEdit->OnResize(renameEdit->Width(), renameEdit->Height());
    renameEdit->onEnter.Bind(this, &CListBox::OnRenameEnter);
    renameEdit->onEscape.Bind(this, &CListBox::OnRenameEscape);
    renameEdit->SetVisible(false);
    AddChild(renameEdit, false);
    if (!font && shared) font = &shared->face9;
    fontHeight = font ? font->LineHeight() : 0;
    rowHeight = 18;
    // Centres the text vertically: a font 12 high in an 18 pixel row starts 3 pixels down.
    textOffsetY = (rowHeight - fontHeight) / 2;
    SetDecoratorType(DECORATOR_SunkenThick);
    ResetRoot();
    return kOk;
}

Result CListBox::Uninitialize() {
    // Clearing the children destroys the items, so the row list and the two item pointers must be
    // reset along with them.
    root.children.clear();
    rows.clear();
    currentItem = anchorItem = nullptr;
    // Some of these may be null: the scroll bars exist only if hasScrollBars was set during
    // Initialize.
    for (CWindow** child : {reinterpret_cast<CWindow**>(&renameEdit), reinterpret_cast<CWindow**>(&verticalScrollBar),
                            reinterpret_cast<CWindow**>(&horizontalScrollBar)}) {
        if (!*child) continue;
        RemoveChild(*child);
        (*child)->Uninitialize();
        *child = nullptr;
    }
    return CWindow::Uninitialize();
}

// Inserts under parent, or at the top level when it is null. The returned pointer stays owned by
// the tree. In a sorted list position is ignored; otherwise a negative or too large position
// appends.
CListBoxItem* CListBox::AddItem(int32_t position, const std::string& text, uintptr_t userData, CTexture* icon,
                                CListBoxItem* parent) {
    if (!parent) parent = &root;
    auto item = std::make_unique<CListBoxItem>();
    item->icon = icon;
    item->text = text;
    item->userData = userData;
    item->parent = parent;
    CListBoxItem* raw = item.get();
    auto& siblings = parent->children;
    if (sorted) {
        auto it = siblings.end();
        // Searches from the back for the last sibling that is not greater, and inserts behind it,
        // so equal texts keep the order they were added in. With A, C, C present, B goes to index
        // 1 and another C to the end. This relies on the siblings being in order already, by plain
        // byte comparison.
        for (auto s = siblings.rbegin(); s != siblings.rend(); ++s) {
            if (!((*s)->text > text)) {
                it = s.base();
                break;
            }
            it = std::prev(s.base());
        }
        siblings.insert(it, std::move(item));
    } else if (position < 0 || position >= static_cast<int32_t>(siblings.size())) {
        siblings.push_back(std::move(item));
    } else {
        siblings.insert(siblings.begin() + position, std::move(item));
    }
    // Needs parent to be set, because the indent comes from the item's depth.
    ComputeItemExtents(raw);
    ++itemCount;
    rowsDirty = true;
    return raw;
}

void CListBox::Clear() {
    root.children.clear();
    rows.clear();
    // Reset before ClearSelection, whose event may run a handler that would otherwise see freed
    // items. They are reset again afterwards in case the handler changed them.
    currentItem = anchorItem = nullptr;
    ClearSelection(true);
    firstVisibleRow = 0;
    currentItem = anchorItem = nullptr;
    itemCount = 0;
    rowsDirty = true;
}

int32_t CListBox::RowCount() {
    RebuildIfDirty();
    return static_cast<int32_t>(rows.size());
}

// Row numbers count only items in rows, so they shift when something is expanded, collapsed or
// filtered. Out-of-range rows give null, which lets the accessors below accept any row.
CListBoxItem* CListBox::GetItem(int32_t row) {
    RebuildIfDirty();
    if (row < 0 || row >= static_cast<int32_t>(rows.size())) return nullptr;
    return rows[static_cast<size_t>(row)];
}

int32_t CListBox::RowFromY(int32_t y) {
    RebuildIfDirty();
    // With rows 18 high, y of 40 is two rows down; if row 5 is at the top, the result is row 7.
    const int32_t row = y / rowHeight + firstVisibleRow;
    return row >= 0 && row < static_cast<int32_t>(rows.size()) ? row : -1;
}

std::string CListBox::GetItemText(int32_t row) {
    CListBoxItem* item = GetItem(row);
    return item ? item->text : std::string();
}

void CListBox::SetItemText(int32_t row, const std::string& text) {
    CListBoxItem* item = GetItem(row);
    if (!item) return;
    item->text = text;
    ComputeItemExtents(item);
    // The new text may change the widest row, and thereby the horizontal bar, so the rows are
    // rebuilt on next use.
    rowsDirty = true;
}

uintptr_t CListBox::GetItemData(int32_t row) {
    CListBoxItem* item = GetItem(row);
    return item ? item->userData : 0;
}

void CListBox::SetItemData(int32_t row, uintptr_t userData) {
    if (CListBoxItem* item = GetItem(row)) item->userData = userData;
}

bool CListBox::GetItemChecked(int32_t row) {
    CListBoxItem* item = GetItem(row);
    return item && item->checked;
}

void CListBox::SetItemChecked(int32_t row, bool checked) {
    if (CListBoxItem* item = GetItem(row)) item->checked = checked;
}

// Starts a depth-first walk over the whole tree, parents before children, including hidden and
// collapsed items. Root itself is not returned.
CListBoxItem* CListBox::FirstItem() {
    root.traversalCursor = 0;
    return NextItem(&root);
}

// The walk keeps its state in the items: traversalCursor is -1 for an item just reached, and
// otherwise the index of the child being visited. There is no stack, so only one walk can run at a
// time, and code called during it must not start another or remove items.
CListBoxItem* CListBox::NextItem(CListBoxItem* p) {
    while (p->traversalCursor != -1) {
        // Zero means the children have not been entered yet. Coming back from the last child
        // leaves the cursor equal to the child count, which prevents a second descent.
        if (p->traversalCursor == 0 && !p->children.empty()) {
            p = p->children.front().get();
            p->traversalCursor = -1;
            continue;
        }
        CListBoxItem* parent = p->parent;
        if (!parent) return nullptr;
        // Moves on to the next sibling. After the first of three children the parent's cursor goes
        // from 0 to 1 and the second child is returned; at 3 the walk climbs instead.
        ++parent->traversalCursor;
        if (parent->traversalCursor < static_cast<int32_t>(parent->children.size())) {
            p = parent->children[static_cast<size_t>(parent->traversalCursor)].get();
            p->traversalCursor = -1;
            continue;
        }
        if (!parent->parent) return nullptr;
        p = parent;
    }
    // Changes the -1 of a newly reached item to 0, so the next call looks at its children first.
    ++p->traversalCursor;
    return p;
}

// Returns the first match in tree order, hidden items included. The wanted text is folded once,
// and the candidate buffer is reused between items.
CListBoxItem* CListBox::FindItemByText(const std::string& text, bool ignoreCase) {
    std::string wanted, candidate;
    if (ignoreCase) UpperInto(text, wanted);
    for (CListBoxItem* item = FirstItem(); item; item = NextItem(item)) {
        if (!ignoreCase) {
            if (item->text == text) return item;
            continue;
        }
        UpperInto(item->text, candidate);
        if (candidate == wanted) return item;
    }
    return nullptr;
}

CListBoxItem* CListBox::FindItemByData(uintptr_t userData) {
    for (CListBoxItem* item = FirstItem(); item; item = NextItem(item))
        if (item->userData == userData) return item;
    return nullptr;
}

int32_t CListBox::FindRowByData(uintptr_t userData) {
    RebuildIfDirty();
    CListBoxItem* item = FindItemByData(userData);
    return item ? item->row : -1;
}

// The delegate runs in the middle of a walk, so it must not call the find functions or anything
// else that walks the tree.
void CListBox::ForEachItem(const CDelegate<void(CListBoxItem*)>& delegate) {
    for (CListBoxItem* item = FirstItem(); item; item = NextItem(item)) delegate(item);
}

// Makes item the sole selection. Multi-select reports each item whose flag changes, so a repeated
// call is silent; single-select reports one onSelectionChanged. A null item deselects.
void CListBox::SelectItem(CListBoxItem* item, bool report) {
    anchorItem = item;
    if (multiSelect) {
        currentItem = item;
        for (CListBoxItem* it = FirstItem(); it; it = NextItem(it)) {
            const bool flag = it == item;
            if (it->selected == flag) continue;
            it->selected = flag;
            if (report) onItemSelectionChanged(it, flag);
        }
        return;
    }
    // With hoverSelect the item under the pointer is already current by the time it is chosen, so
    // choosing it again must still report.
    if (item != currentItem || hoverSelect) {
        currentItem = item;
        if (report) onSelectionChanged();
    }
}

void CListBox::SetItemSelected(CListBoxItem* item, bool selected, bool report) {
    if (!item) return;
    // Comes before the early return, since in single-select mode an item can be current without
    // its selected flag being set.
    if (!selected && item == currentItem) currentItem = nullptr;
    if (item->selected == selected) return;
    item->selected = selected;
    if (selected) currentItem = item;
    if (report) {
        onItemSelectionChanged(item, selected);
        onSelectionChanged();
    }
}

void CListBox::AddRowToSelection(int32_t row) {
    if (CListBoxItem* item = GetItem(row)) SetItemSelected(item, true, true);
}

void CListBox::ClearSelection(bool report) {
    if (multiSelect) {
        for (CListBoxItem* item = FirstItem(); item; item = NextItem(item)) {
            if (!item->selected) continue;
            item->selected = false;
            if (report) onItemSelectionChanged(item, false);
        }
        return;
    }
    currentItem = nullptr;
    if (report) onSelectionChanged();
}

void CListBox::Expand(CListBoxItem* item) {
    if (flat || !item) return;
    item->expanded = true;
    Rebuild();
}

void CListBox::Collapse(CListBoxItem* item) {
    if (flat || !item) return;
    item->expanded = false;
    Rebuild();
}

// With refresh false the rows are neither rebuilt nor marked dirty, so several calls can be
// combined and the caller must finish with Rebuild.
void CListBox::ExpandAll(CListBoxItem* item, bool refresh) {
    if (flat || !item) return;
    SetAllExpanded(item, true);
    if (refresh) Rebuild();
}

void CListBox::CollapseAll(CListBoxItem* item, bool refresh) {
    if (flat || !item) return;
    SetAllExpanded(item, false);
    if (refresh) Rebuild();
}

void CListBox::ExpandParents(CListBoxItem* item) {
    if (flat || !item) return;
    // Opens the ancestors only; item keeps its own state. Root is left out because AddRows always
    // shows its children.
    for (CListBoxItem* p = item->parent; p && p != &root; p = p->parent) {
        const bool was = p->expanded;
        p->expanded = true;
        if (was) break;
    }
    Rebuild();
}

// Matches a case-insensitive substring: "ore" finds "Iron Ore". An empty pattern shows everything
// again. Each item is judged by its own text, and AddRows does not enter hidden items, so a match
// also needs visible parents to be listed.
void CListBox::Filter(const std::string& text) {
    std::string pattern, upper;
    UpperInto(text, pattern);
    ClearSelection(true);
    for (CListBoxItem* item = FirstItem(); item; item = NextItem(item)) {
        if (pattern.empty()) {
            // The shorter-text test that follows merely saves folding an item that cannot contain
            // the pattern.
            item->visible = true;
        } else if (item->text.size() < pattern.size()) {
            item->visible = false;
        } else {
            UpperInto(item->text, upper);
            item->visible = std::string_view(upper).find(pattern) != std::string_view::npos;
        }
        item->dimmed = false;
    }
    Rebuild();
}

void CListBox::ShowAll() {
    for (CListBoxItem* item = FirstItem(); item; item = NextItem(item)) {
        if (multiSelect) item->selected = false;
        item->visible = true;
        item->dimmed = false;
    }
    if (!multiSelect) currentItem = nullptr;
    Rebuild();
}

void CListBox::Sort() {
    Rebuild();
    if (!flat || rows.empty()) return;
    rows.erase(rows.begin());
    std::stable_sort(rows.begin(), rows.end(), [](const CListBoxItem* a, const CListBoxItem* b) { return a->text < b->text; });
    for (size_t i = 0; i < rows.size(); ++i) rows[i]->row = static_cast<int32_t>(i);
    UpdateScrollBars();
}

// Scroll bars are updated last because their ranges are measured from the new rows.
void CListBox::Rebuild() {
    rows.clear();
    AddRows(&root);
    rowsDirty = false;
    UpdateScrollBars();
}

void CListBox::AddRows(CListBoxItem* item) {
    if (item != &root && !item->expanded) return;
    rows.reserve(rows.size() + item->children.size());
    for (auto& child : item->children) {
        if (!child->visible) continue;
        // The index is taken before the push, so it equals the slot the child is about to occupy.
        // Its open descendants follow directly after it.
        child->row = static_cast<int32_t>(rows.size());
        rows.push_back(child.get());
        AddRows(child.get());
    }
}

// Caches the horizontal hit zones in unscrolled content coordinates. Icon settings and font must
// be in place beforehand, since the text width is summed here and not when drawing.
void CListBox::ComputeItemExtents(CListBoxItem* item) {
    int32_t levels = 0;
    // Counts ancestors below root: a top-level item gives 0, its child 1.
    for (CListBoxItem* p = item->parent; p && p != &root && p->parent; p = p->parent) ++levels;
    const int32_t indent = kIndent * levels;
    // Top-level items have no expander, marked by -1. For a child the expander fills the indent
    // step just left of its text.
    item->expanderLeft = indent >= kIndent ? indent - kIndent : -1;
    item->textLeft = indent;
    int32_t x = indent;
    if (showIcons && (reserveIconSpace || item->icon || item->iconPart)) x += glyphSize;
    x += 5;
    if (font)
        for (unsigned char c : item->text) x += font->Advance(c);
    // Without an icon, text 40 wide at level 1 ends at kIndent + 52: 5 before the text and 7 after
    // it.
    item->textRight = x + 7;
}

// Writes the bar's fields directly, keeping value and its float copy equal, and marks the thumb
// for a new layout.
void CListBox::SetBarValue(CScrollBar* bar, int32_t value) {
    if (!bar) return;
    bar->value = value;
    bar->position = static_cast<float>(value);
    bar->thumbStale = true;
}

// Each bar reduces the space for the other. In a client area of 200 by 180 with 12 rows of 18 and
// a widest row of 190, ten rows fit, so a vertical bar is needed. If it is 16 wide, 184 remains,
// the horizontal bar follows, and the height of 164 leaves nine whole rows.
void CListBox::UpdateScrollBars() {
    CIntRect client;
    GetClientRect(client);
    int32_t w = client.Width(), h = client.Height();
    contentWidth = 0;
    for (const CListBoxItem* item : rows) contentWidth = std::max(contentWidth, item->textRight);
    const int32_t count = static_cast<int32_t>(rows.size());
    bool horizontal = false;
    if (contentWidth > w) {
        h -= kBarSize;
        horizontal = true;
    }
    visibleRowCount = h / rowHeight;
    if (visibleRowCount < count) {
        w -= kBarSize;
        if (!horizontal && contentWidth > w) {
            h -= kBarSize;
            visibleRowCount = h / rowHeight;
        }
        if (CScrollBar* bar = verticalScrollBar) {
            bar->SetVisible(true);
            bar->page = visibleRowCount;
            bar->maximum = std::max(count, bar->page);
            SetBarValue(bar, std::min(firstVisibleRow, bar->maximum - bar->page));
            bar->SetPosition(w, 0);
            bar->SetSize(kBarSize, h);
        }
    } else {
        // When everything fits, the list returns to the top; the same is done for scrollX below.
        // Otherwise the offset would remain with no bar to undo it.
        firstVisibleRow = 0;
        if (verticalScrollBar) verticalScrollBar->SetVisible(false);
    }
    if (contentWidth > w) {
        if (CScrollBar* bar = horizontalScrollBar) {
            bar->SetVisible(true);
            bar->page = w;
            bar->maximum = std::max(contentWidth, w);
            // scrollX is zero or negative and the bar needs the positive distance, limited to the
            // last full page.
            SetBarValue(bar, std::min(-scrollX, bar->maximum - bar->page));
            bar->SetPosition(0, h);
            bar->SetSize(w, kBarSize);
        }
    } else {
        scrollX = 0;
        if (horizontalScrollBar) horizontalScrollBar->SetVisible(false);
    }
}

void CListBox::OnResize(int32_t, int32_t) { UpdateScrollBars(); }

// Draws one column per level from the outermost ancestor inwards. x is passed by reference and
// moves right by kIndent each time, so the caller gets it back at the row's content. Top-level
// items draw nothing and leave x unchanged.
void CListBox::DrawTreeLines(CListBoxItem* item, int32_t& x, int32_t y, bool isRow) {
    if (!item->parent || item->parent == &root) return;
    DrawTreeLines(item->parent, x, y, false);
    const bool last = IsLastVisibleChild(item);
    int32_t glyph = -1;
    if (isRow) {
        // The glyph depends on whether the row is the last visible child and on its children: a
        // leaf uses 3 or 4, an expanded row 0 or 5, a collapsed one 1 or 6, with the second number
        // for the last child.
        if (!HasVisibleChildren(item)) glyph = last ? 4 : 3;
        else if (item->expanded) glyph = last ? 5 : 0;
        else glyph = last ? 6 : 1;
    } else if (!last) {
        glyph = 2;
    }
    if (glyph >= 0) DrawPart(SharedIcon(kTreeViewStrip, glyph), x, y, x + glyphSize, y + glyphSize);
    x += kIndent;
}

void CListBox::DrawContent() {
    // The rows' texts are one batch of the font, whose shader stays begun until the batch ends;
    // a part drawn meanwhile would begin its own over it and leave the font's begun for the next
    // text drawn anywhere, which then shows nothing. Each part ends the batch first.
    auto endText = [this] {
        if (font) font->EndBatch();
    };
    CIntRect client;
    GetClientRect(client);
    const int32_t checkWidth = showCheckMarks ? glyphSize : 0;
    RebuildIfDirty();
    CWindowShared* shared = CWindowShared::Instance();
    const CColor black(0, 0, 0, 1);
    const int32_t count = static_cast<int32_t>(rows.size());
    // Limits the loop when fewer rows remain than fit in the view.
    const int32_t last = std::min(firstVisibleRow + visibleRowCount, count);
    int32_t y = client.top;
    for (int32_t r = firstVisibleRow; r < last; ++r, y += rowHeight) {
        CListBoxItem* item = rows[static_cast<size_t>(r)];
        // The rename edit lies over this row and shows the text itself.
        if (item == currentItem && renameEdit && renameEdit->IsVisible()) continue;
        CColor textColour = shared ? shared->controlText : black;
        int32_t x = flat ? client.left : client.left + scrollX;
        endText();
        if (!flat) DrawTreeLines(item, x, y, true);
        const int32_t iconLeft = x + 1;
        const int32_t iconTop = y + (rowHeight - iconSize) / 2;
        // Reserved space keeps texts aligned when only some items have icons. A flat list always
        // reserves it.
        const int32_t iconColumn =
            flat ? iconSize : (showIcons && (reserveIconSpace || item->icon || item->iconPart) ? iconSize : 0);
        const bool highlighted = !item->separator && (item->selected || item == currentItem);
        if (highlighted) {
            CIntRect h(client.left, y, client.right, y + rowHeight);
            // Outside full-row and flat modes the highlight hugs the text, using the extents
            // cached by ComputeItemExtents.
            if (!fullRowSelect && !flat)
                h = CIntRect(client.left + scrollX + item->textLeft, y, client.left + scrollX + item->textRight,
                             y + rowHeight);
            if (shared && shared->listHighlight) DrawFrame(shared->listHighlight, h.left, h.top, h.right, h.bottom);
            else FillRect(h.left, h.top, h.right, h.bottom, shared ? shared->selection : CColor(0, 0, 1, 1));
            textColour = black;
        }
        // Comes after the highlight so that a dimmed item keeps its disabled colour when selected.
        if (item->dimmed && shared) textColour = shared->listDisabledText;
        if (item->separator) {
            DrawPart(SharedIcon(kMenuIconStrip, 4), client.left + 2, y, client.right - 2, y + rowHeight);
        } else if (font) {
            font->DrawString(item->text, iconLeft + iconColumn + 5, y + textOffsetY, textColour,
                             CIntRect(client.left, client.top, client.right - 5, client.bottom), false);
        }
        // Rows with neither icon nor check mark skip this, as nothing but text has been drawn
        // since the last batch end.
        if ((showIcons && (item->icon || item->iconPart)) || (showCheckMarks && item->checked)) endText();
        if (showIcons && item->icon)
            DrawTexture(item->icon, iconLeft, iconTop, iconLeft + iconSize, iconTop + iconSize);
        else if (showIcons && item->iconPart)
            DrawPart(item->iconPart, iconLeft, iconTop, iconLeft + iconSize, iconTop + iconSize);
        if (showCheckMarks && item->checked)
            DrawPart(SharedIcon(kMenuIconStrip, highlighted ? 3 : 2), client.right - checkWidth - 1, y,
                     client.right - 1, y + checkWidth);
    }
    endText();
}

void CListBox::OnMouseDown(int32_t x, int32_t y, int32_t, uint32_t flags) {
    RebuildIfDirty();
    mousePressed = true;
    CListBoxItem* item = ItemFromY(y);
    // Converts to the content coordinates of the cached extents: with scrollX at -30, a click at
    // 10 falls on 40.
    const int32_t cx = x - scrollX;
    if (!item) {
        ClearSelection(true);
        return;
    }
    // Flat and full-row lists accept the whole width, which leaves the expander check for trees
    // selected by text.
    const bool onText = fullRowSelect || flat || (item->textLeft < cx && cx < item->textRight);
    const bool onExpander = item->expanderLeft >= 0 && item->expanderLeft < cx && cx < item->textLeft;
    if (onText) {
        // Kept before the anchor moves, because a Shift click selects from the previous anchor to
        // the clicked row.
        CListBoxItem* old = anchorItem;
        anchorItem = item;
        if (multiSelect) {
            if (flags & MOUSE_FLAG_Control) {
                SetItemSelected(item, !item->selected, true);
            } else if (flags & MOUSE_FLAG_Shift) {
                int32_t from = old ? old->row : 0, to = item->row;
                ClearSelection(true);
                // Clicking row 3 with the anchor at row 7 swaps the ends and selects rows 3 to 7.
                // Without an earlier anchor the range starts at row 0.
                if (from > to) std::swap(from, to);
                for (int32_t r = from; r <= to; ++r) AddRowToSelection(r);
            } else {
                SelectItem(item, true);
            }
        } else if (!hoverSelect) {
            if (item->selected || item == currentItem) {
                // Renaming waits for the release, since this press may still turn into a drag.
                if (editable) renameArmed = true;
                else SelectItem(item, true);
            } else {
                SelectItem(item, true);
            }
        }
    } else if (onExpander) {
        // Shift applies the toggle to the whole subtree.
        const bool shift = (flags & MOUSE_FLAG_Shift) != 0;
        if (item->expanded) {
            if (shift) CollapseAll(item, true);
            else Collapse(item);
        } else {
            if (shift) ExpandAll(item, true);
            else Expand(item);
        }
    } else {
        ClearSelection(true);
    }
}

void CListBox::OnMouseMove(int32_t, int32_t y, uint32_t) {
    RebuildIfDirty();
    // Any movement with the button held on a current row starts a drag; multi-select and hover
    // lists do not drag.
    if (mousePressed && !multiSelect && !hoverSelect && currentItem && currentItem->row >= 0) {
        dragging = true;
        SetCursorShapeIfPresent(kCursorDrag);
    } else {
        SelectDefaultCursorShape();
    }
    // Follows the pointer silently; the choice is reported on release.
    if (hoverSelect)
        if (CListBoxItem* item = ItemFromY(y)) SelectItem(item, false);
}

void CListBox::OnMouseUp(int32_t, int32_t y, int32_t, uint32_t) {
    RebuildIfDirty();
    // A release whose press did not begin in this list is ignored.
    if (!mousePressed) return;
    mousePressed = false;
    if (multiSelect) return;
    if (hoverSelect) {
        if (currentItem && currentItem->row >= 0) {
            dragging = false;
            SelectRow(currentItem->row, true);
        }
        return;
    }
    const int32_t count = static_cast<int32_t>(rows.size());
    // The result may equal count, which means a drop behind the last row.
    const int32_t r = std::clamp(y / rowHeight + firstVisibleRow, 0, count);
    const int32_t cur = RowOf(currentItem);
    if (r == cur) {
        if (dragging) return;
        if (renameArmed) {
            renameArmed = false;
            BeginRename();
        }
        return;
    }
    if (!dragging) return;
    // Dropping the last row behind itself would not move it: with five rows, row 4 dropped at 5
    // reports nothing.
    if (r == count && cur == count - 1) return;
    dragging = false;
    // The list only reports the target row; moving the item is left to the handler.
    onItemDropped(r);
}

void CListBox::OnMouseDoubleClick(int32_t x, int32_t y, int32_t button, uint32_t flags) {
    // A menu's list chooses on release: a quick second click is another press, not lost.
    if (hoverSelect) {
        OnMouseDown(x, y, button, flags);
        return;
    }
    RebuildIfDirty();
    CListBoxItem* item = ItemFromY(y);
    if (!item) return;
    const int32_t cx = x - scrollX;
    // A double click on the text of an item with children toggles it. Elsewhere on the row, or on
    // a leaf, it activates the item.
    if (!item->children.empty() && item->textLeft < cx && cx < item->textRight) {
        if (item->expanded) Collapse(item);
        else Expand(item);
        return;
    }
    onItemActivated(item->row);
}

void CListBox::OnMouseWheel(int32_t steps, uint32_t flags) {
    if (verticalScrollBar) verticalScrollBar->OnMouseWheel(steps, flags);
}

// Does not limit the row itself, only the bar's value, so callers pass a row that is valid as the
// top one.
void CListBox::ScrollToRow(int32_t a) {
    firstVisibleRow = a;
    if (verticalScrollBar) SetBarValue(verticalScrollBar, std::min(a, verticalScrollBar->maximum - verticalScrollBar->page));
}

void CListBox::OnKeyDown(uint32_t key, uint32_t modifiers) {
    // The parent's handler may change the list, so the rows are refreshed and counted only after
    // it returns.
    if (m_parent) m_parent->OnKeyDown(key, modifiers);
    RebuildIfDirty();
    const int32_t count = static_cast<int32_t>(rows.size());
    if (count == 0) return;
    int32_t a = RowOf(anchorItem);
    if (key == kListKeyUp) {
        if (a > 0) {
            --a;
            // In a hover list the arrow keys move the highlight silently, and Return in OnChar
            // confirms it.
            SelectRow(a, !hoverSelect);
        }
        if (a >= 0 && a < firstVisibleRow) ScrollToRow(a);
    } else if (key == kListKeyDown) {
        if (a < count - 1) {
            ++a;
            SelectRow(a, !hoverSelect);
        }
        // Scrolls just far enough to make the row the last visible one: with ten rows in view from
        // row 0, moving to row 10 puts row 1 at the top.
        if (a > firstVisibleRow + visibleRowCount - 1) ScrollToRow(a - visibleRowCount + 1);
    }
}

void CListBox::OnChar(uint32_t character) {
    if (character != kListKeyReturn) return;
    if (hoverSelect) {
        RebuildIfDirty();
        if (currentItem && currentItem->row >= 0) SelectRow(currentItem->row, true);
        return;
    }
    if (!multiSelect) BeginRename();
}

void CListBox::ScrollToAnchor(bool select) {
    RebuildIfDirty();
    const int32_t count = static_cast<int32_t>(rows.size());
    firstVisibleRow = anchorItem ? std::max(anchorItem->row, 0) : 0;
    // Avoids blank space at the end. With 20 rows, 8 in view and the anchor on row 15, the top
    // becomes row 12.
    if (firstVisibleRow > count - visibleRowCount) firstVisibleRow = std::max(0, count - visibleRowCount);
    if (verticalScrollBar)
        SetBarValue(verticalScrollBar, std::min(firstVisibleRow, verticalScrollBar->maximum - verticalScrollBar->page));
    if (select && anchorItem) SelectItem(anchorItem, false);
}

void CListBox::FitHeight(int32_t width, int32_t maxRows) {
    RebuildIfDirty();
    // Tall enough for every row, without letting the bottom edge overflow.
    SetSize(width, INT32_MAX - std::max(m_absoluteRect.top, 0));
    CIntRect client;
    GetClientRect(client);
    // The difference between outer and client height is what the decorator uses, and it has to be
    // added back to the row height total.
    const int32_t border = Height() - client.Height();
    int32_t height = std::min(static_cast<int32_t>(rows.size()), maxRows) * rowHeight + border;
    // The tall trial size ruled out a vertical bar, so a horizontal one is visible here only if
    // the text is too wide for the requested width.
    if (horizontalScrollBar && horizontalScrollBar->IsVisible()) height += kBarSize;
    SetSize(width, height);
}

void CListBox::BeginRename() {
    RebuildIfDirty();
    if (!renameEdit || !currentItem || currentItem->row < 0) return;
    const int32_t r = currentItem->row;
    CIntRect client;
    GetClientRect(client);
    int32_t width = client.Width() - 2;
    if (verticalScrollBar && verticalScrollBar->IsVisible()) width -= kBarSize;
    // Placed relative to the top row: row 7 with row 5 at the top sits at y 36.
    renameEdit->SetPosition(glyphSize + 1, (r - firstVisibleRow) * rowHeight);
    renameEdit->SetSize(width, rowHeight);
    renameEdit->SetText(currentItem->text);
    renameEdit->Text().SetSelection(0, renameEdit->Text().Length());
    renameEdit->SetVisible(true);
    if (CWindowManager* manager = CWindowManager::Instance()) manager->SetFocusWindow(renameEdit);
}

void CListBox::OnRenameEnter() {
    // The row is taken first, because changing the text marks the rows dirty. The event comes
    // last, once the new text is stored, the edit hidden and the focus back on the list.
    const int32_t r = RowOf(currentItem);
    SetItemText(r, renameEdit->Text().GetText());
    renameEdit->SetVisible(false);
    if (CWindowManager* manager = CWindowManager::Instance()) manager->SetFocusWindow(this);
    onItemRenamed(r);
}

void CListBox::OnRenameEscape() {
    renameEdit->SetVisible(false);
    CWindowManager* manager = CWindowManager::Instance();
    // Takes the focus back only while the edit still holds it, so a window that has since gained
    // it keeps it.
    if (manager && manager->GetFocusWindow() == renameEdit) manager->SetFocusWindow(this);
}

}  // namespace brisko
