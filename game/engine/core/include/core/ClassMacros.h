#pragma once
// The registration pattern every reflected class follows.
//
//   class CFoo : public CBar {
//       BRISKO_REFLECTED_CLASS(CFoo, CBar)
//   public:
//       CFoo() { BRISKO_CONSTRUCT_CLASS(); }
//   };
//   // CFoo.cpp
//   BRISKO_IMPLEMENT_CLASS(CFoo, CBar, false)
//   void CFoo::RegisterProperties(CClassInfo* ci) { ... }
#include <cstdlib>
#include <string>

#include "core/CBaseClass.h"
#include "core/CClassInfo.h"
#include "core/CObjectRegistry.h"

namespace brisko {

// Builds X's descriptor once, its ancestors first; later calls (and calls that come back
// to X while it is being built) return the same descriptor. Destroyed at process exit.
template <typename X>
CClassInfo* BuildClassInfo(const char* name, CClassInfo::RegisterCallback registerProperties,
                           CClassInfo::Factory factory, CClassInfo** classInfoPointer, CClassInfo* (*parent)(),
                           bool singleton) {
    static bool built = false;
    static CClassInfo* info = nullptr;
    if (built) return info ? info : *classInfoPointer;
    built = true;
    CClassInfo* parentInfo = parent ? parent() : nullptr;
    info = new CClassInfo(name, registerProperties, factory, classInfoPointer, parentInfo, singleton);
    std::atexit(+[] {
        delete info;
        info = nullptr;
    });
    return info;
}

// New object of X in the live-object list, not initialised.
template <typename X>
CBaseClass* CreateRegisteredObject() {
    X* object = new X();
    CObjectRegistry::Get()->AddLiveObject(object);
    return object;
}

}  // namespace brisko

#define BRISKO_REFLECTED_CLASS(X, Base)                                                   \
public:                                                                                  \
    static constexpr const char* kClassName = #X;                                        \
    static ::brisko::CClassInfo* ClassInfoPointer;                                       \
    static ::brisko::CClassInfo* GetClassInfo();                                         \
    static ::brisko::CBaseClass* CreateInstance();                                       \
    static void RegisterProperties(::brisko::CClassInfo* classInfo);                     \
    ::brisko::CBaseClass* IsKindOf(const std::string& className) override {              \
        return className == kClassName ? this : Base::IsKindOf(className);               \
    }                                                                                    \
                                                                                         \
private:

// A class that has no descriptor of its own: the program makes its objects in code and never by
// name, so a file naming it finds no class. Its objects carry the base's descriptor and properties
// under their own class name; each constructor runs BRISKO_NAME_CLASS().
#define BRISKO_UNLISTED_CLASS(X, Base)                                                   \
public:                                                                                  \
    static constexpr const char* kClassName = #X;                                        \
    /* no descriptor: a table or a derived class naming this one fails to compile */     \
    static ::brisko::CClassInfo* GetClassInfo() = delete;                                \
    static ::brisko::CBaseClass* CreateInstance() { return ::brisko::CreateRegisteredObject<X>(); } \
    ::brisko::CBaseClass* IsKindOf(const std::string& className) override {              \
        return className == kClassName ? this : Base::IsKindOf(className);               \
    }                                                                                    \
                                                                                         \
private:

#define BRISKO_NAME_CLASS() NameClass(kClassName)

// Inside each constructor of a reflected class.
#define BRISKO_CONSTRUCT_CLASS() \
    ConstructClass(ClassInfoPointer ? ClassInfoPointer : GetClassInfo(), kClassName)

#define BRISKO_IMPLEMENT_CLASS_COMMON(X, Base, Singleton, FactoryExpr)                              \
    ::brisko::CClassInfo* X::ClassInfoPointer = nullptr;                                            \
    ::brisko::CClassInfo* X::GetClassInfo() {                                                       \
        return ::brisko::BuildClassInfo<X>(#X, &X::RegisterProperties, FactoryExpr, &X::ClassInfoPointer, \
                                           &Base::GetClassInfo, Singleton);                         \
    }

#define BRISKO_IMPLEMENT_CLASS(X, Base, Singleton)                                            \
    BRISKO_IMPLEMENT_CLASS_COMMON(X, Base, Singleton, &X::CreateInstance)                     \
    ::brisko::CBaseClass* X::CreateInstance() { return ::brisko::CreateRegisteredObject<X>(); }

// For abstract classes that cannot be created by name.
#define BRISKO_IMPLEMENT_CLASS_NO_FACTORY(X, Base, Singleton)       \
    BRISKO_IMPLEMENT_CLASS_COMMON(X, Base, Singleton, nullptr)      \
    ::brisko::CBaseClass* X::CreateInstance() { return nullptr; }
