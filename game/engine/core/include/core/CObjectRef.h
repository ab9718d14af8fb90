#pragma once
// References that clear themselves when their target dies. Each reference is linked into
// its target's intrusive referrer list, so clearing costs one step per referrer.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace brisko {

class CBaseClass;

// Told when the target of an owned reference dies: index -1 for a single reference,
// the element position for an element of a CObjectRefArray.
class IRefListener {
public:
    virtual void OnReferenceCleared(CBaseClass* owner, int32_t index) = 0;

protected:
    ~IRefListener() = default;
};

class CObjectRef {
public:
    CObjectRef() = default;
    explicit CObjectRef(CBaseClass* target);
    CObjectRef(const CObjectRef& o);
    CObjectRef(CObjectRef&& o) noexcept;
    CObjectRef& operator=(const CObjectRef& o);
    CObjectRef& operator=(CObjectRef&& o) noexcept;
    ~CObjectRef() { Unlink(); }

    // Owner and listener to call when the target dies.
    void Bind(CBaseClass* owner, IRefListener* listener, int32_t index = -1) {
        m_owner = owner;
        m_listener = listener;
        m_index = index;
    }
    void Set(CBaseClass* target);
    void Reset();
    CBaseClass* Get() const { return m_target; }
    CBaseClass* operator->() const { return m_target; }
    explicit operator bool() const { return m_target != nullptr; }
    CBaseClass* GetOwner() const { return m_owner; }
    int32_t GetIndex() const { return m_index; }
    void SetIndex(int32_t index) { m_index = index; }
    CObjectRef* GetNextReferrer() const { return m_next; }

    // The target is going: tell the owner, then let go of the target.
    void OnTargetDestroyed();

    // The reference whose target-destroyed step runs at this moment.
    static CObjectRef* Current();

private:
    void Link(CBaseClass* target);
    void Unlink();
    // Takes over o's place in its target's list.
    void StealLinks(CObjectRef& o) noexcept;

    CObjectRef* m_prev = nullptr;
    CObjectRef* m_next = nullptr;
    CBaseClass* m_target = nullptr;
    CBaseClass* m_owner = nullptr;
    int32_t m_index = -1;
    IRefListener* m_listener = nullptr;
};

// A vector of references whose index always equals their position.
class CObjectRefArray {
public:
    CObjectRefArray() = default;
    CObjectRefArray(CBaseClass* owner, IRefListener* listener) : m_owner(owner), m_listener(listener) {}

    void Add(CBaseClass* object);
    void RemoveAt(size_t index);
    void Clear() { m_refs.clear(); }
    void Reserve(size_t n) { m_refs.reserve(n); }
    size_t Count() const { return m_refs.size(); }
    CBaseClass* operator[](size_t i) const { return m_refs[i].Get(); }
    CObjectRef& At(size_t i) { return m_refs[i]; }
    void SetAt(size_t index, CBaseClass* object) { m_refs[index].Set(object); }
    void Insert(size_t index, CBaseClass* object);
    int32_t IndexOf(const CBaseClass* object) const;

private:
    void Renumber(size_t from);

    std::vector<CObjectRef> m_refs;
    CBaseClass* m_owner = nullptr;
    IRefListener* m_listener = nullptr;
};

}  // namespace brisko
