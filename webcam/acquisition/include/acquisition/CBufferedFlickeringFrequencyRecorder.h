#pragma once
// A flicker recorder that keeps its frames in pool buffers and writes them all in Finalize.
#include <deque>
#include <vector>

#include "acquisition/CFlickeringFrequencyRecorder.h"

class VYR3D_ACQUISITION_API CBufferedFlickeringFrequencyRecorder : public CFlickeringFrequencyRecorder {
public:
    static constexpr uint32_t m_poolImageDataSize = 640 * 480 * 3;

    CBufferedFlickeringFrequencyRecorder() = default;
    ~CBufferedFlickeringFrequencyRecorder() override;

    using CFlickeringFrequencyRecorder::Init;
    VYR3D_ERROR_e Finalize() override;
    VYR3D_ERROR_e RecordFrame(SImageHeader* imageHeader) override;
    // Opens the phase's file and allocates `poolCount` frame buffers up front.
    virtual VYR3D_ERROR_e Init(EFlickeringCalculationState state, uint32_t poolCount);

    size_t RecordedFrames() const { return m_recordedHeaders.size(); }

protected:
    uint8_t* AllocateImageData(uint32_t size) override;

private:
    std::vector<SImageHeader> m_recordedHeaders;
    std::vector<ImageBytes> m_recordedImages;
    std::deque<uint8_t*> m_pool;

    static ILoggerPointer s_logger;
};
