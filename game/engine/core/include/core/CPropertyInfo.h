/*
 * Describes the properties of reflected classes at run time, so that saving, loading and editor
 * code can work on an object without knowing its C++ type. A descriptor holds what is the same for
 * all objects (name, type code, converter, serializer, editor settings) and owns one accessor,
 * which does the work on the object passed to each call. Values cross the accessor interfaces as
 * untyped pointers, so the type code is what tells a caller which type to use. Two pieces of
 * static state go with this: the property whose getter or setter is running, and an observer told
 * of each value about to be loaded.
 */
#pragma once
// Property descriptors and the accessor interfaces behind them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/IStringConverter.h"
#include "core/ResultCodes.h"

namespace brisko {

class CBaseClass;
class CPropertyInfo;
class CStructuredStorage;

// Matches the three accessor interfaces below: single value, array, action. A descriptor keeps the
// number as a plain int32_t, so nothing in the type system ties it to the accessor that was passed
// in.
enum PropertyCategory : int32_t { kCategoryValue = 1, kCategoryArray = 2, kCategoryAction = 3 };

enum PropertyType : int32_t {
    kTypeNone = 0,
    kTypeBool = 1,
    kTypeInt = 2,
    kTypeFloat = 3,
    kTypeString = 4,
    kTypeFilename = 5,
    kTypeColor = 6,
    kTypeVector3 = 7,
    kTypeVector2 = 8,
    kTypeMatrix = 9,
    kTypeFlag = 10,
    kTypeEnum = 11,
    kTypeObjectPointer = 12,
};

// Which targets of an object-pointer property are saved.
enum ReferenceFilter : int32_t {
    kFilterAll = 0,
    kFilterSamePackage = 1,
    kFilterOtherPackage = 2,
    kFilterOtherPackageWithId = 3,
};

// Holds no per-object state: the object is an argument of each call, so one accessor serves all
// objects that have the property.
class IPropertyAccessor {
public:
    // Virtual because the descriptor deletes the concrete accessor through a unique_ptr to this
    // base.
    virtual ~IPropertyAccessor() = default;
    virtual bool IsReadOnly() const = 0;
    virtual Result Save(CBaseClass* object, CStructuredStorage& storage, const ISerializer* serializer) = 0;
    virtual Result Load(CBaseClass* object, CStructuredStorage& storage, const ISerializer* serializer,
                        bool beforeInitialize) = 0;
    virtual void ToString(CBaseClass* object, std::string& text, const IStringConverter* converter,
                          int32_t unit) = 0;
    virtual void FromString(CBaseClass* object, const std::string& text, const IStringConverter* converter,
                            int32_t unit) = 0;
    virtual bool ApplyInitDefault(CBaseClass* object) = 0;
    virtual bool ApplyLateDefault(CBaseClass* object) = 0;
    virtual bool ResetToDefault(CBaseClass* object) = 0;
    // Untyped, like the value and element pointers below; the caller casts it according to the
    // property's type code.
    virtual const void* GetDefaultValue() const = 0;

    // Non-owning: the descriptor owns the accessor, so an owning pointer back would form a cycle.
    void SetProperty(CPropertyInfo* property) { m_property = property; }
    CPropertyInfo* GetProperty() const { return m_property; }

protected:
    CPropertyInfo* m_property = nullptr;   // back pointer, set when the descriptor is made
};

// The pointers passed here must point to an object of the property's own C++ type. Neither size
// nor type travels with them, so a mismatch goes unnoticed by the compiler.
class IPropertyValueAccessor : public IPropertyAccessor {
public:
    virtual void GetValue(CBaseClass* object, void* out) = 0;
    // Kept apart from SetValue because a property can have a setter for the time before
    // Initialize, one for later, or both; HasInitSetter and HasSetter tell which exist.
    virtual void SetValueBeforeInitialize(CBaseClass* object, const void* value) = 0;
    virtual void SetValue(CBaseClass* object, const void* value) = 0;
    virtual void CopyValue(CBaseClass* source, CBaseClass* destination, bool beforeInitialize) = 0;
    virtual bool HasInitSetter() const = 0;
    virtual bool HasSetter() const = 0;
};

class IPropertyArrayAccessor : public IPropertyAccessor {
public:
    // Names the operations for HasElementOperation only; the calls themselves go through the
    // virtual functions.
    enum ElementOperation { kOpAdd, kOpClear, kOpGetCount, kOpGetAt, kOpInsert, kOpRemoveAt, kOpReserve, kOpSetAt };
    virtual void Add(CBaseClass* object, const void* element) = 0;
    virtual void Clear(CBaseClass* object) = 0;
    virtual int32_t GetCount(CBaseClass* object) = 0;
    virtual void GetAt(CBaseClass* object, int32_t index, void* out) = 0;
    virtual void Insert(CBaseClass* object, int32_t index, const void* element) = 0;
    virtual void RemoveAt(CBaseClass* object, int32_t index) = 0;
    virtual void Reserve(CBaseClass* object, int32_t count) = 0;
    virtual void SetAt(CBaseClass* object, int32_t index, const void* element) = 0;
    virtual void ElementToString(CBaseClass* object, int32_t index, std::string& text,
                                 const IStringConverter* converter) = 0;
    virtual void ElementFromString(CBaseClass* object, int32_t index, const std::string& text,
                                   const IStringConverter* converter) = 0;
    // Every accessor must define all the pure virtual functions above, so having the function does
    // not show that the property supports the operation. Ask here first.
    virtual bool HasElementOperation(ElementOperation which) const = 0;
};

class IPropertyActionAccessor : public IPropertyAccessor {
public:
    virtual void Invoke(CBaseClass* object) = 0;
    void Execute(CBaseClass* object) { Invoke(object); }
};

// Not copyable: the accessor has a single owner, and its back pointer names one descriptor.
class CPropertyInfo {
public:
    using MemberInitializer = std::function<void(CBaseClass*)>;

    // Takes ownership of the accessor. The converter and serializer are stored as plain pointers,
    // not copied, so both must stay valid for as long as the descriptor is used.
    CPropertyInfo(int32_t category, int32_t typeCode, std::string typeName, std::string name,
                  std::unique_ptr<IPropertyAccessor> accessor, const IStringConverter* converter,
                  const ISerializer* serializer, MemberInitializer memberInitializer);
    virtual ~CPropertyInfo();
    CPropertyInfo(const CPropertyInfo&) = delete;
    CPropertyInfo& operator=(const CPropertyInfo&) = delete;

    virtual int32_t GetTypeCode() const { return m_typeCode; }
    virtual const std::string& GetTypeName() const { return m_typeName; }
    virtual const std::string& GetName() const { return m_name; }
    virtual bool HasDescription() const { return m_hasDescription; }
    virtual void SetDescription(const std::string& text) {
        m_description = text;
        // Set even when the text is empty, so a description given as "" still counts as present.
        m_hasDescription = true;
    }
    virtual const std::string& GetDescription() const { return m_description; }
    virtual int32_t GetCategory() const { return m_category; }
    // Borrowed: the pointer is valid only while the descriptor lives.
    virtual IPropertyAccessor* GetAccessor() const { return m_accessor.get(); }
    virtual IPropertyValueAccessor* GetValueAccessor() const;
    virtual IPropertyArrayAccessor* GetArrayAccessor() const;
    virtual IPropertyActionAccessor* GetActionAccessor() const;
    virtual const IStringConverter* GetConverter() const { return m_converter; }
    virtual const ISerializer* GetSerializer() const { return m_serializer; }
    virtual void SetSaved(bool saved) { m_saved = saved; }
    virtual bool IsSaved() const { return m_saved; }
    virtual void SetEditorVisibility(int32_t v) { m_editorVisibility = v; }
    virtual int32_t GetEditorVisibility() const { return m_editorVisibility; }
    virtual void SetDisplayUnit(int32_t unit) { m_displayUnit = unit; }
    virtual int32_t GetDisplayUnit() const { return m_displayUnit; }
    virtual Result Save(CBaseClass* object, CStructuredStorage& storage);
    virtual Result Load(CBaseClass* object, CStructuredStorage& storage, bool beforeInitialize);
    virtual void ToString(CBaseClass* object, std::string& text);
    virtual void FromString(CBaseClass* object, const std::string& text);
    virtual bool ResetToDefault(CBaseClass* object);
    virtual const void* GetDefaultValue() const;
    virtual void CallMemberInitializer(CBaseClass* object);
    virtual bool ApplyInitDefault(CBaseClass* object);
    virtual bool ApplyLateDefault(CBaseClass* object);

    // The names the editor code uses for the same fields.
    void SetEditorFlag(int32_t v) { SetEditorVisibility(v); }
    int32_t GetEditorMode() const { return GetEditorVisibility(); }
    int32_t GetValueType() const { return GetTypeCode(); }
    const IStringConverter* GetStringConverter() const { return GetConverter(); }
    // Hidden at run time by the object's UpdateEditorProperties.
    void SetHiddenInEditor(bool hidden) { m_hiddenInEditor = hidden; }
    bool IsHiddenInEditor() const { return m_hiddenInEditor; }
    // A change of this property can change which of the object's properties the editor shows.
    void SetRefreshesEditor(bool on) { m_refreshesEditor = on; }
    bool RefreshesEditor() const { return m_refreshesEditor; }

    void SetReferenceFilter(int32_t filter) { m_referenceFilter = filter; }
    int32_t GetReferenceFilter() const { return m_referenceFilter; }

    // Editor range of Float properties (0, 100, 1 unless the registration changes it).
    void SetRange(float minimum, float maximum, float step) {
        m_min = minimum;
        m_max = maximum;
        m_step = step;
    }
    float GetMinimum() const { return m_min; }
    float GetMaximum() const { return m_max; }
    float GetStep() const { return m_step; }

    // Compares this property's value on two objects the way the editor does.
    bool ValuesEqual(CBaseClass* a, CBaseClass* b);

    // The descriptor whose getter or setter runs at this moment.
    static CPropertyInfo* Current();
    static void SetCurrent(CPropertyInfo* p);

    // Told before a value is read (index -1) and before each array element (its
    // position): the package load context records the property and the index.
    using LoadObserver = void (*)(CPropertyInfo* property, int32_t index);
    // For an array of three elements the observer sees indexes 0, 1 and 2; for a single value it
    // sees -1, the same convention CPendingReference uses for its index. The observer is a bare
    // function pointer without a context argument, so it has to find its load context by itself.
    static void NotifyLoad(CPropertyInfo* property, int32_t index);
    static void SetLoadObserver(LoadObserver observer);

private:
    // Members are initialised in this declaration order, whatever the order of the constructor's
    // parameters.
    MemberInitializer m_memberInitializer;
    int32_t m_category;
    int32_t m_typeCode;
    std::string m_typeName;
    std::string m_name;
    bool m_hasDescription = false;
    std::string m_description;
    std::unique_ptr<IPropertyAccessor> m_accessor;
    const IStringConverter* m_converter;
    const ISerializer* m_serializer;
    int32_t m_editorVisibility = 2;
    bool m_saved = true;
    // By default no target is filtered out when an object pointer is saved.
    int32_t m_referenceFilter = kFilterAll;
    int32_t m_displayUnit = kUnitPlain;
    float m_min = 0.0f;
    float m_max = 100.0f;
    float m_step = 1.0f;
    // Lives in the descriptor, not in the object, so it reflects whichever object set it last.
    // Update it for the object about to be shown before reading it.
    bool m_hiddenInEditor = false;
    bool m_refreshesEditor = false;
};

// Brackets a getter or setter call with the current-property global.
class CurrentPropertyScope {
public:
    explicit CurrentPropertyScope(CPropertyInfo* p) { CPropertyInfo::SetCurrent(p); }
    // Runs on early returns and exceptions too, so the global does not keep naming a property
    // whose call has ended.
    ~CurrentPropertyScope() { CPropertyInfo::SetCurrent(nullptr); }
    // A copy would clear the global when it is destroyed, while the first scope's call may still
    // be running.
    CurrentPropertyScope(const CurrentPropertyScope&) = delete;
    CurrentPropertyScope& operator=(const CurrentPropertyScope&) = delete;
};

}  // namespace brisko
