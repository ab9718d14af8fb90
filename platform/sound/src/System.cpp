/*
 * Owns the sounds, channels, DSPs and the output, and mixes the channels through the master chain.
 * Init has to succeed before sounds or DSPs can be created or anything played. The output pulls
 * audio through Mix, possibly on its own thread, so shared state is guarded by m_mutex. Methods
 * ending in Locked expect the caller to hold it; it is recursive, so a thread that holds it may
 * enter another locking method.
 */
#include "platform/sound/System.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "DspChain.h"
#include "DspKernel.h"
#include "StreamDecoder.h"
#include "platform/sound/Channel.h"
#include "platform/sound/Dsp.h"
#include "platform/sound/Sound.h"

namespace sound {

namespace {
// Frames mixed in one pass; DSP parameters and gains change between passes.
constexpr uint32_t kBlockFrames = 512;
}  // namespace

// The new system is not initialised yet. It comes from `new` and deletes itself in Release, so the
// caller must end with that and not use the pointer again.
Result System::Create(System** out) {
    if (out == nullptr) return kErrInvalidParam;
    *out = new System(CurrentBackend());
    (*out)->Record("System.create");
    return kOk;
}

// The scratch buffer holds one stereo block, 1024 floats for 512 frames, so MixBlock must not be
// given more than kBlockFrames.
System::System(Backend& backend)
    : m_backend(backend), m_master(std::make_unique<DspChain>()), m_scratch(2 * kBlockFrames) {}

System::~System() {
    // DSPs first: they may sit in channel chains or the master chain.
    m_master->Clear(false);
    // Channels finish while the DSPs and sounds they may refer to still exist; only then are those
    // destroyed.
    for (auto& channel : m_channels) channel->Finish();
    m_dsps.clear();
    m_sounds.clear();
    m_channels.clear();
}

Result System::Release() {
    Record("System.release");
    {
        // The inner scope unlocks before `delete this`, because the mutex is a member and must not
        // be destroyed while held.
        std::unique_lock lock(m_mutex);
        CloseLocked(lock);
    }
    delete this;
    return kOk;
}

Result System::GetVersion(uint32_t* version) const {
    if (version == nullptr) return kErrInvalidParam;
    *version = m_backend.Version();
    return kOk;
}

Result System::SetOutput(OutputType type) {
    Record("System.setOutput %d", static_cast<int>(type));
    std::lock_guard lock(m_mutex);
    if (m_initialized) return kErrInitialized;
    if (type != OutputType::Auto) {
        // Checked before it is stored, so a refused type leaves the earlier choice in force.
        const Result r = m_backend.CheckOutput(type);
        if (r != kOk) return r;
    }
    m_outputType = type;
    return kOk;
}

Result System::GetOutput(OutputType* type) const {
    if (type == nullptr) return kErrInvalidParam;
    std::lock_guard lock(m_mutex);
    *type = m_outputType;
    return kOk;
}

Result System::Init(int32_t maxChannels) {
    Record("System.init %d", maxChannels);
    std::unique_lock lock(m_mutex);
    if (m_initialized) return kErrInitialized;
    if (maxChannels < 1 || maxChannels > kMaxChannels) return kErrInvalidParam;
    // Auto is resolved in a local: a failed open leaves the setting at Auto, while success stores
    // the type really used, which GetOutput then reports.
    OutputType type = m_outputType;
    if (type == OutputType::Auto)
        type = m_backend.CheckOutput(OutputType::Device) == kOk ? OutputType::Device : OutputType::NoSound;
    std::unique_ptr<Output> output;
    Result r = m_backend.OpenOutput(type, output);
    if (r != kOk) return r;
    // Close keeps the channel objects, so Channel pointers handed out earlier stay valid until
    // this point of the next Init, or until Release.
    m_channels.clear();
    for (int32_t i = 0; i < maxChannels; ++i) m_channels.emplace_back(new Channel(*this, i));
    m_outputType = type;
    m_output = std::move(output);
    // Set before Start, so that a Mix call from the new output finds the system ready. A failed
    // start undoes it through CloseLocked.
    m_initialized = true;
    r = m_output->Start(*this);
    if (r != kOk) {
        CloseLocked(lock);
        return r;
    }
    return kOk;
}

Result System::Close() {
    Record("System.close");
    std::unique_lock lock(m_mutex);
    if (!m_initialized) return kErrUninitialized;
    CloseLocked(lock);
    return kOk;
}

// Enters and returns with the lock held but gives it up in between, so callers must not rely on
// state read earlier. The lock must be held just once, as one unlock undoes only one level of a
// recursive mutex. Clearing m_initialized first makes a Mix call in the gap write silence. Sounds
// and DSPs survive a close.
void System::CloseLocked(std::unique_lock<std::recursive_mutex>& lock) {
    for (auto& channel : m_channels) StopChannelLocked(*channel);
    m_initialized = false;
    std::unique_ptr<Output> output = std::move(m_output);
    // The output's thread may be waiting for the lock inside Mix: let it finish.
    lock.unlock();
    if (output) output->Stop();
    output.reset();
    lock.lock();
}

Result System::CreateSound(const void* data, size_t length, Mode mode, Sound** out) {
    if (out == nullptr) return kErrInvalidParam;
    *out = nullptr;
    std::lock_guard lock(m_mutex);
    if (!m_initialized) return kErrUninitialized;
    if (data == nullptr || length == 0) return kErrInvalidParam;
    std::unique_ptr<StreamDecoder> decoder;
    const Result r = StreamDecoder::Open(data, length, decoder);
    if (r != kOk) {
        Record("System.createSound %zu 0x%X -> error %d", length, mode, r);
        return r;
    }
    // The id is taken only after the decoder has opened, so a bad file uses none up.
    std::unique_ptr<Sound> sound(new Sound(*this, m_nextId++));
    sound->m_mode = mode;
    sound->m_name = decoder->Title();
    sound->m_rate = decoder->Rate();
    sound->m_channels = decoder->Channels();
    // A stream keeps its decoder and starts with the length the file announces. Other sounds are
    // decoded in full here, so their length is the real one and the decoder is freed on return.
    if (mode & kCreateStream) {
        sound->m_frames = decoder->Frames();
        sound->m_stream = std::move(decoder);
    } else {
        sound->m_frames = decoder->DecodeAll(sound->m_pcm);
    }
    *out = sound.get();
    Record("System.createSound %zu 0x%X -> S%u", length, mode, sound->m_id);
    // Moving the unique_ptr leaves the Sound where it is, so the pointer in `*out` stays good.
    m_sounds.push_back(std::move(sound));
    return kOk;
}

// The first idle channel wins at once. Otherwise one victim is chosen: among priorities 10, 200
// and 200 with volumes 1, 0.8 and 0.3, it is the third.
Channel* System::PickChannelLocked(int32_t priority) {
    Channel* victim = nullptr;
    for (auto& c : m_channels) {
        if (!c->Busy()) return c.get();
        // The least important: highest priority value, then the quietest, then the oldest.
        if (victim == nullptr || c->m_priority > victim->m_priority ||
            (c->m_priority == victim->m_priority &&
             (c->m_volume < victim->m_volume ||
              (c->m_volume == victim->m_volume && c->m_serial < victim->m_serial))))
            victim = c.get();
    }
    // A smaller value is more important. A victim at 100 is not given up for a request at 128, but
    // one at 128 is.
    if (victim == nullptr || victim->m_priority < priority) return nullptr;
    return victim;
}

Result System::PlaySound(Sound* sound, bool paused, Channel** channel) {
    std::lock_guard lock(m_mutex);
    if (channel != nullptr) *channel = nullptr;
    if (!m_initialized) return kErrUninitialized;
    if (sound == nullptr || &sound->m_system != this) return kErrInvalidParam;
    // A stream has one decoder, so it can only play on one channel.
    if (sound->IsStream() && sound->m_streamChannel != nullptr) StopChannelLocked(*sound->m_streamChannel);
    // Picked after the stream's old channel has stopped, so that channel counts as idle and can be
    // reused.
    Channel* c = PickChannelLocked(kPriorityDefault);
    if (c == nullptr) {
        Record("System.playSound S%u %d -> stolen", sound->m_id, paused);
        return kErrChannelStolen;
    }
    StopChannelLocked(*c);
    // The serial grows with each start, so a smaller one marks an older sound in
    // PickChannelLocked's tie-break.
    c->Start(*sound, paused, ++m_playSerial);
    if (channel != nullptr) *channel = c;
    Record("System.playSound S%u %d -> C%d", sound->m_id, paused, c->m_index);
    return kOk;
}

void System::StopChannelLocked(Channel& channel) {
    if (channel.Busy()) channel.Finish();
}

Result System::CreateDspByType(DspType type, Dsp** out) {
    if (out == nullptr) return kErrInvalidParam;
    *out = nullptr;
    std::lock_guard lock(m_mutex);
    if (!m_initialized) return kErrUninitialized;
    if (type != DspType::LowPass && type != DspType::HighPass && type != DspType::PitchShift) {
        Record("System.createDSPByType %d -> error", static_cast<int>(type));
        return kErrInvalidParam;
    }
    std::unique_ptr<Dsp> dsp(new Dsp(*this, m_nextId++, type));
    *out = dsp.get();
    Record("System.createDSPByType %d -> D%u", static_cast<int>(type), dsp->m_id);
    m_dsps.push_back(std::move(dsp));
    return kOk;
}

Result System::AddDsp(Dsp* dsp) {
    std::lock_guard lock(m_mutex);
    if (dsp == nullptr || &dsp->m_system != this) return kErrInvalidParam;
    Record("System.addDSP D%u", dsp->m_id);
    // Leaving the old chain first keeps a DSP in one chain at a time. It also resets the kernel,
    // so adding a DSP again drops its history.
    DetachDspLocked(dsp);
    m_master->Add(dsp);
    dsp->m_active = true;
    return kOk;
}

void System::DetachDspLocked(Dsp* dsp) {
    if (dsp->m_chain != nullptr) dsp->m_chain->Remove(dsp);
    dsp->m_kernel->Reset();
}

Result System::GetChannelsPlaying(int32_t* count) const {
    if (count == nullptr) return kErrInvalidParam;
    std::lock_guard lock(m_mutex);
    *count = static_cast<int32_t>(
        std::count_if(m_channels.begin(), m_channels.end(), [](const auto& c) { return c->Busy(); }));
    return kOk;
}

void System::ReleaseSoundLocked(Sound* sound) {
    // Channels playing the sound must stop before the erase below destroys it, or they would mix
    // from freed memory.
    for (auto& c : m_channels)
        if (c->m_sound == sound) StopChannelLocked(*c);
    std::erase_if(m_sounds, [sound](const auto& s) { return s.get() == sound; });
}

void System::ReleaseDspLocked(Dsp* dsp) {
    // Taken out of its chain first, so the chain keeps no pointer to a destroyed DSP.
    DetachDspLocked(dsp);
    std::erase_if(m_dsps, [dsp](const auto& d) { return d.get() == dsp; });
}

Result System::Render(float* stereo, uint32_t frames) {
    if (stereo == nullptr) return kErrInvalidParam;
    std::lock_guard lock(m_mutex);
    if (!m_initialized) return kErrUninitialized;
    return m_output->Render(stereo, frames);
}

void System::Mix(float* stereo, uint32_t frames) {
    std::lock_guard lock(m_mutex);
    // The caller's buffer must be filled even when closed, since the output plays whatever it
    // holds.
    if (!m_initialized) {
        std::memset(stereo, 0, sizeof(float) * 2 * frames);
        return;
    }
    while (frames > 0) {
        // A request for 1200 frames is mixed as 512, 512 and 176.
        const uint32_t n = std::min(frames, kBlockFrames);
        MixBlock(stereo, n);
        stereo += 2 * n;
        frames -= n;
    }
}

void System::MixBlock(float* stereo, uint32_t frames) {
    std::memset(stereo, 0, sizeof(float) * 2 * frames);
    // The channels share one buffer that starts silent; the master chain runs last, on their sum.
    for (auto& channel : m_channels) channel->MixInto(stereo, m_scratch.data(), frames);
    m_master->Process(stereo, frames);
}

void System::Record(const char* format, ...) const {
    // Leaving early saves the formatting when the backend keeps no record.
    if (!m_backend.Records()) return;
    char line[256];
    va_list args;
    va_start(args, format);
    // Longer lines are cut to 255 characters and the terminator.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    m_backend.Record(line);
}

}  // namespace sound
