#pragma once
// Random list box operations (add, expand, collapse, filter, sort, clear, rename, select) read
// from bytes; after each one the rows must be numbered in order and hold exactly the items whose
// chain up to the top is visible and expanded. Returns an empty string or the first fault found.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/CObjectRegistry.h"
#include "toolkit/CListBox.h"
#include "toolkit/ToolkitClasses.h"

namespace brisko::fuzz {

inline std::string CheckRows(CListBox& list, bool sortedView) {
    const auto& rows = list.Rows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i]->row != static_cast<int32_t>(i)) return "row " + std::to_string(i) + " numbered " + std::to_string(rows[i]->row);
    if (sortedView) return "";
    size_t expected = 0;
    for (CListBoxItem* item = list.FirstItem(); item; item = CListBox::NextItem(item)) {
        bool shown = item->visible;
        for (CListBoxItem* p = item->parent; shown && p && p != &list.Root(); p = p->parent)
            shown = p->visible && p->expanded;
        if (!shown) continue;
        if (item->row < 0 || item->row >= static_cast<int32_t>(rows.size()) ||
            rows[static_cast<size_t>(item->row)] != item)
            return "item '" + item->text + "' is shown but has no row";
        ++expected;
    }
    if (expected != rows.size()) return "rows hold " + std::to_string(rows.size()) + " items, " + std::to_string(expected) + " shown";
    return "";
}

// trace, when given, receives the operations run.
inline std::string RunListSequence(const uint8_t* data, size_t size, std::string* trace = nullptr) {
    RegisterToolkitClasses();
    auto* list = static_cast<CListBox*>(CListBox::CreateInstance());
    list->Initialize();
    list->SetSize(200, 120);
    std::vector<CListBoxItem*> items;
    static const char* const kWords[] = {"ab", "Cabin", "TABLE", "a b", "", "b", "zz", "Abba"};
    std::string error;
    bool sortedView = false;
    for (size_t i = 0; i + 1 < size && error.empty(); i += 2) {
        const uint8_t op = data[i] % 9, arg = data[i + 1];
        CListBoxItem* pick = items.empty() ? nullptr : items[arg % items.size()];
        if (trace) *trace += std::to_string(op) + ":" + std::to_string(arg) + " ";
        // A flat sort leaves its order in the rows until the next rebuild.
        bool rebuilds = true;
        switch (op) {
        case 0:
        case 1:
            items.push_back(list->AddItem(arg % 3 == 0 ? 0 : -1, kWords[arg % 8], arg, nullptr, arg & 8 ? pick : nullptr));
            break;
        case 2:
            rebuilds = pick && !list->flat;
            list->Expand(pick);
            break;
        case 3:
            rebuilds = pick && !list->flat;
            if (arg & 1) list->CollapseAll(pick, true);
            else list->Collapse(pick);
            break;
        case 4: list->Filter(kWords[arg % 8]); break;
        case 5:
            list->flat = (arg & 1) != 0;
            list->Sort();
            rebuilds = !list->flat;
            sortedView = list->flat;
            break;
        case 6:
            if (arg % 4 == 0) {
                list->Clear();
                items.clear();
            } else {
                list->ShowAll();
            }
            break;
        case 7:
            rebuilds = list->GetItem(arg % 16) != nullptr;
            list->SetItemText(arg % 16, kWords[(arg >> 4) % 8]);
            break;
        default:
            rebuilds = false;
            list->SelectRow(arg % 16, true);
            break;
        }
        list->RebuildIfDirty();
        if (rebuilds) sortedView = false;
        error = CheckRows(*list, sortedView);
    }
    list->Uninitialize();
    return error;
}

}  // namespace brisko::fuzz
