#pragma once
// Runs the platform reader's blocking calls (open, read) on a thread of its own, so that a
// caller waits for one only as long as it chooses: a file on a stalled network or FUSE folder
// then holds this thread, never a start or a stop. A thread given up on is left behind and
// frees the reader once its call returns.
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "acquisition/AcquisitionExport.h"
#include "acquisition/CWMFReader.h"
#include "platform/os/Event.h"

class VYR3D_ACQUISITION_API CReaderThread {
public:
    explicit CReaderThread(std::shared_ptr<CWMFReader> reader);
    ~CReaderThread();
    CReaderThread(const CReaderThread&) = delete;
    CReaderThread& operator=(const CReaderThread&) = delete;

    // Waits up to `limitMs` until no call is under way: false when one still is.
    bool WaitIdle(uint32_t limitMs);
    // The reader's CreateSourceReader; false when it did not return within `limitMs`.
    bool Open(const wchar_t* url, uint32_t limitMs, video::Result* result);
    // The reader's ReadSample; false when `giveUp` was set first (the read goes on alone).
    bool Read(os::Event* giveUp, uint32_t* streamIndex, uint32_t* streamFlags, int64_t* timeStamp,
              video::SamplePtr* sample, video::Result* result);

private:
    struct State;
    enum class Call { Open, Read };
    // Hands `call` to the thread and waits; false when the wait ended first.
    bool Run(Call call, os::Event* giveUp, uint32_t limitMs);
    static void Serve(const std::shared_ptr<State>& state);

    std::shared_ptr<State> m_state;
    std::thread m_thread;
};
