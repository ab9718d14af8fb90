#pragma once
// What both image sources share: state, callbacks, the requested output format, the
// source's own format header with its frame counter, and format helpers.
#include <atomic>
#include <cstdint>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "acquisition/IImageAcquisition.h"
#include "platform/video/Attributes.h"
#include "platform/video/Guid.h"

class VYR3D_ACQUISITION_API CImageAcquisitionBase : public IImageAcquisition {
public:
    CImageAcquisitionBase(EImageAcquisitionType type, bool mirrorInputImage);
    ~CImageAcquisitionBase() override;
    CImageAcquisitionBase(const CImageAcquisitionBase&) = delete;
    CImageAcquisitionBase& operator=(const CImageAcquisitionBase&) = delete;

    // Reads "/Manager/ImageAcquisition/OutputBGRImage".
    VYR3D_ERROR_e Init() override;
    VYR3D_ERROR_e SetImageAcquisitionCallback(ImageAcquisitionCallback callback, void* userData) override;
    void GetImageAcquisitionCallback(ImageAcquisitionCallback* callback, void** userData) override;
    VYR3D_ERROR_e SetCompletionCallback(PlaybackCompletionCallback callback) override;
    EImageAcquisitionState GetImageAcquisitionState() override;
    EImageAcquisitionType GetImageAcquisitionType() override;
    VYR3D_ERROR_e SetImageParameters(SImageInfo* info) override;

    // Frame rate attributes hold the numerator in the upper and the denominator in the
    // lower 32 bits.
    static VYR3D_ERROR_e GetFrameRateFromAttributes(const video::Attributes* attributes, unsigned* numerator,
                                                    unsigned* denominator);
    static VYR3D_ERROR_e GetFrameRateRange(const video::Attributes* attributes, unsigned* minNumerator,
                                           unsigned* minDenominator, unsigned* maxNumerator, unsigned* maxDenominator);
    // 0 and the FourCC, or 1 and 0xFFFFFFFF for a subtype without one.
    static int32_t ConvertGUID2FOURCC(video::Guid subtype, uint32_t* fourCC);

    const SImageInfo& GetImageParameters() const { return m_imageParameters; }

protected:
    void SetImageAcquisitionState(EImageAcquisitionState state) override;
    // Copies the format and time fields of m_videoFormat into the client's header.
    void SetImageHeader(SImageHeader* imageHeader);
    // Numbers the image from the frame counter in m_videoFormat.
    virtual void OnCapturedImage(SImageHeader* imageHeader);

    std::atomic<EImageAcquisitionState> m_imageAcquisitionState;
    bool m_mirrorInputImage;
    bool m_OutputBGRImg;
    ImageAcquisitionCallback m_newImageCallback;
    // Set again by a client's start while a playback thread of the run before may still read it.
    std::atomic<PlaybackCompletionCallback> m_completionCallback;
    std::atomic<SImageHeader*> m_userBuffer;
    void* m_userData;
    SImageHeader* m_videoFormat;
    EImageAcquisitionType m_imageAcquisitionType;
    std::atomic<bool> m_canReadSample;
    std::atomic<bool> m_isReadingSample;
    SImageInfo m_imageParameters;

private:
    static ILoggerPointer s_logger;
};
