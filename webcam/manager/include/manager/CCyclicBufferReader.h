#pragma once
#include <cstdint>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "manager/CCyclicBuffer.h"
#include "manager/ManagerExport.h"

// One reader's position in a ring it does not own. A new reader starts with nothing
// unread; one that falls a whole ring behind is moved to the oldest record still held.
class VYR3D_MANAGER_API CCyclicBufferReader {
public:
    CCyclicBufferReader();
    virtual ~CCyclicBufferReader();
    CCyclicBufferReader(const CCyclicBufferReader&) = default;
    CCyclicBufferReader& operator=(const CCyclicBufferReader&) = default;

    bool Init(CCyclicBuffer* cyclicBuffer);
    bool Close();

    bool AreThereMoreBuffers() const;
    // At most the ring size; repositions a lapped reader.
    int32_t GetUnreadBufferCount();
    // The next unread record, taken (advance) or only looked at. Callers check first that
    // one exists.
    uint8_t* GetNextBuffer(bool advance);
    uint8_t* GetLatestBuffer();
    int32_t GetBufferSize() const;
    int32_t GetLastReadBufferIndex() const { return m_lastReadBufferIndex; }

protected:
    void AdvanceReadBufferIndex();

private:
    CCyclicBuffer* m_cyclicBuffer;
    int32_t m_lastReadBufferIndex;
    int32_t m_readBufferLoops;

    static ILoggerPointer s_logger;
};
