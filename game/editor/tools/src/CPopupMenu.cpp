/*
 * Runs a tree of pop-up menus, each backed by a list box whose rows share their index with the
 * callback and submenu vectors. A selection runs the callbacks and then either opens a submenu or
 * closes the tree from its root; a loss of focus decides how much of the tree stays open. Create
 * must come before items are added, since without a list box an item gets no row, and before the
 * menu is attached to a parent, since Create resets both links.
 */
#include "editortools/CPopupMenu.h"

#include <algorithm>

#include "core/CObjectRegistry.h"
#include "core/ResultCodes.h"
#include "toolkit/CListBox.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"

namespace brisko {

namespace {
constexpr int32_t kMaxRowsInView = 20;
constexpr int32_t kWidthMargin = 16;
// Icon values name entries of the shared 24-pixel toolbar strip, the first strip; 0 is no icon.
constexpr size_t kIconStrip = 0;

// Yields null for 0, negative numbers and numbers past the end of the strip, so an unknown icon
// just leaves the item without one.
const CSkinPart* MenuIcon(int32_t icon) {
    CWindowShared* shared = CWindowShared::Instance();
    if (icon <= 0 || !shared || shared->iconStrips.size() <= kIconStrip) return nullptr;
    const auto& parts = shared->iconStrips[kIconStrip].parts;
    return static_cast<size_t>(icon) < parts.size() ? parts[static_cast<size_t>(icon)].get() : nullptr;
}
}  // namespace

CPopupMenu::~CPopupMenu() {
    // Submenus and the parent keep no link to a menu that is gone: their focus walk would read it.
    for (CPopupMenu* sub : m_subMenus) {
        // A submenu since attached to another parent is left alone. The others become roots of
        // their own trees, and their descendants are updated so none still points at the old root.
        if (!sub || sub->m_parent != this) continue;
        sub->m_parent = nullptr;
        sub->m_root = sub;
        sub->PassRootDown();
    }
    if (m_parent)
        for (CPopupMenu*& sub : m_parent->m_subMenus)
            if (sub == this) sub = nullptr;
}

int32_t CPopupMenu::Create() {
    CWindowManager* manager = CWindowManager::Instance();
    CWindow* root = manager ? manager->GetRootWindow() : nullptr;
    if (!root) return static_cast<int32_t>(kGenericFailure);
    auto* list = new CListBox();
    CObjectRegistry::Get()->AddLiveObject(list);
    m_list = list;
    list->hoverSelect = true;
    list->showIcons = ShowIcons;
    list->showCheckMarks = true;
    list->Initialize();
    if (CWindowShared* shared = CWindowShared::Instance()) list->SetBackgroundColor(shared->panelBackground);
    list->SetDecoratorType(DECORATOR_RaisedThick);
    list->SetSize(list->Width(), list->Height());
    list->onSelectionChanged.Bind(this, &CPopupMenu::OnItemChosen);
    list->onFocusLeave.Bind(this, &CPopupMenu::OnFocusLost);
    list->SetVisible(false);
    root->AddChild(list, false);
    m_parent = nullptr;
    m_root = this;
    return 0;
}

void CPopupMenu::Destroy() {
    if (m_list) {
        CListBox* list = m_list;
        // The member is cleared and the delegates are unbound before the list box goes down, so
        // events raised during its shutdown cannot call back into this menu.
        m_list = nullptr;
        list->onSelectionChanged.Reset();
        list->onFocusLeave.Reset();
        list->Uninitialize();
    }
    // The menu must therefore come from new, and no pointer to it may be used after this call.
    delete this;
}

bool CPopupMenu::IsShown() const { return m_list && m_list->IsVisible(); }

int32_t CPopupMenu::AppendItem(const std::string& text, int32_t data, int32_t icon, CPopupMenu* submenu,
                               bool separator) {
    const int32_t index = static_cast<int32_t>(m_itemCallbacks.size());
    if (m_list) {
        CListBoxItem* item = m_list->AddItem(-1, text, static_cast<uintptr_t>(data), nullptr, nullptr);
        if (item) {
            // The check mark doubles as the submenu marker that OnItemChosen reads. Separators
            // take an index too: item, separator, item are 0, 1 and 2.
            item->checked = submenu != nullptr;
            item->separator = separator;
            item->iconPart = MenuIcon(icon);
        }
    }
    m_itemCallbacks.emplace_back();
    m_subMenus.push_back(submenu);
    return index;
}

int32_t CPopupMenu::AddItem(const std::string& text, int32_t data) {
    // The second argument selects the icon, while the row's own data is its index: a third item
    // added with 5 stores 2 and asks for icon 5.
    return AppendItem(text, static_cast<int32_t>(m_itemCallbacks.size()), data, nullptr, false);
}

int32_t CPopupMenu::AddSubMenu(const std::string& text, CPopupMenu* submenu) {
    const int32_t index = AppendItem(text, static_cast<int32_t>(m_itemCallbacks.size()), 0, submenu, false);
    if (submenu) submenu->SetParent(this);
    return index;
}

int32_t CPopupMenu::AddSeparator() { return AppendItem("", 0, 0, nullptr, true); }

void CPopupMenu::SetParent(CPopupMenu* menu) {
    m_parent = menu;
    m_root = menu ? menu->m_root : this;
    PassRootDown();
}

void CPopupMenu::PassRootDown() {
    for (CPopupMenu* sub : m_subMenus) {
        // Stops only a menu that lists itself. Longer loops must not be built, as this walk and
        // Close would never end.
        if (!sub || sub == this) continue;
        sub->m_root = m_root;
        sub->PassRootDown();
    }
}

void CPopupMenu::Clear() {
    if (m_list) m_list->Clear();
    m_itemCallbacks.clear();
    m_subMenus.clear();
}

void CPopupMenu::Popup(int32_t x, int32_t y) {
    // Raised before the focus moves below, so that the parent's OnFocusLost sees an open submenu
    // and does not close the tree.
    if (m_parent) m_parent->m_subMenuOpen = true;
    m_subMenuOpen = false;
    if (!m_list) return;
    // Brings the list up to date before its content width is used for the size, which in turn
    // decides the position.
    m_list->RebuildIfDirty();
    m_list->FitHeight(m_list->contentWidth + kWidthMargin, kMaxRowsInView);
    CWindowManager* manager = CWindowManager::Instance();
    if (CWindow* root = manager ? manager->GetRootWindow() : nullptr) {
        // A menu larger than the root starts at its edge rather than above it.
        if (x + m_list->Width() > root->Width()) x = std::max(0, root->Width() - m_list->Width());
        if (y + m_list->Height() > root->Height()) y = std::max(0, root->Height() - m_list->Height());
    }
    m_list->SetPosition(x, y);
    m_list->SetVisible(true);
    if (manager) manager->SetFocusWindow(m_list);
}

// Works from the deepest submenus upwards. Without closeSelf the menu itself stays visible with
// its branches shut, which OnFocusLost uses when focus returns to an ancestor.
void CPopupMenu::Close(bool closeSelf) {
    for (CPopupMenu* sub : m_subMenus)
        if (sub && sub != this) sub->Close(true);
    if (!closeSelf) return;
    if (m_list) m_list->SetVisible(false);
    if (m_parent) m_parent->m_subMenuOpen = false;
}

void CPopupMenu::CloseTree() {
    CPopupMenu* root = m_root ? m_root : this;
    root->Close(true);
}

void CPopupMenu::OnItemChosen() {
    if (!m_list) return;
    // Pending changes are applied first so that the row number matches the current items.
    m_list->RebuildIfDirty();
    CListBoxItem* item = m_list->currentItem;
    if (!item || item->row < 0) return;
    const int32_t index = item->row;
    if (index >= static_cast<int32_t>(m_itemCallbacks.size())) return;
    onChosen(index);
    // The callbacks run while the menu is still open, and the item and vectors are read again
    // afterwards, so a callback must not clear or destroy this menu.
    m_itemCallbacks[static_cast<size_t>(index)]();
    if (item->checked) {
        if (CPopupMenu* sub = m_subMenus[static_cast<size_t>(index)]) {
            CIntRect client;
            m_list->GetClientRect(client);
            sub->Popup(client.right, client.top + index * m_list->rowHeight);
        }
        // Items marked as submenus leave the tree open, even if their submenu has since been
        // destroyed and its slot is null.
        return;
    }
    CloseTree();
}

void CPopupMenu::OnFocusLost() {
    if (m_subMenuOpen) return;
    CWindowManager* manager = CWindowManager::Instance();
    CWindow* focus = manager ? manager->GetFocusWindow() : nullptr;
    // Looks for an ancestor that now has the focus and closes only what hangs below it. The root
    // is tested before the walk stops; if no ancestor has the focus, the whole tree closes.
    for (CPopupMenu* up = m_parent; up; up = up->m_parent) {
        if (focus && up->m_list == focus) {
            up->Close(false);
            return;
        }
        if (up == m_root) break;
    }
    CloseTree();
}

}  // namespace brisko
