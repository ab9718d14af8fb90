#include "manager/CImagesQueue.h"

#include "Vyr3dLogger/Logger.h"

namespace {
ILoggerPointer s_imagesQueueLogger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dManager.CImagesQueue");
}

void CImageHeaderDeleter::operator()(SImageHeader* header) const {
    if (header == nullptr) return;
    delete[] header->m_imageData;
    delete header;
}

CImagesQueue::CImagesQueue(uint32_t maxSize) : m_maxSize(maxSize) {
    VYR_TRACE(s_imagesQueueLogger, "Starting maxSize=" << m_maxSize);
}

CImagesQueue::~CImagesQueue() { Flush(); }

bool CImagesQueue::Push(RecordedImage image) {
    {
        std::lock_guard lock(m_lock);
        if (m_images.size() >= m_maxSize) {
            VYR_ERROR(s_imagesQueueLogger, "Cannot insert image to queue. Max queue size " << m_maxSize << " reached.");
            return false;
        }
        m_images.push_back(std::move(image));
        m_size = static_cast<uint32_t>(m_images.size());
    }
    {
        std::lock_guard lock(m_pendingLock);
        ++m_pendingImages;
    }
    m_pendingSignal.notify_one();
    return true;
}

RecordedImage CImagesQueue::Pop() {
    std::lock_guard lock(m_lock);
    if (m_images.empty()) return {};
    RecordedImage image = std::move(m_images.front());
    m_images.pop_front();
    m_size = static_cast<uint32_t>(m_images.size());
    return image;
}

void CImagesQueue::Flush() {
    while (Pop()) {
    }
}

int32_t CImagesQueue::WaitPendingOrInterrupt() {
    std::unique_lock lock(m_pendingLock);
    m_pendingSignal.wait(lock, [this] { return m_interrupt || m_pendingImages > 0; });
    if (m_interrupt) {
        m_interrupt = false;
        return 0;
    }
    --m_pendingImages;
    return 1;
}

void CImagesQueue::Interrupt() {
    {
        std::lock_guard lock(m_pendingLock);
        m_interrupt = true;
    }
    m_pendingSignal.notify_all();
}
