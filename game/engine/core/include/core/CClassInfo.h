#pragma once
// The descriptor of one reflected class: name, parent, factory and own properties.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/CPropertyInfo.h"

namespace brisko {

class CBaseClass;

class CClassInfo {
public:
    using Factory = CBaseClass* (*)();
    using RegisterCallback = void (*)(CClassInfo*);

    // Joins the parent's child list, takes over its next flag bit, stores its own address
    // in *classInfoPointer, runs the property registration and registers the class.
    CClassInfo(const char* className, RegisterCallback registerProperties, Factory factory,
               CClassInfo** classInfoPointer, CClassInfo* parent, bool singleton);
    ~CClassInfo();
    CClassInfo(const CClassInfo&) = delete;
    CClassInfo& operator=(const CClassInfo&) = delete;

    const std::string& GetClassName() const { return m_className; }
    const std::string& GetDisplayName() const { return m_displayName; }
    CClassInfo* GetParent() const { return m_parent; }
    Factory GetFactory() const { return m_factory; }
    bool IsSingleton() const { return m_singleton; }
    uint32_t GetNextFlagBit() const { return m_nextFlagBit; }
    const std::vector<CClassInfo*>& GetChildren() const { return m_children; }
    // The child list in the order given by rank (smaller first; equal ranks keep their order).
    template <typename Rank>
    void OrderChildren(Rank rank) {
        std::stable_sort(m_children.begin(), m_children.end(),
                         [&](const CClassInfo* a, const CClassInfo* b) { return rank(a) < rank(b); });
    }
    const std::vector<CPropertyInfo*>& GetOwnProperties() const { return m_properties; }
    // Kept with the descriptor: the interface names the class offers through QueryInterface.
    std::vector<std::string>& GetNames() { return m_names; }
    bool HasPropertyListChanged() const { return m_propertyListChanged; }
    void SetPropertyListChanged(bool changed) { m_propertyListChanged = changed; }
    bool PropertiesChanged() const { return m_propertyListChanged; }

    // Ancestors' descriptors first (when asked), then the class's own.
    void CollectProperties(std::vector<CPropertyInfo*>& list, bool withAncestors) const;
    // Own descriptors, then the parent's, up to the root.
    CPropertyInfo* FindProperty(std::string_view name) const;
    // Post-initialisation defaults, base class first.
    void InitializeDefaults(CBaseClass* object) const;
    // Member initialisers and pre-initialisation defaults of the own descriptors.
    void ConstructDefaults(CBaseClass* object) const;
    // A class chain test along the registered parents.
    bool IsDerivedFrom(const CClassInfo* ancestor) const;

    CPropertyInfo* AddProperty(int32_t category, int32_t typeCode, const std::string& typeName,
                               const std::string& name, std::unique_ptr<IPropertyAccessor> accessor,
                               const IStringConverter* converter, const ISerializer* serializer,
                               CPropertyInfo::MemberInitializer memberInitializer = {});

private:
    std::vector<CPropertyInfo*> m_properties;
    bool m_propertyListChanged = false;
    std::vector<std::string> m_names;
    std::vector<CClassInfo*> m_children;
    CClassInfo* m_parent;
    std::string m_className;
    std::string m_displayName;
    Factory m_factory;
    uint32_t m_nextFlagBit;
    bool m_singleton;
};

}  // namespace brisko
