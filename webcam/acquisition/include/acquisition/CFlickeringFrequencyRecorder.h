#pragma once
// Writes the frames of one flicker-measurement phase to "<RecordFilename>_50.avi" or "_60.avi".
#include <cstdint>
#include <memory>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "acquisition/AcquisitionExport.h"
#include "acquisition/CImageAcquisitionFileWriter.h"
#include "webcam/ImageRecords.h"
#include "webcam/Vyr3dErrors.h"

enum EFlickeringCalculationState : int32_t {
    FLICKERING_CALCULATION_50HZ = 0,
    FLICKERING_CALCULATION_60HZ = 1,
};

// Shared byte arrays released with delete[].
struct CArrayDeleter {
    void operator()(uint8_t* bytes) const { delete[] bytes; }
};
using ImageBytes = std::shared_ptr<uint8_t>;

class VYR3D_ACQUISITION_API CFlickeringFrequencyRecorder {
public:
    // Room for the formatted file name, in wide characters with the terminator.
    static constexpr size_t kFileNameCapacity = 500;

    CFlickeringFrequencyRecorder() = default;
    virtual ~CFlickeringFrequencyRecorder() = default;
    CFlickeringFrequencyRecorder(const CFlickeringFrequencyRecorder&) = delete;
    CFlickeringFrequencyRecorder& operator=(const CFlickeringFrequencyRecorder&) = delete;

    virtual VYR3D_ERROR_e Init(EFlickeringCalculationState state);
    virtual VYR3D_ERROR_e Finalize();
    // A frame in the camera's output layout (top-down, 3 bytes a pixel) in m_imageData.
    virtual VYR3D_ERROR_e RecordFrame(SImageHeader* imageHeader);

protected:
    virtual uint8_t* AllocateImageData(uint32_t size);
    // Copies the frame into a buffer of AllocateImageData, bottom-up with bytes 0 and 2 exchanged.
    VYR3D_ERROR_e CreateFlippedImage(const SImageHeader* imageHeader, ImageBytes& image);

    CImageAcquisitionFileWriter m_writer;
    EFlickeringCalculationState m_state = FLICKERING_CALCULATION_50HZ;

private:
    static ILoggerPointer s_logger;
};
