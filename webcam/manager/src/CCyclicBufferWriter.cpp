#include "manager/CCyclicBufferWriter.h"

#include <cstring>

#include "Vyr3dLogger/Logger.h"

ILoggerPointer CCyclicBufferWriter::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dManager.CCyclicBufferWriter");

CCyclicBufferWriter::CCyclicBufferWriter() : m_cyclicBuffer(nullptr) {}

CCyclicBufferWriter::~CCyclicBufferWriter() = default;

bool CCyclicBufferWriter::Init(CCyclicBuffer* cyclicBuffer) {
    if (cyclicBuffer == nullptr) {
        VYR_ERROR(s_logger, "Cyclic buffer is NULL");
        return false;
    }
    m_cyclicBuffer = cyclicBuffer;
    return true;
}

bool CCyclicBufferWriter::Close() {
    m_cyclicBuffer = nullptr;
    return true;
}

void CCyclicBufferWriter::Insert(const uint8_t* record) {
    std::memcpy(m_cyclicBuffer->GetNextBuffer(), record, static_cast<size_t>(m_cyclicBuffer->GetBufferSize()));
    m_cyclicBuffer->AdvanceBuffer();
    VYR_DEBUG(s_logger, "Wrote at buffer " << m_cyclicBuffer->GetIndex());
}

void CCyclicBufferWriter::AdvanceBuffer() {
    m_cyclicBuffer->AdvanceBuffer();
}
