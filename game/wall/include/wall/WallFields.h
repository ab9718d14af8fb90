/*
 * Generates a reflected property in two halves: a member macro declares the storage and accessors,
 * and a register macro passes those generated names on, so Name must be spelled the same in both.
 */
#pragma once
// Member, getter and setter of one reflected value or object link of the wall game's classes.
#include "core/CObjectRef.h"

// Leaves the class in its private section, so later plain members need their own access label.
#define BRISKO_WALL_VALUE(T, Name, def)            \
public:                                           \
    T Get##Name() const { return m_##Name; }      \
    void Set##Name(T v) { m_##Name = v; }         \
                                                  \
private:                                          \
    T m_##Name = def;

// The getter's downcast is unchecked: an object of another class stored through Name##Link() would
// come back as a T*.
#define BRISKO_WALL_LINK(T, Name)                                           \
public:                                                                     \
    T* Get##Name() const { return static_cast<T*>(m_##Name.Get()); }        \
    void Set##Name(T* v) { m_##Name.Set(v); }                               \
    ::brisko::CObjectRef& Name##Link() { return m_##Name; }                 \
                                                                            \
private:                                                                    \
    ::brisko::CObjectRef m_##Name;

// Inside RegisterProperties with `using C = <class>`.
#define BRISKO_WALL_REGISTER_VALUE(T, Name, def) \
    ::brisko::RegisterValueProperty<T, C>(ci, #Name, &C::Get##Name, &C::Set##Name, &C::Set##Name, def)
// Names the private m_ member, so it compiles only where the class grants access.
#define BRISKO_WALL_REGISTER_LINK(T, Name) \
    ::brisko::RegisterPointerProperty<T, C>(ci, #Name, #T, &C::m_##Name, &C::Get##Name, nullptr, &C::Set##Name)
