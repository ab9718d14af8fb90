// Choosing the camera's video mode for the requested output format, and its frame rate.
#include <vector>

#include "ColorConversionTable.h"
#include "Vyr3dLogger/Logger.h"
#include "acquisition/CImageAcquisitionCamera.h"

namespace {
// These codes are compared with SImageHeader::m_fourCC and SImageInfo::format. YUY2 stores two
// pixels in four bytes, which is where the 16 bits per pixel in GetConvertibleFormatsList come
// from.
constexpr uint32_t kFourCCYUY2 = video::FourCC('Y', 'U', 'Y', '2');
constexpr uint32_t kFourCCRGBA = video::FourCC('R', 'G', 'B', 'A');
constexpr uint32_t kFourCCBGR3 = video::FourCC('B', 'G', 'R', '3');
}  // namespace

// Translates a media type into an image header, but from two origins: format code, width, height
// and stride come from the type, while depth and image size come from the requested
// m_imageParameters. It needs m_typeHandler to be set, although it does not call it. After a
// failure the header may already be partly written.
VYR3D_ERROR_e CImageAcquisitionCamera::GetVideoFormatByMediaType(const video::MediaType* type,
                                                                 SImageHeader* videoFormat) {
    if (videoFormat == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "videoFormat" << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    if (type == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "type" << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    if (!m_typeHandler) {
        VYR_ERROR(s_logger, "pointer " << "m_typeHandler" << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    videoFormat->m_headerSize = kImageHeaderSize;
    video::Guid subtype;
    video::Result r = type->GetGUID(video::kMtSubtype, &subtype);
    // An unsupported subtype does not count as a failure, so the frame size is still read and the
    // mode keeps its place in the list.
    if (video::Succeeded(r)) r = ConvertGUID2FOURCC(subtype, &videoFormat->m_fourCC);   // 1: unsupported, kept
    uint32_t width = 0, height = 0;
    if (video::Succeeded(r)) r = type->GetPair(video::kMtFrameSize, &width, &height);
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "GetVideoFormat failed with HRESULT code - " << r);
        return VYR3D_ERROR_ACQUISITION;
    }
    videoFormat->m_width = static_cast<int32_t>(width);
    videoFormat->m_height = static_cast<int32_t>(height);
    uint32_t stride = 0;
    // The stride attribute is optional. The media type stores it unsigned, and the cast restores
    // the sign that marks a bottom-up image. Where it is missing, 1 is entered, which is a
    // placeholder and not a usable row length.
    videoFormat->m_stride =
        video::Succeeded(type->GetUINT32(video::kMtDefaultStride, &stride)) ? static_cast<int32_t>(stride) : 1;
    const SImageInfo& requested = m_imageParameters;
    // The depth is the one asked for, not the camera's own. A request for 640 x 480 at 24 bits
    // gives 640 * 480 * 24 / 8 = 921600 bytes here, even if the mode itself delivers 16 bits per
    // pixel.
    videoFormat->m_bitsPerPixel = requested.bitsPerPixel;
    videoFormat->m_sizeImage = static_cast<uint32_t>(static_cast<uint64_t>(requested.width) * requested.height *
                                                     requested.bitsPerPixel / 8);
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CImageAcquisitionCamera::GetNumberOfSupportedVideoFormats(uint32_t* numFormats) {
    if (numFormats == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "numFormats" << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    // Without a type handler, that is before InitializeInterfaces has succeeded in setting one,
    // the call fails like a refused request.
    const video::Result r = m_typeHandler ? m_typeHandler->GetMediaTypeCount(numFormats) : video::kPointer;
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "GetNumberOfSupportedVideoFormats failed with HRESULT code - " << r);
        return VYR3D_ERROR_ACQUISITION;
    }
    return VYR3D_SUCCESS;
}

// The count is an output only: its incoming value is not read as a capacity. The caller must
// therefore size videoFormat with GetNumberOfSupportedVideoFormats beforehand, as
// SelectVideoFormat does. The position in the array is the index that SetVideoFormatByIndex
// expects.
VYR3D_ERROR_e CImageAcquisitionCamera::GetSupportedVideoFormats(uint32_t* numFormats, SImageHeader* videoFormat) {
    if (numFormats == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "numFormats" << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    if (videoFormat == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "videoFormat" << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    video::Result r = m_typeHandler ? m_typeHandler->GetMediaTypeCount(numFormats) : video::kPointer;
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "GetSupportedVideoFormats failed with HRESULT code - " << r);
        return VYR3D_ERROR_ACQUISITION;
    }
    VYR_DEBUG(s_logger, *numFormats << " video formats are supported");
    // All entries are cleared before any is filled, so that after an early return the remaining
    // ones hold defaults and not old data.
    for (uint32_t i = 0; i < *numFormats; ++i) videoFormat[i] = SImageHeader{};
    for (uint32_t i = 0; i < *numFormats; ++i) {
        video::MediaTypePtr type;
        r = m_typeHandler->GetMediaTypeByIndex(i, &type);
        if (video::Failed(r)) {
            VYR_ERROR(s_logger, "GetSupportedVideoFormats failed with HRESULT code - " << r << "in getting format in index"
                                                                                       << i);
            VYR_ERROR(s_logger, "GetSupportedVideoFormats failed with HRESULT code - " << r);
            return VYR3D_ERROR_ACQUISITION;
        }
        // The result is not checked: a type that cannot be described keeps its place with whatever
        // was filled in, and the following indices stay valid.
        GetVideoFormatByMediaType(type.get(), &videoFormat[i]);
    }
    return VYR3D_SUCCESS;
}

// Makes one of the camera's modes current and refreshes m_videoFormat from it. m_type is replaced
// as well, and GetFrameRate, SetFrameRate and GetFrameRateRange work on that object. The index is
// the one used by GetSupportedVideoFormats.
VYR3D_ERROR_e CImageAcquisitionCamera::SetVideoFormatByIndex(int index) {
    m_type.reset();
    // The sign is tested before the cast, since -1 would otherwise turn into a very large unsigned
    // index.
    video::Result r = m_typeHandler && index >= 0
                          ? m_typeHandler->GetMediaTypeByIndex(static_cast<uint32_t>(index), &m_type)
                          : video::kInvalidIndex;
    if (video::Succeeded(r)) r = m_typeHandler->SetCurrentMediaType(*m_type);
    if (video::Succeeded(r)) GetVideoFormatByMediaType(m_type.get(), m_videoFormat);
    // When BGR output is wanted and the header carries no format code, it gets one that names the
    // 24-bit layout.
    if (m_OutputBGRImg && m_videoFormat->m_fourCC == 0) m_videoFormat->m_fourCC = kFourCCBGR3;
    // GetVideoFormatByMediaType computed the size from the requested dimensions. It is worked out
    // again here from the width and height of the mode now held in the header.
    m_videoFormat->m_sizeImage = static_cast<uint32_t>(static_cast<int64_t>(m_videoFormat->m_bitsPerPixel) *
                                                       m_videoFormat->m_height * m_videoFormat->m_width / 8);
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "SetVideoFormatByIndex failed with HRESULT code - " << r);
        return VYR3D_ERROR_ACQUISITION;
    }
    return VYR3D_SUCCESS;
}

// Lists the camera modes from which the requested format can be produced by colour conversion. At
// present that is one entry, YUY2 at 640 x 480, offered when the request is for format 0 or RGBA.
// Any other request, or a capacity of 0, gives an empty list and still succeeds.
VYR3D_ERROR_e CImageAcquisitionCamera::GetConvertibleFormatsList(SImageInfo requested, SImageInfo* convertFromFormatList,
                                                                 uint32_t* numOfFormats, uint32_t capacity) {
    if (numOfFormats == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "numOfFormats" << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    if (convertFromFormatList == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "convertFromFormatList" << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    *numOfFormats = 0;
    if (capacity >= 1 && (requested.format == 0 || requested.format == kFourCCRGBA)) {
        SImageInfo& entry = convertFromFormatList[0];
        entry.width = 640;
        entry.height = 480;
        entry.bitsPerPixel = 16;
        entry.format = kFourCCYUY2;
        *numOfFormats = 1;
    }
    VYR_DEBUG(s_logger, "*numOfFormats" << "=" << *numOfFormats);
    return VYR3D_SUCCESS;
}

// Searches twice: first for a mode that equals m_imageParameters, then for one that can be
// converted to it. The outcome is the current media type together with the two conversion
// pointers, and other methods take a null m_convertFunction to mean that frames need no
// conversion. InitializeInterfaces must have run, as the type handler comes from there.
VYR3D_ERROR_e CImageAcquisitionCamera::SelectVideoFormat() {
    uint32_t count = 0;
    VYR3D_ERROR_e result = GetNumberOfSupportedVideoFormats(&count);
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_logger, "get number of supported video formats returned error " << result);
        return result;
    }
    // The array is sized from the first count because the next call writes one header for each
    // type without knowing how much room there is.
    std::vector<SImageHeader> formats(count);
    result = GetSupportedVideoFormats(&count, formats.data());
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_logger, "Error " << result << " getting supported video formats");
        return result;
    }
    const SImageInfo& r = m_imageParameters;
    VYR_DEBUG(s_logger, "Looking for video format " << r.width << " x " << r.height << " format " << r.format
                                                    << " bit count " << r.bitsPerPixel);
    auto describe = [](const SImageHeader& f) {
        std::ostringstream text;
        text << f.m_width << " x " << f.m_height << " format " << f.m_fourCC << " bit count " << f.m_bitsPerPixel;
        return text.str();
    };
    int chosen = -1;
    for (size_t i = 0; i < formats.size(); ++i) {
        const SImageHeader& f = formats[i];
        // The depth in a filled header was copied from the request, so width, height and format
        // code are what tell one mode from another here. The first match wins.
        if (f.m_width == r.width && f.m_height == r.height && f.m_fourCC == r.format && f.m_bitsPerPixel == r.bitsPerPixel) {
            VYR_DEBUG(s_logger, "Video format " << describe(f) << " matches format");
            chosen = static_cast<int>(i);
            // Pointers left by an earlier selection have to go, or frames that already have the
            // right format would be converted.
            m_convertFunction = nullptr;
            m_convertMirroredFunction = nullptr;
            break;
        }
        VYR_DEBUG(s_logger, "Video format " << describe(f) << " does not match");
    }
    // Five is the capacity passed on below. It has to stay in step with the array size if the list
    // ever grows.
    SImageInfo convertible[5] = {};
    uint32_t convertibleCount = 0;
    result = GetConvertibleFormatsList(r, convertible, &convertibleCount, 5);
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_logger, "failed to retrieve format lists");
        return result;
    }
    if (chosen < 0 && convertibleCount > 0) {
        VYR_DEBUG(s_logger, "No suitable format found. Checking convertible formats");
        for (uint32_t c = 0; c < convertibleCount; ++c) {
            const SImageInfo& from = convertible[c];
            VYR_DEBUG(s_logger, "Looking for color conversion " << from.width << " x " << from.height << " format "
                                                                << from.format << " bit count " << from.bitsPerPixel);
            chosen = -1;
            for (size_t i = 0; i < formats.size(); ++i) {
                const SImageHeader& f = formats[i];
                // The depth is left out on purpose of this test: the header holds the requested
                // depth, for example 24, and would not equal the 16 of a YUY2 entry.
                if (f.m_width == from.width && f.m_height == from.height && f.m_fourCC == from.format) {
                    m_convertFunction = FindColorConversion(from.format, r.format);
                    m_convertMirroredFunction = FindMirroredColorConversion(from.format, r.format);
                    // Only the plain conversion decides whether the mode is usable. The mirrored
                    // one may be null, so code that uses it has to check it separately.
                    if (m_convertFunction != nullptr) {
                        VYR_DEBUG(s_logger, "Color conversion found for video format " << from.width << " x "
                                                                                       << from.height << " format "
                                                                                       << from.format << " bit count "
                                                                                       << from.bitsPerPixel);
                        chosen = static_cast<int>(i);
                        break;
                    }
                    VYR_DEBUG(s_logger, "No color conversion found for video format " << describe(f));
                }
                VYR_DEBUG(s_logger, "Unsupported  color conversion for video format " << describe(f));
            }
        }
    }
    // Reached with -1 when neither search found a mode. The media type that was current before is
    // then still in place.
    if (chosen < 0) {
        VYR_ERROR(s_logger, "Cannot find proper video format. Width: " << r.width << ", Height: " << r.height
                                                                      << ", Format: " << r.format
                                                                      << ", Bit count: " << r.bitsPerPixel);
        return VYR3D_ERROR_NO_MATCHING_FORMAT;
    }
    result = SetVideoFormatByIndex(chosen);
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_logger, "SelectVideoFormat failed with error " << result);
        return result;
    }
    return VYR3D_SUCCESS;
}

// Reads the rate from m_type, so a mode must have been set by InitializeInterfaces or
// SetVideoFormatByIndex. The two output pointers are passed on without a check here.
VYR3D_ERROR_e CImageAcquisitionCamera::GetFrameRate(uint32_t* numerator, uint32_t* denominator) {
    if (!m_type) {
        VYR_ERROR(s_logger, "pointer " << "m_type" << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    return GetFrameRateFromAttributes(m_type.get(), numerator, denominator);
}

// The rate is a fraction: 30 and 1 mean 30 frames per second, 30000 and 1001 mean about 29.97. It
// belongs to the current m_type, so a later SetVideoFormatByIndex replaces it and the rate has to
// be set again.
VYR3D_ERROR_e CImageAcquisitionCamera::SetFrameRate(uint32_t numerator, uint32_t denominator) {
    if (!m_typeHandler) {
        VYR_ERROR(s_logger, "pointer " << "m_typeHandler" << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    if (!m_type) {
        VYR_ERROR(s_logger, "pointer " << "m_type" << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    video::Result r = m_type->SetPair(video::kMtFrameRate, numerator, denominator);
    // Changing the attribute alters only the type object. Handing the type over again is what
    // passes the new rate to the device.
    if (video::Succeeded(r)) r = m_typeHandler->SetCurrentMediaType(*m_type);
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "SetFrameRate failed with HRESULT code - " << r);
        return VYR3D_ERROR_ACQUISITION;
    }
    return VYR3D_SUCCESS;
}

// Returns the slowest and the fastest rate of the current mode as two fractions. If the second
// request fails, the minimum has already been written, so the outputs count only when the call
// succeeds.
VYR3D_ERROR_e CImageAcquisitionCamera::GetFrameRateRange(uint32_t* minNumerator, uint32_t* minDenominator,
                                                         uint32_t* maxNumerator, uint32_t* maxDenominator) {
    // Pairs each pointer with its name so that one loop can check them all and log which was null.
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
    if (!m_type) {
        VYR_ERROR(s_logger, "pointer " << "m_type" << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    video::Result r = m_type->GetPair(video::kMtFrameRateRangeMin, minNumerator, minDenominator);
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "Get min frame rate failed with HRESULT code - " << r);
        return VYR3D_ERROR_ACQUISITION;
    }
    r = m_type->GetPair(video::kMtFrameRateRangeMax, maxNumerator, maxDenominator);
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "Get max frame rate failed with HRESULT code - " << r);
        return VYR3D_ERROR_ACQUISITION;
    }
    VYR_TRACE(s_logger, "min=" << *minNumerator << "/" << *minDenominator << " max=" << *maxNumerator << "/"
                               << *maxDenominator);
    return VYR3D_SUCCESS;
}
