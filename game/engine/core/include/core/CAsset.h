#pragma once
// Base of every asset: an object that stands for one data file and loads its content.
#include <cstdint>

#include "core/CBaseClass.h"
#include "core/CFilename.h"
#include "core/ClassMacros.h"

namespace brisko {

// The forms of an asset file: 1 the source (AssetFilename), 2 its converted form in the cache
// folder, 3 its converted form in the Platform folder (loaded instead of the source when present).
enum EAssetFileKind : int32_t {
    kAssetFileNone = 0,
    kAssetFileSource = 1,
    kAssetFileCache = 2,
    kAssetFilePlatform = 3,
};

class CAsset : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CAsset, CBaseClass)
public:
    CAsset() { BRISKO_CONSTRUCT_CLASS(); }

    // Names the object after the file and reloads when a file is set.
    Result Initialize() override;
    // Lets go of the preview object, then ends as every object.
    Result Uninitialize() override;

    virtual Result Reload() { return kOk; }
    virtual void ReloadPreview() {}
    virtual std::string GetStoredPath() const {
        return m_assetFilename.IsRelative() ? m_assetFilename.GetRelativePath() : m_assetFilename.GetFullPath();
    }
    virtual CBaseClass* GetLoadedObject() const { return nullptr; }
    virtual bool ConvertFile(const CFilename&, const CFilename&) { return false; }
    virtual Result LoadConvertedFile(const CFilename&) { return kOk; }
    // By EAssetFileKind: the source, its local-cache form or its platform form.
    virtual CFilename GetLocationFilename(int32_t) const { return CFilename(); }

    // 0 absolute; 3 when the platform form exists; else 1.
    int32_t GetFileLocation() const;

    const CFilename& GetAssetFilename() const { return m_assetFilename; }
    // While an object is being built (not initialised) the name is only stored.
    void SetAssetFilename(const CFilename& name);
    void StoreAssetFilename(const CFilename& name) { m_assetFilename = name; }
    // The name an asset takes from its file: the file's base name, empty without a file. Data written
    // under this name reads back unchanged.
    static std::string NameForFile(const CFilename& name);
    const CFilename& GetPreviewFilename() const { return m_previewFilename; }
    void SetPreviewFilename(const CFilename& name);
    CBaseClass* GetPreviewObject() const { return m_preview.Get(); }
    void SetPreviewObject(CBaseClass* o) { m_preview.Set(o); }
    void ReloadAction() { Reload(); }

private:
    CFilename m_assetFilename;
    CFilename m_previewFilename;
    CObjectRef m_preview;
};

}  // namespace brisko
