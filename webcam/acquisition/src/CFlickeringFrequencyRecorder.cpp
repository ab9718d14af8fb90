#include "acquisition/CFlickeringFrequencyRecorder.h"

#include <cstring>
#include <cwchar>
#include <string>

#include "Vyr3dLogger/Logger.h"
#include "acquisition/PixelRoutines.h"
#include "infra/CConfig.h"

ILoggerPointer CFlickeringFrequencyRecorder::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("VYR3D_ImageAcquisition.CFlickeringFrequencyRecorder");

VYR3D_ERROR_e CFlickeringFrequencyRecorder::Init(EFlickeringCalculationState state) {
    m_state = state;
    CConfig& config = CConfig::GetInstance();
    const std::wstring baseName = config.GetWstring(L"/Camera/Recording/RecordFilename");
    if (config.GetLastRequestError() != CConfig::STATUS_OK) {
        VYR_ERROR(s_logger, "Couldn't read record filename from configuration");
        return VYR3D_ERROR_GENERAL;
    }
    if (baseName.empty()) {
        VYR_ERROR(s_logger, "Must specify video filename");
        return VYR3D_ERROR_GENERAL;
    }
    wchar_t fileName[kFileNameCapacity];
    const int length = std::swprintf(fileName, kFileNameCapacity, L"%ls_%ls.avi", baseName.c_str(),
                                     state == FLICKERING_CALCULATION_50HZ ? L"50" : L"60");
    // A name that does not fit is refused rather than cut short.
    if (length < 0 || static_cast<size_t>(length) >= kFileNameCapacity) {
        VYR_ERROR(s_logger, "Record filename is too long: " << baseName.size() << " characters");
        return VYR3D_ERROR_GENERAL;
    }
    WriterConfig settings{480, 640, 30, 1, 240000, 1, 1, 3};
    const VYR3D_ERROR_e result = m_writer.Init(fileName, &settings);
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_logger, "Failed to init recording file");
        return result;
    }
    m_writer.Start();
    return VYR3D_SUCCESS;
}

uint8_t* CFlickeringFrequencyRecorder::AllocateImageData(uint32_t size) {
    return new (std::nothrow) uint8_t[size];
}

VYR3D_ERROR_e CFlickeringFrequencyRecorder::CreateFlippedImage(const SImageHeader* imageHeader, ImageBytes& image) {
    const uint64_t needed = static_cast<uint64_t>(imageHeader->m_width > 0 ? imageHeader->m_width : 0) *
                            static_cast<uint64_t>(imageHeader->m_height > 0 ? imageHeader->m_height : 0) * 3;
    // The flip reads width x height x 3 bytes: a smaller image would be read past its end.
    if (imageHeader->m_imageData == nullptr || imageHeader->m_sizeImage < needed) {
        VYR_ERROR(s_logger, "Frame of " << imageHeader->m_sizeImage << " bytes is smaller than " << needed);
        return VYR3D_ERROR_GENERAL;
    }
    image = ImageBytes(AllocateImageData(imageHeader->m_sizeImage), CArrayDeleter());
    if (!image) {
        VYR_ERROR(s_logger, "Failed to obtain a memory buffer for flipped image");
        return VYR3D_ERROR_GENERAL;
    }
    std::memcpy(image.get(), imageHeader->m_imageData, imageHeader->m_sizeImage);
    FlipAndConvertRGBToBGR(image.get(), imageHeader->m_width, imageHeader->m_height, false);
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CFlickeringFrequencyRecorder::RecordFrame(SImageHeader* imageHeader) {
    ImageBytes image;
    if (CreateFlippedImage(imageHeader, image) != VYR3D_SUCCESS) {
        VYR_ERROR(s_logger, "Failed to create flipped image");
        return VYR3D_ERROR_GENERAL;
    }
    if (m_writer.WriteSample(image.get(), imageHeader) < 0) {
        VYR_ERROR(s_logger, "Failed to record frame");
        return VYR3D_ERROR_GENERAL;
    }
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CFlickeringFrequencyRecorder::Finalize() {
    m_writer.Close();
    return VYR3D_SUCCESS;
}
