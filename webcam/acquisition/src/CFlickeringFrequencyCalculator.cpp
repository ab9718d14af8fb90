#include "acquisition/CFlickeringFrequencyCalculator.h"

#include <cmath>
#include <cstring>

#include "Vyr3dLogger/Logger.h"
#include "acquisition/CAcquisitionCallbackGuard.h"
#include "acquisition/PixelRoutines.h"
#include "infra/CConfig.h"

ILoggerPointer CFlickeringFrequencyCalculator::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("VYR3D_ImageAcquisition.CFlickeringFrequencyCalculator");

CFlickeringFrequencyCalculator::CFlickeringFrequencyCalculator(IImageAcquisitionCamera* camera,
                                                               const SImageHeader* imageFormat,
                                                               ColorConversionFunction convert,
                                                               SAcquisitionWaits waits)
    : m_width(imageFormat != nullptr && imageFormat->m_width > 0 ? imageFormat->m_width : 0),
      m_height(imageFormat != nullptr && imageFormat->m_height > 0 ? imageFormat->m_height : 0),
      m_imageBuffer(imageFormat != nullptr ? *imageFormat : SImageHeader{}),
      m_completedEvent(false, false),
      m_convert(convert),
      m_camera(camera),
      m_waits(std::move(waits)) {
    CConfig& config = CConfig::GetInstance();
    m_flickFreqConfDelay = config.GetInteger(L"/Camera/CameraSettings/CalibrationSettingGeneral/AntiFlickDelay");
    if (config.GetLastRequestError() != CConfig::STATUS_OK) {
        VYR_ERROR(s_logger, "Couldn't read m_flickFreqConfDelay from configuration");
    }
    m_record = config.GetBoolean(L"/Camera/Recording/RecordFlickerCalibrationFrames");
    if (config.GetLastRequestError() != CConfig::STATUS_OK) {
        VYR_ERROR(s_logger, "Couldn't read m_toCallOriginalCallback from configuration");
    }
    if (m_record) {
        const bool opened = m_recorders[0].Init(FLICKERING_CALCULATION_50HZ, 10) == VYR3D_SUCCESS &&
                            m_recorders[1].Init(FLICKERING_CALCULATION_60HZ, 10) == VYR3D_SUCCESS;
        if (!opened) {
            VYR_ERROR(s_logger, "Failed to init 50hz or 60hz video");
            m_record = false;
        }
    }
    const size_t pixels = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    m_rgbImage.assign(pixels * 4, 0);
    m_prevImage.assign(pixels, 0);
    m_currImage.assign(pixels, 0);
    m_imageData.assign(pixels * 4, 0);
    m_imageBuffer.m_imageData = m_imageData.data();
}

CFlickeringFrequencyCalculator::~CFlickeringFrequencyCalculator() {
    if (m_record) {
        VYR3D_ERROR_e result = m_recorders[0].Finalize();
        if (result != VYR3D_SUCCESS) {
            VYR_ERROR(s_logger, "Failed to finalize recording of 50hz video" << ". Error is: " << result);
        }
        result = m_recorders[1].Finalize();
        if (result != VYR3D_SUCCESS) {
            VYR_ERROR(s_logger, "Failed to finalize recording of 60hz video" << ". Error is: " << result);
        }
    }
}

VYR3D_ERROR_e CFlickeringFrequencyCalculator::CalculateFlickeringFrequency(IImageAcquisition* imageAcquisition,
                                                                          EFlickeringFrequency* flickeringFrequency) {
    if (flickeringFrequency == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "flickeringFrequency" << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    if (imageAcquisition == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "imageAcquisition" << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    m_imageAcquisition = imageAcquisition;
    VYR3D_ERROR_e outcome;
    {
        // Stops delivery into m_imageBuffer and puts the source's callback back on every way out.
        CAcquisitionCallbackGuard guard(imageAcquisition);
        if (m_camera == nullptr || m_camera->CalibratePowerLineFrequency(1) < 0) {
            VYR_ERROR(s_logger, "Error calling CalibratePowerLineFrequency with 50 Hz");
            outcome = VYR3D_ERROR_GENERAL;
        } else {
            m_waits.Sleep(static_cast<uint32_t>(m_flickFreqConfDelay > 0 ? m_flickFreqConfDelay : 0));
            imageAcquisition->SetImageAcquisitionCallback(&CFlickeringFrequencyCalculator::FlickeringCalculationCallback,
                                                          this);
            outcome = imageAcquisition->ReadASample(&m_imageBuffer);
            const uint32_t wait = os::WaitForEvent(m_completedEvent, m_waits.flickerMs);
            if (wait != os::kWaitObject0) {
                VYR_ERROR(s_logger, "Error " << (wait == os::kWaitTimeout ? 1 : 2)
                                             << " when waiting for flickering calculation");
                outcome = VYR3D_ERROR_TIMEOUT;
            } else {
                *flickeringFrequency = m_result;
                VYR_DEBUG(s_logger, "Flickering frequency : " << m_result);
            }
        }
        // A frame still in flight must not ask for another one after the guard let go.
        std::lock_guard lock(m_requestMutex);
        m_abandoned = true;
    }
    return outcome;
}

int32_t CFlickeringFrequencyCalculator::FlickeringCalculationCallback(SImageHeader* imageHeader, void* userData) {
    if (userData == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "userData" << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    return static_cast<CFlickeringFrequencyCalculator*>(userData)->OnFlickeringCalculationCallback(imageHeader);
}

VYR3D_ERROR_e CFlickeringFrequencyCalculator::OnFlickeringCalculationCallback(SImageHeader* imageHeader) {
    CalculateSnr(imageHeader);
    if (m_record) {
        const VYR3D_ERROR_e recorded = m_recorders[m_state].RecordFrame(imageHeader);
        if (recorded != VYR3D_SUCCESS) {
            VYR_ERROR(s_logger, "Failed to record frame" << ". Error is: " << recorded);
        }
    }
    bool completed = false;
    const VYR3D_ERROR_e checked = m_state == FLICKERING_CALCULATION_50HZ ? Is50HzCalculationCompleted(completed)
                                                                          : Is60HzCalculationCompleted(completed);
    if (checked != VYR3D_SUCCESS) {
        VYR_ERROR(s_logger, "Error " << checked << " when checking frequency calculation completion. Exiting");
        OnFlickeringCalculationCallbackCleanup();
        return checked;
    }
    if (completed) {
        VYR_DEBUG(s_logger, "Done calculating flickering frequency. Result: " << m_result);
        return OnFlickeringCalculationCallbackCleanup();
    }
    std::lock_guard lock(m_requestMutex);
    if (!m_abandoned) m_imageAcquisition->ReadASample(&m_imageBuffer);
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CFlickeringFrequencyCalculator::CalculateSnr(const SImageHeader* imageHeader) {
    const size_t pixels = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    if (m_convert != nullptr) {
        VYR_DEBUG(s_logger, "Converting color");
        m_convert(m_rgbImage.data(), imageHeader->m_imageData, m_width, m_height);
    } else {
        const size_t bytes = std::min<size_t>(imageHeader->m_sizeImage, m_rgbImage.size());
        std::memcpy(m_rgbImage.data(), imageHeader->m_imageData, bytes);
    }
    ConvertRGB24ToGray(m_width, m_height, m_rgbImage.data(), m_currImage.data());
    if (m_frameCounter != 0) {
        const float snr = EstimateFlickerFreq(m_currImage.data(), m_prevImage.data());
        m_snrSum += snr;
        VYR_DEBUG(s_logger, "Flickering estimation SNR " << snr);
    }
    std::memcpy(m_prevImage.data(), m_currImage.data(), pixels);
    ++m_frameCounter;
    return VYR3D_SUCCESS;
}

float CFlickeringFrequencyCalculator::EstimateFlickerFreq(const uint8_t* currentImage,
                                                         const uint8_t* previousImage) const {
    const int w = m_width;
    const int h = m_height;
    constexpr float kCycles[3] = {12.566371f, 18.849556f, 25.132742f};   // 4, 6 and 8 pi
    float sine[3] = {0, 0, 0};
    float cosine[3] = {0, 0, 0};
    float energy = 0;
    const float height = static_cast<float>(h);
    for (int y = 0; y < h; ++y) {
        const uint8_t* current = currentImage + static_cast<size_t>(y) * static_cast<size_t>(w);
        const uint8_t* previous = previousImage + static_cast<size_t>(y) * static_cast<size_t>(w);
        int32_t sum = 0;   // exact, and the same value a float sum of these small integers gives
        for (int x = 0; x < w; ++x) {
            const int32_t d = static_cast<int32_t>(current[x]) - static_cast<int32_t>(previous[x]);
            sum += (d < 8 && d > -8) ? d : 0;
        }
        const float row = static_cast<float>(sum) / 640.0f;   // the nominal width, not w
        for (int k = 0; k < 3; ++k) {
            const float angle = static_cast<float>(y) * kCycles[k] / height;
            sine[k] += row * static_cast<float>(std::sin(static_cast<double>(angle)));
            cosine[k] += row * static_cast<float>(std::cos(static_cast<double>(angle)));
        }
        energy += row * row;
    }
    float power = 0;
    for (int k = 0; k < 3; ++k) {
        const float c = cosine[k] / height;
        const float s = sine[k] / height;
        power += c * c + s * s;
    }
    power = 2.0f * power;
    return power / (energy / height - power);
}

VYR3D_ERROR_e CFlickeringFrequencyCalculator::Is50HzCalculationCompleted(bool& /*completed*/) {
    if (m_frameCounter < kFramesPerPhase) return VYR3D_SUCCESS;
    m_avgSNR_50 = static_cast<float>(m_snrSum / 10.0);   // nine values over ten
    VYR_DEBUG(s_logger, "Setting m_avgSNR_50=" << m_avgSNR_50);
    m_state = FLICKERING_CALCULATION_60HZ;
    m_frameCounter = 0;
    m_snrSum = 0;
    const int32_t set = m_camera->CalibratePowerLineFrequency(2);
    if (set < 0) {
        VYR_ERROR(s_logger, "Error " << set << " when setting camera powerline frequency to 60 Hz");
        return VYR3D_ERROR_GENERAL;
    }
    m_waits.Sleep(static_cast<uint32_t>(m_flickFreqConfDelay > 0 ? m_flickFreqConfDelay : 0));
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CFlickeringFrequencyCalculator::Is60HzCalculationCompleted(bool& completed) {
    if (m_frameCounter < kFramesPerPhase) return VYR3D_SUCCESS;
    m_avgSNR_60 = static_cast<float>(m_snrSum / 10.0);
    VYR_DEBUG(s_logger, "Setting m_avgSNR_60=" << m_avgSNR_60);
    DetermineFlickeringFrequncy();
    completed = true;
    return VYR3D_SUCCESS;
}

EFlickeringFrequency CFlickeringFrequencyCalculator::DetermineFlickeringFrequncy() {
    m_result = FLICKERING_FREQUENCY_UNDETERMINED;
    // A value that is not a number counts as non-zero here.
    if (m_avgSNR_60 != 0.0f && m_avgSNR_50 != 0.0f) {
        const float ratio = m_avgSNR_50 / m_avgSNR_60;
        VYR_DEBUG(s_logger, "Flickering estimation ratio: " << ratio);
        if (static_cast<double>(ratio) < 0.2) {
            m_result = FLICKERING_FREQUENCY_50HZ;
        } else if (static_cast<double>(ratio) > 8.5) {
            m_result = FLICKERING_FREQUENCY_60HZ;
        }
    }
    VYR_DEBUG(s_logger, "Flickering frequency : " << m_result);
    return m_result;
}

VYR3D_ERROR_e CFlickeringFrequencyCalculator::OnFlickeringCalculationCallbackCleanup() {
    const VYR3D_ERROR_e unset = m_imageAcquisition->ReadASample(nullptr);
    m_completedEvent.Set();
    if (unset != VYR3D_SUCCESS) {
        VYR_ERROR(s_logger, "Error " << unset << " when attempting to unset the user buffer via ReadASample(NULL)");
        return unset;
    }
    return VYR3D_SUCCESS;
}
