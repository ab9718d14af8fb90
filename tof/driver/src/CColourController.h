#pragma once
// The colour stream's controller: keeps the pointer and length of the sample the UVC device
// holds until the buffers are unlocked; nothing is copied.
#include <atomic>
#include <mutex>

#include "CBufferController.h"

namespace celdra {

class IDevice;

class CColourController : public CBufferController {
public:
    using CBufferController::CBufferController;

    bool Publish() override;
    int32_t GetBufferIndex() override { return m_index.load(); }
    // Valid while the locked flag is set.
    void* GetReadBuffer(int32_t* size) override;
    void* GetWriteBuffer(int32_t* size) override;
    // Refuses a sample given back before it was taken.
    bool AcceptFrame(CLockedBuffer& frame) override;
    // Unlocks and gives the sample back to the device in one step with AcceptFrame, so the
    // controller is never locked on a sample the device has back.
    void GiveBack(IDevice& device);
    bool SetFrame(void* data, int32_t size) override;
    bool SetFrames(void* data1, int32_t size1, void* data2, int32_t size2) override;

private:
    std::mutex m_handOver;   // AcceptFrame against GiveBack
    // Written by the capture thread while unlocked, read by handlers while locked.
    void* m_data1 = nullptr;
    void* m_data2 = nullptr;
    int32_t m_size1 = 0;
    int32_t m_size2 = 0;
    std::atomic<int32_t> m_index{0};   // also read by callers without the buffer lock
};

}  // namespace celdra
