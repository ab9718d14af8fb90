#pragma once
// The colour stream's controller: keeps the pointer and length of the sample the UVC device
// holds until the buffers are unlocked; nothing is copied.
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "CBufferController.h"

namespace celdra {

class IDevice;

class CColourController : public CBufferController {
public:
    using CBufferController::CBufferController;

    bool Publish() override;
    int32_t GetBufferIndex() override { return m_index.load(); }
    // Valid while the locked flag is set. A handler given the pointer of the locked sample holds
    // it until the dispatcher is done with the handlers.
    void* GetReadBuffer(int32_t* size) override;
    void* GetWriteBuffer(int32_t* size) override;
    // Refuses a sample given back before it was taken, and any sample after a stop's give-back
    // until the capture thread has ended.
    bool AcceptFrame(CLockedBuffer& frame) override;
    // Unlocks and gives the sample back to the device in one step with AcceptFrame, so the
    // controller is never locked on a sample the device has back. A give-back from outside the
    // dispatch thread while a frame is in the handlers' hands waits for the end of the hand.
    void GiveBack(IDevice& device);
    // A stop's give-back: before the capture thread is joined no sample is taken after it; after
    // the join the capture may take samples again once it is started. Before the join, from
    // outside the dispatch thread, a sample a handler was given goes back only at the end of the
    // hand: true then, and WaitForHand waits for it.
    bool GiveBackOnStop(IDevice& device, bool captureEnded);
    // Waits until no give-back waits for the end of the hand. Called without the camera lock,
    // which the dispatcher's release and HandlersFinished take.
    void WaitForHand();
    void HandlersFinished() override;
    bool SetFrame(void* data, int32_t size) override;
    bool SetFrames(void* data1, int32_t size1, void* data2, int32_t size2) override;

private:
    bool OnDispatchThread();
    // A frame taken is still in the handlers' hands and the caller is not one of them; under
    // the hand-over lock.
    bool HeldByHandlers();
    // Gives the sample back now; under the hand-over lock.
    void GiveBackNow(IDevice& device);

    std::mutex m_handOver;   // AcceptFrame against the give-backs; the members below
    // Frames taken, and those of them whose handlers the dispatcher finished, in order: one
    // event each, ended by the dispatcher even after a stop.
    uint64_t m_accepted = 0;
    uint64_t m_finished = 0;
    IDevice* m_deferred = nullptr;   // a give-back that waits for the end of the hand
    std::condition_variable m_given;   // the deferred give-back was made
    bool m_stopping = false;         // a stop gave the sample back; nothing is taken
    bool m_handedOut = false;        // a handler was given the pointer of the sample taken
    // Written by the capture thread while unlocked, read by handlers while locked.
    void* m_data1 = nullptr;
    void* m_data2 = nullptr;
    int32_t m_size1 = 0;
    int32_t m_size2 = 0;
    std::atomic<int32_t> m_index{0};   // also read by callers without the buffer lock
};

}  // namespace celdra
