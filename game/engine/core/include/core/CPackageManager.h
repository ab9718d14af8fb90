#pragma once
// Creates, loads, saves and unloads packages; keeps the start-up list; resolves Ids while
// a package is read or written.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/CBaseClass.h"
#include "core/CFilename.h"
#include "core/CObjectIdTable.h"
#include "core/ClassMacros.h"

namespace brisko {

class CPackage;
class CPropertyInfo;

class CPackageSaveContext : public CObjectIdTable {
public:
    // True when the object already had an Id (global, or local from this save).
    bool GetObjectId(CBaseClass* object, std::string& id);

    CPackage* package = nullptr;
    std::map<CBaseClass*, std::string> localIds;
    std::set<CBaseClass*> written;
    int32_t nextLocal = 0;
    CBaseClass* owner = nullptr;
    CPropertyInfo* property = nullptr;
};

class CPackageLoadContext : public CObjectIdTable {
public:
    // The object of the Id for the reference being read (null while unknown); records a
    // pending reference that fills the property when the Id appears.
    CBaseClass* ResolveId(const std::string& id);

    CPackage* package = nullptr;
    CBaseClass* owner = nullptr;
    CPropertyInfo* property = nullptr;
    int32_t index = -1;
    std::string log;
    int32_t fileDepth = 0;   // FILE: references being read inside one another
    bool aborted = false;    // the rest of the file cannot be read
};

class CPackageManager : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CPackageManager, CBaseClass)
public:
    static constexpr const char* kDefaultPackageName = "[Unassigned]";

    CPackageManager() { BRISKO_CONSTRUCT_CLASS(); }

    // The singleton, created and initialised on first use.
    static CPackageManager* Get();
    static CPackageManager* Instance();   // null when none exists
    static void DestroyInstance();

    Result Initialize() override;
    Result Uninitialize() override;

    CPackage* NewPackage(const std::string& name);
    CPackage* CreatePackage(const CFilename& name);
    CPackage* LoadPackageFile(const CFilename& name);
    // 0, or kErrFileDoesNotExist when neither the file nor its Platform\ ".pkb" form opens.
    Result LoadPackage(CPackage* package);
    // Written beside the file and renamed over it: a failed save keeps the old file.
    Result SavePackage(CPackage* package);
    CPackage* FindPackage(const std::string& fullPath) const;
    void UnloadPackageAt(int32_t index);
    void UnloadAllPackages();
    void UnregisterObject(CBaseClass* object);
    void DeleteObject(CBaseClass* object);
    // Loads every package the list names; kErrInvalidFile when none of them loaded with an object,
    // kErrInterrupted when the interruption check (asked before each package) stopped it.
    Result LoadStartupList(const CFilename& listName);
    void SetStartupInterruption(std::function<bool()> stop) { m_startupInterruption = std::move(stop); }
    Result SaveStartupList();
    void DispatchPackageChanges();
    void PushLoadState();
    void PopLoadState();

    int32_t GetPackageCount() const { return static_cast<int32_t>(m_packages.Count()); }
    CPackage* GetPackageAt(int32_t i) const;
    int32_t IndexOfPackage(const CBaseClass* p) const { return m_packages.IndexOf(p); }
    CPackage* GetDefaultPackage() const { return GetPackageCount() ? GetPackageAt(0) : nullptr; }
    CPackage* GetCurrentPackage() const;
    // The package that receives new objects; none makes the default package current.
    void SetCurrentPackage(CPackage* package);
    CPackage* FindOwner(CBaseClass* object) const;
    void RecordObject(CBaseClass* object, CPackage* package) { m_owners[object] = package; }
    void ForgetObject(CBaseClass* object) { m_owners.erase(object); }
    CPackageSaveContext* GetSaveContext() const { return m_saveContext; }
    CPackageLoadContext* GetLoadContext() const { return m_loadContext; }

    // Called after a package joined or left the list, however that happened. The handle removes it.
    using ListListener = std::function<void()>;
    int32_t AddListListener(ListListener listener);
    void RemoveListListener(int32_t handle);

    // For the Packages array property.
    void AddPackage(CPackage* p);
    void ClearPackages() { UnloadAllPackages(); }
    void SetPackageAt(int32_t i, CPackage* p);

private:
    struct SlotListener : IRefListener {
        void OnReferenceCleared(CBaseClass* owner, int32_t index) override;
    };
    static SlotListener s_slotListener;

    void NotifyListChanged();

    CObjectRefArray m_packages{this, &s_slotListener};
    std::vector<std::pair<int32_t, ListListener>> m_listListeners;
    std::map<CBaseClass*, CPackage*> m_owners;
    std::vector<std::pair<CBaseClass*, CPropertyInfo*>> m_loadStates;
    CObjectRef m_current;
    CPackageSaveContext* m_saveContext = nullptr;
    CPackageLoadContext* m_loadContext = nullptr;
    CFilename m_startupList;
    std::function<bool()> m_startupInterruption;
};

}  // namespace brisko
