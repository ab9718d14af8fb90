/*
 * Holds a list of objects, records each one with the package manager and links it back to its
 * package. Taking an object out with RemoveObject leaves it alive, while deleting, replacing or
 * clearing also uninitializes it. Objects may hold one another or even the package itself, so
 * m_clearing marks a release in progress and stops it from being entered again.
 */
#include "core/CPackage.h"

#include "core/CPackageManager.h"
#include "core/PropertyRegistration.h"

namespace brisko {

CPackage::SlotListener CPackage::s_slotListener;

// An object that went away by other means leaves its slot.
void CPackage::SlotListener::OnReferenceCleared(CBaseClass* owner, int32_t index) {
    auto* p = static_cast<CPackage*>(owner);
    if (index >= 0 && index < p->GetObjectCount()) p->m_objects.RemoveAt(static_cast<size_t>(index));
}

BRISKO_IMPLEMENT_CLASS(CPackage, CBaseClass, false)
void CPackage::RegisterProperties(CClassInfo* ci) {
    using C = CPackage;
    ArrayOperations<C, CBaseClass*> objects;
    objects.add = &C::AddObject;
    objects.clear = &C::Clear;
    objects.getCount = &C::GetObjectCount;
    objects.getAt = &C::GetObjectAt;
    objects.setAt = &C::SetObjectAt;
    objects.insert = &C::InsertObjectAt;
    objects.removeAt = &C::DeleteObjectAt;
    RegisterArrayProperty<CBaseClass*>(ci, "Objects", objects, "CBaseClass");
    RegisterValueProperty<CFilename, C>(ci, "Filename", &C::GetFilename, nullptr, &C::SetFilename, CFilename())
        ->SetSaved(false);
    RegisterValueProperty<bool, C>(ci, "RegisteredPackage", &C::GetRegisteredPackage, &C::SetRegisteredPackage,
                                   &C::SetRegisteredPackage, true)
        ->SetSaved(false);
}

Result CPackage::Initialize() {
    Result r = CBaseClass::Initialize();
    // Instance is used so that a package does not create a manager. Without one, Register still
    // sets the package link but records no owner.
    if (m_registered) m_manager = CPackageManager::Instance();
    return r;
}

Result CPackage::Uninitialize() {
    Clear();
    return CBaseClass::Uninitialize();
}

void CPackage::Register(CBaseClass* object) {
    if (!object || !m_registered) return;
    if (m_manager) m_manager->RecordObject(object, this);
    object->GetPackageLink().Set(this);
}

void CPackage::Unregister(CBaseClass* object) {
    if (!object) return;
    if (m_registered && m_manager) m_manager->ForgetObject(object);
    // An object that has since been linked to another package keeps that link.
    if (object->GetPackage() == this) object->GetPackageLink().Set(nullptr);
}

void CPackage::Release(CBaseClass* object) {
    if (!object) return;
    Unregister(object);
    // A package that holds itself, or one that is already being cleared further up the
    // stack, is left to that clearing.
    if (auto* package = static_cast<CPackage*>(object->IsKindOf("CPackage")); package && package->m_clearing) return;
    object->Uninitialize();
}

// A null object still takes a slot; Register just ignores it.
void CPackage::AddObject(CBaseClass* object) {
    m_objects.Add(object);
    Register(object);
}

void CPackage::InsertObjectAt(int32_t index, CBaseClass* object) {
    if (index < 0 || index > GetObjectCount()) return;
    m_objects.Insert(static_cast<size_t>(index), object);
    Register(object);
}

void CPackage::SetObjectAt(int32_t index, CBaseClass* object) {
    if (index < 0 || index >= GetObjectCount()) return;
    CBaseClass* old = m_objects[static_cast<size_t>(index)];
    if (old == object) return;
    m_objects.SetAt(static_cast<size_t>(index), object);
    // Registered first: the old object may hold the new one and take it along.
    Register(object);
    ReleaseFromSlot(old);
}

// Setting the flag makes a Clear of this package that is reached from the release return at once.
// The earlier value is restored because the release may itself run inside a Clear.
void CPackage::ReleaseFromSlot(CBaseClass* object) {
    const bool clearing = m_clearing;
    m_clearing = true;
    Release(object);
    m_clearing = clearing;
}

void CPackage::DeleteObjectAt(int32_t index) {
    if (index < 0 || index >= GetObjectCount()) return;
    CBaseClass* old = m_objects[static_cast<size_t>(index)];
    // The slot goes first, so the release finds the list already without the object.
    m_objects.RemoveAt(static_cast<size_t>(index));
    ReleaseFromSlot(old);
}

// Hands the object back alive: it loses its slot, owner record and link but is not uninitialized.
void CPackage::RemoveObject(CBaseClass* object) {
    int32_t index = m_objects.IndexOf(object);
    if (index < 0 || !object) return;
    m_objects.RemoveAt(static_cast<size_t>(index));
    Unregister(object);
}

void CPackage::Clear() {
    if (m_clearing) return;
    m_clearing = true;
    // Weak copies: releasing one object may take others with it.
    std::vector<CObjectRef> objects;
    objects.reserve(m_objects.Count());
    for (size_t i = 0; i < m_objects.Count(); ++i) objects.emplace_back(m_objects[i]);
    // The slots are emptied before anything is released, so code reached from a release sees an
    // empty package.
    m_objects.Clear();
    // With an asset T and another object N, pass 0 skips T and releases N; pass 1 finds N's
    // reference empty and releases T.
    for (int pass = 0; pass < 2; ++pass) {
        for (CObjectRef& ref : objects) {
            CBaseClass* o = ref.Get();
            if (!o) continue;
            // Assets go last: the other objects may still use them.
            const bool asset = o->IsKindOf("CAsset") != nullptr;
            if (asset != (pass == 1)) continue;
            // Dropped before the release, so pass 1 does not meet this object again.
            ref.Reset();
            Release(o);
        }
    }
    m_clearing = false;
}

}  // namespace brisko
