#pragma once
// Checks that a freshly opened source delivers one image.
#include "Vyr3dLogger/ILoggerPointer.h"
#include "acquisition/AcquisitionWaits.h"
#include "acquisition/IImageAcquisition.h"
#include "platform/os/Event.h"

#include <memory>

class VYR3D_ACQUISITION_API CImageAcquisitionTester {
public:
    explicit CImageAcquisitionTester(SAcquisitionWaits waits = {});
    virtual ~CImageAcquisitionTester();
    CImageAcquisitionTester(const CImageAcquisitionTester&) = delete;
    CImageAcquisitionTester& operator=(const CImageAcquisitionTester&) = delete;

    // 0 when an image came, 1 when the read could not be issued, 2 when none came in time,
    // 21 for a null argument.
    VYR3D_ERROR_e TestNewImage(IImageAcquisition* imageAcquisition, const SImageHeader* imageFormat);
    static int32_t TestNewImageCallback(SImageHeader* imageHeader, void* userData);
    VYR3D_ERROR_e OnTestNewImage(SImageHeader* imageHeader);

private:
    IImageAcquisition* m_imageAcquisition = nullptr;
    std::unique_ptr<os::Event> m_eventImageReceived;
    SAcquisitionWaits m_waits;

    static ILoggerPointer s_logger;
};
