/*
 * Plays one sound through the audio library. Create reads a file into memory and makes the library
 * sound, Play or PlayPaused starts it on a channel, and Release stops it and frees what it held.
 * Volume, pan, frequency and priority are kept as fields, so they outlast a channel and are put on
 * the next one. Setters and queries reach the channel through GetChannel, which drops a handle
 * that no longer plays this sound.
 */
#include "sound/CSoundInstance.h"

#include <algorithm>

#include "sound/CSoundEngine.h"
#include "sound/CSoundFilterInstance.h"
#include "core/CFileSystem.h"
#include "core/ReportingHooks.h"
#include "platform/sound.h"

namespace brisko {

namespace {
constexpr sound::Mode kSampleMode = sound::kOpenMemory | sound::kLoopNormal;
constexpr size_t kNameBufferSize = 256;
}  // namespace

CSoundInstance::~CSoundInstance() {
    // Walks a copy, so the loop does not depend on m_filters staying unchanged while the filters
    // are told.
    for (CSoundFilterInstance* f : std::vector<CSoundFilterInstance*>(m_filters)) f->ForgetTarget(this);
    Release();
}

// Only overwrites the fields. A library sound still held is not released here, so Release has to
// come before a second Reset.
void CSoundInstance::Reset(CSound* owner, bool is3D, sound::System* system) {
    m_owner = owner;
    m_loopCount = 0;
    m_volume = 1.0f;
    m_pan = 0.0f;
    m_frequency = 0.0f;
    m_paused = true;
    m_is3D = is3D;
    m_priority = 128;
    m_system = system;
    m_sound = nullptr;
    m_streamData = nullptr;
    m_streamFile.reset();
    m_channel = nullptr;
}

bool CSoundInstance::SystemAlive() const {
    return m_system != nullptr && m_system == CSoundEngine::GetEngineSystem();
}

sound::Channel* CSoundInstance::GetChannel() {
    if (!m_channel || !SystemAlive()) {
        m_channel = nullptr;
        return nullptr;
    }
    sound::Sound* current = nullptr;
    m_channel->GetCurrentSound(&current);
    // The library can hand a finished channel to another sound. Comparing the current sound keeps
    // this instance from steering or stopping someone else's playback.
    if (current == nullptr || current != m_sound) m_channel = nullptr;
    return m_channel;
}

void CSoundInstance::CreateSound(const CFilename& name, int32_t loopCount) { Create(name, loopCount, false); }
void CSoundInstance::CreateStream(const CFilename& name, int32_t loopCount) { Create(name, loopCount, true); }

void CSoundInstance::Create(const CFilename& name, int32_t loopCount, bool stream) {
    CFileSystem* fs = CFileSystem::Get();
    // Packed storages are searched first and the disk second. If neither has the file, m_sound
    // stays as it was.
    std::unique_ptr<IDataStream> file = fs->OpenFromPackedStorages(name, true);
    if (!file) file = fs->OpenDiskFile(name.GetFullPath(), true);
    if (!file) return;

    void* data = nullptr;
    size_t size = 0;
    // A stream that could not be read is dropped too: nothing would ever free it.
    if (Failed(file->ReadAll(data, size)) || data == nullptr) return;

    const sound::Mode mode = kSampleMode | (m_is3D ? sound::k3D : sound::k2D) | (stream ? sound::kCreateStream : 0);
    sound::Sound* created = nullptr;
    if (SystemAlive()) {
        const sound::Result r = m_system->CreateSound(data, size, mode, &created);
        if (r != sound::kOk) created = nullptr;
        // A track that does not decode would play as silence without a word.
        if (r == sound::kErrFormat) {
            const std::string& shown =
                name.IsRelative() && !name.GetRelativePath().empty() ? name.GetRelativePath() : name.GetFullPath();
            WarnDamagedFile(shown, "Sound file " + shown + " cannot be decoded.");
        }
    }
    // Has to be set before SetLoopCount, which only stores the number while m_sound is null.
    m_sound = created;

    SetLoopCount(loopCount);
    // Fetches the sound's own rate, which ApplyToNewChannel later sets on the channel.
    if (m_sound) m_sound->GetDefaults(&m_frequency, nullptr, nullptr, nullptr);

    // A stream goes on reading from this memory while it plays, so the data is kept along with the
    // file object that must free it. A plain sample has been copied by the library, and a failed
    // creation needs no data, so both are freed at once.
    if (stream && m_sound) {
        m_streamData = data;
        m_streamFile = std::move(file);
    } else {
        file->FreeData(data);
    }
}

void CSoundInstance::ApplyToNewChannel() {
    if (!m_channel) return;
    m_channel->SetPriority(m_priority);
    m_channel->SetVolume(m_volume);
    m_channel->SetPan(m_pan);
    m_channel->SetFrequency(m_frequency);
}

void CSoundInstance::Play() {
    // Ends the previous channel first. Once m_channel is overwritten it could no longer be
    // reached.
    Stop();
    if (!SystemAlive()) return;
    sound::Channel* channel = nullptr;
    if (m_system->PlaySound(m_sound, false, &channel) != sound::kOk) channel = nullptr;
    m_channel = channel;
    ApplyToNewChannel();
}

// The channel starts paused, so its settings are in place before anything is heard.
void CSoundInstance::PlayPaused() {
    if (!SystemAlive()) return;
    sound::Channel* channel = nullptr;
    if (m_system->PlaySound(m_sound, true, &channel) != sound::kOk) channel = nullptr;
    m_channel = channel;
    // A frequency of 0 means none is known yet. The channel's own rate is taken, or
    // ApplyToNewChannel would set 0.
    if (m_channel && m_frequency == 0.0f) m_channel->GetFrequency(&m_frequency);
    ApplyToNewChannel();
}

void CSoundInstance::Stop() {
    if (sound::Channel* c = GetChannel()) c->Stop();
    m_channel = nullptr;
}

void CSoundInstance::Release() {
    if (!m_sound) return;
    Stop();
    // If the system is gone, the sound went with it and only the pointer is dropped. The stream
    // memory belongs to the file object and is freed either way.
    if (SystemAlive()) m_sound->Release();
    m_sound = nullptr;
    // Comes after the sound's release, since a stream may read this memory until then.
    if (m_streamFile && m_streamData) m_streamFile->FreeData(m_streamData);
    m_streamData = nullptr;
    m_streamFile.reset();
}

bool CSoundInstance::IsPlaying() {
    bool playing = false;
    if (sound::Channel* c = GetChannel()) c->IsPlaying(&playing);
    return playing;
}

bool CSoundInstance::IsPaused() {
    bool paused = false;
    if (sound::Channel* c = GetChannel()) c->GetPaused(&paused);
    return paused;
}

bool CSoundInstance::HasChannel() { return GetChannel() != nullptr; }

float CSoundInstance::GetPosition() {
    uint32_t ms = 0;
    if (sound::Channel* c = GetChannel()) c->GetPosition(&ms, sound::TimeUnit::Ms);
    return static_cast<float>(ms) / 1000.0f;
}

void CSoundInstance::SetPosition(float seconds) {
    // Positions past the end are ignored: with a 0.5 s sound, 0.6 changes nothing and 0.25 seeks
    // to 250 ms. Without a sound the length is 0, so no positive position is accepted.
    if (GetLengthSeconds() < seconds) return;
    if (sound::Channel* c = GetChannel()) c->SetPosition(static_cast<uint32_t>(seconds * 1000.0f), sound::TimeUnit::Ms);
}

void CSoundInstance::SetFrequency(float hz) {
    // Stored even when nothing plays, so that the next channel gets it. SetVolume and SetPan work
    // the same way.
    m_frequency = hz;
    if (sound::Channel* c = GetChannel()) c->SetFrequency(hz);
}

void CSoundInstance::SetLoopCount(int32_t count) {
    m_loopCount = count;
    if (!m_sound || !SystemAlive()) return;
    // The count is of repeats after the first pass: 2 gives three passes, 0 plays once and -1
    // repeats without end.
    if (count != 0) {
        m_sound->SetMode(sound::kLoopNormal);
        m_sound->SetLoopCount(count);
    } else {
        m_sound->SetMode(sound::kLoopOff);
    }
    // A sound that is playing starts again from its beginning, on a new channel that has the new
    // loop setting.
    if (IsPlaying()) Play();
}

void CSoundInstance::SetPaused(bool paused) {
    m_paused = paused;
    if (sound::Channel* c = GetChannel()) c->SetPaused(paused);
}

void CSoundInstance::SetVolume(float volume) {
    m_volume = volume;
    if (sound::Channel* c = GetChannel()) c->SetVolume(volume);
}

void CSoundInstance::SetPan(float pan) {
    m_pan = pan;
    if (sound::Channel* c = GetChannel()) c->SetPan(pan);
}

std::string CSoundInstance::GetName() const {
    char buffer[kNameBufferSize] = {};
    if (m_sound && SystemAlive() && m_sound->GetName(buffer, static_cast<int32_t>(sizeof buffer)) != sound::kOk) buffer[0] = '\0';
    return buffer;
}

float CSoundInstance::GetLengthSeconds() const {
    uint32_t ms = 0;
    if (m_sound && SystemAlive()) m_sound->GetLength(&ms, sound::TimeUnit::Ms);
    return static_cast<float>(ms) / 1000.0f;
}

void CSoundInstance::AttachFilter(CSoundFilterInstance* filter) {
    // A filter is listed once, however often it attaches.
    if (std::find(m_filters.begin(), m_filters.end(), filter) == m_filters.end()) m_filters.push_back(filter);
}

void CSoundInstance::DetachFilter(CSoundFilterInstance* filter) {
    m_filters.erase(std::remove(m_filters.begin(), m_filters.end(), filter), m_filters.end());
}

}  // namespace brisko
