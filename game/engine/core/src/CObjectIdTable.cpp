/*
 * Keeps, for each id, an entry that holds the object known by that id and the references waiting
 * for it. A lookup through GetEntry makes the entry on first use; AddReference then records who
 * wants the object, and Resolve writes the object into the recorded properties through their
 * accessors. Each reference sits in two lists, the entry's and its owner's pending list, and the
 * entry is the one that deletes it.
 */
#include "core/CObjectIdTable.h"

#include <algorithm>

#include "core/CBaseClass.h"
#include "core/CPropertyInfo.h"

namespace brisko {

namespace {
// Writes through the property's accessor, which takes the address of the pointer. A property
// without a setter or set-at operation is left as it is.
void Assign(CPendingReference* ref, CBaseClass* object) {
    if (!ref->owner || !ref->property) return;
    CBaseClass* value = object;
    if (ref->property->GetCategory() == kCategoryValue) {
        if (auto* acc = ref->property->GetValueAccessor(); acc && acc->HasSetter()) acc->SetValue(ref->owner, &value);
    } else if (ref->property->GetCategory() == kCategoryArray) {
        if (auto* acc = ref->property->GetArrayAccessor(); acc && acc->HasElementOperation(IPropertyArrayAccessor::kOpSetAt))
            acc->SetAt(ref->owner, ref->index, &value);
    }
}

void DropFromOwner(CPendingReference* ref) {
    if (!ref->owner) return;
    auto& list = ref->owner->GetPendingReferences();
    list.erase(std::remove(list.begin(), list.end(), ref), list.end());
}
}  // namespace

// Each reference leaves its owner's list before it is deleted, so the owner keeps no dangling
// pointer. This reads r->owner, so an owner must still exist while its references do.
CObjectIdEntry::~CObjectIdEntry() {
    for (CPendingReference* r : m_references) {
        DropFromOwner(r);
        delete r;
    }
}

CPendingReference* CObjectIdEntry::AddReference(CBaseClass* owner, CPropertyInfo* property) {
    auto* ref = new CPendingReference{owner, property, -1, this};
    m_references.push_back(ref);
    if (owner) owner->GetPendingReferences().push_back(ref);
    // When the object is already known the property is set at once; otherwise it waits for
    // Resolve.
    if (m_object) Assign(ref, m_object);
    return ref;
}

void CObjectIdEntry::Resolve(CBaseClass* object) {
    // A setter may add or drop references of this entry: walk a copy, skip the gone ones.
    std::vector<CPendingReference*> refs = m_references;
    for (CPendingReference* r : refs)
        if (std::find(m_references.begin(), m_references.end(), r) != m_references.end()) Assign(r, object);
}

void CObjectIdEntry::RemoveReference(CBaseClass* owner, CPropertyInfo* property) {
    for (CPendingReference* r : m_references)
        if (r->owner == owner && r->property == property) {
            DropFromOwner(r);
            ReleaseReference(r);
            return;
        }
}

// Does not touch the owner's list: the caller takes the reference out of there first, as
// RemoveReference does.
void CObjectIdEntry::ReleaseReference(CPendingReference* reference) {
    m_references.erase(std::remove(m_references.begin(), m_references.end(), reference), m_references.end());
    delete reference;
}

CObjectIdTable::~CObjectIdTable() { Clear(); }

CObjectIdTable& CObjectIdTable::Global() {
    static CObjectIdTable table;
    return table;
}

CObjectIdEntry* CObjectIdTable::GetEntry(const std::string& id) {
    auto& slot = m_entries[id];
    if (!slot) slot = std::make_unique<CObjectIdEntry>();
    return slot.get();
}

CObjectIdEntry* CObjectIdTable::FindEntry(const std::string& id) const {
    auto it = m_entries.find(id);
    return it == m_entries.end() ? nullptr : it->second.get();
}

CBaseClass* CObjectIdTable::FindObject(const std::string& id) const {
    CObjectIdEntry* e = FindEntry(id);
    return e ? e->GetObject() : nullptr;
}

// Reverse lookup that walks the references of every entry; id is left unchanged when nothing
// matches.
bool CObjectIdTable::FindIdOfReference(const CBaseClass* owner, const CPropertyInfo* property,
                                       std::string& id) const {
    for (const auto& [key, entry] : m_entries)
        for (const CPendingReference* r : entry->GetReferences())
            if (r->owner == owner && r->property == property) {
                id = key;
                return true;
            }
    return false;
}

void CObjectIdTable::Clear() {
    m_entries.clear();
    m_objectIds.clear();
}

}  // namespace brisko
