#pragma once
#include <cstdint>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "manager/CCyclicBuffer.h"
#include "manager/ManagerExport.h"

// Writes records into a ring it does not own, by copy (Insert) or in place (the owner fills
// the ring's GetNextBuffer, then calls AdvanceBuffer).
class VYR3D_MANAGER_API CCyclicBufferWriter {
public:
    CCyclicBufferWriter();
    virtual ~CCyclicBufferWriter();
    CCyclicBufferWriter(const CCyclicBufferWriter&) = default;
    CCyclicBufferWriter& operator=(const CCyclicBufferWriter&) = default;

    bool Init(CCyclicBuffer* cyclicBuffer);
    bool Close();
    // Copies one slot's worth of bytes from `record` and commits it.
    void Insert(const uint8_t* record);
    void AdvanceBuffer();

private:
    CCyclicBuffer* m_cyclicBuffer;

    static ILoggerPointer s_logger;
};
