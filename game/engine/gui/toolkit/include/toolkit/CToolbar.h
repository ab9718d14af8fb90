#pragma once
// A horizontal strip lining up child windows left to right, vertically centred, with a gap.
#include <cstdint>
#include <vector>

#include "toolkit/CWindow.h"

namespace brisko {

class CToolbar : public CWindow {
    BRISKO_REFLECTED_CLASS(CToolbar, CWindow)
public:
    CToolbar();

    Result Uninitialize() override;
    void OnResize(int32_t, int32_t) override { LayoutItems(); }

    // Sizes the item to the item height, appends it and lays the row out again.
    void AddItem(CWindow* item);
    void LayoutItems();
    void Clear();

    std::vector<CWindow*> items;
    std::vector<CBaseClass*> ownedObjects;
    int32_t itemHeight = 18;
    int32_t spacing = 0;
};

}  // namespace brisko
