#include "core/CClassInfo.h"

#include "core/CObjectRegistry.h"

namespace brisko {

CClassInfo::CClassInfo(const char* className, RegisterCallback registerProperties, Factory factory,
                       CClassInfo** classInfoPointer, CClassInfo* parent, bool singleton)
    : m_parent(parent), m_className(className), m_displayName(className), m_factory(factory),
      m_nextFlagBit(parent ? parent->m_nextFlagBit : 1u), m_singleton(singleton) {
    if (parent) parent->m_children.push_back(this);
    if (classInfoPointer) *classInfoPointer = this;
    if (registerProperties) registerProperties(this);
    CObjectRegistry::Get()->RegisterClass(this);
}

CClassInfo::~CClassInfo() {
    for (CPropertyInfo* p : m_properties) delete p;
}

void CClassInfo::CollectProperties(std::vector<CPropertyInfo*>& list, bool withAncestors) const {
    if (withAncestors && m_parent) m_parent->CollectProperties(list, true);
    list.insert(list.end(), m_properties.begin(), m_properties.end());
}

CPropertyInfo* CClassInfo::FindProperty(std::string_view name) const {
    for (const CClassInfo* c = this; c; c = c->m_parent)
        for (CPropertyInfo* p : c->m_properties)
            if (p->GetName() == name) return p;
    return nullptr;
}

void CClassInfo::InitializeDefaults(CBaseClass* object) const {
    if (m_parent) m_parent->InitializeDefaults(object);
    for (CPropertyInfo* p : m_properties) p->ApplyLateDefault(object);
}

void CClassInfo::ConstructDefaults(CBaseClass* object) const {
    for (CPropertyInfo* p : m_properties) {
        p->CallMemberInitializer(object);
        p->ApplyInitDefault(object);
    }
}

bool CClassInfo::IsDerivedFrom(const CClassInfo* ancestor) const {
    for (const CClassInfo* c = this; c; c = c->m_parent)
        if (c == ancestor) return true;
    return false;
}

CPropertyInfo* CClassInfo::AddProperty(int32_t category, int32_t typeCode, const std::string& typeName,
                                       const std::string& name, std::unique_ptr<IPropertyAccessor> accessor,
                                       const IStringConverter* converter, const ISerializer* serializer,
                                       CPropertyInfo::MemberInitializer memberInitializer) {
    auto* p = new CPropertyInfo(category, typeCode, typeName, name, std::move(accessor), converter, serializer,
                                std::move(memberInitializer));
    m_properties.push_back(p);
    if (typeCode == kTypeFlag) m_nextFlagBit <<= 1;
    return p;
}

}  // namespace brisko
