/*
 * Loads a list of package files through the package manager and remembers for each whether this
 * list loaded it. Unloading then removes just those packages and leaves the ones that were there
 * before.
 */
#include "core/CPackageList.h"

#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/PropertyRegistration.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CPackageList, CBaseClass, false)
void CPackageList::RegisterProperties(CClassInfo* ci) {
    using C = CPackageList;
    ArrayOperations<C, CFilename> files;
    files.add = &C::AddFilename;
    files.clear = &C::ClearFilenames;
    files.getCount = &C::GetFilenameCount;
    files.getAt = &C::GetFilenameAt;
    files.setAt = &C::SetFilenameAt;
    files.removeAt = &C::RemoveFilenameAt;
    RegisterArrayProperty<CFilename>(ci, "PackageFilenames", files);
}

void CPackageList::LoadPackages() {
    CPackageManager* manager = CPackageManager::Get();
    m_entries.resize(m_filenames.size());
    for (size_t i = 0; i < m_filenames.size(); ++i) {
        Entry& e = m_entries[i];
        e.filename = m_filenames[i];
        e.state = kAlreadyLoaded;
        // CreatePackage puts the package in the manager's list, so a filename that appears twice
        // is found the second time and marked as already loaded.
        if (!manager->FindPackage(e.filename.GetFullPath())) {
            CPackage* p = manager->CreatePackage(e.filename);
            manager->LoadPackage(p);
            // Set whatever LoadPackage returns, because the package is in the manager even when
            // its file could not be read.
            e.state = kLoadedHere;
        }
    }
    m_loaded = true;
}

void CPackageList::UnloadPackages() {
    CPackageManager* manager = CPackageManager::Instance();
    for (Entry& e : m_entries) {
        if (e.state == kLoadedHere) {
            // Looked up again by path, since the package may have been unloaded by other means in
            // the meantime. Instance avoids creating a manager just to unload.
            if (CPackage* p = manager ? manager->FindPackage(e.filename.GetFullPath()) : nullptr)
                manager->UnloadPackageAt(manager->IndexOfPackage(p));
            e.state = kUnloaded;
        } else {
            e.state = kLeftLoaded;
        }
    }
    m_loaded = false;
}

}  // namespace brisko
