#include "core/CBaseClass.h"

#include <algorithm>

#include "core/CClassInfo.h"
#include "core/CObjectIdTable.h"
#include "core/ClassMacros.h"
#include "core/PropertyRegistration.h"

namespace brisko {

namespace {

PackageHooks g_packageHooks;
UnknownPropertyHandler g_unknownPropertyHandler = nullptr;

struct DeviceState {
    std::set<CBaseClass*> objects;
    std::set<CBaseClass*> pending;
    bool ready = false;
};

DeviceState& Devices() {
    static DeviceState state;
    return state;
}

}  // namespace

void SetPackageHooks(const PackageHooks& hooks) { g_packageHooks = hooks; }
const PackageHooks& GetPackageHooks() { return g_packageHooks; }
void SetUnknownPropertyHandler(UnknownPropertyHandler handler) { g_unknownPropertyHandler = handler; }

CClassInfo* CBaseClass::ClassInfoPointer = nullptr;
uint32_t CBaseClass::IsDeviceObjectBit = 0;
uint32_t CBaseClass::IsInitializedBit = 0;

CClassInfo* CBaseClass::GetClassInfo() {
    return BuildClassInfo<CBaseClass>(kClassName, &CBaseClass::RegisterProperties, nullptr, &ClassInfoPointer,
                                      nullptr, false);
}

void CBaseClass::RegisterProperties(CClassInfo* ci) {
    CPropertyInfo* p = RegisterFlagProperty(ci, "IsDeviceObject", IsDeviceObjectBit, false);
    p->SetSaved(false);
    p->SetEditorVisibility(0);
    p = RegisterFlagProperty(ci, "IsInitialized", IsInitializedBit, false);
    p->SetSaved(false);
    p->SetEditorVisibility(0);

    using NameGetter = const std::string& (CBaseClass::*)() const;
    using NameSetter = void (CBaseClass::*)(const std::string&);
    RegisterValueProperty<std::string, CBaseClass>(ci, "Name", NameGetter(&CBaseClass::GetName),
                                                   NameSetter(&CBaseClass::SetName), NameSetter(&CBaseClass::SetName));
    p = RegisterValueProperty<std::string, CBaseClass>(ci, "Id", NameGetter(&CBaseClass::GetId),
                                                       NameSetter(&CBaseClass::SetId), NameSetter(&CBaseClass::SetId));
    p->SetSaved(false);   // the Id travels in the object header

    using PackageGetter = CBaseClass* (CBaseClass::*)() const;
    using PackageSetter = void (CBaseClass::*)(CBaseClass*);
    p = RegisterPointerProperty<CBaseClass, CBaseClass>(ci, "Package", "CPackage", &CBaseClass::m_packageLink,
                                                        PackageGetter(&CBaseClass::GetPackage), nullptr,
                                                        PackageSetter(&CBaseClass::SetPackageProperty));
    p->SetSaved(false);
}

CBaseClass::CBaseClass() { ConstructClass(ClassInfoPointer ? ClassInfoPointer : GetClassInfo(), kClassName); }

void CBaseClass::ConstructClass(CClassInfo* classInfo, const char* className) {
    classInfo->ConstructDefaults(this);
    m_classInfo = classInfo;
    m_className = className;
}

CBaseClass::~CBaseClass() {
    // Normally Uninitialize has done all of this; an object deleted another way must not
    // leave dangling references or registrations behind.
    while (m_firstReferrer) m_firstReferrer->OnTargetDestroyed();
    for (CPendingReference* r : std::vector<CPendingReference*>(m_pendingReferences)) {
        r->owner = nullptr;
        if (r->entry) r->entry->ReleaseReference(r);
    }
    m_pendingReferences.clear();
    DeviceState& d = Devices();
    d.objects.erase(this);
    d.pending.erase(this);
    if (!m_id.empty()) SetId(std::string());   // the Id entry must not keep pointing here
    for (CPropertyInfo* p : m_extraProperties) delete p;
}

Result CBaseClass::Initialize() {
    SetFlag(IsInitializedBit, true);
    m_classInfo->InitializeDefaults(this);
    if (HasFlag(IsDeviceObjectBit)) {
        DeviceState& d = Devices();
        d.objects.insert(this);
        if (d.ready) d.pending.insert(this);
    }
    return kOk;
}

Result CBaseClass::Uninitialize() {
    if (m_packageLink.Get() && g_packageHooks.deleteObject) {
        // The package forgets the object and calls Uninitialize again without the link.
        g_packageHooks.deleteObject(m_packageLink.Get(), this);
        return kOk;
    }

    for (CPropertyInfo* p : m_extraProperties) delete p;
    m_extraProperties.clear();

    if (HasFlag(IsDeviceObjectBit)) {
        DeviceState& d = Devices();
        bool wasPending = d.pending.erase(this) != 0;
        if (d.ready && !wasPending) ReleaseDeviceObjects(false);
        d.objects.erase(this);
    }

    // Most recently linked first; each owner's setter receives null.
    while (m_firstReferrer) m_firstReferrer->OnTargetDestroyed();

    std::vector<CPendingReference*> pending;
    pending.swap(m_pendingReferences);
    for (CPendingReference* r : pending) {
        CObjectIdEntry* entry = r->entry;
        r->owner = nullptr;
        r->property = nullptr;
        r->index = -1;
        if (entry) entry->ReleaseReference(r);
    }

    SetId(std::string());
    delete this;
    return kOk;
}

Result CBaseClass::CreateDeviceObjects(bool) { return kOk; }
Result CBaseClass::ReleaseDeviceObjects(bool) { return kOk; }
Result CBaseClass::SaveCustomData(CStructuredStorage&, int32_t) { return kOk; }
Result CBaseClass::ReservedHook6(void*, void*, void*) { return kGenericFailure; }

Result CBaseClass::OnUnknownProperty(const std::string& name, CStructuredStorage& storage, int32_t group) {
    if (g_unknownPropertyHandler) g_unknownPropertyHandler(this, name, storage, group);
    return kGenericFailure;
}

void CBaseClass::UpdateEditorProperties() {}

CBaseClass* CBaseClass::IsKindOf(const std::string& className) {
    return className == kClassName ? this : nullptr;
}

void* CBaseClass::QueryInterface(const std::string&) { return nullptr; }
Result CBaseClass::ReservedHook11() { return kOk; }

void CBaseClass::GetProperties(std::vector<CPropertyInfo*>& list) const {
    if (m_classInfo) m_classInfo->CollectProperties(list, true);
    list.insert(list.end(), m_extraProperties.begin(), m_extraProperties.end());
}

CPropertyInfo* CBaseClass::FindProperty(const std::string& name) const {
    for (CPropertyInfo* p : m_extraProperties)
        if (p->GetName() == name) return p;
    return m_classInfo ? m_classInfo->FindProperty(name) : nullptr;
}

CPropertyInfo* CBaseClass::AddObjectProperty(int32_t typeCode, const std::string& typeName, const std::string& name,
                                             std::unique_ptr<IPropertyAccessor> accessor,
                                             const IStringConverter* converter, const ISerializer* serializer,
                                             std::function<void(CBaseClass*)> memberInitializer) {
    auto* p = new CPropertyInfo(kCategoryValue, typeCode, typeName, name, std::move(accessor), converter, serializer,
                                std::move(memberInitializer));
    p->CallMemberInitializer(this);
    m_extraProperties.push_back(p);
    return p;
}

void CBaseClass::SetId(const std::string& newId) {
    std::string id = newId;   // the argument may be this object's own Id
    CObjectIdTable& table = CObjectIdTable::Global();
    if (!m_id.empty()) {
        if (CObjectIdEntry* old = table.FindEntry(m_id)) {
            old->Resolve(nullptr);
            old->SetObject(nullptr);
        }
    }
    if (id.empty()) {
        table.RemoveObjectId(this);
    } else {
        table.SetObjectId(this, id);
        CObjectIdEntry* entry = table.GetEntry(id);
        entry->Resolve(this);
        entry->SetObject(this);
    }
    m_id = std::move(id);
}

void CBaseClass::SetPackage(CBaseClass* package) {
    CBaseClass* current = m_packageLink.Get();
    if (package == current) return;
    if (current && g_packageHooks.removeObject) g_packageHooks.removeObject(current, this);
    CBaseClass* target = package;
    if (!target && g_packageHooks.defaultPackage) target = g_packageHooks.defaultPackage();
    if (target && g_packageHooks.addObject) g_packageHooks.addObject(target, this);
    if (m_packageLink.Get() != target) m_packageLink.Set(target);
}

// Each walk goes over a copy, and a call may uninitialise other objects: only live ones are called.
Result CBaseClass::CreateAllDeviceObjects(bool reset) {
    DeviceState& d = Devices();
    std::vector<CBaseClass*> objects(d.objects.begin(), d.objects.end());
    for (CBaseClass* o : objects)
        if (d.objects.count(o) && Failed(o->CreateDeviceObjects(reset))) return kGenericFailure;
    d.ready = true;
    return kOk;
}

Result CBaseClass::CreatePendingDeviceObjects() {
    DeviceState& d = Devices();
    std::vector<CBaseClass*> pending(d.pending.begin(), d.pending.end());
    for (CBaseClass* o : pending)
        if (d.pending.count(o) && Failed(o->CreateDeviceObjects(false))) return kGenericFailure;
    d.pending.clear();
    return kOk;
}

Result CBaseClass::ReleaseAllDeviceObjects(bool reset) {
    CreatePendingDeviceObjects();
    DeviceState& d = Devices();
    std::vector<CBaseClass*> objects(d.objects.begin(), d.objects.end());
    for (CBaseClass* o : objects)
        if (d.objects.count(o) && Failed(o->ReleaseDeviceObjects(reset))) return kGenericFailure;
    d.ready = false;
    return kOk;
}

const std::set<CBaseClass*>& CBaseClass::GetDeviceObjects() { return Devices().objects; }
const std::set<CBaseClass*>& CBaseClass::GetPendingDeviceObjects() { return Devices().pending; }
bool CBaseClass::IsDeviceReady() { return Devices().ready; }

}  // namespace brisko
