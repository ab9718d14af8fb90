#include "acquisition/CImageAcquisitionFileWriter.h"

#include "Vyr3dLogger/Logger.h"
#include "acquisition/MediaAttributesDumper.h"
#include "infra/WideText.h"

ILoggerPointer CImageAcquisitionFileWriter::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("VYR3D_ImageAcquisition.CImageAcquisitionFileWriter");

namespace {
constexpr uint32_t kTargetAverageBitRate = 221184000;   // 640 x 480 x 24 bits x 30
}

CImageAcquisitionFileWriter::CImageAcquisitionFileWriter() = default;

CImageAcquisitionFileWriter::~CImageAcquisitionFileWriter() {
    Close();
}

VYR3D_ERROR_e CImageAcquisitionFileWriter::Init(const wchar_t* path, const WriterConfig* config) {
    // A null path or settings would be dereferenced below: refuse them first.
    if (path == nullptr) {
        VYR_ERROR(s_logger, "target is NULL");
        return VYR3D_ERROR_GENERAL;
    }
    if (config == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "config" << " is null");
        return VYR3D_ERROR_GENERAL;
    }
    VYR_DEBUG(s_logger, "initializing. target file is:" << WideToUtf8(path));
    const uint32_t rate = config->frameRateDenominator != 0 ? config->frameRateNumerator / config->frameRateDenominator : 0;
    m_AviWriter.SetFrameRate(rate);
    m_AviWriter.SetFrameSize(config->width, config->height);
    const int32_t r = m_AviWriter.Init(path);
    if (r < 0) {
        VYR_ERROR(s_logger, "Error " << r << " when initializing m_AviWriter");
        return VYR3D_ERROR_GENERAL;
    }

    // A description of the target, built for the log only.
    const video::MediaTypePtr type = video::CreateMediaType();
    const video::Guid subtype = config->bytesPerPixel == 3   ? video::kVideoFormatRGB24
                                : config->bytesPerPixel == 4 ? video::kVideoFormatRGB32
                                                             : video::Guid{};
    const struct Step {
        video::Result result;
        const char* message;
    } steps[] = {
        {type->SetGUID(video::kMtMajorType, video::kMediaTypeVideo), "set type failed - "},
        {type->SetGUID(video::kMtSubtype, subtype), "set subtype failed - "},
        {type->SetPair(video::kMtFrameSize, config->width, config->height), "set frame size failed - "},
        {type->SetPair(video::kMtFrameRate, 30, 1), "set frame rate failed - "},
        {type->SetArea(video::kMtGeometricAperture,
                       video::VideoArea{0, 0, 0, 0, static_cast<int32_t>(config->width),
                                        static_cast<int32_t>(config->height)}),
         "set geometric aperture failed - "},
        {type->SetPair(video::kMtPixelAspectRatio, 1, 1), "set pixel aspect ratio failed - "},
        {type->SetUINT32(video::kMtInterlaceMode, 2), "set interlaced mode failed - "},
        {type->SetUINT32(video::kMtDefaultStride, config->bytesPerPixel * config->width), "set default stride failed - "},
        {type->SetUINT32(video::kMtAllSamplesIndependent, 1), "set all samples independent failed - "},
        {type->SetUINT32(video::kMtFixedSizeSamples, 1), "set fixed size samples failed - "},
        {type->SetUINT32(video::kMtSampleSize, config->height * config->bytesPerPixel * config->width),
         "set sample size failed - "},
        {type->SetUINT32(video::kMtAvgBitrate, kTargetAverageBitRate), "set average bit rate failed - "},
    };
    for (const Step& step : steps) {
        if (video::Failed(step.result)) {
            VYR_ERROR(s_logger, step.message << step.result);
            return VYR3D_ERROR_GENERAL;
        }
    }
    VYR_TRACE(s_logger, "**********************Target Media Type:\n");
    MediaAttributesDumper::DumpMediaType(type.get());
    VYR_INFO(s_logger, "initialized successfully");
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CImageAcquisitionFileWriter::Start() {
    m_AviWriter.SetFrameSize(640, 480);
    m_AviWriter.SetFrameRate(30);
    return VYR3D_SUCCESS;
}

int32_t CImageAcquisitionFileWriter::WriteSample(const uint8_t* frame, const SImageHeader* header) {
    VYR_TRACE(s_logger, "Entered WriteSample");
    if (frame == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "frame" << " is null");
        return video::kPointer;
    }
    // Exactly the caller's image is read: one smaller than a frame of the file is refused.
    if (header != nullptr && header->m_sizeImage < m_AviWriter.GetStreamFrameBytes()) {
        VYR_ERROR(s_logger, "image of " << header->m_sizeImage << " bytes is smaller than a frame of "
                                        << m_AviWriter.GetStreamFrameBytes() << " bytes");
        return video::kInvalidArgument;
    }
    const int32_t r = m_AviWriter.AddFrame(frame);
    VYR_TRACE(s_logger, "Exiting WriteSample");
    return r;
}

VYR3D_ERROR_e CImageAcquisitionFileWriter::Stop() {
    VYR_DEBUG(s_logger, "stopping");
    VYR_INFO(s_logger, "stopped successfully");
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CImageAcquisitionFileWriter::Close() {
    VYR_DEBUG(s_logger, "closing");
    Stop();
    m_AviWriter.Close();
    VYR_INFO(s_logger, "closed successfully");
    return VYR3D_SUCCESS;
}

void CImageAcquisitionFileWriter::CloseAll() {
    m_AviWriter.Close();
}
