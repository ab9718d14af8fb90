/*
 * Turns GUIDs into text for messages: GuidToString writes the braced hexadecimal form of any GUID,
 * while GuidName looks up the symbolic name of those in a fixed table.
 */
#include "platform/video/Guid.h"

#include <cstdio>
#include <iterator>

namespace video {

std::string GuidToString(const Guid& g) {
    // The text takes 38 characters, that is 32 digits, four hyphens and two braces, plus the
    // terminating zero.
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.data1, g.data2, g.data3,
                  g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
    return text;
}

namespace {
struct Named {
    Guid guid;
    const char* name;
};
// Searched from the top, so if two constants had the same value the upper name would be given. A
// new attribute or format needs a row here to be shown by name.
constexpr Named kNames[] = {
    {kMtMajorType, "MF_MT_MAJOR_TYPE"},
    {kMtSubtype, "MF_MT_SUBTYPE"},
    {kMtFrameSize, "MF_MT_FRAME_SIZE"},
    {kMtFrameRate, "MF_MT_FRAME_RATE"},
    {kMtFrameRateRangeMin, "MF_MT_FRAME_RATE_RANGE_MIN"},
    {kMtFrameRateRangeMax, "MF_MT_FRAME_RATE_RANGE_MAX"},
    {kMtDefaultStride, "MF_MT_DEFAULT_STRIDE"},
    {kMtPanScanEnabled, "MF_MT_PAN_SCAN_ENABLED"},
    {kMtPanScanAperture, "MF_MT_PAN_SCAN_APERTURE"},
    {kMtMinimumDisplayAperture, "MF_MT_MINIMUM_DISPLAY_APERTURE"},
    {kMtGeometricAperture, "MF_MT_GEOMETRIC_APERTURE"},
    {kMtPixelAspectRatio, "MF_MT_PIXEL_ASPECT_RATIO"},
    {kMtInterlaceMode, "MF_MT_INTERLACE_MODE"},
    {kMtAllSamplesIndependent, "MF_MT_ALL_SAMPLES_INDEPENDENT"},
    {kMtFixedSizeSamples, "MF_MT_FIXED_SIZE_SAMPLES"},
    {kMtSampleSize, "MF_MT_SAMPLE_SIZE"},
    {kMtAvgBitrate, "MF_MT_AVG_BITRATE"},
    {kMediaTypeVideo, "MFMediaType_Video"},
    {kMediaTypeAudio, "MFMediaType_Audio"},
    {kVideoFormatBase, "MFVideoFormat_Base"},
    {kVideoFormatRGB8, "MFVideoFormat_RGB8"},
    {kVideoFormatRGB555, "MFVideoFormat_RGB555"},
    {kVideoFormatRGB565, "MFVideoFormat_RGB565"},
    {kVideoFormatRGB24, "MFVideoFormat_RGB24"},
    {kVideoFormatRGB32, "MFVideoFormat_RGB32"},
    {kVideoFormatARGB32, "MFVideoFormat_ARGB32"},
    {kVideoFormatI420, "MFVideoFormat_I420"},
    {kVideoFormatIYUV, "MFVideoFormat_IYUV"},
    {kVideoFormatYV12, "MFVideoFormat_YV12"},
    {kVideoFormatNV12, "MFVideoFormat_NV12"},
    {kVideoFormatYUY2, "MFVideoFormat_YUY2"},
    {kVideoFormatMJPG, "MFVideoFormat_MJPG"},
};
}  // namespace

// The returned text is a literal that lives as long as the program and must not be freed. An
// unlisted GUID gives null, which the caller has to test before printing; GuidToString can serve
// as the fallback.
const char* GuidName(const Guid& guid) {
    for (const Named& n : kNames) {
        if (n.guid == guid) {
            return n.name;
        }
    }
    return nullptr;
}

}  // namespace video
