/*
 * Implements a weak reference that links itself into an intrusive doubly linked list headed by the
 * target's m_firstReferrer, and an array of such references. Through that list a dying target can
 * reach its referrers, and OnTargetDestroyed tells the listener which owner and index lost their
 * object. The array binds each element to its position and renumbers after every shift, so the
 * reported index stays right.
 */
#include "core/CObjectRef.h"

#include "core/CBaseClass.h"

namespace brisko {

namespace {
// The reference whose OnTargetDestroyed is running. Unlink clears it and StealLinks moves it
// along, which is how that method learns that its reference has changed.
CObjectRef* g_currentReference = nullptr;
}

CObjectRef* CObjectRef::Current() { return g_currentReference; }

CObjectRef::CObjectRef(CBaseClass* target) { Link(target); }

CObjectRef::CObjectRef(const CObjectRef& o) : m_owner(o.m_owner), m_index(o.m_index), m_listener(o.m_listener) {
    Link(o.m_target);
}

CObjectRef::CObjectRef(CObjectRef&& o) noexcept
    : m_owner(o.m_owner), m_index(o.m_index), m_listener(o.m_listener) {
    StealLinks(o);
}

CObjectRef& CObjectRef::operator=(const CObjectRef& o) {
    if (this == &o) return *this;
    m_owner = o.m_owner;
    m_index = o.m_index;
    m_listener = o.m_listener;
    Set(o.m_target);
    return *this;
}

CObjectRef& CObjectRef::operator=(CObjectRef&& o) noexcept {
    if (this == &o) return *this;
    Unlink();
    m_owner = o.m_owner;
    m_index = o.m_index;
    m_listener = o.m_listener;
    StealLinks(o);
    return *this;
}

// Takes over the other reference's place in the list by pointing its neighbours, or the target's
// head, at this one. This reference must not be linked anywhere, since its old links are
// overwritten.
void CObjectRef::StealLinks(CObjectRef& o) noexcept {
    m_target = o.m_target;
    m_prev = o.m_prev;
    m_next = o.m_next;
    if (m_target) {
        if (m_prev) m_prev->m_next = this;
        else m_target->m_firstReferrer = this;
        if (m_next) m_next->m_prev = this;
    }
    if (g_currentReference == &o) g_currentReference = this;
    o.m_target = nullptr;
    o.m_prev = o.m_next = nullptr;
}

// Pushes at the front of the target's list, so the newest referrer comes first.
void CObjectRef::Link(CBaseClass* target) {
    m_target = target;
    m_prev = nullptr;
    m_next = nullptr;
    if (!target) return;
    m_next = target->m_firstReferrer;
    if (m_next) m_next->m_prev = this;
    target->m_firstReferrer = this;
}

void CObjectRef::Unlink() {
    if (g_currentReference == this) g_currentReference = nullptr;
    if (!m_target) return;
    if (m_prev) m_prev->m_next = m_next;
    else m_target->m_firstReferrer = m_next;
    if (m_next) m_next->m_prev = m_prev;
    m_prev = m_next = nullptr;
    m_target = nullptr;
}

void CObjectRef::Set(CBaseClass* target) {
    if (target == m_target) return;
    Unlink();
    Link(target);
}

void CObjectRef::Reset() { Unlink(); }

void CObjectRef::OnTargetDestroyed() {
    CObjectRef* previous = g_currentReference;
    // Nested calls are possible, so the outer reference is remembered and put back at the end.
    g_currentReference = this;
    CBaseClass* target = m_target;
    if (m_listener) m_listener->OnReferenceCleared(m_owner, m_index);
    // The callback usually cleared the reference through the owner's setter; the
    // reference may even be gone (an array element removed), so only touch it when it
    // is still the current one.
    if (g_currentReference == this && m_target == target && m_target) Unlink();
    g_currentReference = previous == this ? nullptr : previous;
}

// The index is bound after the element is in place: the first one gets 0, the next 1.
void CObjectRefArray::Add(CBaseClass* object) {
    m_refs.emplace_back(object);
    m_refs.back().Bind(m_owner, m_listener, static_cast<int32_t>(m_refs.size() - 1));
}

void CObjectRefArray::Insert(size_t index, CBaseClass* object) {
    if (index > m_refs.size()) index = m_refs.size();
    m_refs.emplace(m_refs.begin() + static_cast<std::ptrdiff_t>(index), object);
    m_refs[index].Bind(m_owner, m_listener, static_cast<int32_t>(index));
    // Shifted elements bring their old index with them. Inserting at 1 into three elements leaves
    // the last two numbered 1 and 2 until this makes them 2 and 3.
    Renumber(index + 1);
}

void CObjectRefArray::RemoveAt(size_t index) {
    if (index >= m_refs.size()) return;
    m_refs.erase(m_refs.begin() + static_cast<std::ptrdiff_t>(index));
    Renumber(index);
}

void CObjectRefArray::Renumber(size_t from) {
    for (size_t i = from; i < m_refs.size(); ++i) m_refs[i].SetIndex(static_cast<int32_t>(i));
}

int32_t CObjectRefArray::IndexOf(const CBaseClass* object) const {
    for (size_t i = 0; i < m_refs.size(); ++i)
        if (m_refs[i].Get() == object) return static_cast<int32_t>(i);
    return -1;
}

}  // namespace brisko
