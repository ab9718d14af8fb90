#pragma once
// The frame buffers of one camera. The capture thread fills and publishes a buffer; the
// new-frame handlers read the published one until the camera unlocks it.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "CDependencyNode.h"
#include "CTimer.h"

namespace celdra {

class CLockedBuffer;
class CTOFCamera;

class CBufferController : public CDependencyNode {
public:
    // Registers with the camera's listener list.
    explicit CBufferController(CTOFCamera& camera);
    // Leaves the listener list.
    ~CBufferController() override;
    CBufferController(const CBufferController&) = delete;
    CBufferController& operator=(const CBufferController&) = delete;

    // Camera parameters changed.
    void OnChanged() override {}
    void OnCommitted() override {}

    // Makes the buffer just filled the one handlers read; false while the last is locked.
    virtual bool Publish() = 0;
    virtual int32_t GetBufferIndex() = 0;
    virtual void* GetReadBuffer(int32_t* size) = 0;
    virtual void* GetWriteBuffer(int32_t* size) = 0;
    // Takes a frame lent by a UVC device.
    virtual bool AcceptFrame(CLockedBuffer& frame) = 0;
    virtual bool SetFrame(void* data, int32_t size);
    virtual bool SetFrames(void* data1, int32_t size1, void* data2, int32_t size2);

    // Set from publication until the camera's UnlockBuffers; handed between the capture
    // thread (which writes the buffers while it is clear) and the handlers.
    bool IsLocked() const { return m_locked.load(std::memory_order_acquire); }
    void ClearLocked() { m_locked.store(false, std::memory_order_release); }
    // The camera gives the published buffers back: the handlers are done with them.
    virtual void Release() { ClearLocked(); }
    // The dispatcher is done with the published frame; under the camera lock.
    virtual void HandlersFinished() {}
    CTimer& Timer(int32_t index) { return m_timers[index & 1]; }

protected:
    void SetLocked() { m_locked.store(true, std::memory_order_release); }

    CTOFCamera& m_camera;   // not owned

private:
    std::atomic<bool> m_locked{false};
    CTimer m_timers[2];
};

// The controllers that hand out depth maps. A published frame stays in the handlers' hands
// until the dispatcher is done with it: nothing is published meanwhile, and a parameter change
// that would rewrite the buffers waits for the end of the hand.
class CProcessingController : public CBufferController {
public:
    using CBufferController::CBufferController;

    // Takes the buffer lock, so the capture thread fills no buffer meanwhile.
    void OnChanged() override;
    // False while the last frame is locked or its handlers have not finished with it.
    bool Publish() override;
    void Release() override;
    void HandlersFinished() override;

    virtual void GetVerticesFixedPoint(const int16_t** data, uint32_t* count, int16_t threshold) = 0;
    virtual void GetVertices(const float** data, uint32_t* count, int16_t threshold) = 0;
    virtual void GetPhaseMap(const int16_t** data, uint32_t* count, int16_t threshold) = 0;
    virtual void GetConfidenceMap(const int16_t** data, uint32_t* count) = 0;
    // The confidence map copied out, for callers outside the handlers, whose pointer must not
    // depend on the next frame or parameter change.
    virtual void CopyConfidenceMap(std::vector<int16_t>* out);
    virtual void GetMovementMap(const uint8_t** data, uint32_t* count) = 0;
    virtual void AddFilter(int32_t filter) = 0;
    virtual void RemoveFilter(int32_t filter) = 0;
    // The array is released with the exported delete function (free).
    virtual void GetActiveFilters(int32_t** filters, uint32_t* count) = 0;
    virtual int32_t GetOutput13(const int16_t** data, uint32_t* count, int32_t* value) = 0;
    virtual int32_t GetOutput14(const int16_t** data, uint32_t* count) = 0;
    virtual int32_t ResetBackground() = 0;

protected:
    // Makes the buffer just filled the one handlers read; false when that failed. Under the
    // hand-over lock.
    virtual bool Swap() = 0;
    // Applies the camera's parameters; under the buffer lock and the hand-over lock, never while
    // a frame is in hand.
    virtual void Configure() = 0;
    // The frame in hand is done with; under the hand-over lock.
    virtual void HandEnded() {}

    std::mutex m_handOver;   // the members below and the locked flag; after the buffer lock
    bool m_inHand = false;   // published, and its dispatcher not yet done with it

private:
    // Applies what waited for the frame in hand.
    void EndHand(std::unique_lock<std::mutex>& handOver);

    // Frames published, and those of them the dispatcher finished, in order: one event each.
    uint64_t m_published = 0;
    uint64_t m_finished = 0;
    bool m_reconfigure = false;
};

}  // namespace celdra
