#include "acquisition/CImageAcquisitionBase.h"

#include <cstring>

#include "Vyr3dLogger/Logger.h"
#include "infra/CConfig.h"

ILoggerPointer CImageAcquisitionBase::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("VYR3D_ImageAcquisition.CImageAcquisitionBase");

CImageAcquisitionBase::CImageAcquisitionBase(EImageAcquisitionType type, bool mirrorInputImage)
    : m_imageAcquisitionState(IMAGE_ACQUISITION_STATE_NOT_INITIALIZED),
      m_mirrorInputImage(mirrorInputImage),
      m_OutputBGRImg(false),
      m_newImageCallback(nullptr),
      m_completionCallback(nullptr),
      m_userBuffer(nullptr),
      m_userData(nullptr),
      m_videoFormat(new SImageHeader{}),
      m_imageAcquisitionType(type),
      m_canReadSample(false),
      m_isReadingSample(false),
      m_imageParameters{} {
    m_videoFormat->m_headerSize = kImageHeaderSize;
    VYR_INFO(s_logger, "Completed successfully");
}

CImageAcquisitionBase::~CImageAcquisitionBase() {
    delete m_videoFormat;
}

VYR3D_ERROR_e CImageAcquisitionBase::Init() {
    CConfig& config = CConfig::GetInstance();
    const bool outputBgr = config.GetBoolean(L"/Manager/ImageAcquisition/OutputBGRImage");
    if (config.GetLastRequestError() != CConfig::STATUS_OK) {
        VYR_ERROR(s_logger, "Failed reading IMAGE_ACQUISITION_OUTPUT_BGR_IMAGE");
        return VYR3D_ERROR_GENERAL;
    }
    m_OutputBGRImg = outputBgr;
    VYR_DEBUG(s_logger, "OutputBGRImage=" << m_OutputBGRImg);
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CImageAcquisitionBase::SetImageAcquisitionCallback(ImageAcquisitionCallback callback, void* userData) {
    if (m_imageAcquisitionState == IMAGE_ACQUISITION_STATE_NOT_INITIALIZED) {
        VYR_ERROR(s_logger, "Acquisition not yet initialized. Can't register a callback ");
        return VYR3D_ERROR_GENERAL;
    }
    m_newImageCallback = callback;
    m_userData = userData;
    return VYR3D_SUCCESS;
}

void CImageAcquisitionBase::GetImageAcquisitionCallback(ImageAcquisitionCallback* callback, void** userData) {
    if (callback != nullptr) *callback = m_newImageCallback;
    if (userData != nullptr) *userData = m_userData;
}

VYR3D_ERROR_e CImageAcquisitionBase::SetCompletionCallback(PlaybackCompletionCallback callback) {
    const EImageAcquisitionState state = m_imageAcquisitionState;
    if (state == IMAGE_ACQUISITION_STATE_NOT_INITIALIZED) {
        VYR_ERROR(s_logger, "Acquisition not initialized. Can't register a completion callback ");
        return VYR3D_ERROR_GENERAL;
    }
    if (state == IMAGE_ACQUISITION_STATE_STARTED) {
        VYR_ERROR(s_logger, "Acquisition already started. Can't register a completion callback ");
        return VYR3D_ERROR_GENERAL;
    }
    m_completionCallback = callback;
    return VYR3D_SUCCESS;
}

EImageAcquisitionState CImageAcquisitionBase::GetImageAcquisitionState() {
    return m_imageAcquisitionState;
}

EImageAcquisitionType CImageAcquisitionBase::GetImageAcquisitionType() {
    return m_imageAcquisitionType;
}

VYR3D_ERROR_e CImageAcquisitionBase::SetImageParameters(SImageInfo* info) {
    if (info == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "info" << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    if (m_imageAcquisitionState != IMAGE_ACQUISITION_STATE_NOT_INITIALIZED) {
        VYR_ERROR(s_logger, "CImageAcquisitionBase::SetImageParameters was called after initialization of "
                            "ImageAcquisition");
        return VYR3D_ERROR_ACQUISITION;
    }
    m_imageParameters = *info;
    return VYR3D_SUCCESS;
}

void CImageAcquisitionBase::SetImageAcquisitionState(EImageAcquisitionState state) {
    VYR_INFO(s_logger, "state=" << static_cast<int>(state));
    m_imageAcquisitionState = state;
}

void CImageAcquisitionBase::SetImageHeader(SImageHeader* imageHeader) {
    const SImageHeader& f = *m_videoFormat;
    imageHeader->m_fourCC = f.m_fourCC;
    imageHeader->m_frameId = f.m_frameId;
    imageHeader->m_planes = f.m_planes;
    imageHeader->m_headerSize = f.m_headerSize;
    imageHeader->m_sizeImage = f.m_sizeImage;
    imageHeader->m_stride = f.m_stride;
    imageHeader->m_timeStamp = f.m_timeStamp;
    imageHeader->m_duration = f.m_duration;
    imageHeader->m_height = f.m_height;
    imageHeader->m_width = f.m_width;
    imageHeader->m_bitsPerPixel = f.m_bitsPerPixel;
}

void CImageAcquisitionBase::OnCapturedImage(SImageHeader* imageHeader) {
    imageHeader->m_frameId = m_videoFormat->m_frameId++;
    VYR_DEBUG(s_logger, "m_frameId=" << imageHeader->m_frameId << " m_timeStamp= " << imageHeader->m_timeStamp);
}

VYR3D_ERROR_e CImageAcquisitionBase::GetFrameRateFromAttributes(const video::Attributes* attributes,
                                                                unsigned* numerator, unsigned* denominator) {
    if (numerator == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "numerator" << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    if (denominator == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "denominator" << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    const video::Result r = attributes != nullptr ? attributes->GetPair(video::kMtFrameRate, numerator, denominator)
                                                  : video::kPointer;
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "Failed getting frame rate with HRESULT code - " << r);
        return VYR3D_ERROR_ACQUISITION;
    }
    VYR_TRACE(s_logger, "numerator=" << *numerator << " denominator=" << *denominator);
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CImageAcquisitionBase::GetFrameRateRange(const video::Attributes* attributes, unsigned* minNumerator,
                                                       unsigned* minDenominator, unsigned* maxNumerator,
                                                       unsigned* maxDenominator) {
    const struct {
        const void* pointer;
        const char* name;
    } checks[] = {{minNumerator, "minNumerator"},
                  {minDenominator, "minDenominator"},
                  {maxNumerator, "maxNumerator"},
                  {maxDenominator, "maxDenominator"}};
    for (const auto& check : checks) {
        if (check.pointer == nullptr) {
            VYR_ERROR(s_logger, "pointer " << check.name << " is null");
            return VYR3D_ERROR_NULL_ARGUMENT;
        }
    }
    if (attributes == nullptr) {
        VYR_ERROR(s_logger, "MFGetAttributeRatio MF_MT_FRAME_RATE_RANGE_MIN failed with HRESULT code - "
                                << video::kPointer);
        return VYR3D_ERROR_ACQUISITION;
    }
    video::Result r = attributes->GetPair(video::kMtFrameRateRangeMin, minNumerator, minDenominator);
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "MFGetAttributeRatio MF_MT_FRAME_RATE_RANGE_MIN failed with HRESULT code - " << r);
        return VYR3D_ERROR_ACQUISITION;
    }
    r = attributes->GetPair(video::kMtFrameRateRangeMax, maxNumerator, maxDenominator);
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "MFGetAttributeRatio MF_MT_FRAME_RATE_RANGE_MAX failed with HRESULT code - " << r);
        return VYR3D_ERROR_ACQUISITION;
    }
    VYR_TRACE(s_logger, "min=" << *minNumerator << "/" << *minDenominator << " max=" << *maxNumerator << "/"
                               << *maxDenominator);
    return VYR3D_SUCCESS;
}

int32_t CImageAcquisitionBase::ConvertGUID2FOURCC(video::Guid subtype, uint32_t* fourCC) {
    if (fourCC == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "fourCC" << " is null");
        return 1;
    }
    *fourCC = 0xFFFFFFFFu;
    const struct {
        video::Guid guid;
        uint32_t fourCC;
    } table[] = {
        {video::kVideoFormatBase, 0},
        {video::kVideoFormatRGB32, 0},
        {video::kVideoFormatARGB32, video::FourCC('R', 'G', 'B', 'A')},
        {video::kVideoFormatRGB24, 0},
        {video::kVideoFormatRGB555, video::FourCC('R', '5', '5', '5')},
        {video::kVideoFormatRGB565, video::FourCC('R', '5', '6', '5')},
        {video::kVideoFormatRGB8, 0},
    };
    bool matched = false;
    for (const auto& row : table) {
        if (row.guid == subtype) {
            *fourCC = row.fourCC;
            matched = true;
            break;
        }
    }
    if (!matched && subtype.data1 > 199) {
        *fourCC = subtype.data1;
        matched = true;
    }
    if (!matched) {
        VYR_WARNING(s_logger, "Unsupported video format GUID was read from the camera " << subtype.data1 << subtype.data2
                                                                                          << subtype.data3);
        return 1;
    }
    VYR_DEBUG(s_logger, "*FCC_Format" << *fourCC);
    return 0;
}
