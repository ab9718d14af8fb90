#pragma once
// Finds the mains frequency from the banding between consecutive frames: ten frames with the
// camera's anti-flicker setting at 50 Hz, ten at 60 Hz, and the ratio of the two averages.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "acquisition/AcquisitionWaits.h"
#include "acquisition/CBufferedFlickeringFrequencyRecorder.h"
#include "acquisition/IImageAcquisition.h"
#include "acquisition/IImageAcquisitionCamera.h"
#include "platform/os/Event.h"

enum EFlickeringFrequency : int32_t {
    FLICKERING_FREQUENCY_UNDETERMINED = 0,
    FLICKERING_FREQUENCY_50HZ = 1,
    FLICKERING_FREQUENCY_60HZ = 2,
};

// Converts a camera frame of width x height pixels into 3-byte pixels.
using ColorConversionFunction = void (*)(uint8_t* destination, const uint8_t* source, int width, int height);

class VYR3D_ACQUISITION_API CFlickeringFrequencyCalculator {
public:
    static constexpr uint32_t kFramesPerPhase = 10;

    CFlickeringFrequencyCalculator(IImageAcquisitionCamera* camera, const SImageHeader* imageFormat,
                                   ColorConversionFunction convert, SAcquisitionWaits waits = {});
    virtual ~CFlickeringFrequencyCalculator();
    CFlickeringFrequencyCalculator(const CFlickeringFrequencyCalculator&) = delete;
    CFlickeringFrequencyCalculator& operator=(const CFlickeringFrequencyCalculator&) = delete;

    // 0 with the result written; 1 the camera refused 50 Hz; 2 no result in time; 21 null argument;
    // or the source's ReadASample code.
    VYR3D_ERROR_e CalculateFlickeringFrequency(IImageAcquisition* imageAcquisition,
                                               EFlickeringFrequency* flickeringFrequency);
    static int32_t FlickeringCalculationCallback(SImageHeader* imageHeader, void* userData);
    VYR3D_ERROR_e OnFlickeringCalculationCallback(SImageHeader* imageHeader);

    VYR3D_ERROR_e CalculateSnr(const SImageHeader* imageHeader);
    // Banding power at 2, 3 and 4 cycles a frame over the rest of the row profile of the frame
    // difference, counting only pixel differences of -7 to 7.
    float EstimateFlickerFreq(const uint8_t* currentImage, const uint8_t* previousImage) const;
    EFlickeringFrequency DetermineFlickeringFrequncy();

protected:
    virtual VYR3D_ERROR_e Is50HzCalculationCompleted(bool& completed);
    virtual VYR3D_ERROR_e Is60HzCalculationCompleted(bool& completed);
    VYR3D_ERROR_e OnFlickeringCalculationCallbackCleanup();

    int m_width;
    int m_height;
    SImageHeader m_imageBuffer;
    os::Event m_completedEvent;
    std::vector<uint8_t> m_imageData;   // behind m_imageBuffer
    std::vector<uint8_t> m_rgbImage;
    std::vector<uint8_t> m_prevImage;
    std::vector<uint8_t> m_currImage;
    float m_avgSNR_50 = 0;
    float m_avgSNR_60 = 0;
    float m_snrSum = 0;
    ColorConversionFunction m_convert;
    uint32_t m_frameCounter = 0;
    int32_t m_flickFreqConfDelay = 0;
    IImageAcquisition* m_imageAcquisition = nullptr;
    IImageAcquisitionCamera* m_camera;
    EFlickeringFrequency m_result = FLICKERING_FREQUENCY_UNDETERMINED;
    EFlickeringCalculationState m_state = FLICKERING_CALCULATION_50HZ;
    bool m_record = false;
    CBufferedFlickeringFrequencyRecorder m_recorders[2];
    SAcquisitionWaits m_waits;

private:
    // Once the caller gave up waiting, frames still in flight must not ask for more.
    std::mutex m_requestMutex;
    bool m_abandoned = false;

    static ILoggerPointer s_logger;
};
