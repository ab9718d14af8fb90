/*
 * Finds and opens data files across mounted archives and the disk, and keeps the list of those
 * archives. OpenFile settles the storage form, text or binary, and then tries the sources in the
 * order the caller chose. Archives are searched in the order they were mounted. The single
 * instance is created by the first Get and, once destroyed, is created anew by the next one.
 */
#include "core/CFileSystem.h"

#include <cstdio>

#include "core/CFileStream.h"
#include "core/CMemoryStream.h"
#include "core/CPackedStorage.h"
#include "core/FilePaths.h"
#include "core/PropertyRegistration.h"
#include "platform/os/Files.h"

namespace brisko {

namespace {
CFileSystem* g_instance = nullptr;
// Kept outside the instance, so the decoder stays set when the file system is destroyed and
// created again. It is never deleted here.
const CPackageDecoder* g_decoder = nullptr;
}  // namespace

BRISKO_IMPLEMENT_CLASS(CFileSystem, CBaseClass, true)
void CFileSystem::RegisterProperties(CClassInfo*) {}

CFileSystem* CFileSystem::Get() {
    if (!g_instance) {
        g_instance = static_cast<CFileSystem*>(CreateInstance());
        g_instance->Initialize();
    }
    return g_instance;
}

void CFileSystem::DestroyInstance() {
    if (g_instance) g_instance->Uninitialize();
}

void CFileSystem::SetDecoder(const CPackageDecoder* decoder) { g_decoder = decoder; }
const CPackageDecoder* CFileSystem::GetDecoder() { return g_decoder; }

Result CFileSystem::Uninitialize() {
    std::vector<CPackedStorage*> storages;
    // The list is emptied before any archive is shut down, so a lookup made during the shutdown
    // does not meet a half-closed one.
    storages.swap(m_storages);
    for (CPackedStorage* s : storages) s->Uninitialize();
    // Cleared only if this object is the shared one; another instance must not take it away.
    if (g_instance == this) g_instance = nullptr;
    return CBaseClass::Uninitialize();
}

// Returns null when nothing could be opened or searchOrder is unknown. The caller owns the stream.
std::unique_ptr<IDataStream> CFileSystem::OpenFile(const CFilename& name, int32_t mode, int32_t searchOrder) {
    bool binary = mode != kModeText;
    if (mode == kModeDetect) {
        if (!FileExists(name)) return nullptr;
        // IsBinaryFile calls back into OpenFile, but with kModeBinary, so the detection is not
        // entered a second time.
        binary = IsBinaryFile(name);
    }
    switch (searchOrder) {
    case kArchivesThenDisk:
        if (auto s = OpenFromPackedStorages(name, binary)) return s;
        return OpenDiskFile(name.GetFullPath(), binary);
    case kDiskThenArchives:
        if (auto s = OpenDiskFile(name.GetFullPath(), binary)) return s;
        return OpenFromPackedStorages(name, binary);
    case kArchivesOnly: return OpenFromPackedStorages(name, binary);
    case kDiskOnly: return OpenDiskFile(name.GetFullPath(), binary);
    default: return nullptr;
    }
}

std::unique_ptr<IDataStream> CFileSystem::OpenFromPackedStorages(const CFilename& name, bool binary) {
    const std::string& relative = name.GetRelativePath();
    for (CPackedStorage* s : m_storages) {
        // The first archive that has the file decides. If opening it there fails, later archives
        // are not tried, though kArchivesThenDisk still goes on to the disk.
        if (!s->HasFile(relative)) continue;
        std::unique_ptr<CMemoryStream> stream;
        if (Failed(s->OpenFile(stream, relative, binary))) return nullptr;
        return stream;
    }
    return nullptr;
}

std::unique_ptr<IDataStream> CFileSystem::OpenDiskFile(const std::string& fullPath, bool binary) {
    if (fullPath.empty()) return nullptr;
    FILE* f = std::fopen(os::DataPathToNative(fullPath).c_str(), binary ? "rb" : "rt");
    if (!f) return nullptr;
    return std::make_unique<CFileStream>(f, binary);
}

bool CFileSystem::IsInPackedStorage(const CFilename& name) const {
    for (CPackedStorage* s : m_storages)
        if (s->HasFile(name.GetRelativePath())) return true;
    return false;
}

bool CFileSystem::FileExists(const CFilename& name) const {
    return IsInPackedStorage(name) || FileExistsOnDisk(name.GetFullPath());
}

// Judges by the first byte: zero means binary, anything else text. A file that cannot be opened
// counts as binary. The probe has its own stream, so the one opened afterwards starts at the
// beginning.
bool CFileSystem::IsBinaryFile(const CFilename& name) {
    auto s = OpenFile(name, kModeBinary, kArchivesThenDisk);
    if (!s) return true;
    char c = 0;
    // An empty file has no text to read: binary.
    if (Failed(s->GetChar(c))) return true;
    return c == 0;
}

std::unique_ptr<IDataStream> CFileSystem::OpenFileForWriting(const std::string& fullPath, int32_t openMode,
                                                             int32_t mode) {
    // Detection looks at existing content, so a file about to be written needs an explicit form.
    if (mode == kModeDetect) return nullptr;
    // fopen does not create missing directories, so this has to come before Open. openMode is the
    // index that CFileStream::Open expects.
    CreateDirectoryPath(fullPath);
    auto stream = std::make_unique<CFileStream>();
    if (Failed(stream->Open(os::DataPathToNative(fullPath), openMode, mode == kModeBinary))) return nullptr;
    return stream;
}

Result CFileSystem::MountPackedStorage(const CFilename& archiveName) {
    auto* storage = static_cast<CPackedStorage*>(CPackedStorage::CreateInstance());
    // The name is set before Initialize, and the archive joins the list only after that succeeds,
    // so searches never meet one that failed to mount.
    storage->SetFilename(archiveName);
    Result r = storage->Initialize();
    if (Failed(r)) {
        storage->Uninitialize();
        return r;
    }
    m_storages.push_back(storage);
    return kOk;
}

}  // namespace brisko
