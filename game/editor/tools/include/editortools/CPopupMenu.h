#pragma once
// The editor's pop-up menu: text items in a framed list box above every window, a callback per
// item, one for the whole menu, and items that open a submenu to the right. Choosing an item
// without a submenu, or a click outside the tree, closes the whole tree. A plain class: made with
// new, set up by Create and ended by Destroy.
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/CDelegate.h"

namespace brisko {

class CListBox;

class CPopupMenu {
public:
    CPopupMenu() = default;
    virtual ~CPopupMenu();
    CPopupMenu(const CPopupMenu&) = delete;
    CPopupMenu& operator=(const CPopupMenu&) = delete;

    // Builds the hidden list box on the root window. 0, or 0x80000000 without a window manager.
    virtual int32_t Create();
    // Uninitialises the list box and deletes the menu; submenus live on as menus of their own.
    virtual void Destroy();

    int32_t AddItem(const std::string& text, int32_t data);
    int32_t AddSubMenu(const std::string& text, CPopupMenu* submenu);
    int32_t AddSeparator();
    void SetParent(CPopupMenu* menu);
    void Clear();
    // Shows the menu at a point of the root window, kept inside the root.
    void Popup(int32_t x, int32_t y);
    // Closes every submenu, then this menu too when closeSelf is set.
    void Close(bool closeSelf);

    void OnItemChosen();
    void OnFocusLost();

    CListBox* GetList() const { return m_list; }
    CPopupMenu* GetParent() const { return m_parent; }
    CPopupMenu* GetRoot() const { return m_root; }
    bool IsSubMenuOpen() const { return m_subMenuOpen; }
    bool IsShown() const;
    int32_t GetItemCount() const { return static_cast<int32_t>(m_itemCallbacks.size()); }
    CPopupMenu* GetSubMenu(int32_t index) const { return m_subMenus[static_cast<size_t>(index)]; }

    // Called without argument when item i is chosen; empty for items that need none.
    std::vector<CDelegate<void()>>& ItemCallbacks() { return m_itemCallbacks; }
    // Called with the chosen index before the item's own callback.
    CDelegate<void(int32_t)> onChosen;
    bool ShowIcons = false;

private:
    int32_t AppendItem(const std::string& text, int32_t data, int32_t icon, CPopupMenu* submenu, bool separator);
    void PassRootDown();
    void CloseTree();

    CListBox* m_list = nullptr;
    std::vector<CDelegate<void()>> m_itemCallbacks;
    std::vector<CPopupMenu*> m_subMenus;
    bool m_subMenuOpen = false;
    CPopupMenu* m_parent = nullptr;
    CPopupMenu* m_root = nullptr;
};

}  // namespace brisko
