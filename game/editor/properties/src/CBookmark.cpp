/*
 * Keeps the editor's bookmarks in one shared collection and turns a bookmark's path text back into
 * a live object. The collection is made on first request, and adding, inserting, replacing,
 * removing and clearing end in CallListeners so that views can follow. ResolveBookmarkPath works
 * apart from the collection: it finds a base object from the first path segment, walks object
 * properties from there and returns a result code, which BookmarkResolveMessage turns into text. A
 * path starts with "(address)", "[id]" or "{class}" and goes on with steps such as "/Items:3".
 */
#include "editorproperties/CBookmark.h"

#include <cerrno>
#include <cctype>
#include <climits>
#include <cstdlib>

#include "core/CClassInfo.h"
#include "core/CObjectIdTable.h"
#include "core/CObjectRegistry.h"
#include "core/CPropertyInfo.h"
#include "core/PropertyAccessors.h"
#include "core/PropertyRegistration.h"

namespace brisko {

// ---- CBookmark ----

BRISKO_IMPLEMENT_CLASS(CBookmark, CBaseClass, false)
void CBookmark::RegisterProperties(CClassInfo* ci) {
    using C = CBookmark;
    RegisterValueProperty<std::string, C>(ci, "Path", &C::GetPath, nullptr, &C::SetPath, std::string());
}

CBookmark::CBookmark() {
    BRISKO_CONSTRUCT_CLASS();
    m_target.Bind(this, this);
}

CBookmark::~CBookmark() { m_target.Reset(); }

// Ignores both arguments and drops the target, leaving the path text alone. With a null target,
// ResolveBookmarkPath answers BOOKMARK_BaseNotFound for an address base, while id and class bases
// still resolve.
void CBookmark::OnReferenceCleared(CBaseClass*, int32_t) { m_target.Reset(); }

// ---- CBookmarksCollection ----

namespace {
// Set by the constructor and cleared by the destructor; it does not own the collection.
CBookmarksCollection* g_collection = nullptr;
}  // namespace

BRISKO_IMPLEMENT_CLASS_COMMON(CBookmarksCollection, CBaseClass, true, &CBookmarksCollection::CreateInstance)

CBaseClass* CBookmarksCollection::CreateInstance() {
    // A second creation request gets the existing collection back, so bookmarks are not split over
    // two lists. The constructor sets g_collection, which is how the next call finds it.
    if (g_collection) return g_collection;
    return CreateRegisteredObject<CBookmarksCollection>();
}

// The list is saved with the collection: a package's bookmarks come back as loose objects, and
// nothing else puts them into the collection that the bookmarks window shows.
void CBookmarksCollection::RegisterProperties(CClassInfo* ci) {
    using C = CBookmarksCollection;
    // The property is wired to the collection's own methods, so an insert, replacement, removal or
    // clear made through it also calls the listeners.
    ArrayOperations<C, CBookmark*> ops;
    ops.add = &C::AddBookmark;
    ops.clear = &C::Clear;
    ops.getCount = &C::GetBookmarkCount;
    ops.getAt = &C::GetBookmarkAt;
    ops.insert = &C::InsertBookmark;
    ops.removeAt = &C::RemoveBookmarkAt;
    ops.setAt = &C::SetBookmarkAt;
    RegisterArrayProperty<CBookmark*>(ci, "Bookmarks", ops, "CBookmark");
}

CBookmarksCollection::CBookmarksCollection() {
    BRISKO_CONSTRUCT_CLASS();
    g_collection = this;
}

CBookmarksCollection::~CBookmarksCollection() {
    // Empties the list directly instead of calling the Clear method, so destruction neither
    // uninitialises bookmarks nor calls listeners.
    Bookmarks.Clear();
    if (g_collection == this) g_collection = nullptr;
}

CBookmarksCollection* CBookmarksCollection::GetInstance() {
    return static_cast<CBookmarksCollection*>(CreateInstance());
}

// Unlike GetInstance, this does not create the collection, so the result can be null.
CBookmarksCollection* CBookmarksCollection::Instance() { return g_collection; }

void CBookmarksCollection::Add(CBookmark* bookmark) {
    Bookmarks.Add(bookmark);
    CallListeners();
}

CBookmark* CBookmarksCollection::GetBookmarkAt(int32_t index) const {
    return index >= 0 && index < GetBookmarkCount() ? At(static_cast<size_t>(index)) : nullptr;
}

// An index outside the list appends: with 3 bookmarks, -1, 3 and 9 all insert at position 3.
void CBookmarksCollection::InsertBookmark(int32_t index, CBookmark* bookmark) {
    if (index < 0 || index > GetBookmarkCount()) index = GetBookmarkCount();
    Bookmarks.Insert(static_cast<size_t>(index), bookmark);
    CallListeners();
}

// The upper bound is left to RemoveAt, which returns without calling listeners when the index is
// past the end.
void CBookmarksCollection::RemoveBookmarkAt(int32_t index) {
    if (index >= 0) RemoveAt(static_cast<size_t>(index));
}

void CBookmarksCollection::SetBookmarkAt(int32_t index, CBookmark* bookmark) {
    if (index < 0 || index >= GetBookmarkCount()) return;
    Bookmarks.SetAt(static_cast<size_t>(index), bookmark);
    CallListeners();
}

void CBookmarksCollection::CallListeners() {
    // A listener may remove itself or others while it runs.
    const std::vector<Listener> listeners = Listeners;
    // Since the copy is walked, a listener removed during this pass is still called in it, and one
    // added waits for the next change.
    for (const Listener& listener : listeners) listener.call();
}

void CBookmarksCollection::RemoveAt(size_t index) {
    if (index >= Bookmarks.Count()) return;
    CBaseClass* bookmark = Bookmarks[index];
    // Runs while the list still refers to the bookmark; the slot is dropped afterwards.
    if (bookmark) bookmark->Uninitialize();
    // Uninitialising may have let the bookmark go already.
    if (index < Bookmarks.Count()) Bookmarks.RemoveAt(index);
    CallListeners();
}

// Takes out every occurrence of the bookmark. The index stays put after a removal because the next
// element slides into that slot. A null argument matches nothing, yet the listeners are still
// called at the end.
void CBookmarksCollection::Remove(CBookmark* bookmark) {
    for (size_t i = 0; i < Bookmarks.Count();) {
        if (Bookmarks[i] == bookmark && bookmark) RemoveAt(i);
        else ++i;
    }
    CallListeners();
}

void CBookmarksCollection::Clear() {
    for (size_t i = 0; i < Bookmarks.Count(); ++i)
        if (CBaseClass* bookmark = Bookmarks[i]) bookmark->Uninitialize();
    Bookmarks.Clear();
    CallListeners();
}

Result CBookmarksCollection::Uninitialize() {
    Clear();
    return CBaseClass::Uninitialize();
}

// ---- Path resolution ----

namespace {

// The text between the base's opening character and its closer, which must end the segment.
bool BaseName(const std::string& segment, char closer, std::string& name) {
    // The first closer must also be the last character: "[Foo]" gives "Foo", while "[Foo" and
    // "[Foo]x" fail. "[]" succeeds with an empty name.
    const size_t close = segment.find(closer);
    if (close == std::string::npos || close != segment.size() - 1) return false;
    name = segment.substr(1, close - 1);
    return true;
}

// An integer read the way "%i" reads it (decimal, 0x hexadecimal, leading-0 octal); false when
// the text does not start with one or it does not fit.
bool ReadAddress(const std::string& text, uintptr_t& value) {
    const char* begin = text.c_str();
    while (std::isspace(static_cast<unsigned char>(*begin))) ++begin;
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise be taken for this call's result.
    errno = 0;
    const unsigned long long read = std::strtoull(begin, &end, 0);
    if (end == begin || errno == ERANGE || read > UINTPTR_MAX) return false;
    // A minus sign wraps the way the conversion does.
    value = static_cast<uintptr_t>(read);
    return true;
}

// An element index read the way atoi reads it; one outside the int range is kept outside it, so
// every array rejects it.
int64_t ReadIndex(const char* text) {
    errno = 0;
    const long long value = std::strtoll(text, nullptr, 10);
    // For example, "2147483648" becomes INT64_MAX, which then fails the caller's count check
    // instead of wrapping to a valid-looking index.
    if (errno == ERANGE || value > INT32_MAX || value < INT32_MIN) return value < 0 ? INT64_MIN : INT64_MAX;
    return value;
}

}  // namespace

// Splits the path at slashes, finds the base from the first segment's opening character, then
// follows one property per later segment. The target is needed just for address bases. The object
// is null on every failure, because it is cleared first and assigned right before the resolved
// return.
int32_t ResolveBookmarkPath(const std::string& text, CBaseClass* target, CBaseClass*& object) {
    object = nullptr;
    std::string path = text;
    if (path.empty()) return BOOKMARK_NoObject;
    // One trailing slash is tolerated, so "[Foo]/" means "[Foo]"; a lone "/" becomes empty and
    // counts as no object.
    if (path.back() == '/') path.pop_back();
    if (path.empty()) return BOOKMARK_NoObject;

    std::vector<std::string> segments;
    for (size_t start = 0;;) {
        const size_t slash = path.find('/', start);
        segments.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }

    const std::string& first = segments.front();
    std::string name;
    CBaseClass* current = nullptr;
    // An empty first segment, as in "/Items", maps to '\0' and ends in the default case as a
    // syntax error.
    switch (first.empty() ? '\0' : first[0]) {
    case '(': {
        if (!BaseName(first, ')', name)) return BOOKMARK_BaseSyntax;
        if (!target) return BOOKMARK_BaseNotFound;
        // The address is only compared with the target, never used as a pointer.
        uintptr_t address = 0;
        if (!ReadAddress(name, address) || address != reinterpret_cast<uintptr_t>(target))
            return BOOKMARK_BaseAddressChanged;
        current = target;
        break;
    }
    case '[': {
        if (!BaseName(first, ']', name)) return BOOKMARK_BaseSyntax;
        CObjectIdEntry* entry = CObjectIdTable::Global().FindEntry(name);
        // An id can have an entry whose object is null; both cases report the base as not found.
        current = entry ? entry->GetObject() : nullptr;
        if (!current) return BOOKMARK_BaseNotFound;
        break;
    }
    case '{': {
        if (!BaseName(first, '}', name)) return BOOKMARK_BaseSyntax;
        // The checks run in this order so that an unknown class, a class that is no singleton and
        // a singleton with no object each get their own code. The singleton is looked up, not
        // created.
        CClassInfo* info = CObjectRegistry::Get()->FindClass(name);
        if (!info) return BOOKMARK_UnknownSingleton;
        if (!info->IsSingleton()) return BOOKMARK_NotSingleton;
        const CObjectRefArray objects = CObjectRegistry::Get()->GetObjectsOfClass(name);
        if (objects.Count() == 0) return BOOKMARK_SingletonNotCreated;
        current = objects[0];
        break;
    }
    default:
        return BOOKMARK_BaseSyntax;
    }
    if (!current || !current->IsKindOf("CBaseClass")) return BOOKMARK_BaseNotFound;

    for (size_t i = 1; i < segments.size(); ++i) {
        std::string step = segments[i];
        int64_t index = -1;
        // "Items:3" splits into the property name "Items" and index 3; "Items:" is refused because
        // nothing follows the colon.
        if (const size_t colon = step.find(':'); colon != std::string::npos) {
            if (colon == step.size() - 1) return BOOKMARK_NoIndex;
            index = ReadIndex(step.c_str() + colon + 1);
            step.resize(colon);
        }
        // A null object in mid-path is caught here at the next step; one reached by the last step
        // is caught after the loop.
        if (!current) return BOOKMARK_NullObject;
        CPropertyInfo* property = current->FindProperty(step);
        if (!property) return BOOKMARK_PropertyNotFound;
        CBaseClass* next = nullptr;
        if (property->GetCategory() == kCategoryValue) {
            if (property->GetTypeCode() != kTypeObjectPointer) return BOOKMARK_WrongPropertyType;
            // An index given on a plain value property is ignored. Without an accessor, next stays
            // null and the walk ends as a null object.
            if (IPropertyValueAccessor* accessor = property->GetValueAccessor()) accessor->GetValue(current, &next);
        } else if (property->GetCategory() == kCategoryArray) {
            if (property->GetTypeCode() != kTypeObjectPointer) return BOOKMARK_WrongPropertyType;
            // -1 doubles as the mark for a missing index, so "Items:-1" gets this code too, while
            // "Items:-2" is out of range.
            if (index == -1) return BOOKMARK_NoIndex;
            IPropertyArrayAccessor* accessor = property->GetArrayAccessor();
            // Compared as 64-bit before the cast below, so the narrowed index is known to lie
            // within the array.
            if (!accessor || index < 0 || index >= accessor->GetCount(current)) return BOOKMARK_IndexOutOfRange;
            accessor->GetAt(current, static_cast<int32_t>(index), &next);
        } else {
            return BOOKMARK_WrongPropertyType;
        }
        current = next;
    }
    if (!current) return BOOKMARK_NullObject;
    object = current;
    return BOOKMARK_Resolved;
}

const char* BookmarkResolveMessage(int32_t code) {
    switch (code) {
    case BOOKMARK_NoObject: return "No object to inspect";
    case BOOKMARK_BaseSyntax: return "Syntax error in base object name";
    case BOOKMARK_NotSingleton: return "Base object is not a singleton";
    case BOOKMARK_UnknownSingleton: return "Unknown singleton class";
    case BOOKMARK_SingletonNotCreated: return "Singleton is not created";
    case BOOKMARK_BaseNotFound: return "Base object is not found";
    case BOOKMARK_NoIndex: return "Array property does not have an index";
    case BOOKMARK_IndexOutOfRange: return "Array index out of range";
    case BOOKMARK_PropertyNotFound: return "Property not found";
    case BOOKMARK_WrongPropertyType: return "Wrong property type";
    case BOOKMARK_NullObject: return "Object is NULL";
    case BOOKMARK_BaseAddressChanged: return "Base address has changed";
    default: return "Unknown error";
    }
}

}  // namespace brisko
