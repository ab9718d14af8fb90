/*
 * Keeps an ordered list of animation references and links new entries to the list's player, the
 * decoration they act on. Slots can be null, both by assignment and through Resize.
 */
#include "decorations/CDecorationAnimationArray.h"

#include <vector>

namespace brisko {

// Returns null for an empty slot as well as for a bad index, so callers check the result either
// way.
CDecorationAnimation* CDecorationAnimationArray::At(int32_t index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return static_cast<CDecorationAnimation*>(m_refs[static_cast<size_t>(index)]);
}

// A list without a player leaves the animation's existing link alone.
void CDecorationAnimationArray::Bind(CDecorationAnimation* animation) const {
    if (m_player && animation) animation->SetDecorationObject(m_player);
}

void CDecorationAnimationArray::Add(CDecorationAnimation* animation) {
    m_refs.Add(animation);
    Bind(animation);
}

void CDecorationAnimationArray::Insert(int32_t index, CDecorationAnimation* animation) {
    if (index < 0 || index > Count()) return;
    m_refs.Insert(static_cast<size_t>(index), animation);
    Bind(animation);
}

void CDecorationAnimationArray::SetAt(int32_t index, CDecorationAnimation* animation) {
    if (index < 0 || index >= Count()) return;
    m_refs.SetAt(static_cast<size_t>(index), animation);
    Bind(animation);
}

void CDecorationAnimationArray::RemoveAt(int32_t index) {
    // Fetched before the slot is removed, because afterwards the index names another entry.
    CDecorationAnimation* removed = At(index);
    if (index < 0 || index >= Count()) return;
    m_refs.RemoveAt(static_cast<size_t>(index));
    if (m_player && removed) removed->Uninitialize();
}

void CDecorationAnimationArray::Resize(int32_t count) {
    // A negative count empties the list, and growing it adds null slots.
    if (count < 0) count = 0;
    while (Count() > count) m_refs.RemoveAt(m_refs.Count() - 1);
    while (Count() < count) m_refs.Add(nullptr);
}

void CDecorationAnimationArray::Clear() {
    // Collected first: the array is emptied before the animations unlink themselves.
    std::vector<CBaseClass*> dying;
    for (size_t i = 0; i < m_refs.Count(); ++i)
        if (m_refs[i]) dying.push_back(m_refs[i]);
    m_refs.Clear();
    for (CBaseClass* a : dying) a->Uninitialize();
}

}  // namespace brisko
