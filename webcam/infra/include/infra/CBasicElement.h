#pragma once
#include <cstdint>
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "infra/InfraExport.h"

// Base of every record that belongs to a camera frame: frame id and time stamp (ms).
class VYR3D_INFRA_API CBasicElement {
public:
    static constexpr uint32_t kUnstamped = 0xFFFFFFFFu;   // until the frame record stamps it

    CBasicElement(uint32_t frameId = kUnstamped, uint32_t timestamp = kUnstamped)
        : m_frameId(frameId), m_timestamp(timestamp) {}
    CBasicElement(const CBasicElement&) = default;
    CBasicElement& operator=(const CBasicElement&) = default;
    virtual ~CBasicElement();

    virtual std::string Description() const;

    uint32_t GetFrameId() const { return m_frameId; }
    void SetFrameId(uint32_t frameId) { m_frameId = frameId; }
    uint32_t GetTimestamp() const { return m_timestamp; }
    void SetTimestamp(uint32_t timestamp) { m_timestamp = timestamp; }

    uint32_t m_frameId;
    uint32_t m_timestamp;

private:
    static ILoggerPointer s_logger;
};
