#include "acquisition/CImageAcquisitionTester.h"

#include <cstring>
#include <memory>
#include <vector>

#include "Vyr3dLogger/Logger.h"
#include "acquisition/CAcquisitionCallbackGuard.h"

ILoggerPointer CImageAcquisitionTester::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("VYR3D_ImageAcquisition.CImageAcquisitionTester");

CImageAcquisitionTester::CImageAcquisitionTester(SAcquisitionWaits waits)
    : m_eventImageReceived(std::make_unique<os::Event>(false, false)), m_waits(std::move(waits)) {
    VYR_INFO(s_logger, "Constructor completed");
}

CImageAcquisitionTester::~CImageAcquisitionTester() {
    m_eventImageReceived.reset();
    VYR_INFO(s_logger, "Destructor completed");
}

VYR3D_ERROR_e CImageAcquisitionTester::TestNewImage(IImageAcquisition* imageAcquisition,
                                                    const SImageHeader* imageFormat) {
    if (imageAcquisition == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "imageAcquisition" << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    if (imageFormat == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "imageFormat" << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    m_imageAcquisition = imageAcquisition;
    const size_t bytes = static_cast<size_t>(imageFormat->m_width > 0 ? imageFormat->m_width : 0) *
                         static_cast<size_t>(imageFormat->m_height > 0 ? imageFormat->m_height : 0) * 4;
    std::vector<uint8_t> pixels(bytes);
    SImageHeader header = *imageFormat;
    header.m_imageData = pixels.data();
    VYR3D_ERROR_e outcome;
    {
        // Declared after the buffer: on leaving, the source lets go of it before it is freed.
        CAcquisitionCallbackGuard guard(imageAcquisition);
        imageAcquisition->SetImageAcquisitionCallback(&CImageAcquisitionTester::TestNewImageCallback, this);
        const VYR3D_ERROR_e read = imageAcquisition->ReadASample(&header);
        if (read != VYR3D_SUCCESS) {
            VYR_ERROR(s_logger, "Error " << read << " when calling ReadASample");
            outcome = VYR3D_ERROR_GENERAL;
        } else {
            const uint32_t wait = os::WaitForEvent(*m_eventImageReceived, m_waits.testImageMs);
            if (wait != os::kWaitObject0) {
                VYR_ERROR(s_logger, "Error " << (wait == os::kWaitTimeout ? 1 : 2) << " when waiting for camera test");
                outcome = VYR3D_ERROR_TIMEOUT;
            } else {
                VYR_DEBUG(s_logger, "TestNewImage completed successfully");
                outcome = VYR3D_SUCCESS;
            }
        }
    }
    return outcome;
}

int32_t CImageAcquisitionTester::TestNewImageCallback(SImageHeader* imageHeader, void* userData) {
    if (userData == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "userData" << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    return static_cast<CImageAcquisitionTester*>(userData)->OnTestNewImage(imageHeader);
}

VYR3D_ERROR_e CImageAcquisitionTester::OnTestNewImage(SImageHeader* imageHeader) {
    VYR_DEBUG(s_logger, "Callback received. Setting m_eventImageReceived");
    const VYR3D_ERROR_e unset = m_imageAcquisition->ReadASample(nullptr);
    if (unset != VYR3D_SUCCESS) {
        VYR_ERROR(s_logger, "Error " << unset << " when attempting to unset the user buffer via ReadASample(NULL)");
        return unset;
    }
    if (imageHeader == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "imageHeader" << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    if (!m_eventImageReceived) {
        VYR_ERROR(s_logger, "pointer " << "m_eventImageReceived" << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    m_eventImageReceived->Set();
    return VYR3D_SUCCESS;
}
