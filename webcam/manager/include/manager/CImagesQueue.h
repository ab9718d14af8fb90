#pragma once
// The queue of images to record between the recording controller and the file recorder's
// thread: pushes count as pending wake-ups; a flush does not take the counts back.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "manager/ManagerExport.h"
#include "webcam/ImageRecords.h"

// A recorded image: a header of its own whose m_imageData is an array owned with it.
using RecordedImage = std::shared_ptr<SImageHeader>;

struct VYR3D_MANAGER_API CImageHeaderDeleter {
    void operator()(SImageHeader* header) const;
};

class VYR3D_MANAGER_API CImagesQueue {
public:
    static constexpr uint32_t kMaxSize = 2147483647u;

    explicit CImagesQueue(uint32_t maxSize = kMaxSize);
    ~CImagesQueue();
    CImagesQueue(const CImagesQueue&) = delete;
    CImagesQueue& operator=(const CImagesQueue&) = delete;

    // False when the queue already holds its maximum.
    bool Push(RecordedImage image);
    // The front image, or empty when the queue is empty; does not wait.
    RecordedImage Pop();
    void Flush();
    uint32_t GetSize() const { return m_size.load(); }

    // Waits for a pending push or an interrupt: 0 for the interrupt, 1 for a push (one
    // pending count taken). An interrupt is taken before pending pushes.
    int32_t WaitPendingOrInterrupt();
    void Interrupt();

private:
    std::deque<RecordedImage> m_images;
    uint32_t m_maxSize;
    std::atomic<uint32_t> m_size{0};
    std::mutex m_lock;   // the deque

    std::mutex m_pendingLock;
    std::condition_variable m_pendingSignal;
    int64_t m_pendingImages = 0;
    bool m_interrupt = false;
};
