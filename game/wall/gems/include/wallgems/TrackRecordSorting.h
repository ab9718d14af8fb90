#pragma once
// The editor's sort of a manager's track records: every record leaves its package for the
// package manager's first one, the records are ordered (equal keys keep their order), and
// each record that is not in the manager's package moves into it (or into the first package
// when the manager has none) before it takes its new place in the array.
#include <algorithm>
#include <vector>

#include "core/CObjectRef.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"

namespace brisko {

template <typename Record, typename Less>
void SortRecordsIntoPackage(CBaseClass* manager, CObjectRefArray& records, Less less) {
    CPackageManager* packages = CPackageManager::Get();
    CPackage* first = packages ? packages->GetDefaultPackage() : nullptr;
    std::vector<Record*> order;
    for (size_t i = 0; i < records.Count(); ++i)
        if (auto* r = static_cast<Record*>(records[i])) order.push_back(r);
    for (Record* r : order) {
        auto* package = static_cast<CPackage*>(r->GetPackage());
        if (!package) continue;
        package->RemoveObject(r);
        if (first) first->AddObject(r);
    }
    std::stable_sort(order.begin(), order.end(), less);
    auto* own = static_cast<CPackage*>(manager->GetPackage());
    records.Clear();
    for (Record* r : order) {
        if (r->GetPackage() != own) {
            if (auto* package = static_cast<CPackage*>(r->GetPackage())) package->RemoveObject(r);
            if (CPackage* target = own ? own : first) target->AddObject(r);
        }
        records.Add(r);
    }
}

}  // namespace brisko
