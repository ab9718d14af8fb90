/*
 * Opens a recording by URL and delivers the samples of its first video stream, along with an image
 * header that describes them. CreateSourceReader has to succeed first: it negotiates the output
 * subtype and stores the reader that the other methods use. Until then ReadSample and
 * GetSourceMediaType return kNotInitialized. CreateFormatInfo derives its header from the media
 * type currently set on that reader, so its result depends on which subtype was accepted.
 */
#include "acquisition/CWMFReader.h"

#include <cstdlib>

#include "Vyr3dLogger/Logger.h"
#include "infra/WideText.h"

ILoggerPointer CWMFReader::s_logger = LoggerLauncher::GetInstance().CreateLogger("VYR3D_ImageAcquisition.CWMFReader");

namespace {
// Output subtypes in the order they are asked for. Three-byte RGB comes first: a losslessly
// compressed recording then decodes to the bytes an uncompressed one stores, the time word in
// each frame's first bytes included (an uncompressed file accepts only its own form anyway).
const video::Guid kWantedSubtypes[] = {
    video::kVideoFormatRGB24,  video::kVideoFormatI420,   video::kVideoFormatYV12, video::kVideoFormatRGB32,
    video::kVideoFormatARGB32, video::kVideoFormatNV12, video::kVideoFormatYUY2,  video::kVideoFormatIYUV,
};
}  // namespace

video::Result CWMFReader::CreateSourceReader(const wchar_t* url) {
    // The old reader goes first, so a failed open cannot leave samples of the previous recording
    // readable.
    m_reader.reset();
    if (url == nullptr) {
        VYR_ERROR(s_logger, "error " << video::kPointer << " creating source reader from URL ");
        return video::kPointer;
    }
    video::SourceReaderPtr reader;
    video::Result r = video::CreateSourceReaderFromURL(url, &reader);
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "error " << r << " creating source reader from URL " << WideToUtf8(url));
        return r;
    }
    video::MediaType wanted;
    wanted.SetGUID(video::kMtMajorType, video::kMediaTypeVideo);
    // The first subtype the reader accepts wins. Only the subtype attribute is replaced each
    // round, and if all are refused, r holds the error from the last attempt.
    for (const video::Guid& subtype : kWantedSubtypes) {
        wanted.SetGUID(video::kMtSubtype, subtype);
        r = reader->SetCurrentMediaType(video::kFirstVideoStream, wanted);
        if (video::Succeeded(r)) {
            m_reader = std::move(reader);
            return m_reader->SetStreamSelection(video::kFirstVideoStream, true);
        }
    }
    VYR_ERROR(s_logger, "error " << r << " No supported video format found (RGB32, RGB24, ARGB32, YV12, NV12, YUY2) ");
    return r;
}

video::Result CWMFReader::ReadSample(uint32_t* streamIndex, uint32_t* streamFlags, int64_t* timeStamp,
                                     video::SamplePtr* sample) {
    if (m_reader == nullptr) return video::kNotInitialized;
    return m_reader->ReadSample(video::kFirstVideoStream, 0, streamIndex, streamFlags, timeStamp, sample);
}

video::Result CWMFReader::GetSourceMediaType(video::MediaTypePtr* mediaType) {
    if (m_reader == nullptr) return video::kNotInitialized;
    return m_reader->GetCurrentMediaType(video::kFirstVideoStream, mediaType);
}

// Errors are carried in r, and later steps run only while it is a success. The caller's header is
// assigned at the very end, so a failure leaves it unchanged.
video::Result CWMFReader::CreateFormatInfo(SImageHeader* header) {
    if (header == nullptr) {
        VYR_ERROR(s_logger, "Video format retrieval failed with error " << video::kPointer);
        return video::kPointer;
    }
    video::MediaTypePtr type;
    video::Result r = GetSourceMediaType(&type);
    uint32_t width = 0, height = 0;
    if (video::Succeeded(r)) {
        r = type->GetPair(video::kMtFrameSize, &width, &height);
    }
    if (video::Succeeded(r)) {
        // The display area is looked up as the format requires; only a broken one matters.
        uint32_t panScan = 0;
        video::VideoArea area{};
        video::Result areaResult = video::kAttributeNotFound;
        if (video::Succeeded(type->GetUINT32(video::kMtPanScanEnabled, &panScan)) && panScan != 0) {
            areaResult = type->GetArea(video::kMtPanScanAperture, &area);
        }
        // Falls through to the next aperture only while the previous one was not found. A found
        // area ends the search, and so does any other error, which then fails the whole call.
        for (const video::Guid& key : {video::kMtMinimumDisplayAperture, video::kMtGeometricAperture}) {
            if (areaResult != video::kAttributeNotFound) break;
            areaResult = type->GetArea(key, &area);
        }
        if (video::Failed(areaResult) && areaResult != video::kAttributeNotFound) {
            r = areaResult;
        }
    }
    uint32_t strideWord = 1;
    if (video::Succeeded(r) && video::Failed(type->GetUINT32(video::kMtDefaultStride, &strideWord))) {
        // Stands for a missing stride: for any width above 1 the division below then yields 0
        // bytes per pixel, and the type is rejected.
        strideWord = 1;
    }
    const int32_t stride = static_cast<int32_t>(strideWord);
    // The stride may be negative for bottom-up rows, so its magnitude is used here while the
    // header keeps the sign. Width 640 with stride -1920 gives 3 bytes per pixel, hence 24 bits
    // and, at height 480, an image size of 921600.
    const uint32_t bytesPerPixel = width != 0 ? static_cast<uint32_t>(std::abs(stride)) / width : 0;
    // Without a stride there is no pixel size, and nothing could be played.
    if (video::Succeeded(r) && (bytesPerPixel == 0 || height == 0)) {
        r = video::kInvalidType;
    }
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "Source reader configuration failed with error " << r);
        return r;
    }
    SImageHeader record{};
    record.m_headerSize = kImageHeaderSize;
    record.m_width = static_cast<int32_t>(width);
    record.m_height = static_cast<int32_t>(height);
    record.m_stride = stride;
    record.m_bitsPerPixel = static_cast<uint16_t>(8 * bytesPerPixel);
    record.m_sizeImage = bytesPerPixel * height * width;
    *header = record;
    return video::kOk;
}
