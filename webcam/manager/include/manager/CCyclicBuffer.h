#pragma once
// A ring of equal fixed-size slots in one allocation. (m_loops, m_index) counts the records
// written: the first record lands in slot 1, the N-th in slot 0. No lock: the owner
// serialises the writer and every reader.
#include <atomic>
#include <cstdint>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "manager/ManagerExport.h"
#include "osutils/Vyr3dSync.h"

class VYR3D_MANAGER_API CCyclicBuffer {
public:
    CCyclicBuffer();
    virtual ~CCyclicBuffer();
    CCyclicBuffer(const CCyclicBuffer&) = delete;
    CCyclicBuffer& operator=(const CCyclicBuffer&) = delete;

    // Closes an open ring, then allocates numOfBuffers zeroed slots of bufferSize bytes.
    bool Init(int32_t numOfBuffers, int32_t bufferSize);
    bool Close();

    // The slot the next record will occupy; nothing moves.
    uint8_t* GetNextBuffer();
    // Commits the next slot as the newest record.
    bool AdvanceBuffer();
    // Start of a slot, or null when the index is out of range.
    uint8_t* GetBuffer(int32_t index);

    int32_t GetNumOfBuffers() const { return m_numOfBuffers; }
    int32_t GetBufferSize() const { return m_bufferSize; }
    int32_t GetIndex() const { return m_index; }
    int32_t GetLoops() const { return m_loops; }
    Vyr3DHandle GetNewBufferEvent() const { return m_newBufferEvent; }
    void SetIndex(int32_t index) { m_index = index; }
    void SetLoopsCounter(int32_t loops) { m_loops = loops; }

private:
    uint8_t* m_data;
    int32_t m_numOfBuffers;
    int32_t m_bufferSize;
    // Readers of the newest slot look at these while the writer moves them.
    std::atomic<int32_t> m_index;
    std::atomic<int32_t> m_loops;
    Vyr3DHandle m_newBufferEvent;

    static ILoggerPointer s_logger;
};
