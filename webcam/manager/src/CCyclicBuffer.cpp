#include "manager/CCyclicBuffer.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "Vyr3dLogger/Logger.h"

ILoggerPointer CCyclicBuffer::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dManager.CCyclicBuffer");

CCyclicBuffer::CCyclicBuffer()
    : m_data(nullptr), m_numOfBuffers(0), m_bufferSize(0), m_index(0), m_loops(0), m_newBufferEvent(nullptr) {
    VYR_INFO(s_logger, "CCyclicBuffer constructor");
}

CCyclicBuffer::~CCyclicBuffer() {
    Close();
    VYR_INFO(s_logger, "CCyclicBuffer destructor");
}

bool CCyclicBuffer::Init(int32_t numOfBuffers, int32_t bufferSize) {
    Close();
    const int64_t bytes = static_cast<int64_t>(numOfBuffers) * bufferSize;
    if (numOfBuffers <= 0 || bufferSize <= 0) {
        VYR_ERROR(s_logger, "Cannot allocate size of " << bytes << " bytes");
        return false;
    }
    m_data = new (std::nothrow) uint8_t[static_cast<size_t>(bytes)];
    if (m_data == nullptr) {
        VYR_ERROR(s_logger, "Cannot allocate size of " << bytes << " bytes");
        return false;
    }
    std::memset(m_data, 0, static_cast<size_t>(bytes));
    m_newBufferEvent = Vyr3DSyncCreateEvent(nullptr, false, false, nullptr);
    if (m_newBufferEvent == nullptr) {
        VYR_ERROR(s_logger, "Cannot create new buffer event. Error: " << errno);
        Close();
        return false;
    }
    m_numOfBuffers = numOfBuffers;
    m_bufferSize = bufferSize;
    m_index = 0;
    m_loops = 0;
    return true;
}

bool CCyclicBuffer::Close() {
    delete[] m_data;
    m_data = nullptr;
    if (m_newBufferEvent != nullptr) {
        if (!Vyr3DSyncCloseEvent(m_newBufferEvent)) {
            VYR_ERROR(s_logger, "An error occurred while closing new buffer event: "
                                    << static_cast<const void*>(m_newBufferEvent));
            return false;
        }
        m_newBufferEvent = nullptr;
    }
    m_numOfBuffers = 0;
    m_bufferSize = 0;
    m_index = 0;
    m_loops = 0;
    return true;
}

uint8_t* CCyclicBuffer::GetNextBuffer() {
    return m_data + static_cast<size_t>((m_index + 1) % m_numOfBuffers) * static_cast<size_t>(m_bufferSize);
}

bool CCyclicBuffer::AdvanceBuffer() {
    m_index = (m_index + 1) % m_numOfBuffers;
    if (m_index == 0) {
        ++m_loops;
        VYR_DEBUG(s_logger, "Cyclic buffer loop counter increased to: " << m_loops);
    }
    return true;
}

uint8_t* CCyclicBuffer::GetBuffer(int32_t index) {
    if (index < 0 || index >= m_numOfBuffers) {
        VYR_ERROR(s_logger, "GetBuffer() called with out of bounds index: "
                                << index << ". Number of buffers in cyclic buffer: " << m_numOfBuffers);
        return nullptr;
    }
    return m_data + static_cast<size_t>(index) * static_cast<size_t>(m_bufferSize);
}
