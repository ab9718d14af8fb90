/*
 * Keeps the list of loaded packages, the current package and the record of which package owns
 * which object, and reads and writes package files and the start-up list. Slot 0 holds the default
 * package, so searches, saves and unloading begin at 1. Loading and saving each put a context on
 * the stack and publish it through the manager for the code that reads or writes objects; nested
 * runs restore the outer one. Files are written to a temporary name and renamed over the old one
 * only when complete.
 */
#include "core/CPackageManager.h"

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "core/CFileSystem.h"
#include "core/CPackage.h"
#include "core/CPropertyInfo.h"
#include "core/CStorageFile.h"
#include "core/FilePaths.h"
#include "core/ObjectSerialization.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "platform/os/Files.h"

namespace brisko {

namespace {
CPackageManager* g_manager = nullptr;

// A package that holds the object does the whole removal itself. Otherwise the owner record and
// link are cleared here, and the link is reset separately because there may be no manager.
Result HookDelete(CBaseClass* package, CBaseClass* object) {
    auto* p = static_cast<CPackage*>(package);
    int32_t index = p->IndexOf(object);
    if (index >= 0) {
        p->DeleteObjectAt(index);
    } else {
        if (g_manager) g_manager->UnregisterObject(object);
        object->GetPackageLink().Set(nullptr);
        object->Uninitialize();
    }
    return kOk;
}
void HookRemove(CBaseClass* package, CBaseClass* object) { static_cast<CPackage*>(package)->RemoveObject(object); }
void HookAdd(CBaseClass* package, CBaseClass* object) { static_cast<CPackage*>(package)->AddObject(object); }
CBaseClass* HookDefault() { return g_manager ? g_manager->GetDefaultPackage() : nullptr; }

// Flushes what the system holds of a file or folder to the disk.
bool SyncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The new file reaches the disk before it replaces the old one, and the folder's entry after,
// so a power loss leaves either the old or the whole new file.
bool RenameOver(const std::string& from, const std::string& to) {
    const std::string source = os::DataPathToNative(from), target = os::DataPathToNative(to);
    if (!SyncPath(source, O_RDONLY) || std::rename(source.c_str(), target.c_str()) != 0) return false;
    const size_t slash = target.find_last_of('/');
    // For "/data/a.pkg" this syncs "/data", for "/a.pkg" the root, and for a bare name the current
    // folder. The result is ignored: the new file is already in place, so reporting failure would
    // be misleading.
    SyncPath(slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash), O_RDONLY | O_DIRECTORY);
    return true;
}
void RemoveFile(const std::string& path) { std::remove(os::DataPathToNative(path).c_str()); }
}  // namespace

// Returns true if the object already had an id, its own or one given earlier in this save, and
// false if one is made now. A true result alone does not mean the object was written.
bool CPackageSaveContext::GetObjectId(CBaseClass* object, std::string& id) {
    if (!object->GetId().empty()) {
        id = object->GetId();
        return true;
    }
    auto it = localIds.find(object);
    if (it != localIds.end()) {
        id = it->second;
        return true;
    }
    // With nextLocal at 4 the id is "_ID_LOCAL_4". The leading underscore makes ResolveId look it
    // up in the loading package's own table instead of the global one.
    id = "_ID_LOCAL_" + std::to_string(nextLocal++);
    localIds[object] = id;
    SetObjectId(object, id);
    return false;
}

// Returns the object if it is known, or null after recording a reference that is filled in later.
// Array elements and ids that begin with an underscore use this context's table; other ids of
// value properties use the global table.
CBaseClass* CPackageLoadContext::ResolveId(const std::string& id) {
    if (!property) return nullptr;
    const bool isArray = property->GetCategory() == kCategoryArray;
    CObjectIdTable* table = nullptr;
    if ((!id.empty() && id[0] == '_') || isArray) table = this;
    else if (property->GetCategory() == kCategoryValue) table = &CObjectIdTable::Global();
    if (!table) return nullptr;
    CObjectIdEntry* entry = table->GetEntry(id);
    // An element whose object is known is simply added; a pending one would be set at
    // its index before the element exists.
    if (isArray && entry->GetObject()) return entry->GetObject();
    // A link the package names replaces the one the object made for itself when it was initialised
    // (its default), so the default cannot win by resolving later.
    if (!isArray && owner) {
        // Gathered first, because RemoveReference erases from the very list this loop walks.
        std::vector<CObjectIdEntry*> earlier;
        for (CPendingReference* r : owner->GetPendingReferences())
            if (r->property == property && r->index < 0 && r->entry) earlier.push_back(r->entry);
        for (CObjectIdEntry* e : earlier) e->RemoveReference(owner, property);
    }
    // AddReference assigns at once when the object is known, while the index is still -1. That can
    // only happen for a value property here, as a known array element has returned above.
    CPendingReference* ref = entry->AddReference(owner, property);
    ref->index = isArray ? index : -1;
    return entry->GetObject();
}

CPackageManager::SlotListener CPackageManager::s_slotListener;
void CPackageManager::SlotListener::OnReferenceCleared(CBaseClass* owner, int32_t index) {
    auto* m = static_cast<CPackageManager*>(owner);
    // Slots that were already taken out need no second removal.
    if (index < 0 || index >= m->GetPackageCount()) return;
    m->m_packages.RemoveAt(static_cast<size_t>(index));
    m->NotifyListChanged();
}

BRISKO_IMPLEMENT_CLASS(CPackageManager, CBaseClass, true)
void CPackageManager::RegisterProperties(CClassInfo* ci) {
    using C = CPackageManager;
    ArrayOperations<C, CPackage*> packages;
    packages.add = &C::AddPackage;
    packages.clear = &C::ClearPackages;
    packages.getCount = &C::GetPackageCount;
    packages.getAt = &C::GetPackageAt;
    // Setting or removing through the property goes by the same rules as the methods, so slot 0
    // cannot be replaced or unloaded this way.
    packages.setAt = &C::SetPackageAt;
    packages.removeAt = &C::UnloadPackageAt;
    RegisterArrayProperty<CPackage*>(ci, "Packages", packages, "CPackage");
}

CPackageManager* CPackageManager::Get() {
    if (!g_manager) {
        auto* m = static_cast<CPackageManager*>(CreateInstance());
        // Published before Initialize, which creates the default package; that package asks
        // Instance for its manager.
        g_manager = m;
        m->Initialize();
    }
    return g_manager;
}
CPackageManager* CPackageManager::Instance() { return g_manager; }
void CPackageManager::DestroyInstance() {
    if (g_manager) g_manager->Uninitialize();
}

// The index must lie between 0 and the count less one. The result may be null for an empty slot,
// so callers test it.
CPackage* CPackageManager::GetPackageAt(int32_t i) const {
    return static_cast<CPackage*>(m_packages[static_cast<size_t>(i)]);
}
CPackage* CPackageManager::GetCurrentPackage() const { return static_cast<CPackage*>(m_current.Get()); }
// Uses the pointer just as a key and does not read the object.
CPackage* CPackageManager::FindOwner(CBaseClass* object) const {
    auto it = m_owners.find(object);
    return it == m_owners.end() ? nullptr : it->second;
}

Result CPackageManager::Initialize() {
    Result r = CBaseClass::Initialize();
    // Only the first manager is the singleton: another one (a package file may name the class)
    // neither replaces it nor touches the package hooks.
    if (!g_manager) g_manager = this;
    if (g_manager == this) {
        PackageHooks hooks;
        hooks.deleteObject = &HookDelete;
        hooks.removeObject = &HookRemove;
        hooks.addObject = &HookAdd;
        hooks.defaultPackage = &HookDefault;
        SetPackageHooks(hooks);
        InstallObjectSerialization();
    }
    // The list is still empty at this point, so the default package lands in slot 0, on which the
    // other methods depend.
    m_current.Set(NewPackage(kDefaultPackageName));
    return r;
}

Result CPackageManager::Uninitialize() {
    // The hooks stay installed during the unloading, so objects deleted along the way can still
    // reach their package through them.
    UnloadAllPackages();
    m_current.Set(nullptr);
    if (GetPackageCount() > 0) {
        CPackage* def = GetPackageAt(0);
        m_packages.RemoveAt(0);
        def->Uninitialize();
    }
    // A second manager leaves the singleton and its hooks alone.
    if (g_manager == this) {
        SetPackageHooks(PackageHooks{});
        g_manager = nullptr;
    }
    return CBaseClass::Uninitialize();
}

CPackage* CPackageManager::NewPackage(const std::string& name) {
    auto* p = static_cast<CPackage*>(CPackage::CreateInstance());
    p->Initialize();
    p->SetName(name);
    m_packages.Add(p);
    NotifyListChanged();
    return p;
}

// NewPackage notifies the list listeners, so they run before the filename is set here.
CPackage* CPackageManager::CreatePackage(const CFilename& name) {
    CPackage* p = NewPackage(GetBaseName(name.GetRelativePath().empty() ? name.GetFullPath() : name.GetRelativePath()));
    p->SetFilename(name);
    return p;
}

// Returns the package even when loading failed; its unopened and read-in-part marks tell how it
// went.
CPackage* CPackageManager::LoadPackageFile(const CFilename& name) {
    CPackage* p = CreatePackage(name);
    LoadPackage(p);
    return p;
}

void CPackageManager::AddPackage(CPackage* p) {
    if (!p) return;
    m_packages.Add(p);
    NotifyListChanged();
}

// Slot 0 is fixed. The package that was in the slot is not uninitialized, unlike in
// UnloadPackageAt.
void CPackageManager::SetPackageAt(int32_t i, CPackage* p) {
    if (i <= 0 || i >= GetPackageCount()) return;
    m_packages.SetAt(static_cast<size_t>(i), p);
    NotifyListChanged();
}

int32_t CPackageManager::AddListListener(ListListener listener) {
    // Handles start at 1 and the counter is shared by all managers, so a removed listener's handle
    // is not given out again.
    static int32_t s_nextHandle = 0;
    m_listListeners.emplace_back(++s_nextHandle, std::move(listener));
    return s_nextHandle;
}

void CPackageManager::RemoveListListener(int32_t handle) {
    std::erase_if(m_listListeners, [handle](const auto& entry) { return entry.first == handle; });
}

void CPackageManager::NotifyListChanged() {
    // A listener may add or remove listeners: each one still registered is called once.
    std::vector<int32_t> handles;
    for (const auto& entry : m_listListeners) handles.push_back(entry.first);
    for (int32_t handle : handles) {
        auto it = std::find_if(m_listListeners.begin(), m_listListeners.end(),
                               [handle](const auto& entry) { return entry.first == handle; });
        if (it == m_listListeners.end() || !it->second) continue;
        // Called through a copy, since a listener that removes itself would otherwise destroy the
        // function while it runs.
        const ListListener listener = it->second;
        listener();
    }
}

// Returns an error only if no file could be opened. A file read in part still gives kOk, with the
// package marked so that SavePackage keeps the old file.
Result CPackageManager::LoadPackage(CPackage* package) {
    package->Clear();
    CPackageLoadContext context;
    context.package = package;
    CPackageLoadContext* outerContext = m_loadContext;
    m_loadContext = &context;
    // A weak reference: if the previous current package goes away during the load, this reads null
    // and the default package becomes current.
    CObjectRef previous(m_current.Get());
    m_current.Set(package);

    Result result = kOk;
    bool readInPart = false;
    CStorageFile file;
    bool open = file.OpenForReading(package->GetFilename());
    if (!open) {
        // Second try: the same relative path in the platform folder with the extension "pkb".
        CFilename binary = MakeFilename(package->GetFilename().GetRelativePath(), kFolderPlatform);
        ReplaceExtension(binary, "pkb");
        open = file.OpenForReading(binary);
    }
    if (!open) {
        context.log += "The package file cannot be opened.\n";
        result = kErrFileDoesNotExist;
    } else {
        CStructuredStorage& storage = *file.GetStorage();
        CStreamHelper& h = storage.Helper();
        while (!context.aborted) {
            char c;
            // Probes for one more character and puts it back. A failed read is the normal way out
            // of the loop.
            if (Failed(h.ReadChar(c))) {
                if (!file.GetStream()->IsEof() && !storage.IsBinary()) {
                    context.log += "Read error before the end of the file.\n";
                    readInPart = true;
                }
                h.ClearError();
                file.GetStream()->ClearError();
                break;
            }
            h.UngetChar(c);
            int64_t before = 0, after = 0;
            file.GetStream()->Tell(before);
            // If the package has 3 objects and the read adds 2 that the new one holds, the new one
            // goes in at 3, before them. If the read instead shrinks the package to 2, the index
            // becomes 2, because InsertObjectAt ignores an index beyond the count.
            const int32_t first = package->GetObjectCount();
            CBaseClass* object = ReadObject(storage);
            // Ahead of the objects it holds in place, so that a save writes them in place again.
            // Clamped: the read may have taken earlier objects out of the package.
            if (object) package->InsertObjectAt(std::min(first, package->GetObjectCount()), object);
            file.GetStream()->Tell(after);
            // Nothing consumed: the same bytes would be read forever.
            if (after == before) {
                context.log += "The rest of the file cannot be read.\n";
                readInPart = true;
                break;
            }
            // Checked after the insertion, so an object that was read incompletely stays in the
            // package.
            if (h.HasError()) {
                // Data that ends inside an object is a file cut short, not its end.
                context.log += file.GetStream()->IsEof() ? "The file ends inside an object: it is cut short.\n"
                                                         : "The rest of the file cannot be read.\n";
                readInPart = true;
                break;
            }
        }
        // Every warning of the reader tells of something left out of the package: an object or
        // a value skipped, a reference left empty, or the rest of the file.
        if (!context.log.empty()) readInPart = true;
    }
    file.Close();
    package->SetModified(false);
    package->SetReadInPart(readInPart);
    package->SetUnopened(!open);
    m_current.Set(previous.Get() ? previous.Get() : GetDefaultPackage());
    // The context lives on this stack frame, so the pointer to it must be gone before the return.
    m_loadContext = outerContext;
    if (!context.log.empty()) {
        std::string text = "Warning while loading package : \"" + package->GetName() + "\"\n\n" + context.log;
        Warn(text.c_str());
    }
    return result;
}

// Writes the package through a temporary file. On failure the package keeps its modified,
// read-in-part and unopened marks, so a later save goes through the same checks.
Result CPackageManager::SavePackage(CPackage* package) {
    const std::string& path = package->GetFilename().GetFullPath();
    if (path.empty()) return kErrBadArguments;
    CPackageSaveContext context;
    context.package = package;
    CPackageSaveContext* outer = m_saveContext;
    m_saveContext = &context;

    const std::string native = os::DataPathToNative(path);
    // A file that is there but could not be opened holds objects the package never had.
    std::error_code ec;
    if (package->IsUnopened() &&
        std::filesystem::symlink_status(native, ec).type() != std::filesystem::file_type::not_found) {
        m_saveContext = outer;
        std::string text = "Package \"" + package->GetName() + "\" could not be opened when it was loaded: " +
                           native + " is not written over";
        Warn(text.c_str());
        return kErrWriteFile;
    }
    // A file read only in part is kept before what was read of it replaces it.
    if (package->IsReadInPart() && os::FileExists(native)) {
        const std::string kept = os::KeepAside(native);
        // Without a kept copy the rest of the old file would be lost, so the save stops here.
        if (kept.empty()) {
            m_saveContext = outer;
            std::string text = "Package \"" + package->GetName() + "\" was read only in part and " + native +
                               " cannot be kept aside: it is not replaced";
            Warn(text.c_str());
            return kErrWriteFile;
        }
        std::string text = "Package \"" + package->GetName() + "\" was read only in part: " + native +
                           " is kept as " + kept + " and written anew";
        Warn(text.c_str());
    }
    const std::string temp = path + ".tmp";
    CStorageFile file;
    bool ok = file.OpenForWriting(temp);
    if (ok) {
        CStructuredStorage& storage = *file.GetStorage();
        // Weak copies, so the loop does not depend on the package's list staying the same while
        // objects are saved; one that goes away reads as null.
        std::vector<CObjectRef> objects;
        for (int32_t i = 0; i < package->GetObjectCount(); ++i) objects.emplace_back(package->GetObjectAt(i));
        for (CObjectRef& ref : objects) {
            CBaseClass* object = ref.Get();
            if (!object) continue;   // an empty slot holds nothing to save
            std::string id;
            // An object may have its id before it is written, for instance because another one
            // referred to it, so the written set decides. An object in two slots is saved once.
            if (context.GetObjectId(object, id) && context.written.count(object)) continue;
            // Marked before SaveObject, so a check of the set made during that call already finds
            // the object.
            context.written.insert(object);
            file.GetStream()->PutChar('\n');
            SaveObject(object, storage, id);
        }
        ok = file.Close();
    }
    m_saveContext = outer;
    // Close must succeed before the rename is tried, so an incomplete file never replaces the old
    // one.
    if (!ok || !RenameOver(temp, path)) {
        RemoveFile(temp);
        std::string text = "Could not save package \"" + package->GetName() + "\" to " + path;
        Warn(text.c_str());
        return kErrWriteFile;
    }
    package->SetModified(false);
    package->SetReadInPart(false);   // the file now holds the whole package
    package->SetUnopened(false);
    return kOk;
}

// Compares full paths exactly as text. The default package in slot 0 is not considered, and empty
// slots are skipped.
CPackage* CPackageManager::FindPackage(const std::string& fullPath) const {
    for (int32_t i = 1; i < GetPackageCount(); ++i)
        if (GetPackageAt(i) && GetPackageAt(i)->GetFilename().GetFullPath() == fullPath) return GetPackageAt(i);
    return nullptr;
}

void CPackageManager::SetCurrentPackage(CPackage* package) { m_current.Set(package ? package : GetDefaultPackage()); }

void CPackageManager::UnloadPackageAt(int32_t index) {
    // The default package stays while the manager lives.
    if (index <= 0 || index >= GetPackageCount()) return;
    CPackage* p = GetPackageAt(index);
    // The current package changes first, so it never points at the one being unloaded.
    if (p == GetCurrentPackage()) m_current.Set(GetDefaultPackage());
    // Taken out of the list before Uninitialize, so its slot listener has nothing left to remove
    // and listeners are notified here just once for it.
    m_packages.RemoveAt(static_cast<size_t>(index));
    if (p) p->Uninitialize();
    NotifyListChanged();
}

void CPackageManager::UnloadAllPackages() {
    m_current.Set(GetDefaultPackage());
    // Runs backwards because each removal shifts the later slots: with 4 packages it unloads 3, 2
    // and 1. If one takes others with it, the range check in UnloadPackageAt ignores the indexes
    // that are gone.
    for (int32_t i = GetPackageCount() - 1; i >= 1; --i) UnloadPackageAt(i);
}

void CPackageManager::UnregisterObject(CBaseClass* object) {
    m_owners.erase(object);
    if (object) object->GetPackageLink().Set(nullptr);
}

// Works from the owner record; an object that no package has recorded is left alone.
void CPackageManager::DeleteObject(CBaseClass* object) {
    CPackage* p = FindOwner(object);
    if (!p) return;
    int32_t index = p->IndexOf(object);
    if (index >= 0) p->DeleteObjectAt(index);
}

Result CPackageManager::LoadStartupList(const CFilename& listName) {
    // Remembered even if the file is missing, so that SaveStartupList has a place to write.
    m_startupList = listName;
    CFileSystem* fs = CFileSystem::Get();
    if (!fs->FileExists(listName)) return kErrFileDoesNotExist;
    const bool binary = fs->IsBinaryFile(listName);
    auto stream = fs->OpenFile(listName, binary ? CFileSystem::kModeBinary : CFileSystem::kModeText);
    if (!stream) return kErrFileDoesNotExist;
    CStreamHelper h(stream.get());
    // The binary form begins with one byte and a header string, which are read past to reach the
    // names.
    if (binary) {
        uint8_t skipped;
        std::string header;
        h.ReadUInt8(skipped);
        h.ReadString(header);
    }
    std::string relative;
    int32_t loaded = 0;
    bool interrupted = false;
    while (Succeeded(h.ReadString(relative))) {
        // Asked once before each package is loaded. Packages loaded until then stay, and their
        // pending changes are still dispatched below.
        if (m_startupInterruption && m_startupInterruption()) {
            interrupted = true;
            break;
        }
        CFilename name(CFilename::GetDataDirectory() + relative, relative, true);
        CPackage* p = CreatePackage(name);
        // An empty or failed package does not count as loaded but remains in the list, so
        // SaveStartupList still writes its name.
        if (Succeeded(LoadPackage(p)) && p->GetObjectCount() > 0) ++loaded;
    }
    DispatchPackageChanges();
    if (interrupted) return kErrInterrupted;
    return loaded > 0 ? kOk : kErrInvalidFile;
}

Result CPackageManager::SaveStartupList() {
    // No list was ever named, so there is nothing to save and that is no error.
    if (m_startupList.GetFullPath().empty()) return kOk;
    const std::string& path = m_startupList.GetFullPath();
    const std::string temp = path + ".tmp";
    // The inner block closes the stream before RenameOver opens and renames the file.
    bool ok = false;
    {
        CStorageFile file;
        // Written by hand: the list carries its own comment, not the storage format's.
        auto stream = CFileSystem::Get()->OpenFileForWriting(temp, 4, CFileSystem::kModeText);
        if (stream) {
            CStreamHelper h(stream.get());
            stream->WriteString("@ startup.lst");
            for (int32_t i = 1; i < GetPackageCount(); ++i) {
                CPackage* p = GetPackageAt(i);
                // Packages without a file have no name to list.
                if (!p || p->GetFilename().GetFullPath().empty()) continue;
                stream->PutChar('\n');
                h.WriteQuotedString(p->GetFilename().GetRelativePath());
            }
            // Flushed and checked here, because an error that shows up when the stream is
            // destroyed could not be reported.
            ok = !stream->HasError() && !h.HasError() && Succeeded(stream->Flush());
        }
    }
    DispatchPackageChanges();
    if (!ok || !RenameOver(temp, path)) {
        RemoveFile(temp);
        std::string text = "Could not save the start-up list " + path;
        Warn(text.c_str());
        return kErrWriteFile;
    }
    return kOk;
}

void CPackageManager::DispatchPackageChanges() {
    for (int32_t i = 1; i < GetPackageCount(); ++i) {
        CPackage* p = GetPackageAt(i);
        if (!p || !p->IsNotificationPending()) continue;
        // Cleared before the call, so a change the listener makes itself is marked again and not
        // lost.
        p->SetNotificationPending(false);
        if (p->GetChangeListener()) p->GetChangeListener()(p);
    }
}

// Saves the owner and property that ResolveId works with, so a nested read can change them;
// PopLoadState restores the latest pair. Without a load in progress nothing is pushed.
void CPackageManager::PushLoadState() {
    if (m_loadContext) m_loadStates.emplace_back(m_loadContext->owner, m_loadContext->property);
}

void CPackageManager::PopLoadState() {
    if (!m_loadContext || m_loadStates.empty()) return;
    m_loadContext->owner = m_loadStates.back().first;
    m_loadContext->property = m_loadStates.back().second;
    m_loadStates.pop_back();
}

}  // namespace brisko
