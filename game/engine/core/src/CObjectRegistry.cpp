/*
 * Holds the class descriptors by name and in an order that can be rearranged, creates objects
 * through their class factories, and keeps weak references to live objects. The registry is made
 * on the first Get, while Instance only reports what exists and may return null. It listens to its
 * own live array, so an object that goes away loses its slot.
 */
#include "core/CObjectRegistry.h"

#include <algorithm>
#include <cstdlib>

#include "core/CBaseClass.h"
#include "core/CClassInfo.h"

namespace brisko {

namespace {
CObjectRegistry* g_registry = nullptr;
}

CObjectRegistry* CObjectRegistry::Get() {
    if (!g_registry) {
        g_registry = new CObjectRegistry();
        // Scheduled before the first descriptor's destruction, so it runs after all of them.
        std::atexit(&CObjectRegistry::Destroy);
    }
    return g_registry;
}

CObjectRegistry* CObjectRegistry::Instance() { return g_registry; }

void CObjectRegistry::Destroy() {
    CObjectRegistry* r = g_registry;
    // Cleared before the delete, so Instance already returns null while the registry is being
    // destroyed.
    g_registry = nullptr;
    delete r;
}

// The live array has no owner object, only this listener, which is why OnReferenceCleared ignores
// its first argument.
CObjectRegistry::CObjectRegistry() : m_live(nullptr, this) {}
CObjectRegistry::~CObjectRegistry() = default;

void CObjectRegistry::RegisterClass(CClassInfo* classInfo) {
    // The first descriptor under a name wins; a second one enters neither the map nor the order.
    if (m_classes.emplace(classInfo->GetClassName(), classInfo).second) m_order.push_back(classInfo);
}

void CObjectRegistry::OrderClasses(const std::vector<std::string>& names) {
    std::map<const CClassInfo*, size_t> ranks;
    for (size_t i = 0; i < names.size(); ++i)
        if (CClassInfo* info = FindClass(names[i])) ranks.emplace(info, i);
    const auto rank = [&](const CClassInfo* info) {
        const auto it = ranks.find(info);
        // Classes that are not named share the last rank, and the stable sort keeps them in their
        // earlier order. With two names given, these rank 0 and 1 and all others 2.
        return it == ranks.end() ? names.size() : it->second;
    };
    std::stable_sort(m_order.begin(), m_order.end(),
                     [&](const CClassInfo* a, const CClassInfo* b) { return rank(a) < rank(b); });
    for (CClassInfo* info : m_order) info->OrderChildren(rank);
}

CClassInfo* CObjectRegistry::FindClass(const std::string& name) const {
    auto it = m_classes.find(name);
    return it == m_classes.end() ? nullptr : it->second;
}

CBaseClass* CObjectRegistry::CreateObject(const std::string& name) const {
    CClassInfo* ci = FindClass(name);
    if (!ci || !ci->GetFactory()) return nullptr;
    return ci->GetFactory()();
}

CObjectRefArray CObjectRegistry::GetObjectsOfClass(const std::string& name) const {
    CObjectRefArray result;
    for (size_t i = 0; i < m_live.Count(); ++i) {
        CBaseClass* o = m_live[i];
        if (o && o->IsKindOf(name)) result.Add(o);
    }
    return result;
}

// Appends from the class itself upwards and leaves out the stop class. An unknown class adds
// nothing; a stop class that is not an ancestor lets the walk run to the root.
void CObjectRegistry::GetClassChain(std::vector<std::string>& names, const std::string& className,
                                    const std::string& stopClassName) const {
    for (CClassInfo* c = FindClass(className); c && c->GetClassName() != stopClassName; c = c->GetParent())
        names.push_back(c->GetClassName());
}

void CObjectRegistry::OnReferenceCleared(CBaseClass*, int32_t index) {
    if (index >= 0) m_live.RemoveAt(static_cast<size_t>(index));
}

}  // namespace brisko
