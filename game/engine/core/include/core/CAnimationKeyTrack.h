#pragma once
// Time-ordered, doubly linked lists of animation keys and the searches over them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace brisko {

// A time position: the time and a side, '+' just after it, '-' just before it, anything
// else (the timelines use '=') exactly at it.
int SideWeight(char side);

// -1 / 1 by time; at equal times (or times that compare neither way) the weight of side
// a minus the weight of side b, so -2 ... 2.
int CompareAnimationKeys(float timeA, char sideA, float timeB, char sideB);

class CAnimationKey {
public:
    enum Flags : uint16_t { kNotBackwards = 1, kNotForwards = 2, kNotOnJump = 4 };

    virtual ~CAnimationKey() = default;
    // Keys that are not fired sit exactly at their time and have no flags.
    virtual char GetSide() const { return '='; }
    virtual uint16_t GetFlags() const { return 0; }

    float time = 0.0f;
    CAnimationKey* previous = nullptr;
    CAnimationKey* next = nullptr;
};

// "Color" and "Quaternion" keys: four floats.
class CFourFloatKey : public CAnimationKey {
public:
    float value[4] = {0, 0, 0, 0};
};

// Keys that are fired when the position passes them ("Message").
class CFiredKey : public CAnimationKey {
public:
    char GetSide() const override { return side; }
    uint16_t GetFlags() const override { return flags; }

    char side = '+';
    uint16_t flags = kNotOnJump;
    std::vector<uint8_t> payload;
};

// Makes and destroys the keys of one kind.
class CAnimationKeyType {
public:
    virtual ~CAnimationKeyType() = default;
    virtual const char* GetKindName() const = 0;
    virtual CAnimationKey* CreateKey() const = 0;
    // A chain of count keys in one block (time 0, linked in array order); both null when
    // the block cannot be had. Kinds that build no chains leave both null.
    virtual void CreateKeys(uint32_t count, CAnimationKey*& first, CAnimationKey*& last) const;
    // Destroys a chain made by CreateKeys, from the last key to the first.
    virtual void DeleteKeys(CAnimationKey* first) const;
    virtual void DeleteKey(CAnimationKey* key) const { delete key; }
    // True when the key lies inside a block made by CreateKeys starting at first.
    virtual bool IsInBlock(const CAnimationKey* first, const CAnimationKey* key) const;
};

namespace detail {
// A chain block: the key count in a header, then the keys.
constexpr size_t kKeyBlockHeader = alignof(std::max_align_t);
// Null when the block size does not fit in 32 bits or memory is short.
void* AllocateKeyBlock(uint32_t count, size_t keySize);
uint32_t KeyBlockCount(const void* firstKey);
void FreeKeyBlock(void* firstKey);
}  // namespace detail

// The key type of one key class K; with kChains set, CreateKeys builds chains of K.
template <typename K, bool kChains>
class CAnimationKeyTypeOf : public CAnimationKeyType {
public:
    explicit CAnimationKeyTypeOf(const char* kind) : m_kind(kind) {}
    const char* GetKindName() const override { return m_kind; }
    CAnimationKey* CreateKey() const override { return new K(); }
    void CreateKeys(uint32_t count, CAnimationKey*& first, CAnimationKey*& last) const override {
        first = last = nullptr;
        if (!kChains || count == 0) return;
        static_assert(alignof(K) <= detail::kKeyBlockHeader);
        void* block = detail::AllocateKeyBlock(count, sizeof(K));
        if (!block) return;
        K* keys = reinterpret_cast<K*>(static_cast<char*>(block) + detail::kKeyBlockHeader);
        for (uint32_t i = 0; i < count; ++i) new (&keys[i]) K();
        for (uint32_t i = 0; i + 1 < count; ++i) {
            keys[i].next = &keys[i + 1];
            keys[i + 1].previous = &keys[i];
        }
        first = &keys[0];
        last = &keys[count - 1];
    }
    void DeleteKeys(CAnimationKey* first) const override {
        if (!first) return;
        K* keys = static_cast<K*>(first);
        uint32_t n = detail::KeyBlockCount(keys);
        for (uint32_t i = n; i-- > 0;) keys[i].~K();
        detail::FreeKeyBlock(keys);
    }
    bool IsInBlock(const CAnimationKey* first, const CAnimationKey* key) const override {
        if (!first || !key) return false;
        const K* keys = static_cast<const K*>(first);
        const K* k = dynamic_cast<const K*>(key);
        uint32_t n = detail::KeyBlockCount(keys);
        return k && !std::less<const K*>()(k, keys) && std::less<const K*>()(k, keys + n);
    }

private:
    const char* m_kind;
};

// The keys of one track, in ascending key order; the track owns them.
class CAnimationKeyTrack {
public:
    explicit CAnimationKeyTrack(const CAnimationKeyType* type) : m_type(type) {}
    ~CAnimationKeyTrack() { Clear(); }
    CAnimationKeyTrack(const CAnimationKeyTrack&) = delete;
    CAnimationKeyTrack& operator=(const CAnimationKeyTrack&) = delete;

    const CAnimationKeyType* GetKeyType() const { return m_type; }
    CAnimationKey* GetFirstKey() const { return m_first; }
    CAnimationKey* GetLastKey() const { return m_last; }

    // Replaces the keys with a chain of count keys at time 0 (for the caller to fill in
    // ascending order); false when the kind builds no chains or the block failed.
    bool CreateKeys(uint32_t count);
    // Puts a key made with the key type at its place: after every key at or before its
    // position, so keys at one position keep their insertion order.
    void InsertKey(CAnimationKey* key);
    void Clear();

private:
    const CAnimationKeyType* m_type;
    CAnimationKey* m_first = nullptr;
    CAnimationKey* m_last = nullptr;
    CAnimationKey* m_block = nullptr;   // first key of the chain block, when there is one
};

// The last key whose time is at most the time, sides ignored, walking from start (or the
// first key); among keys at one time the last. Null when the time is before the first.
CAnimationKey* FindKeyAtOrBefore(const CAnimationKeyTrack& track, float time, CAnimationKey* start);
// The last key that is not after the position in key order; null when none.
CAnimationKey* FindLastKeyAtOrBefore(const CAnimationKeyTrack& track, float time, char side);
// The first key that is not before the position in key order; null when none.
CAnimationKey* FindFirstKeyAtOrAfter(const CAnimationKeyTrack& track, float time, char side);

}  // namespace brisko
