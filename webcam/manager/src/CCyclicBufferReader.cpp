#include "manager/CCyclicBufferReader.h"

#include "Vyr3dLogger/Logger.h"

ILoggerPointer CCyclicBufferReader::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dManager.CCyclicBufferReader");

CCyclicBufferReader::CCyclicBufferReader()
    : m_cyclicBuffer(nullptr), m_lastReadBufferIndex(-1), m_readBufferLoops(-1) {}

CCyclicBufferReader::~CCyclicBufferReader() = default;

bool CCyclicBufferReader::Init(CCyclicBuffer* cyclicBuffer) {
    if (cyclicBuffer == nullptr) {
        VYR_ERROR(s_logger, "Cyclic buffer is NULL");
        return false;
    }
    m_cyclicBuffer = cyclicBuffer;
    m_lastReadBufferIndex = cyclicBuffer->GetIndex();
    m_readBufferLoops = cyclicBuffer->GetLoops();
    return true;
}

bool CCyclicBufferReader::Close() {
    m_cyclicBuffer = nullptr;
    return true;
}

bool CCyclicBufferReader::AreThereMoreBuffers() const {
    return m_readBufferLoops < m_cyclicBuffer->GetLoops() || m_lastReadBufferIndex < m_cyclicBuffer->GetIndex();
}

int32_t CCyclicBufferReader::GetUnreadBufferCount() {
    const int32_t n = m_cyclicBuffer->GetNumOfBuffers();
    // 64-bit: a reader many laps behind must not overflow the count.
    const int64_t unread = static_cast<int64_t>(m_cyclicBuffer->GetLoops() - m_readBufferLoops) * n +
                           m_cyclicBuffer->GetIndex() - m_lastReadBufferIndex;
    if (unread >= n) {
        // Stand just before the oldest record still held: the slot after the newest.
        m_lastReadBufferIndex = m_cyclicBuffer->GetIndex() % n;
        m_readBufferLoops = m_cyclicBuffer->GetLoops() - 1;
        return n;
    }
    return static_cast<int32_t>(unread);
}

void CCyclicBufferReader::AdvanceReadBufferIndex() {
    ++m_lastReadBufferIndex;
    if (m_lastReadBufferIndex == m_cyclicBuffer->GetNumOfBuffers()) {
        m_lastReadBufferIndex = 0;
        ++m_readBufferLoops;
    }
}

uint8_t* CCyclicBufferReader::GetNextBuffer(bool advance) {
    GetUnreadBufferCount();
    if (advance) {
        AdvanceReadBufferIndex();
        return m_cyclicBuffer->GetBuffer(m_lastReadBufferIndex);
    }
    return m_cyclicBuffer->GetBuffer((m_lastReadBufferIndex + 1) % m_cyclicBuffer->GetNumOfBuffers());
}

uint8_t* CCyclicBufferReader::GetLatestBuffer() {
    return m_cyclicBuffer->GetBuffer(m_cyclicBuffer->GetIndex());
}

int32_t CCyclicBufferReader::GetBufferSize() const {
    return m_cyclicBuffer->GetBufferSize();
}
