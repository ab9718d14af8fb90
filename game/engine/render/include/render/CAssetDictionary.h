#pragma once
// Shares one texture object among every texture asset that names the same file: a multimap from
// the file's full-path text (compared byte by byte, so case-sensitive) to counted entries. Equal
// keys keep their insertion order; a 2D and a cube texture of one file are two entries of one key.
#include <cstdint>
#include <map>
#include <string>

#include "core/CBaseClass.h"
#include "core/CFilename.h"
#include "core/ClassMacros.h"

namespace brisko {

class CTexture;
class CTextureCube;

struct CAssetDictionaryEntry {
    int32_t referenceCount = 0;
    bool shareable = true;
    CBaseClass* object = nullptr;   // owned through the count
};

class CAssetDictionary : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CAssetDictionary, CBaseClass)
public:
    CAssetDictionary() { BRISKO_CONSTRUCT_CLASS(); }
    // Frees the entries without releasing their objects.
    ~CAssetDictionary() override;

    // The singleton, or null.
    static CAssetDictionary* Get();

    // The shared texture of the file (one more reference), or a new initialised one; null when
    // its initialisation fails (then nothing is recorded).
    CTexture* GetTexture(const CFilename& file, int32_t mipMaps);
    CTextureCube* GetTextureCube(const CFilename& file, int32_t mipMaps);
    // Gives back an object received under the key; the last release destroys it.
    void ReleaseTexture(const CFilename& file, CBaseClass* object);
    void ReleaseTextureCube(const CFilename& file, CBaseClass* object);
    // The entries of the key are no longer handed out; holders keep and release theirs.
    void Invalidate(const CFilename& file);

    // The count of the first entry of the key holding the object, 0 when none.
    int32_t GetReferenceCount(const CFilename& file, const CBaseClass* object) const;
    size_t GetEntryCount(const CFilename& file) const { return m_entries.count(file.GetFullPath()); }
    size_t GetEntryCount() const { return m_entries.size(); }

private:
    template <typename T>
    T* Get(const CFilename& file, int32_t mipMaps);
    void Release(const CFilename& file, CBaseClass* object);

    std::multimap<std::string, CAssetDictionaryEntry> m_entries;
};

// The dictionary, created on first use when the application has not made it yet.
CAssetDictionary* GetAssetDictionary();

// A piece of a texture: texture coordinates and the pixel rectangle it was made from.
struct CTextureRect {
    CTextureRect() = default;
    // The coordinates are the pixel edges over the texture's surface size (0 without one).
    CTextureRect(int32_t left, int32_t top, int32_t right, int32_t bottom, CTexture* texture);

    float u0 = 0.0f, v0 = 0.0f;
    float u1 = 0.0f, v1 = 0.0f;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    CTexture* texture = nullptr;   // not owned
};

}  // namespace brisko
