/*
 * Makes a live CSound from a sound file and the stored settings. Reload asks GetLocationFilename
 * where the file lies and passes the result to LoadConvertedFile, which drops the old CSound and
 * builds a new one. The settings are copied at that moment, so one stored later reaches the sound
 * with the next load.
 */
#include "sound/CSoundAsset.h"

#include <filesystem>

#include "core/FilePaths.h"
#include "core/PropertyRegistration.h"
#include "platform/os/Files.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CSoundAsset, CAsset, false)

void CSoundAsset::RegisterProperties(CClassInfo* ci) {
    using C = CSoundAsset;
    RegisterValueProperty<std::string, C>(ci, "SoundName", &C::GetSoundName, &C::StoreSoundName, &C::StoreSoundName,
                                          std::string());
    RegisterValueProperty<int32_t, C>(ci, "LoopCount", &C::GetLoopCount, &C::StoreLoopCount, nullptr, 0);
    RegisterValueProperty<float, C>(ci, "Volume", &C::GetVolume, &C::StoreVolume, nullptr, 1.0f);
    RegisterValueProperty<bool, C>(ci, "IsStreamed", &C::GetIsStreamed, &C::StoreIsStreamed, nullptr, false);
    RegisterValueProperty<bool, C>(ci, "Is3DSound", &C::GetIs3DSound, &C::StoreIs3DSound, nullptr, false);
    RegisterEnumProperty<ESoundPriority, C>(ci, "Priority", "ESoundPriority", SoundPriorityConverter(),
                                            SoundPrioritySerializer(), &C::GetPriority, &C::StorePriority, nullptr,
                                            SOUND_PRIORITY_Average);
}

void CSoundAsset::ReleaseSound() {
    // The reference is emptied first, so GetSound already returns null while the sound shuts down.
    // If something else destroyed the sound, the reference is null and there is nothing to do.
    if (CBaseClass* sound = m_sound.Get()) {
        m_sound.Set(nullptr);
        sound->Uninitialize();
    }
}

Result CSoundAsset::Uninitialize() {
    ReleaseSound();
    return CAsset::Uninitialize();
}

Result CSoundAsset::Reload() { return LoadConvertedFile(GetLocationFilename(GetFileLocation())); }

Result CSoundAsset::LoadConvertedFile(const CFilename& name) {
    ReleaseSound();
    auto* sound = static_cast<CSound*>(CSound::CreateInstance());
    // The plain Store methods are used because the sound has no system yet. Initialize, called
    // last, loads the file, and by then it needs the name, the loop count and the choice between
    // stream and sound.
    sound->StoreFileName(name);
    sound->StoreSoundName(m_soundName);
    sound->StoreLoopCount(m_loopCount);
    sound->StoreVolume(m_volume);
    sound->StoreIsStreamed(m_isStreamed);
    sound->StoreIs3DSound(m_is3DSound);
    sound->StorePriority(m_priority);
    m_sound.Set(sound);
    sound->Initialize();
    return kOk;
}

// The cache and platform locations keep the asset's relative path and change only the folder;
// other values give the asset's own filename.
CFilename CSoundAsset::GetLocationFilename(int32_t location) const {
    const std::string& relative = GetAssetFilename().GetRelativePath();
    switch (location) {
    case kAssetFileCache: return MakeFilename(relative, kFolderLocalCache);
    case kAssetFilePlatform: return MakeFilename(relative, kFolderPlatform);
    default: return GetAssetFilename();
    }
}

// Copies the file unchanged, replacing an existing destination. With the error code overload a
// failed copy gives false instead of a filesystem exception.
bool CSoundAsset::ConvertFile(const CFilename& source, const CFilename& destination) {
    std::error_code ec;
    return std::filesystem::copy_file(os::DataPathToNative(source.GetFullPath()),
                                      os::DataPathToNative(destination.GetFullPath()),
                                      std::filesystem::copy_options::overwrite_existing, ec) &&
           !ec;
}

}  // namespace brisko
