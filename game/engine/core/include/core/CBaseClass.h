#pragma once
// Root of every reflected engine and game class.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/CObjectRef.h"
#include "core/ResultCodes.h"

namespace brisko {

class CClassInfo;
class CPropertyInfo;
class CStructuredStorage;
class IPropertyAccessor;
class IStringConverter;
class ISerializer;
struct CPendingReference;

// Bases without data: every reflected class has run-time type information and a
// virtual table through them.
class CClassForMultipleInheritance {};
class CClassForVirtualTable : public CClassForMultipleInheritance {
public:
    virtual ~CClassForVirtualTable() = default;
};
class CRootClass : public CClassForVirtualTable {};

// What the object model needs of packages, installed by the package code.
struct PackageHooks {
    // Forgets the object, clears its package link, uninitialises it and drops its slot.
    Result (*deleteObject)(CBaseClass* package, CBaseClass* object) = nullptr;
    void (*removeObject)(CBaseClass* package, CBaseClass* object) = nullptr;
    void (*addObject)(CBaseClass* package, CBaseClass* object) = nullptr;
    // The default package "[Unassigned]".
    CBaseClass* (*defaultPackage)() = nullptr;
};
void SetPackageHooks(const PackageHooks& hooks);
const PackageHooks& GetPackageHooks();

// Records an unknown property and skips its value (installed by the object reader).
using UnknownPropertyHandler = void (*)(CBaseClass* object, const std::string& name, CStructuredStorage& storage,
                                        int32_t group);
void SetUnknownPropertyHandler(UnknownPropertyHandler handler);

class CBaseClass : public CRootClass {
public:
    static constexpr const char* kClassName = "CBaseClass";
    static CClassInfo* ClassInfoPointer;
    static CClassInfo* GetClassInfo();
    static void RegisterProperties(CClassInfo* classInfo);

    // Bits of the two Flag properties of every object.
    static uint32_t IsDeviceObjectBit;
    static uint32_t IsInitializedBit;

    ~CBaseClass() override;
    CBaseClass(const CBaseClass&) = delete;
    CBaseClass& operator=(const CBaseClass&) = delete;

    // Virtual operations in their slot order.
    virtual Result Initialize();
    // Ends with the object deleted.
    virtual Result Uninitialize();
    virtual Result CreateDeviceObjects(bool reset);
    virtual Result ReleaseDeviceObjects(bool reset);
    virtual Result SaveCustomData(CStructuredStorage& storage, int32_t group);
    virtual Result ReservedHook6(void* a, void* b, void* c);
    virtual Result OnUnknownProperty(const std::string& name, CStructuredStorage& storage, int32_t group);
    // Lets a class hide or show its own properties in the editor by its state; nothing here.
    virtual void UpdateEditorProperties();
    virtual CBaseClass* IsKindOf(const std::string& className);
    // The object's interface of that name (the names a class offers are listed in its
    // descriptor's names); none here.
    virtual void* QueryInterface(const std::string& interfaceName);
    virtual Result ReservedHook11();

    // The class chain's descriptors, base first, then the extra properties; the position
    // is the binary property index.
    void GetProperties(std::vector<CPropertyInfo*>& list) const;
    CPropertyInfo* FindProperty(const std::string& name) const;
    CPropertyInfo* AddObjectProperty(int32_t typeCode, const std::string& typeName, const std::string& name,
                                     std::unique_ptr<IPropertyAccessor> accessor, const IStringConverter* converter,
                                     const ISerializer* serializer,
                                     std::function<void(CBaseClass*)> memberInitializer = {});
    const std::vector<CPropertyInfo*>& GetExtraProperties() const { return m_extraProperties; }

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetId() const { return m_id; }
    void SetId(const std::string& id);
    CBaseClass* GetPackage() const { return m_packageLink.Get(); }
    void SetPackage(CBaseClass* package);
    // Direct access for the package code, which sets the link without the moves above.
    CObjectRef& GetPackageLink() { return m_packageLink; }

    uint32_t GetFlags() const { return m_flags; }
    bool HasFlag(uint32_t bit) const { return (m_flags & bit) != 0; }
    void SetFlag(uint32_t bit, bool on) { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); }
    bool IsInitialized() const { return HasFlag(IsInitializedBit); }
    bool IsDeviceObject() const { return HasFlag(IsDeviceObjectBit); }

    CClassInfo* GetObjectClassInfo() const { return m_classInfo; }
    const std::string& GetClassName() const { return m_className; }
    std::vector<CPendingReference*>& GetPendingReferences() { return m_pendingReferences; }
    std::set<CBaseClass*>& GetObjectSet() { return m_objectSet; }
    CObjectRef* GetFirstReferrer() const { return m_firstReferrer; }

    static Result CreateAllDeviceObjects(bool reset);
    static Result CreatePendingDeviceObjects();
    static Result ReleaseAllDeviceObjects(bool reset);
    static const std::set<CBaseClass*>& GetDeviceObjects();
    static const std::set<CBaseClass*>& GetPendingDeviceObjects();
    static bool IsDeviceReady();

protected:
    CBaseClass();
    // Each constructor of the chain runs this for its own class: member initialisers and
    // pre-initialisation defaults of the class's own properties, then records the class.
    void ConstructClass(CClassInfo* classInfo, const char* className);
    // The class name of an object whose class keeps the descriptor of its base.
    void NameClass(const char* className) { m_className = className; }

private:
    friend class CObjectRef;

    void SetPackageProperty(CBaseClass* package) { SetPackage(package); }
    void SetIsDeviceObject(bool on) { SetFlag(IsDeviceObjectBit, on); }
    void SetIsInitialized(bool on) { SetFlag(IsInitializedBit, on); }

    std::string m_name;
    std::string m_id;
    CObjectRef m_packageLink;
    CObjectRef* m_firstReferrer = nullptr;
    std::vector<CPendingReference*> m_pendingReferences;
    std::set<CBaseClass*> m_objectSet;
    uint32_t m_flags = 0;
    CClassInfo* m_classInfo = nullptr;
    std::string m_className;
    std::vector<CPropertyInfo*> m_extraProperties;
};

}  // namespace brisko
