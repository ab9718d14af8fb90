#include "core/CAnimationKeyTrack.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace brisko {

int SideWeight(char side) { return side == '+' ? 1 : side == '-' ? -1 : 0; }

int CompareAnimationKeys(float timeA, char sideA, float timeB, char sideB) {
    if (timeA < timeB) return -1;
    if (timeA > timeB) return 1;
    return SideWeight(sideA) - SideWeight(sideB);
}

namespace {
int Compare(const CAnimationKey* k, float time, char side) {
    return CompareAnimationKeys(k->time, k->GetSide(), time, side);
}
}  // namespace

namespace detail {

void* AllocateKeyBlock(uint32_t count, size_t keySize) {
    uint64_t size = static_cast<uint64_t>(count) * keySize + kKeyBlockHeader;
    if (size > UINT32_MAX) return nullptr;
    void* block = ::operator new(static_cast<size_t>(size), std::align_val_t(kKeyBlockHeader), std::nothrow);
    if (!block) return nullptr;
    std::memcpy(block, &count, sizeof count);
    return block;
}

uint32_t KeyBlockCount(const void* firstKey) {
    uint32_t n;
    std::memcpy(&n, static_cast<const char*>(firstKey) - kKeyBlockHeader, sizeof n);
    return n;
}

void FreeKeyBlock(void* firstKey) {
    ::operator delete(static_cast<char*>(firstKey) - kKeyBlockHeader, std::align_val_t(kKeyBlockHeader));
}

}  // namespace detail

void CAnimationKeyType::CreateKeys(uint32_t, CAnimationKey*& first, CAnimationKey*& last) const {
    first = last = nullptr;
}

void CAnimationKeyType::DeleteKeys(CAnimationKey*) const {}

bool CAnimationKeyType::IsInBlock(const CAnimationKey*, const CAnimationKey*) const { return false; }

bool CAnimationKeyTrack::CreateKeys(uint32_t count) {
    Clear();
    CAnimationKey* first = nullptr;
    CAnimationKey* last = nullptr;
    m_type->CreateKeys(count, first, last);
    if (!first) return false;
    m_first = m_block = first;
    m_last = last;
    return true;
}

void CAnimationKeyTrack::InsertKey(CAnimationKey* key) {
    CAnimationKey* after = FindLastKeyAtOrBefore(*this, key->time, key->GetSide());
    key->previous = after;
    key->next = after ? after->next : m_first;
    if (key->next) key->next->previous = key;
    else m_last = key;
    if (after) after->next = key;
    else m_first = key;
}

void CAnimationKeyTrack::Clear() {
    for (CAnimationKey* k = m_first; k;) {
        CAnimationKey* next = k->next;
        if (!m_type->IsInBlock(m_block, k)) m_type->DeleteKey(k);
        k = next;
    }
    if (m_block) m_type->DeleteKeys(m_block);
    m_first = m_last = m_block = nullptr;
}

CAnimationKey* FindKeyAtOrBefore(const CAnimationKeyTrack& track, float time, CAnimationKey* start) {
    CAnimationKey* k = start ? start : track.GetFirstKey();
    if (!k) return nullptr;
    if (!(time < k->time)) {
        while (k->next && !(k->next->time > time)) k = k->next;
        return k;
    }
    for (k = k->previous; k; k = k->previous)
        if (!(k->time > time)) return k;
    return nullptr;
}

CAnimationKey* FindLastKeyAtOrBefore(const CAnimationKeyTrack& track, float time, char side) {
    CAnimationKey* k = track.GetFirstKey();
    if (!k || Compare(k, time, side) > 0) return nullptr;
    while (k->next && Compare(k->next, time, side) <= 0) k = k->next;
    return k;
}

CAnimationKey* FindFirstKeyAtOrAfter(const CAnimationKeyTrack& track, float time, char side) {
    CAnimationKey* k = track.GetLastKey();
    if (!k || Compare(k, time, side) < 0) return nullptr;
    while (k->previous && Compare(k->previous, time, side) >= 0) k = k->previous;
    return k;
}

}  // namespace brisko
