// The OpenAL backend: the default device through a streaming source, the loopback device
// rendered by the caller, and the no-sound output. Each output has its own context, made
// current per thread, so that several systems can live side by side.
#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "NoSoundOutput.h"
#include "platform/sound/Backend.h"

namespace sound {

namespace {

// Makes an output's context current on this thread for the lifetime of the guard.
class ContextScope {
public:
    explicit ContextScope(ALCcontext* context) { alcSetThreadContext(context); }
    ~ContextScope() { alcSetThreadContext(nullptr); }
};

// One source fed with a queue of stereo float buffers from the mix.
class QueuedSource {
public:
    bool Create(ALCdevice* device, const ALCint* attributes, uint32_t buffers, uint32_t frames) {
        m_device = device;
        m_context = alcCreateContext(device, attributes);
        if (m_context == nullptr) return false;
        ContextScope scope(m_context);
        if (!alIsExtensionPresent("AL_EXT_FLOAT32")) return false;
        alGetError();
        alGenSources(1, &m_source);
        m_buffers.resize(buffers);
        alGenBuffers(static_cast<ALsizei>(buffers), m_buffers.data());
        m_free = m_buffers;
        // Head-relative at the listener: the stereo mix goes straight to the two sides.
        alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(m_source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        if (alIsExtensionPresent("AL_SOFT_direct_channels")) alSourcei(m_source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        m_frames = frames;
        m_pcm.resize(2 * frames);
        return alGetError() == AL_NO_ERROR;
    }

    void Destroy() {
        if (m_context != nullptr) {
            {
                ContextScope scope(m_context);
                if (m_source != 0) {
                    alSourceStop(m_source);
                    alSourcei(m_source, AL_BUFFER, 0);
                    alDeleteSources(1, &m_source);
                }
                if (!m_buffers.empty()) alDeleteBuffers(static_cast<ALsizei>(m_buffers.size()), m_buffers.data());
            }
            alcDestroyContext(m_context);
        }
        if (m_device != nullptr) alcCloseDevice(m_device);
        m_context = nullptr;
        m_device = nullptr;
    }

    ALCcontext* Context() const { return m_context; }
    ALCdevice* Device() const { return m_device; }

    // Takes back the buffers played, refills until `target` buffers wait in the queue,
    // and restarts the source after an underrun. The context must be current.
    void Feed(MixSource& source, uint32_t target) {
        ALint processed = 0;
        alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0) {
            ALuint b = 0;
            alSourceUnqueueBuffers(m_source, 1, &b);
            m_free.push_back(b);
        }
        ALint queued = 0;
        alGetSourcei(m_source, AL_BUFFERS_QUEUED, &queued);
        while (static_cast<uint32_t>(queued) < target && !m_free.empty()) {
            const ALuint b = m_free.back();
            m_free.pop_back();
            source.Mix(m_pcm.data(), m_frames);
            alBufferData(b, AL_FORMAT_STEREO_FLOAT32, m_pcm.data(),
                         static_cast<ALsizei>(m_pcm.size() * sizeof(float)), kMixRate);
            alSourceQueueBuffers(m_source, 1, &b);
            ++queued;
        }
        ALint state = 0;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING && queued > 0) alSourcePlay(m_source);
    }

    uint32_t Frames() const { return m_frames; }

private:
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    ALuint m_source = 0;
    std::vector<ALuint> m_buffers;
    std::vector<ALuint> m_free;
    std::vector<float> m_pcm;
    uint32_t m_frames = 0;
};

// The default playback device; a thread keeps the queue full.
class DeviceOutput : public Output {
public:
    static constexpr uint32_t kBuffers = 4;
    static constexpr uint32_t kFrames = 1024;   // about 21 ms each

    ~DeviceOutput() override {
        Stop();
        m_queue.Destroy();
    }

    Result Open() {
        ALCdevice* device = alcOpenDevice(nullptr);
        if (device == nullptr) return kErrOutput;
        if (!m_queue.Create(device, nullptr, kBuffers, kFrames)) return kErrOutput;
        return kOk;
    }

    Result Start(MixSource& source) override {
        m_stop = false;
        m_thread = std::thread([this, &source] { Run(source); });
        return kOk;
    }

    void Stop() override {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }

private:
    void Run(MixSource& source) {
        ContextScope scope(m_queue.Context());
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            lock.unlock();
            m_queue.Feed(source, kBuffers);
            lock.lock();
            // A quarter of a buffer: the queue never runs far below full.
            m_wake.wait_for(lock, std::chrono::milliseconds(5), [this] { return m_stop; });
        }
    }

    QueuedSource m_queue;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

// OpenAL's loopback device: nothing plays until the caller renders.
class LoopbackOutput : public Output {
public:
    static constexpr uint32_t kBuffers = 3;
    static constexpr uint32_t kFrames = 512;

    ~LoopbackOutput() override { m_queue.Destroy(); }

    Result Open() {
        ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
        if (device == nullptr) return kErrOutput;
        if (!alcIsRenderFormatSupportedSOFT(device, kMixRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
            alcCloseDevice(device);
            return kErrOutput;
        }
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,     ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY,            static_cast<ALCint>(kMixRate),
                                     ALC_HRTF_SOFT,            ALC_FALSE,
                                     0};
        if (!m_queue.Create(device, attributes, kBuffers, kFrames)) return kErrOutput;
        return kOk;
    }

    Result Start(MixSource& source) override {
        m_source = &source;
        return kOk;
    }

    void Stop() override { m_source = nullptr; }

    Result Render(float* stereo, uint32_t frames) override {
        if (m_source == nullptr) return kErrUninitialized;
        ContextScope scope(m_queue.Context());
        while (frames > 0) {
            // Two queued buffers cover one render step, so the source never runs dry.
            const uint32_t n = std::min(frames, kFrames);
            m_queue.Feed(*m_source, 2);
            alcRenderSamplesSOFT(m_queue.Device(), stereo, static_cast<ALCsizei>(n));
            stereo += 2 * n;
            frames -= n;
        }
        return kOk;
    }

private:
    QueuedSource m_queue;
    MixSource* m_source = nullptr;
};

class OpenAl : public Backend {
public:
    Result CheckOutput(OutputType type) override {
        switch (type) {
        case OutputType::Auto:
        case OutputType::NoSound: return kOk;
        case OutputType::Device: {
            ALCdevice* device = alcOpenDevice(nullptr);
            if (device == nullptr) return kErrOutput;
            alcCloseDevice(device);
            return kOk;
        }
        case OutputType::Loopback:
            return alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") ? kOk : kErrOutput;
        }
        return kErrInvalidParam;
    }

    Result OpenOutput(OutputType type, std::unique_ptr<Output>& out) override {
        switch (type) {
        case OutputType::NoSound: out = std::make_unique<NoSoundOutput>(); return kOk;
        case OutputType::Device: return OpenInto<DeviceOutput>(out);
        case OutputType::Loopback: return OpenInto<LoopbackOutput>(out);
        case OutputType::Auto: break;
        }
        return kErrInvalidParam;
    }

private:
    template <class T>
    static Result OpenInto(std::unique_ptr<Output>& out) {
        auto output = std::make_unique<T>();
        const Result r = output->Open();
        if (r == kOk) out = std::move(output);
        return r;
    }
};

}  // namespace

Backend& OpenAlBackend() {
    static OpenAl backend;
    return backend;
}

}  // namespace sound
