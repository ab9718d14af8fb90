#pragma once
// Where every data file is opened: the mounted archives and the disk.
#include <memory>
#include <string>
#include <vector>

#include "core/CBaseClass.h"
#include "core/CFilename.h"
#include "core/ClassMacros.h"
#include "core/IDataStream.h"

namespace brisko {

class CPackageDecoder;
class CPackedStorage;

class CFileSystem : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CFileSystem, CBaseClass)
public:
    // Open modes of OpenFile.
    enum : int32_t { kModeBinary = 0, kModeText = 1, kModeDetect = 2 };
    // Search orders of OpenFile.
    enum : int32_t { kArchivesThenDisk = 0, kDiskThenArchives = 1, kArchivesOnly = 2, kDiskOnly = 3 };

    CFileSystem() { BRISKO_CONSTRUCT_CLASS(); }

    // The singleton, created and initialised on first use.
    static CFileSystem* Get();
    // Uninitialises the singleton (unmounting every archive); the next Get makes a new one.
    static void DestroyInstance();

    // Not owned; null means archive bytes are used as stored.
    static void SetDecoder(const CPackageDecoder* decoder);
    static const CPackageDecoder* GetDecoder();

    Result Uninitialize() override;

    std::unique_ptr<IDataStream> OpenFile(const CFilename& name, int32_t mode = kModeBinary,
                                          int32_t searchOrder = kArchivesThenDisk);
    std::unique_ptr<IDataStream> OpenFromPackedStorages(const CFilename& name, bool binary);
    std::unique_ptr<IDataStream> OpenDiskFile(const std::string& fullPath, bool binary);
    bool FileExists(const CFilename& name) const;
    bool IsInPackedStorage(const CFilename& name) const;
    bool IsBinaryFile(const CFilename& name);
    // Mode 2 gives none; mode 0 binary, 1 text; openMode as CFileStream::OpenMode.
    std::unique_ptr<IDataStream> OpenFileForWriting(const std::string& fullPath, int32_t openMode, int32_t mode);
    Result MountPackedStorage(const CFilename& archiveName);
    const std::vector<CPackedStorage*>& GetPackedStorages() const { return m_storages; }

private:
    std::vector<CPackedStorage*> m_storages;
};

}  // namespace brisko
