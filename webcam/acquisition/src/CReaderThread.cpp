#include "acquisition/CReaderThread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

// Everything the thread uses: shared with it, so a caller that gave up owes it nothing.
struct CReaderThread::State {
    std::mutex lock;
    std::condition_variable wake;
    std::shared_ptr<CWMFReader> reader;
    bool pending = false;   // a call handed over, not yet taken
    bool busy = false;      // a call under way
    bool quit = false;
    Call call = Call::Read;
    std::wstring url;
    // The last call's results.
    video::Result result = video::kOk;
    uint32_t streamIndex = 0;
    uint32_t streamFlags = 0;
    int64_t timeStamp = 0;
    video::SamplePtr sample;
    os::Event finished{false, false};
    std::condition_variable idle;
};

CReaderThread::CReaderThread(std::shared_ptr<CWMFReader> reader) : m_state(std::make_shared<State>()) {
    m_state->reader = std::move(reader);
    m_thread = std::thread([state = m_state] { Serve(state); });
}

CReaderThread::~CReaderThread() {
    bool underWay = false;
    {
        std::lock_guard guard(m_state->lock);
        m_state->quit = true;
        underWay = m_state->busy;
        m_state->wake.notify_all();
    }
    // A call that does not return keeps only its own thread.
    if (underWay) {
        m_thread.detach();
    } else {
        m_thread.join();
    }
}

void CReaderThread::Serve(const std::shared_ptr<State>& state) {
    std::unique_lock guard(state->lock);
    for (;;) {
        state->wake.wait(guard, [&] { return state->quit || state->pending; });
        if (state->quit) break;
        state->pending = false;
        state->busy = true;
        const Call call = state->call;
        const std::wstring url = state->url;
        const std::shared_ptr<CWMFReader> reader = state->reader;
        guard.unlock();
        video::Result result = video::kOk;
        uint32_t streamIndex = 0, streamFlags = 0;
        int64_t timeStamp = 0;
        video::SamplePtr sample;
        if (call == Call::Open) {
            result = reader->CreateSourceReader(url.c_str());
        } else {
            result = reader->ReadSample(&streamIndex, &streamFlags, &timeStamp, &sample);
        }
        guard.lock();
        state->result = result;
        state->streamIndex = streamIndex;
        state->streamFlags = streamFlags;
        state->timeStamp = timeStamp;
        state->sample = std::move(sample);
        state->busy = false;
        state->finished.Set();
        state->idle.notify_all();
    }
    // The sample and the reader go with the last reference, here or with the owner.
    state->sample.reset();
}

bool CReaderThread::WaitIdle(uint32_t limitMs) {
    std::unique_lock guard(m_state->lock);
    return m_state->idle.wait_for(guard, std::chrono::milliseconds(limitMs),
                                  [&] { return !m_state->busy && !m_state->pending; });
}

bool CReaderThread::Run(Call call, os::Event* giveUp, uint32_t limitMs) {
    {
        std::lock_guard guard(m_state->lock);
        if (m_state->busy || m_state->pending) return false;   // still held by a call given up on
        m_state->finished.Reset();
        m_state->call = call;
        m_state->pending = true;
        m_state->wake.notify_all();
    }
    os::Event* events[] = {&m_state->finished, giveUp};
    return os::WaitForAny(events, giveUp != nullptr ? 2 : 1, limitMs) == os::kWaitObject0;
}

bool CReaderThread::Open(const wchar_t* url, uint32_t limitMs, video::Result* result) {
    {
        std::lock_guard guard(m_state->lock);
        if (m_state->busy || m_state->pending) return false;
        m_state->url = url != nullptr ? url : L"";
    }
    if (!Run(Call::Open, nullptr, limitMs)) return false;
    std::lock_guard guard(m_state->lock);
    *result = m_state->result;
    return true;
}

bool CReaderThread::Read(os::Event* giveUp, uint32_t* streamIndex, uint32_t* streamFlags, int64_t* timeStamp,
                         video::SamplePtr* sample, video::Result* result) {
    if (!Run(Call::Read, giveUp, os::kInfinite)) return false;
    std::lock_guard guard(m_state->lock);
    *result = m_state->result;
    *streamIndex = m_state->streamIndex;
    *streamFlags = m_state->streamFlags;
    *timeStamp = m_state->timeStamp;
    *sample = std::move(m_state->sample);
    return true;
}
