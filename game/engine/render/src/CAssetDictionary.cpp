/*
 * Shares loaded textures between users by full path and counts the references to each. Get hands
 * out a matching shareable entry or loads a new texture; Release gives one reference back and
 * uninitializes the texture when none is left. Invalidate stops an entry from being shared without
 * disturbing its holders, so one path can have several entries, and releasing needs the object as
 * well as the file name.
 */
#include "render/CAssetDictionary.h"

#include "render/CTexture.h"
#include "render/CTextureCube.h"

namespace brisko {

namespace {
CAssetDictionary* g_dictionary = nullptr;
}

BRISKO_IMPLEMENT_CLASS_COMMON(CAssetDictionary, CBaseClass, true, &CAssetDictionary::CreateInstance)
CBaseClass* CAssetDictionary::CreateInstance() {
    if (g_dictionary) return g_dictionary;
    g_dictionary = new CAssetDictionary();
    CObjectRegistry::Get()->AddLiveObject(g_dictionary);
    return g_dictionary;
}
void CAssetDictionary::RegisterProperties(CClassInfo*) {}

CAssetDictionary::~CAssetDictionary() {
    if (g_dictionary == this) g_dictionary = nullptr;
}

// Null until something has called CreateInstance; GetAssetDictionary below creates the dictionary
// on demand instead.
CAssetDictionary* CAssetDictionary::Get() { return g_dictionary; }

CAssetDictionary* GetAssetDictionary() { return static_cast<CAssetDictionary*>(CAssetDictionary::CreateInstance()); }

template <typename T>
T* CAssetDictionary::Get(const CFilename& file, int32_t mipMaps) {
    const std::string& key = file.GetFullPath();
    auto [first, last] = m_entries.equal_range(key);
    for (auto it = first; it != last; ++it) {
        CAssetDictionaryEntry& entry = it->second;
        // The class is tested because a flat texture and a cube texture may be stored under the
        // same path. On a hit mipMaps plays no part: the texture keeps the levels it was loaded
        // with.
        if (entry.shareable && entry.object && entry.object->IsKindOf(T::kClassName)) {
            ++entry.referenceCount;
            return static_cast<T*>(entry.object);
        }
    }
    auto* texture = static_cast<T*>(T::CreateInstance());
    texture->StoreFilename(file);
    texture->StoreMipMaps(mipMaps);
    // A texture that fails to load never enters the map, so the next request for the file tries
    // again.
    if (Failed(texture->Initialize())) {
        texture->Uninitialize();
        return nullptr;
    }
    // A multimap inserts after the existing entries of an equal key.
    m_entries.emplace(key, CAssetDictionaryEntry{1, true, texture});
    return texture;
}

CTexture* CAssetDictionary::GetTexture(const CFilename& file, int32_t mipMaps) { return Get<CTexture>(file, mipMaps); }

CTextureCube* CAssetDictionary::GetTextureCube(const CFilename& file, int32_t mipMaps) {
    return Get<CTextureCube>(file, mipMaps);
}

void CAssetDictionary::Release(const CFilename& file, CBaseClass* object) {
    auto [first, last] = m_entries.equal_range(file.GetFullPath());
    for (auto it = first; it != last; ++it) {
        if (it->second.object != object) continue;
        if (--it->second.referenceCount <= 0) {
            // The pointer is copied out first because erase destroys the entry and ends the
            // iterator. With a count of 2 the first release leaves 1 and the texture lives on; the
            // second reaches 0 and gets here.
            CBaseClass* dying = it->second.object;
            m_entries.erase(it);
            dying->Uninitialize();
        }
        return;
    }
}

void CAssetDictionary::ReleaseTexture(const CFilename& file, CBaseClass* object) { Release(file, object); }
void CAssetDictionary::ReleaseTextureCube(const CFilename& file, CBaseClass* object) { Release(file, object); }

void CAssetDictionary::Invalidate(const CFilename& file) {
    auto [first, last] = m_entries.equal_range(file.GetFullPath());
    // Holders keep their old texture and can still release it, while the next Get loads the file
    // afresh.
    for (auto it = first; it != last; ++it) it->second.shareable = false;
}

int32_t CAssetDictionary::GetReferenceCount(const CFilename& file, const CBaseClass* object) const {
    auto [first, last] = m_entries.equal_range(file.GetFullPath());
    for (auto it = first; it != last; ++it)
        if (it->second.object == object) return it->second.referenceCount;
    return 0;
}

CTextureRect::CTextureRect(int32_t l, int32_t t, int32_t r, int32_t b, CTexture* tex)
    : left(l), top(t), right(r), bottom(b), texture(tex) {
    // A texture without a surface size gets zero coordinates rather than a division by 0.
    const int32_t width = tex ? tex->GetSurfaceWidth() : 0;
    const int32_t height = tex ? tex->GetSurfaceHeight() : 0;
    // Pixel edges become fractions of the surface: a left edge of 64 on a texture 256 wide gives
    // u0 = 0.25.
    if (width != 0) {
        u0 = static_cast<float>(l) / static_cast<float>(width);
        u1 = static_cast<float>(r) / static_cast<float>(width);
    }
    if (height != 0) {
        v0 = static_cast<float>(t) / static_cast<float>(height);
        v1 = static_cast<float>(b) / static_cast<float>(height);
    }
}

}  // namespace brisko
