#include "acquisition/CBufferedFlickeringFrequencyRecorder.h"

#include "Vyr3dLogger/Logger.h"

ILoggerPointer CBufferedFlickeringFrequencyRecorder::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("VYR3D_ImageAcquisition.CBufferedFlickeringFrequencyRecorder");

CBufferedFlickeringFrequencyRecorder::~CBufferedFlickeringFrequencyRecorder() {
    for (uint8_t* buffer : m_pool) delete[] buffer;
    m_pool.clear();
    m_recordedHeaders.clear();
    m_recordedImages.clear();
}

VYR3D_ERROR_e CBufferedFlickeringFrequencyRecorder::Init(EFlickeringCalculationState state, uint32_t poolCount) {
    const VYR3D_ERROR_e result = CFlickeringFrequencyRecorder::Init(state);
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_logger, "Failed to initialize recorder");
        return result;
    }
    for (uint32_t i = 0; i < poolCount; ++i) m_pool.push_back(new uint8_t[m_poolImageDataSize]);
    return VYR3D_SUCCESS;
}

uint8_t* CBufferedFlickeringFrequencyRecorder::AllocateImageData(uint32_t size) {
    if (!m_pool.empty() && size == m_poolImageDataSize) {
        uint8_t* buffer = m_pool.front();
        m_pool.pop_front();
        return buffer;
    }
    VYR_WARNING(s_logger, "Image data pool is empty - allocating on demand");
    return new (std::nothrow) uint8_t[size];
}

VYR3D_ERROR_e CBufferedFlickeringFrequencyRecorder::RecordFrame(SImageHeader* imageHeader) {
    ImageBytes image;
    if (CreateFlippedImage(imageHeader, image) != VYR3D_SUCCESS) {
        VYR_ERROR(s_logger, "Failed to create flipped image");
        return VYR3D_ERROR_GENERAL;
    }
    m_recordedHeaders.push_back(*imageHeader);   // the whole header record
    m_recordedImages.push_back(std::move(image));
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CBufferedFlickeringFrequencyRecorder::Finalize() {
    for (size_t i = 0; i < m_recordedImages.size(); ++i) {
        if (m_writer.WriteSample(m_recordedImages[i].get(), &m_recordedHeaders[i]) < 0) {
            VYR_ERROR(s_logger, "Failed to record frame");
            return VYR3D_ERROR_GENERAL;
        }
    }
    return CFlickeringFrequencyRecorder::Finalize();
}
