#pragma once
// Id strings to objects, with the property references that wait for an Id to appear.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace brisko {

class CBaseClass;
class CObjectIdEntry;
class CPropertyInfo;

struct CPendingReference {
    CBaseClass* owner = nullptr;
    CPropertyInfo* property = nullptr;
    int32_t index = -1;   // -1 for a single value, else the array position
    CObjectIdEntry* entry = nullptr;
};

class CObjectIdEntry {
public:
    CObjectIdEntry() = default;
    ~CObjectIdEntry();
    CObjectIdEntry(const CObjectIdEntry&) = delete;
    CObjectIdEntry& operator=(const CObjectIdEntry&) = delete;

    CBaseClass* GetObject() const { return m_object; }
    void SetObject(CBaseClass* object) { m_object = object; }
    const std::vector<CPendingReference*>& GetReferences() const { return m_references; }

    // Waits for the Id with the owner's property; filled at once when the Id has an object.
    CPendingReference* AddReference(CBaseClass* owner, CPropertyInfo* property);
    // Assigns the object (or null) to every pending reference.
    void Resolve(CBaseClass* object);
    void RemoveReference(CBaseClass* owner, CPropertyInfo* property);
    // Takes the reference out of this entry's list and deletes it.
    void ReleaseReference(CPendingReference* reference);

private:
    CBaseClass* m_object = nullptr;
    std::vector<CPendingReference*> m_references;
};

class CObjectIdTable {
public:
    CObjectIdTable() = default;
    virtual ~CObjectIdTable();
    CObjectIdTable(const CObjectIdTable&) = delete;
    CObjectIdTable& operator=(const CObjectIdTable&) = delete;

    // The table of all registered Ids.
    static CObjectIdTable& Global();

    CObjectIdEntry* GetEntry(const std::string& id);
    CObjectIdEntry* FindEntry(const std::string& id) const;
    CBaseClass* FindObject(const std::string& id) const;
    bool FindIdOfReference(const CBaseClass* owner, const CPropertyInfo* property, std::string& id) const;
    void Clear();

    void SetObjectId(CBaseClass* object, const std::string& id) { m_objectIds[object] = id; }
    void RemoveObjectId(CBaseClass* object) { m_objectIds.erase(object); }
    const std::map<CBaseClass*, std::string>& GetObjectIds() const { return m_objectIds; }
    const std::map<std::string, std::unique_ptr<CObjectIdEntry>>& GetEntries() const { return m_entries; }

private:
    std::map<CBaseClass*, std::string> m_objectIds;
    std::map<std::string, std::unique_ptr<CObjectIdEntry>> m_entries;
};

}  // namespace brisko
