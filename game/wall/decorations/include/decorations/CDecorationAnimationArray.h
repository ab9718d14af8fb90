#pragma once
// The DecorationAnimations array shared by decoration types and objects. With a player object
// the array owns its animations: added ones are bound to the player, removed ones uninitialised.
// Without one (a type's templates) only clearing uninitialises.
#include <cstdint>

#include "core/CObjectRef.h"
#include "core/PropertyRegistration.h"
#include "decorations/CDecorationAnimation.h"

namespace brisko {

class CDecorationAnimationArray {
public:
    CDecorationAnimationArray(CBaseClass* holder, CDecorationObject* player) : m_refs(holder, nullptr), m_player(player) {}

    int32_t Count() const { return static_cast<int32_t>(m_refs.Count()); }
    CDecorationAnimation* At(int32_t index) const;
    void Add(CDecorationAnimation* animation);
    void Insert(int32_t index, CDecorationAnimation* animation);
    void SetAt(int32_t index, CDecorationAnimation* animation);
    void RemoveAt(int32_t index);
    void Resize(int32_t count);
    void Reserve(int32_t count) { m_refs.Reserve(static_cast<size_t>(count > 0 ? count : 0)); }
    // Uninitialises every animation, then empties the array.
    void Clear();
    // Empties the array, leaving the animations alive.
    void Release() { m_refs.Clear(); }

private:
    void Bind(CDecorationAnimation* animation) const;

    CObjectRefArray m_refs;
    CDecorationObject* m_player;
};

// Registers "DecorationAnimations" on a class with the usual array member functions.
template <typename C>
void RegisterDecorationAnimationArray(CClassInfo* ci) {
    ArrayOperations<C, CDecorationAnimation*> ops;
    ops.add = &C::AddAnimation;
    ops.clear = &C::ClearAnimations;
    ops.getCount = &C::GetAnimationCount;
    ops.getAt = &C::GetAnimationAt;
    ops.insert = &C::InsertAnimation;
    ops.removeAt = &C::RemoveAnimationAt;
    ops.reserve = &C::ReserveAnimations;
    ops.setAt = &C::SetAnimationAt;
    RegisterArrayProperty<CDecorationAnimation*>(ci, "DecorationAnimations", ops, "CDecorationAnimation");
}

}  // namespace brisko
