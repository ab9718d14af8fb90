#pragma once
// The built default data set's archive, mounted through the program's decoder for one test, and
// the packages loaded from it; everything is undone at the end of the scope.
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "core/CFileSystem.h"
#include "core/CFilename.h"
#include "core/CPackage.h"
#include "core/CPackageDecoder.h"
#include "core/CPackageManager.h"
#include "core/FilePaths.h"

namespace brisko::test {

class ShippedArchive {
public:
    ShippedArchive()
        : m_savedData(CFilename::GetDataDirectory()),
          m_decoder(GetDataFormatKeys().policyStep, GetDataFormatKeys().base) {
        CFilename::SetDataDirectory(std::string(BRISKO_TEST_DATA_DIR) + "/");
        CFileSystem::SetDecoder(&m_decoder);
        m_mounted = CFileSystem::Get()->MountPackedStorage(MakeFilename("Quillmoor.pak", kFolderData)) == kOk;
    }
    ~ShippedArchive() {
        CPackageManager* packages = CPackageManager::Get();
        for (CPackage* p : m_packages) packages->UnloadPackageAt(packages->IndexOfPackage(p));
        CPackageManager::DestroyInstance();
        CFileSystem::DestroyInstance();
        CFileSystem::SetDecoder(nullptr);
        CFilename::SetDataDirectory(m_savedData);
    }
    bool Mounted() const { return m_mounted; }
    // A package of the start-up folder by file name; null when it does not load.
    CPackage* Load(const std::string& name) {
        CPackage* p = CPackageManager::Get()->LoadPackageFile(
            MakeFilename("Games\\ZovoVize\\Quillmoor\\" + name, kFolderData));
        if (p) m_packages.push_back(p);
        return p;
    }

private:
    std::string m_savedData;
    CPackageDecoder m_decoder;
    bool m_mounted = false;
    std::vector<CPackage*> m_packages;
};

}  // namespace brisko::test
