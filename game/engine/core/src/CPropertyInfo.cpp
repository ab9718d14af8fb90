/*
 * Describes one property of a class and forwards saving, loading, text conversion and defaults to
 * the accessor it owns. The category tells which accessor interface lies behind m_accessor, and
 * the type code tells which C++ type a value has. Load reports to an optional observer and, for
 * single values in text storages, wraps the serializer so that a value is read from its own line.
 * The current property, the load observer and the array element filter are globals shared by all
 * properties.
 */
#include "core/CPropertyInfo.h"

#include <cstring>

#include "core/CBaseClass.h"
#include "core/CColor.h"
#include "core/CFilename.h"
#include "core/CMatrix.h"
#include "core/CVector2.h"
#include "core/CStructuredStorage.h"
#include "core/CVector3.h"
#include "core/IStringConverter.h"
#include "core/ObjectSerialization.h"

namespace brisko {

namespace {
// Only stored and returned here. Whoever calls SetCurrent must keep the pointer valid or replace
// it before the property dies.
CPropertyInfo* g_currentProperty = nullptr;
CPropertyInfo::LoadObserver g_loadObserver = nullptr;

// Reads a value as the value of its own line. Not an array's elements, which may share a line.
class CValueLineSerializer final : public ISerializer {
public:
    explicit CValueLineSerializer(const ISerializer& serializer) : m_serializer(serializer) {}
    // Only reading depends on the line; writing passes straight through.
    Result Write(const void* value, CStructuredStorage& storage) const override {
        return m_serializer.Write(value, storage);
    }
    Result Read(void* value, CStructuredStorage& storage) const override {
        return ReadValueOnItsLine(m_serializer, value, storage);
    }

private:
    // Held by reference, so the wrapped serializer must outlive this object.
    const ISerializer& m_serializer;
};
}  // namespace

CPropertyInfo* CPropertyInfo::Current() { return g_currentProperty; }
void CPropertyInfo::SetCurrent(CPropertyInfo* p) { g_currentProperty = p; }
void CPropertyInfo::SetLoadObserver(LoadObserver observer) { g_loadObserver = observer; }
void CPropertyInfo::NotifyLoad(CPropertyInfo* property, int32_t index) {
    // Without an observer the notification does nothing.
    if (g_loadObserver) g_loadObserver(property, index);
}

CPropertyInfo::CPropertyInfo(int32_t category, int32_t typeCode, std::string typeName, std::string name,
                             std::unique_ptr<IPropertyAccessor> accessor, const IStringConverter* converter,
                             const ISerializer* serializer, MemberInitializer memberInitializer)
    : m_memberInitializer(std::move(memberInitializer)), m_category(category), m_typeCode(typeCode),
      m_typeName(std::move(typeName)), m_name(std::move(name)), m_accessor(std::move(accessor)),
      m_converter(converter), m_serializer(serializer) {
    // A null accessor is tolerated here and in the three typed getters below. Save, Load, the text
    // conversions and the defaults use it unchecked.
    if (m_accessor) m_accessor->SetProperty(this);
}

CPropertyInfo::~CPropertyInfo() = default;

IPropertyValueAccessor* CPropertyInfo::GetValueAccessor() const {
    // The cast is not checked at run time, so the category given to the constructor must match the
    // real accessor type. Any other category yields null.
    return m_category == kCategoryValue ? static_cast<IPropertyValueAccessor*>(m_accessor.get()) : nullptr;
}
IPropertyArrayAccessor* CPropertyInfo::GetArrayAccessor() const {
    return m_category == kCategoryArray ? static_cast<IPropertyArrayAccessor*>(m_accessor.get()) : nullptr;
}
IPropertyActionAccessor* CPropertyInfo::GetActionAccessor() const {
    return m_category == kCategoryAction ? static_cast<IPropertyActionAccessor*>(m_accessor.get()) : nullptr;
}

Result CPropertyInfo::Save(CBaseClass* object, CStructuredStorage& storage) {
    return m_accessor->Save(object, storage, m_serializer);
}

Result CPropertyInfo::Load(CBaseClass* object, CStructuredStorage& storage, bool beforeInitialize) {
    // Sent before the value is read, so the observer hears of a load even if it then fails. The
    // index -1 stands where an element index would go.
    NotifyLoad(this, -1);
    // Binary storages have no lines, and array elements may share one, so these cases use the
    // plain serializer. The same goes for properties that have none.
    if (!m_serializer || storage.IsBinary() || m_category != kCategoryValue)
        return m_accessor->Load(object, storage, m_serializer, beforeInitialize);
    // Lives on the stack for this one call, so the accessor must not keep the pointer.
    const CValueLineSerializer serializer(*m_serializer);
    return m_accessor->Load(object, storage, &serializer, beforeInitialize);
}

void CPropertyInfo::ToString(CBaseClass* object, std::string& text) {
    // ToString and FromString pass the same converter and display unit, so that text made by one
    // can be read by the other.
    m_accessor->ToString(object, text, m_converter, m_displayUnit);
}

void CPropertyInfo::FromString(CBaseClass* object, const std::string& text) {
    m_accessor->FromString(object, text, m_converter, m_displayUnit);
}

bool CPropertyInfo::ResetToDefault(CBaseClass* object) { return m_accessor->ResetToDefault(object); }
const void* CPropertyInfo::GetDefaultValue() const { return m_accessor->GetDefaultValue(); }

void CPropertyInfo::CallMemberInitializer(CBaseClass* object) {
    if (m_memberInitializer) m_memberInitializer(object);
}

bool CPropertyInfo::ApplyInitDefault(CBaseClass* object) { return m_accessor->ApplyInitDefault(object); }
bool CPropertyInfo::ApplyLateDefault(CBaseClass* object) { return m_accessor->ApplyLateDefault(object); }

namespace {
// Fetches both values into locals and compares them. T must be the very type the accessor writes
// for the type code, as GetValue gets only an address to fill.
template <typename T>
bool Compare(IPropertyValueAccessor* acc, CBaseClass* a, CBaseClass* b, bool (*eq)(const T&, const T&)) {
    T va{}, vb{};
    acc->GetValue(a, &va);
    acc->GetValue(b, &vb);
    return eq(va, vb);
}
}  // namespace

bool CPropertyInfo::ValuesEqual(CBaseClass* a, CBaseClass* b) {
    // Arrays are not compared at all and count as different, even for the same object. Actions
    // carry no value and count as equal.
    if (m_category == kCategoryArray) return false;
    if (m_category == kCategoryAction) return true;
    IPropertyValueAccessor* acc = GetValueAccessor();
    switch (m_typeCode) {
    case kTypeBool:
    case kTypeFlag:
        return Compare<bool>(acc, a, b, [](const bool& x, const bool& y) { return x == y; });
    case kTypeInt:
    case kTypeEnum:
        return Compare<int32_t>(acc, a, b, [](const int32_t& x, const int32_t& y) { return x == y; });
    // Exact comparison without a tolerance: 0.0 equals -0.0, and a NaN differs even from itself.
    case kTypeFloat:
        return Compare<float>(acc, a, b, [](const float& x, const float& y) { return x == y; });
    case kTypeString:
        return Compare<std::string>(acc, a, b, [](const std::string& x, const std::string& y) { return x == y; });
    case kTypeFilename:
        // Compares the joined paths, so two names split differently into root and directory are
        // still equal if they spell the same path.
        return Compare<CFilename>(acc, a, b,
                                  [](const CFilename& x, const CFilename& y) { return x.GetFullPath() == y.GetFullPath(); });
    case kTypeColor:
        return Compare<CColor>(acc, a, b, [](const CColor& x, const CColor& y) { return x == y; });
    case kTypeVector3:
        return Compare<CVector3>(acc, a, b, [](const CVector3& x, const CVector3& y) { return x == y; });
    case kTypeVector2:
        return Compare<CVector2>(acc, a, b, [](const CVector2& x, const CVector2& y) { return x == y; });
    case kTypeMatrix:
        return Compare<CMatrix>(acc, a, b, [](const CMatrix& x, const CMatrix& y) { return x.BitwiseEquals(y); });
    // Equal only if both point to the same object; the contents of the objects are not looked at.
    case kTypeObjectPointer:
        return Compare<CBaseClass*>(acc, a, b, [](CBaseClass* const& x, CBaseClass* const& y) { return x == y; });
    // A type code without a case counts as different. A new type needs its own case here to ever
    // compare equal.
    default:
        return false;
    }
}

}  // namespace brisko

#include "core/PropertyAccessors.h"

namespace brisko {
namespace {
// One filter for the whole process, null until one is set. Setting null removes it again.
ArrayElementFilter g_arrayElementFilter = nullptr;
}
void SetArrayElementFilter(ArrayElementFilter filter) { g_arrayElementFilter = filter; }
ArrayElementFilter GetArrayElementFilter() { return g_arrayElementFilter; }
}  // namespace brisko
