#pragma once
// Bookmarks: a text path that reaches an object from a base named by its Id ("[Id]"), its
// singleton class ("{Class}") or its address ("(0x...)"), followed by "/Property" and
// "/Array:index" steps; and the one collection of bookmarks the bookmarks window lists.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/CBaseClass.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"

namespace brisko {

class CBookmark : public CBaseClass, private IRefListener {
    BRISKO_REFLECTED_CLASS(CBookmark, CBaseClass)
public:
    CBookmark();
    ~CBookmark() override;

    const std::string& GetPath() const { return m_path; }
    void SetPath(const std::string& path) { m_path = path; }
    // The object an address base names; none once that object dies.
    CBaseClass* GetTarget() const { return m_target.Get(); }
    void SetTarget(CBaseClass* target) { m_target.Set(target); }

private:
    void OnReferenceCleared(CBaseClass* owner, int32_t index) override;

    std::string m_path;
    CObjectRef m_target;
};

class CBookmarksCollection : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CBookmarksCollection, CBaseClass)
public:
    CBookmarksCollection();
    ~CBookmarksCollection() override;
    Result Uninitialize() override;

    // The one collection, created on first use.
    static CBookmarksCollection* GetInstance();
    // The collection when it exists.
    static CBookmarksCollection* Instance();

    // Appends and tells the listeners.
    void Add(CBookmark* bookmark);
    void CallListeners();
    template <typename T>
    void AddListener(T* object, void (T::*method)()) {
        Listeners.push_back(MakeListener(object, method));
    }
    // Removes every listener with that object and member function.
    template <typename T>
    void RemoveListener(T* object, void (T::*method)()) {
        const Listener key = MakeListener(object, method);
        std::erase_if(Listeners, [&](const Listener& l) { return l.object == key.object && l.method == key.method; });
    }
    void RemoveAt(size_t index);
    void Remove(CBookmark* bookmark);
    void Clear();

    size_t Count() const { return Bookmarks.Count(); }
    // The saved "Bookmarks" array: a package that holds the collection keeps its list.
    int32_t GetBookmarkCount() const { return static_cast<int32_t>(Bookmarks.Count()); }
    CBookmark* GetBookmarkAt(int32_t index) const;
    void AddBookmark(CBookmark* bookmark) { Add(bookmark); }
    void InsertBookmark(int32_t index, CBookmark* bookmark);
    void RemoveBookmarkAt(int32_t index);
    void SetBookmarkAt(int32_t index, CBookmark* bookmark);
    // The entry's bookmark; none when it died.
    CBookmark* At(size_t index) const { return static_cast<CBookmark*>(Bookmarks[index]); }
    size_t ListenerCount() const { return Listeners.size(); }

    // Entries keep their place when their bookmark dies.
    CObjectRefArray Bookmarks;

private:
    struct Listener {
        const void* object = nullptr;
        std::string method;
        std::function<void()> call;
    };
    template <typename T>
    static Listener MakeListener(T* object, void (T::*method)()) {
        Listener l;
        l.object = object;
        l.method.resize(sizeof method);
        std::memcpy(l.method.data(), &method, sizeof method);
        l.call = [object, method] { (object->*method)(); };
        return l;
    }
    std::vector<Listener> Listeners;
};

// Result codes of ResolveBookmarkPath.
enum EBookmarkResolve : int32_t {
    BOOKMARK_Resolved = -1,
    BOOKMARK_NoObject = 0,
    BOOKMARK_BaseSyntax = 1,
    BOOKMARK_NotSingleton = 2,
    BOOKMARK_UnknownSingleton = 3,
    BOOKMARK_SingletonNotCreated = 4,
    BOOKMARK_BaseNotFound = 5,
    BOOKMARK_NoIndex = 6,
    BOOKMARK_IndexOutOfRange = 7,
    BOOKMARK_PropertyNotFound = 8,
    BOOKMARK_WrongPropertyType = 9,
    BOOKMARK_NullObject = 10,
    BOOKMARK_BaseAddressChanged = 11,
};

// Resolves a path; target is the object an address base must still be (the bookmark's
// target). On BOOKMARK_Resolved, object is what the path reaches; otherwise none.
int32_t ResolveBookmarkPath(const std::string& path, CBaseClass* target, CBaseClass*& object);
// The message shown for a result code; "Unknown error" for a code outside the table.
const char* BookmarkResolveMessage(int32_t code);

}  // namespace brisko
