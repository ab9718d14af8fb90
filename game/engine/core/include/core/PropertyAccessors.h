/*
 * Turns typed member-function pointers into the type-erased accessor interfaces, which work on a
 * CBaseClass* and void pointers. A call casts the object to its owning class, opens a
 * CurrentPropertyScope and then runs the member; values cross the boundary in the form
 * detail::ElementIo gives them. Loading first reads into a local and passes it on after a
 * successful read, so a failed read leaves a value property as it was. Accessors hold member
 * pointers and defaults but no object state, so one serves all objects of its class. The cast to
 * the owning class is an unchecked static_cast: the object must really be of that class.
 */
#pragma once
// Accessor templates over member functions of the owning class. Every getter, setter and
// element operation runs with the current-property global set to its descriptor.
#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>

#include "core/CBaseClass.h"
#include "core/CPropertyInfo.h"
#include "core/CStructuredStorage.h"
#include "core/ObjectSerialization.h"

namespace brisko {

namespace detail {

// A setter passed as a literal nullptr has the type std::nullptr_t and is known to be absent at
// compile time; a real member pointer is tested at run time.
template <typename M>
bool IsSet(M m) {
    if constexpr (std::is_null_pointer_v<M>) return false;
    else return m != nullptr;
}

template <typename M, typename C, typename... A>
void CallIf(M m, C* object, A&&... args) {
    // The call must be discarded at compile time for nullptr_t, because object->*m does not
    // compile with it.
    if constexpr (!std::is_null_pointer_v<M>) {
        if (m) (object->*m)(std::forward<A>(args)...);
    }
}

// Object-pointer values cross the type-erased interface as CBaseClass*.
template <typename E>
struct ElementIo {
    using Erased = E;
    static E FromErased(const Erased& e) { return e; }
    static Erased ToErased(const E& e) { return e; }
};
// Serializers and converters see just a void pointer to a CBaseClass*. The value therefore has to
// be converted into a real CBaseClass* variable: passing the address of a T* would be wrong
// wherever the CBaseClass part does not sit at the start of T.
template <typename T>
struct ElementIo<T*> {
    using Erased = CBaseClass*;
    static T* FromErased(CBaseClass* e) {
        if constexpr (std::is_same_v<T, CBaseClass>) return e;
        else return dynamic_cast<T*>(e);   // a target of another class reads as null
    }
    static CBaseClass* ToErased(T* e) { return e; }
};

}  // namespace detail

// A value property of type T (enumerations and object pointers included). G is the getter,
// SI the pre-initialisation setter and S the setter; either setter may be nullptr.
template <typename C, typename T, typename G, typename SI, typename S>
class CPropertyValueAccessor : public IPropertyValueAccessor, public IRefListener {
    using Io = detail::ElementIo<T>;
    using Erased = typename Io::Erased;

public:
    CPropertyValueAccessor(G get, SI initSet, S set, T def)
        : m_get(get), m_initSet(initSet), m_set(set), m_default(def) {}

    // Looks at the setter alone: a property with just a pre-initialisation setter reports
    // read-only, yet still takes its value in the pre-initialisation phase of Load.
    bool IsReadOnly() const override { return !detail::IsSet(m_set); }
    Result Save(CBaseClass* o, CStructuredStorage& storage, const ISerializer* ser) override {
        Erased v = Io::ToErased(Get(o));
        return ser ? ser->Write(&v, storage) : storage.SetResult(kGenericFailure);
    }
    Result Load(CBaseClass* o, CStructuredStorage& storage, const ISerializer* ser, bool before) override {
        if (!ser) return storage.SetResult(kGenericFailure);
        Erased v{};
        // A value starts from what the object holds now, so anything the serializer leaves
        // unwritten keeps its present content. A pointer starts from null, so the old target
        // cannot pass for the one read.
        if constexpr (!std::is_pointer_v<T>) v = Get(o);
        Result r = ser->Read(&v, storage);
        if (Failed(r)) return r;
        T t = Io::FromErased(v);
        // The phase picks the setter. If that setter is absent the value is dropped, but it has
        // already been consumed from the storage, so the next read starts in the right place.
        if (before) CallInit(o, t);
        else CallSet(o, t);
        return r;
    }
    void ToString(CBaseClass* o, std::string& text, const IStringConverter* conv, int32_t unit) override {
        Erased v = Io::ToErased(Get(o));
        if (conv) conv->ToString(&v, text, unit);
    }
    void FromString(CBaseClass* o, const std::string& text, const IStringConverter* conv, int32_t unit) override {
        // Seeded with the current value; without a converter the setter still runs and receives
        // that same value back.
        Erased v = Io::ToErased(Get(o));
        if (conv) conv->FromString(&v, text, unit);
        CallSet(o, Io::FromErased(v));
    }
    // This and ApplyLateDefault never both act on one property. With both setters this one applies
    // the default and the late one answers false; with a setter alone it is the other way round;
    // with neither, both answer false.
    bool ApplyInitDefault(CBaseClass* o) override {
        if (!detail::IsSet(m_initSet)) return false;
        CallInit(o, m_default);
        return true;
    }
    bool ApplyLateDefault(CBaseClass* o) override {
        if (detail::IsSet(m_initSet) || !detail::IsSet(m_set)) return false;
        CallSet(o, m_default);
        return true;
    }
    // Goes through the ordinary setter even if a pre-initialisation setter exists.
    bool ResetToDefault(CBaseClass* o) override {
        if (!detail::IsSet(m_set)) return false;
        CallSet(o, m_default);
        return true;
    }
    const void* GetDefaultValue() const override { return &m_default; }

    // The target must have the erased type: for a T* property the caller passes the address of a
    // CBaseClass* variable, not of a T*.
    void GetValue(CBaseClass* o, void* out) override { *static_cast<Erased*>(out) = Io::ToErased(Get(o)); }
    void SetValueBeforeInitialize(CBaseClass* o, const void* v) override {
        CallInit(o, Io::FromErased(*static_cast<const Erased*>(v)));
    }
    void SetValue(CBaseClass* o, const void* v) override { CallSet(o, Io::FromErased(*static_cast<const Erased*>(v))); }
    // Stays in type T, so no erasure or dynamic_cast is involved; both objects must be of class C.
    // A pointer property hands over the same target, not a copy of it.
    void CopyValue(CBaseClass* src, CBaseClass* dst, bool before) override {
        T v = Get(src);
        if (before) CallInit(dst, v);
        else CallSet(dst, v);
    }
    bool HasInitSetter() const override { return detail::IsSet(m_initSet); }
    bool HasSetter() const override { return detail::IsSet(m_set); }

    // Target of the property's reference died: the setter receives null.
    void OnReferenceCleared(CBaseClass* owner, int32_t) override {
        // For non-pointer types the body is empty, which lets a single template implement
        // IRefListener for every T.
        if constexpr (std::is_pointer_v<T>) CallSet(owner, nullptr);
    }

private:
    T Get(CBaseClass* o) {
        // The scope lives until the getter's result has been produced, so the getter runs entirely
        // within it.
        CurrentPropertyScope scope(m_property);
        return (static_cast<C*>(o)->*m_get)();
    }
    void CallInit(CBaseClass* o, const T& v) {
        CurrentPropertyScope scope(m_property);
        detail::CallIf(m_initSet, static_cast<C*>(o), v);
    }
    void CallSet(CBaseClass* o, const T& v) {
        CurrentPropertyScope scope(m_property);
        detail::CallIf(m_set, static_cast<C*>(o), v);
    }

    G m_get;
    SI m_initSet;
    S m_set;
    // Pointer properties always start from a null default.
    T m_default;
};

// A Flag property: one bit of the object's flags word seen as a boolean. The same
// function serves as pre-initialisation setter and setter; read-only flags have only
// the former.
class CPropertyFlagAccessor : public IPropertyValueAccessor {
public:
    CPropertyFlagAccessor(uint32_t bit, bool hasSetter) : m_bit(bit), m_hasSetter(hasSetter) {}
    uint32_t GetBit() const { return m_bit; }

    bool IsReadOnly() const override { return !m_hasSetter; }
    Result Save(CBaseClass* o, CStructuredStorage& storage, const ISerializer* ser) override {
        // The serializer needs an address, so the bit is first copied into a bool. Unlike the
        // value accessor, this class does not test the serializer or converter, so both must be
        // non-null.
        bool v = o->HasFlag(m_bit);
        return ser->Write(&v, storage);
    }
    Result Load(CBaseClass* o, CStructuredStorage& storage, const ISerializer* ser, bool before) override {
        bool v = o->HasFlag(m_bit);
        Result r = ser->Read(&v, storage);
        if (Failed(r)) return r;
        // A read-only flag accepts the stored value before initialisation; in the later phase the
        // value is read, to move past it, and then ignored.
        if (before || m_hasSetter) Set(o, v);
        return r;
    }
    void ToString(CBaseClass* o, std::string& text, const IStringConverter* conv, int32_t unit) override {
        bool v = o->HasFlag(m_bit);
        conv->ToString(&v, text, unit);
    }
    void FromString(CBaseClass* o, const std::string& text, const IStringConverter* conv, int32_t unit) override {
        bool v = o->HasFlag(m_bit);
        conv->FromString(&v, text, unit);
        if (m_hasSetter) Set(o, v);
    }
    // Each flag gets its false here, whether read-only or not, which is why the late default has
    // nothing to do.
    bool ApplyInitDefault(CBaseClass* o) override {
        Set(o, false);
        return true;
    }
    bool ApplyLateDefault(CBaseClass*) override { return false; }
    bool ResetToDefault(CBaseClass* o) override {
        if (!m_hasSetter) return false;
        Set(o, false);
        return true;
    }
    const void* GetDefaultValue() const override { return &m_default; }
    void GetValue(CBaseClass* o, void* out) override { *static_cast<bool*>(out) = o->HasFlag(m_bit); }
    void SetValueBeforeInitialize(CBaseClass* o, const void* v) override { Set(o, *static_cast<const bool*>(v)); }
    // Silently ignores a read-only flag, whereas SetValueBeforeInitialize writes it regardless.
    void SetValue(CBaseClass* o, const void* v) override {
        if (m_hasSetter) Set(o, *static_cast<const bool*>(v));
    }
    void CopyValue(CBaseClass* src, CBaseClass* dst, bool before) override {
        if (before || m_hasSetter) Set(dst, src->HasFlag(m_bit));
    }
    // True even for read-only flags, which places flags among the properties handled before
    // initialisation.
    bool HasInitSetter() const override { return true; }
    bool HasSetter() const override { return m_hasSetter; }

private:
    void Set(CBaseClass* o, bool v) {
        CurrentPropertyScope scope(m_property);
        o->SetFlag(m_bit, v);
    }

    uint32_t m_bit;
    bool m_hasSetter;
    // Never changes; it exists so that GetDefaultValue has an address to return.
    bool m_default = false;
};

// Element operations of an array property; any of them may be null.
template <typename C, typename E>
struct ArrayOperations {
    // Parameters by value and the const on the two readers are part of the pointer types. A method
    // taking const E&, for example, does not convert to add and needs a wrapper in the class.
    void (C::*add)(E) = nullptr;
    void (C::*clear)() = nullptr;
    int32_t (C::*getCount)() const = nullptr;
    E (C::*getAt)(int32_t) const = nullptr;
    void (C::*insert)(int32_t, E) = nullptr;
    void (C::*removeAt)(int32_t) = nullptr;
    void (C::*reserve)(int32_t) = nullptr;
    void (C::*setAt)(int32_t, E) = nullptr;
};

// Decides whether an element of an object-pointer array is saved (the package save
// context installs the reference filter); all pass without one.
using ArrayElementFilter = bool (*)(const CPropertyInfo* property, CBaseClass* target);
void SetArrayElementFilter(ArrayElementFilter filter);
ArrayElementFilter GetArrayElementFilter();

// Load passes elements to add and does not call clear first, so they join whatever the array
// already holds. A missing operation is skipped or answers an empty value instead of failing,
// except in Save, which needs both getCount and getAt.
template <typename C, typename E>
class CPropertyArrayAccessor : public IPropertyArrayAccessor {
    using Io = detail::ElementIo<E>;
    using Erased = typename Io::Erased;
    static constexpr bool kIsPointer = std::is_pointer_v<E>;
    // Reserve requests from file data are capped: the count itself is not trusted.
    static constexpr int32_t kMaxReserve = 4096;

public:
    explicit CPropertyArrayAccessor(const ArrayOperations<C, E>& ops, E def = E{}) : m_ops(ops), m_default(def) {}

    bool IsReadOnly() const override {
        return !m_ops.add && !m_ops.clear && !m_ops.insert && !m_ops.removeAt && !m_ops.setAt;
    }
    Result Save(CBaseClass* o, CStructuredStorage& storage, const ISerializer* ser) override {
        if (!ser || !m_ops.getCount || !m_ops.getAt) return storage.SetResult(kGenericFailure);
        CStreamHelper& h = storage.Helper();
        int32_t count = GetCount(o);
        // Elements are collected before anything is written, because the binary form starts with
        // the count and the filter can lower it: five elements with two rejected must store 3, not
        // 5.
        std::vector<Erased> items;
        // A negative count would turn into a huge size_t; it reserves nothing here and the loop
        // below does not run.
        items.reserve(static_cast<size_t>(std::max(count, 0)));
        ArrayElementFilter filter = GetArrayElementFilter();
        for (int32_t i = 0; i < count; ++i) {
            Erased e = Io::ToErased(At(o, i));
            if constexpr (kIsPointer) {
                // With kFilterAll null elements are written too, so positions are kept. Under any
                // other filter nulls are dropped, and the rest pass if no filter function is
                // installed or it accepts them.
                if (m_property->GetReferenceFilter() != kFilterAll && (!e || (filter && !filter(m_property, e))))
                    continue;
            }
            items.push_back(e);
        }
        Result r;
        if (storage.IsBinary()) {
            r = h.WriteInt32(static_cast<int32_t>(items.size()));
            for (const Erased& e : items) r = ser->Write(&e, storage);
            return storage.SetResult(r);
        }
        // Text form: an opening brace on its own line, one indented element per line, then a
        // closing brace on its own line. No count is stored, so Load depends on the braces; an
        // empty array is just the two of them.
        h.NewLine();
        h.WriteChar('{');
        h.Indent();
        for (const Erased& e : items) {
            h.NewLine();
            storage.ClearSeparator();
            ser->Write(&e, storage);
        }
        h.Unindent();
        h.NewLine();
        r = h.WriteChar('}');
        storage.ClearSeparator();
        return storage.SetResult(r);
    }
    Result Load(CBaseClass* o, CStructuredStorage& storage, const ISerializer* ser, bool) override {
        if (!ser) return storage.SetResult(kGenericFailure);
        CStreamHelper& h = storage.Helper();
        if (storage.IsBinary()) {
            int32_t count = 0;
            if (Result r = h.ReadInt32(count); Failed(r)) return storage.SetResult(r);
            // Nothing tells where the elements end: the reading stops here.
            if (count < 0) return storage.SetResult(h.SetReadError(kErrIncorrectData));
            // A stored count of 1000000 reserves 4096, yet the loop still goes up to the full
            // count, so larger arrays load completely and a false count ends at the first failing
            // read.
            if (m_ops.reserve) Call(m_ops.reserve, o, std::min(count, kMaxReserve));
            for (int32_t i = 0; i < count; ++i) {
                // Binary elements have no line to skip to, so the first failure ends the load;
                // elements added before it stay.
                if (Result r = LoadElement(o, storage, ser, i); Failed(r)) return r;
            }
            return storage.SetResult(kOk);
        }
        char c;
        if (Result r = h.ReadChar(c); Failed(r)) return storage.SetResult(r);
        if (c != '{') return storage.SetResult(kErrIncorrectData);
        for (int32_t i = 0;; ++i) {
            // A lost brace ends the array at the next property or at the object's end.
            if (ArrayBraceLost(storage)) return storage.SetResult(kOk);
            if (Result r = h.ReadChar(c); Failed(r)) return storage.SetResult(r);
            if (c == '}') return storage.SetResult(kOk);
            // The character was taken only to look for the closing brace; it goes back so that the
            // element's reader sees its text whole.
            if (Result r = h.UngetChar(c); Failed(r)) return storage.SetResult(r);
            Result r = LoadElement(o, storage, ser, i);
            if (Failed(r)) {
                // Only an unreadable value with the helper still free of errors can be passed
                // over; any other failure ends the load. If the third of four elements is
                // unreadable, add still runs four times, the third time with m_default, so later
                // elements keep their positions.
                if (h.HasError() || r != kErrIncorrectData) return r;
                // An element its type cannot take, its line skipped, is left empty in its place.
                Call(m_ops.add, o, m_default);
            }
        }
    }
    // Arrays have no text form as a whole and leave the text untouched; ElementToString and
    // ElementFromString convert single elements.
    void ToString(CBaseClass*, std::string&, const IStringConverter*, int32_t) override {}
    void FromString(CBaseClass*, const std::string&, const IStringConverter*, int32_t) override {}
    // Answers true without calling anything, so the array keeps the content the object gave it.
    bool ApplyInitDefault(CBaseClass*) override { return true; }
    bool ApplyLateDefault(CBaseClass*) override { return true; }
    // The default state of an array is empty; without a clear operation the reset is refused.
    bool ResetToDefault(CBaseClass* o) override {
        if (!m_ops.clear) return false;
        Call(m_ops.clear, o);
        return true;
    }
    // This is the default of one element, not of the array.
    const void* GetDefaultValue() const override { return &m_default; }

    void Add(CBaseClass* o, const void* e) override { Call(m_ops.add, o, Io::FromErased(*static_cast<const Erased*>(e))); }
    void Clear(CBaseClass* o) override { Call(m_ops.clear, o); }
    // Without a getCount operation the array counts as empty.
    int32_t GetCount(CBaseClass* o) override {
        if (!m_ops.getCount) return 0;
        CurrentPropertyScope scope(m_property);
        return (static_cast<C*>(o)->*m_ops.getCount)();
    }
    void GetAt(CBaseClass* o, int32_t i, void* out) override { *static_cast<Erased*>(out) = Io::ToErased(At(o, i)); }
    void Insert(CBaseClass* o, int32_t i, const void* e) override {
        Call(m_ops.insert, o, i, Io::FromErased(*static_cast<const Erased*>(e)));
    }
    void RemoveAt(CBaseClass* o, int32_t i) override { Call(m_ops.removeAt, o, i); }
    void Reserve(CBaseClass* o, int32_t n) override { Call(m_ops.reserve, o, n); }
    void SetAt(CBaseClass* o, int32_t i, const void* e) override {
        Call(m_ops.setAt, o, i, Io::FromErased(*static_cast<const Erased*>(e)));
    }
    void ElementToString(CBaseClass* o, int32_t i, std::string& text, const IStringConverter* conv) override {
        Erased e = Io::ToErased(At(o, i));
        if (conv) conv->ToString(&e, text, 0);
    }
    // Converts starting from the present element and stores through setAt; without that operation
    // the converted value is lost.
    void ElementFromString(CBaseClass* o, int32_t i, const std::string& text, const IStringConverter* conv) override {
        Erased e = Io::ToErased(At(o, i));
        if (conv) conv->FromString(&e, text, 0);
        Call(m_ops.setAt, o, i, Io::FromErased(e));
    }
    // Lets callers find out beforehand whether an operation exists, since calling an absent one
    // does nothing and reports nothing.
    bool HasElementOperation(ElementOperation which) const override {
        switch (which) {
        case kOpAdd: return m_ops.add != nullptr;
        case kOpClear: return m_ops.clear != nullptr;
        case kOpGetCount: return m_ops.getCount != nullptr;
        case kOpGetAt: return m_ops.getAt != nullptr;
        case kOpInsert: return m_ops.insert != nullptr;
        case kOpRemoveAt: return m_ops.removeAt != nullptr;
        case kOpReserve: return m_ops.reserve != nullptr;
        case kOpSetAt: return m_ops.setAt != nullptr;
        }
        return false;
    }

private:
    // The index goes to the class's getAt unchecked, so its range is up to the caller and that
    // method.
    E At(CBaseClass* o, int32_t i) {
        if (!m_ops.getAt) return E{};
        CurrentPropertyScope scope(m_property);
        return (static_cast<C*>(o)->*m_ops.getAt)(i);
    }
    template <typename M, typename... A>
    void Call(M m, CBaseClass* o, A... args) {
        if (!m) return;
        CurrentPropertyScope scope(m_property);
        (static_cast<C*>(o)->*m)(args...);
    }
    Result LoadElement(CBaseClass* o, CStructuredStorage& storage, const ISerializer* ser, int32_t index) {
        // Sent before the read, so it is also given for an element that then turns out unreadable.
        CPropertyInfo::NotifyLoad(m_property, index);
        // A fresh value for each element, so nothing from the previous one carries over.
        Erased e{};
        Result r = ser->Read(&e, storage);
        if (Failed(r)) return r;
        Call(m_ops.add, o, Io::FromErased(e));
        return r;
    }

    ArrayOperations<C, E> m_ops;
    E m_default;
};

// An editor button that runs a method of the object.
template <typename C>
class CPropertyActionAccessorByRef : public IPropertyActionAccessor {
public:
    explicit CPropertyActionAccessorByRef(void (C::*method)()) : m_method(method) {}
    bool IsReadOnly() const override { return true; }
    // Saving and loading succeed without touching the storage, since an action has no value;
    // nothing may be expected there for it.
    Result Save(CBaseClass*, CStructuredStorage&, const ISerializer*) override { return kOk; }
    Result Load(CBaseClass*, CStructuredStorage&, const ISerializer*, bool) override { return kOk; }
    void ToString(CBaseClass*, std::string&, const IStringConverter*, int32_t) override {}
    void FromString(CBaseClass*, const std::string&, const IStringConverter*, int32_t) override {}
    bool ApplyInitDefault(CBaseClass*) override { return false; }
    bool ApplyLateDefault(CBaseClass*) override { return false; }
    bool ResetToDefault(CBaseClass*) override { return false; }
    // There is no default, so callers must be ready for null here, unlike with the other
    // accessors.
    const void* GetDefaultValue() const override { return nullptr; }
    // The method pointer is not tested, so it must be non-null at registration.
    void Invoke(CBaseClass* o) override {
        CurrentPropertyScope scope(m_property);
        (static_cast<C*>(o)->*m_method)();
    }

private:
    void (C::*m_method)();
};

}  // namespace brisko
