#pragma once
// Class names to descriptors, creation by name and the list of live objects.
#include <map>
#include <string>
#include <vector>

#include "core/CObjectRef.h"

namespace brisko {

class CClassInfo;

class CObjectRegistry final : private IRefListener {
public:
    // The global registry, created by the first class registration.
    static CObjectRegistry* Get();
    // Null once destroyed at exit (or before the first registration).
    static CObjectRegistry* Instance();

    // The first descriptor registered under a name stays.
    void RegisterClass(CClassInfo* classInfo);
    CClassInfo* FindClass(const std::string& name) const;
    // A constructed, not initialised object in the live-object list; null for an
    // unknown name or a class without factory.
    CBaseClass* CreateObject(const std::string& name) const;
    CObjectRefArray GetObjectsOfClass(const std::string& name) const;
    // The class names from the named class up through its parents, stopping before the
    // stop class (or after the root).
    void GetClassChain(std::vector<std::string>& names, const std::string& className,
                       const std::string& stopClassName) const;

    void AddLiveObject(CBaseClass* object) { m_live.Add(object); }
    const CObjectRefArray& GetLiveObjects() const { return m_live; }
    const std::map<std::string, CClassInfo*>& GetClasses() const { return m_classes; }
    // Descriptors in the order they were registered.
    const std::vector<CClassInfo*>& GetRegistrationOrder() const { return m_order; }
    // Puts the registration order and every descriptor's child list in the order of the names
    // (the order in which registering them one by one would have left them; parents must come
    // before their children). Registered classes not named go last, in their order.
    void OrderClasses(const std::vector<std::string>& names);

private:
    CObjectRegistry();
    ~CObjectRegistry();
    static void Destroy();
    void OnReferenceCleared(CBaseClass* owner, int32_t index) override;

    std::map<std::string, CClassInfo*> m_classes;
    CObjectRefArray m_live;
    std::vector<CClassInfo*> m_order;
};

}  // namespace brisko
