/*
 * Plays one sound at a time and adds it to a stereo mix. MixInto fills a scratch block through
 * GenerateSample or GenerateStream, which resample from m_position to kMixRate, then sends the
 * block through the DSP chain and adds it with ramped gains. At the end of a pass NextPass begins
 * the next loop; when none is left the block comes back short and MixInto calls Finish. The
 * setters change this state under the system's mutex, while Start, Finish and the mixing methods
 * touch it without locking by themselves.
 */
#include "platform/sound/Channel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "DspChain.h"
#include "StreamDecoder.h"
#include "platform/sound/Dsp.h"
#include "platform/sound/Sound.h"
#include "platform/sound/System.h"

namespace sound {

namespace {

// Writes frame `a` blended towards frame `b` as one stereo frame.
template <uint32_t kChannels>
inline void Blend(float* out, const float* a, const float* b, float t) {
    // The output is stereo in both cases, so a mono frame is written to both sides.
    if constexpr (kChannels == 1) {
        const float v = a[0] + (b[0] - a[0]) * t;
        out[0] = v;
        out[1] = v;
    } else {
        out[0] = a[0] + (b[0] - a[0]) * t;
        out[1] = a[1] + (b[1] - a[1]) * t;
    }
}

// Resamples frames [first, end) of `data` (its frame 0 is frame `base` of the sound) by
// linear interpolation, from `position` in steps of `step` > 0, while the read position
// stays below `limit` (last frame + 1) and fewer than `frames` are written. Beyond the
// last frame the partner of the interpolation is the frame itself.
template <uint32_t kChannels>
uint32_t ResampleForward(float* out, const float* data, int64_t base, int64_t end, int64_t limit,
                         double& position, double step, uint32_t frames) {
    // Position is a reference, so the fraction reached here carries over to the next call and
    // blocks join without a jump. With step 0.5 from position 0, the outputs are frame 0, the
    // midpoint of frames 0 and 1, then frame 1.
    uint32_t n = 0;
    while (n < frames) {
        const auto i = static_cast<int64_t>(position);
        if (i >= limit) break;
        const float* a = data + (i - base) * kChannels;
        const float* b = i + 1 < end ? a + kChannels : a;
        Blend<kChannels>(out + 2 * n, a, b, static_cast<float>(position - static_cast<double>(i)));
        position += step;
        ++n;
    }
    return n;
}

// The step is negative here, so the lower bound of the position ends the run. The fraction still
// blends towards the following frame: position 2.25 gives three quarters of frame 2 and one
// quarter of frame 3.
template <uint32_t kChannels>
uint32_t ResampleBackward(float* out, const float* data, int64_t end, double& position, double step,
                          uint32_t frames) {
    uint32_t n = 0;
    while (n < frames && position >= 0.0) {
        const auto i = static_cast<int64_t>(position);
        const float* a = data + i * kChannels;
        const float* b = i + 1 < end ? a + kChannels : a;
        Blend<kChannels>(out + 2 * n, a, b, static_cast<float>(position - static_cast<double>(i)));
        position += step;
        ++n;
    }
    return n;
}

}  // namespace

Channel::Channel(System& system, int32_t index)
    : m_system(system), m_index(index), m_chain(new DspChain()) {}

// The chain does not own its DSPs: its destructor only clears their back pointers.
Channel::~Channel() {
    delete m_chain;
}

// Resets everything the previous sound may have changed except the DSP chain, which Finish
// empties.
void Channel::Start(Sound& sound, bool paused, uint64_t serial) {
    m_sound = &sound;
    m_paused = paused;
    m_volume = 1.0f;
    m_pan = 0.0f;
    m_frequency = static_cast<float>(sound.m_rate);
    m_priority = kPriorityDefault;
    m_position = 0.0;
    // The loop-off flag wins when both flags are set.
    const bool looping = (sound.m_mode & kLoopNormal) != 0 && (sound.m_mode & kLoopOff) == 0;
    m_loopsLeft = looping ? sound.m_loopCount : 0;
    m_serial = serial;
    // Makes the first mixed block take its gains at once instead of ramping from those of the
    // previous sound.
    m_fresh = true;
    // A stream has a single decoder, so the sound notes which channel reads it and the decoder
    // goes back to the start together with m_position.
    if (sound.IsStream()) {
        sound.m_streamChannel = this;
        sound.m_stream->Seek(0);
    }
}

void Channel::Finish() {
    // Another channel may have taken over the stream since, because Start overwrites this pointer;
    // only the current reader may clear it.
    if (m_sound != nullptr && m_sound->m_streamChannel == this) m_sound->m_streamChannel = nullptr;
    m_sound = nullptr;
    m_chain->Clear(true);
}

// Holds the lock until the calling method returns and refuses calls on an idle channel, so m_sound
// may be used after it. It expands to several statements, so it belongs at the top level of a
// method body, not under an if without braces.
#define SOUND_CHANNEL_CALL(name)                 \
    std::lock_guard lock(m_system.m_mutex);      \
    if (!Busy()) return kErrInvalidHandle

// The call goes to Record before the busy check, so a refused one is passed on as well.
Result Channel::Stop() {
    m_system.Record("Channel.stop C%d", m_index);
    SOUND_CHANNEL_CALL();
    Finish();
    return kOk;
}

Result Channel::SetPaused(bool paused) {
    m_system.Record("Channel.setPaused C%d %d", m_index, paused);
    SOUND_CHANNEL_CALL();
    m_paused = paused;
    return kOk;
}

Result Channel::GetPaused(bool* paused) const {
    if (paused == nullptr) return kErrInvalidParam;
    SOUND_CHANNEL_CALL();
    *paused = m_paused;
    return kOk;
}

// An idle channel is a valid answer here, not an invalid handle, hence the plain lock.
Result Channel::IsPlaying(bool* playing) const {
    if (playing == nullptr) return kErrInvalidParam;
    std::lock_guard lock(m_system.m_mutex);
    *playing = Busy();
    return kOk;
}

Result Channel::SetVolume(float volume) {
    m_system.Record("Channel.setVolume C%d %g", m_index, volume);
    // std::clamp would let a NaN through, since comparisons with it are false, and it would end up
    // in the gains.
    if (std::isnan(volume)) return kErrInvalidParam;
    SOUND_CHANNEL_CALL();
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    return kOk;
}

Result Channel::GetVolume(float* volume) const {
    if (volume == nullptr) return kErrInvalidParam;
    SOUND_CHANNEL_CALL();
    *volume = m_volume;
    return kOk;
}

Result Channel::SetPan(float pan) {
    m_system.Record("Channel.setPan C%d %g", m_index, pan);
    if (std::isnan(pan)) return kErrInvalidParam;
    SOUND_CHANNEL_CALL();
    m_pan = std::clamp(pan, -1.0f, 1.0f);
    return kOk;
}

Result Channel::GetPan(float* pan) const {
    if (pan == nullptr) return kErrInvalidParam;
    SOUND_CHANNEL_CALL();
    *pan = m_pan;
    return kOk;
}

Result Channel::SetFrequency(float hz) {
    m_system.Record("Channel.setFrequency C%d %g", m_index, hz);
    if (!std::isfinite(hz)) return kErrInvalidParam;
    SOUND_CHANNEL_CALL();
    // GenerateStream only reads forwards. The test needs m_sound and so comes after the busy
    // check.
    if (hz < 0.0f && m_sound->IsStream()) return kErrInvalidParam;
    // Beyond this the resampler would skip more than 1000 frames per output frame.
    m_frequency = std::clamp(hz, -1000.0f * kMixRate, 1000.0f * kMixRate);
    return kOk;
}

Result Channel::GetFrequency(float* hz) const {
    if (hz == nullptr) return kErrInvalidParam;
    SOUND_CHANNEL_CALL();
    *hz = m_frequency;
    return kOk;
}

Result Channel::SetPriority(int32_t priority) {
    m_system.Record("Channel.setPriority C%d %d", m_index, priority);
    SOUND_CHANNEL_CALL();
    if (priority < kPriorityHighest || priority > kPriorityLowest) return kErrInvalidParam;
    m_priority = priority;
    return kOk;
}

Result Channel::GetPriority(int32_t* priority) const {
    if (priority == nullptr) return kErrInvalidParam;
    SOUND_CHANNEL_CALL();
    *priority = m_priority;
    return kOk;
}

Result Channel::GetCurrentSound(Sound** sound) const {
    if (sound == nullptr) return kErrInvalidParam;
    std::lock_guard lock(m_system.m_mutex);
    *sound = m_sound;
    return kOk;
}

Result Channel::SetPosition(uint32_t position, TimeUnit unit) {
    m_system.Record("Channel.setPosition C%d %u %u", m_index, position, static_cast<uint32_t>(unit));
    SOUND_CHANNEL_CALL();
    int64_t frame;
    switch (unit) {
    // Widened before multiplying: 100000 ms at 48000 Hz gives 4800000000, which does not fit in 32
    // bits.
    case TimeUnit::Ms: frame = static_cast<int64_t>(position) * m_sound->m_rate / 1000; break;
    case TimeUnit::Pcm: frame = position; break;
    default: return kErrInvalidParam;
    }
    // The end itself is not a valid position, but 0 is accepted even for a sound with no frames.
    if (frame >= m_sound->m_frames && !(frame == 0 && m_sound->m_frames == 0)) return kErrInvalidParam;
    m_position = static_cast<double>(frame);
    if (m_sound->IsStream()) m_sound->m_stream->Seek(frame);
    return kOk;
}

Result Channel::GetPosition(uint32_t* position, TimeUnit unit) const {
    if (position == nullptr) return kErrInvalidParam;
    SOUND_CHANNEL_CALL();
    // Between blocks the position can lie past either end, as NextPass runs only when more frames
    // are wanted; this is why the value is clamped below.
    const auto frame = static_cast<int64_t>(m_position);
    int64_t value;
    switch (unit) {
    case TimeUnit::Ms: value = frame * 1000 / m_sound->m_rate; break;
    case TimeUnit::Pcm: value = frame; break;
    default: return kErrInvalidParam;
    }
    *position = static_cast<uint32_t>(std::clamp<int64_t>(value, 0, UINT32_MAX));
    return kOk;
}

Result Channel::AddDsp(Dsp* dsp) {
    if (dsp == nullptr || &dsp->m_system != &m_system) return kErrInvalidParam;
    m_system.Record("Channel.addDSP C%d D%u", m_index, dsp->m_id);
    SOUND_CHANNEL_CALL();
    // A DSP has one m_chain pointer and can be in one chain only, so it leaves its old one before
    // joining this.
    m_system.DetachDspLocked(dsp);
    m_chain->Add(dsp);
    dsp->m_active = true;
    return kOk;
}

Result Channel::GetIndex(int32_t* index) const {
    if (index == nullptr) return kErrInvalidParam;
    *index = m_index;
    return kOk;
}

#undef SOUND_CHANNEL_CALL

// Moves the position into the next pass and returns false when no loops are left. A positive
// m_loopsLeft counts down, so 2 gives three passes in all; a negative one is never changed and
// loops for ever.
bool Channel::NextPass() {
    if (m_loopsLeft == 0) return false;
    if (m_loopsLeft > 0) --m_loopsLeft;
    const auto length = static_cast<double>(m_sound->m_frames);
    // Keeps the overshoot, so that loops stay in time: position 101.5 in a sound of 100 frames
    // becomes 1.5.
    if (m_position >= length) m_position -= length;
    else if (m_position < 0.0) m_position += length;
    // A step longer than the whole sound would still be outside it.
    m_position = std::clamp(m_position, 0.0, std::max(0.0, length - 1.0));
    // The decoder has to follow the new position.
    if (m_sound->IsStream()) m_sound->m_stream->Seek(static_cast<int64_t>(m_position));
    return true;
}

// Returns fewer frames than asked only when the sound has ended or is empty. A short loop may take
// several rounds to fill one block.
uint32_t Channel::GenerateSample(float* out, uint32_t frames) {
    const Sound& s = *m_sound;
    const double step = static_cast<double>(m_frequency) / kMixRate;
    const int64_t length = s.m_frames;
    uint32_t done = 0;
    while (done < frames) {
        if (length == 0) break;
        if (step > 0.0) {
            if (m_position >= static_cast<double>(length) && !NextPass()) break;
            done += s.m_channels == 1
                        ? ResampleForward<1>(out + 2 * done, s.m_pcm.data(), 0, length, length, m_position,
                                             step, frames - done)
                        : ResampleForward<2>(out + 2 * done, s.m_pcm.data(), 0, length, length, m_position,
                                             step, frames - done);
        } else {
            if (m_position < 0.0 && !NextPass()) break;
            done += s.m_channels == 1
                        ? ResampleBackward<1>(out + 2 * done, s.m_pcm.data(), length, m_position, step,
                                              frames - done)
                        : ResampleBackward<2>(out + 2 * done, s.m_pcm.data(), length, m_position, step,
                                              frames - done);
        }
    }
    return done;
}

uint32_t Channel::GenerateStream(float* out, uint32_t frames) {
    StreamDecoder& d = *m_sound->m_stream;
    const double step = static_cast<double>(m_frequency) / kMixRate;
    uint32_t done = 0;
    bool wrapped = false;   // a new pass began and has produced nothing yet
    while (done < frames) {
        const auto i = static_cast<int64_t>(m_position);
        if (!d.Fetch(i)) {
            // The end of the file: its true length is known from here on. A pass that
            // yields nothing (the file cannot seek back) ends the sound instead of
            // looping on the spot.
            m_sound->m_frames = d.Frames();
            // NextPass comes last because it uses up a loop and seeks. It wraps by the m_frames
            // just set, so that assignment has to precede it.
            if (wrapped || d.Frames() == 0 || !NextPass()) break;
            wrapped = true;
            continue;
        }
        wrapped = false;
        // Keep the interpolation partner inside the window unless the file ends there.
        const int64_t end = d.WindowEnd();
        // With a window of frames 1000 to 1999, end is 2000 and limit 1999, so frame 1999 waits
        // for the next window to supply its partner. The lower bound i + 1 lets at least one frame
        // through, so the loop always advances.
        const int64_t limit = d.WindowAtEnd() ? end : std::max(i + 1, end - 1);
        done += m_sound->m_channels == 1
                    ? ResampleForward<1>(out + 2 * done, d.Window(), d.WindowStart(), end, limit, m_position,
                                         step, frames - done)
                    : ResampleForward<2>(out + 2 * done, d.Window(), d.WindowStart(), end, limit, m_position,
                                         step, frames - done);
    }
    return done;
}

// Volume 0.8 with pan 0.5 gives 0.4 on the left and 0.8 on the right.
void Channel::TargetGains(float* left, float* right) const {
    // Pan is a balance: the far side fades out, the near side stays at full volume.
    *left = m_volume * std::min(1.0f, 1.0f - m_pan);
    *right = m_volume * std::min(1.0f, 1.0f + m_pan);
}

void Channel::MixInto(float* mix, float* scratch, uint32_t frames) {
    if (!Busy() || m_paused) return;
    uint32_t produced = frames;
    // Frequency 0 holds the position and yields silence. It counts as a full block, so the sound
    // does not end, and the DSPs go on running.
    if (m_frequency == 0.0f) {
        std::memset(scratch, 0, sizeof(float) * 2 * frames);
    } else {
        produced = m_sound->IsStream() ? GenerateStream(scratch, frames) : GenerateSample(scratch, frames);
        // The DSPs and the gain loop work on the whole block, so what the sound did not fill must
        // not keep old scratch data.
        std::memset(scratch + 2 * produced, 0, sizeof(float) * 2 * (frames - produced));
    }
    if (!m_chain->Empty()) m_chain->Process(scratch, frames);

    float left, right;
    TargetGains(&left, &right);
    if (m_fresh) {
        m_gainLeft = left;
        m_gainRight = right;
        m_fresh = false;
    }
    // Ramp from the last block's gains so that changes do not click.
    const float dl = (left - m_gainLeft) / static_cast<float>(frames);
    const float dr = (right - m_gainRight) / static_cast<float>(frames);
    for (uint32_t i = 0; i < frames; ++i) {
        // Using i + 1 brings the last frame to the target: from 0 to 1 over four frames the gains
        // are 0.25, 0.5, 0.75 and 1.
        const float gl = m_gainLeft + dl * static_cast<float>(i + 1);
        const float gr = m_gainRight + dr * static_cast<float>(i + 1);
        mix[2 * i] += scratch[2 * i] * gl;
        mix[2 * i + 1] += scratch[2 * i + 1] * gr;
    }
    m_gainLeft = left;
    m_gainRight = right;
    // Finish comes last, as it empties the chain and drops the sound that this block still needed.
    if (produced < frames) Finish();
}

}  // namespace sound
