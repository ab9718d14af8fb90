/*
 * Writes the attributes of a media type to the trace log in readable form. DumpMediaType walks the
 * attributes by index, logs each key's name and passes the value to DumpValue. DumpValue formats
 * by key for packed pairs and display areas, and by the stored type for everything else. All text
 * goes through DBGMSG, which turns it into one log record per call.
 */
#include "acquisition/MediaAttributesDumper.h"

#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <string>

#include "Vyr3dLogger/Logger.h"
#include "infra/WideText.h"

namespace {

ILoggerPointer s_mediaAttributesDumperLogger = LoggerLauncher::GetInstance().CreateLogger("VYR3D_ImageAcquisition.MediaAttributesDumper");

// Falls back to the GUID's own text when it has no known name, so unknown keys still show up in
// the log.
std::wstring NameOf(const video::Guid& guid) {
    const char* name = video::GuidName(guid);
    return Utf8ToWide(name != nullptr ? std::string(name) : video::GuidToString(guid));
}

// Keys whose 64-bit value is really two 32-bit numbers, which would be meaningless printed as one.
bool IsRatioKey(const video::Guid& key) {
    return key == video::kMtFrameSize || key == video::kMtFrameRate || key == video::kMtFrameRateRangeMax ||
           key == video::kMtFrameRateRangeMin || key == video::kMtPixelAspectRatio;
}

bool IsAreaKey(const video::Guid& key) {
    return key == video::kMtGeometricAperture || key == video::kMtMinimumDisplayAperture ||
           key == video::kMtPanScanAperture;
}

}  // namespace

void MediaAttributesDumper::DBGMSG(const wchar_t* format, ...) {
    wchar_t text[260];
    va_list args;
    va_start(args, format);
    // The limit of 260 wide characters includes the terminator. A longer message yields a negative
    // result and is dropped whole, not shortened.
    const int written = std::vswprintf(text, 260, format, args);
    va_end(args);
    if (written < 0) {
        return;   // did not fit
    }
    VYR_TRACE(s_mediaAttributesDumperLogger, WideToUtf8(text));
}

video::Result MediaAttributesDumper::DumpValue(const video::Guid& key, const video::Value& value) {
    if (IsRatioKey(key)) {
        const uint64_t* packed = std::get_if<uint64_t>(&value);
        if (packed == nullptr) return video::kInvalidType;
        // The first number sits in the high half: 640 x 480 is stored as 640 * 2^32 + 480, the
        // shift gives 640 and the cast keeps the low 480.
        DBGMSG(L"_ULARGEINTEGER::QuadPart: \t %d x %d", static_cast<int>(*packed >> 32), static_cast<int>(*packed));
        return video::kOk;
    }
    if (IsAreaKey(key)) {
        const auto* blob = std::get_if<std::vector<uint8_t>>(&value);
        if (blob == nullptr) return video::kInvalidType;
        // Checked before the copy, which would otherwise read past the end of a short blob. Extra
        // bytes are ignored.
        if (blob->size() < sizeof(video::VideoArea)) return video::kBufferTooSmall;
        video::VideoArea area;
        std::memcpy(&area, blob->data(), sizeof area);
        // Offsets are fixed point with the fraction in 65536ths, so value 2 with fraction 32768
        // prints as 2.5.
        DBGMSG(L"MFVideoArea: \t (%f,%f) (%d,%d)", area.offsetXValue + area.offsetXFraction / 65536.0,
               area.offsetYValue + area.offsetYFraction / 65536.0, area.width, area.height);
        return video::kOk;
    }
    switch (video::TypeOf(value)) {
        case video::ValueType::Double:
            DBGMSG(L"DOUBLE: \t %f", std::get<double>(value));
            break;
        case video::ValueType::Unknown:
            DBGMSG(L"IUnknown");
            break;
        case video::ValueType::UInt32:
            DBGMSG(L"ULONG: \t %d", static_cast<int>(std::get<uint32_t>(value)));
            break;
        case video::ValueType::UInt64:
            DBGMSG(L"ULARGE_INTEGER: \t %lld", static_cast<long long>(std::get<uint64_t>(value)));
            break;
        case video::ValueType::String:
            // The string is passed as an argument, not as the format, so percent signs in it are
            // printed unchanged.
            DBGMSG(L"%ls", std::get<std::wstring>(value).c_str());
            break;
        case video::ValueType::Guid:
            DBGMSG(L"%ls", NameOf(std::get<video::Guid>(value)).c_str());
            break;
        case video::ValueType::Blob:
            DBGMSG(L"<<byte array>>");
            break;
        default:
            DBGMSG(L"Unexpected attribute type (vt = %d)", static_cast<int>(video::TypeOf(value)));
            break;
    }
    return video::kOk;
}

video::Result MediaAttributesDumper::DumpMediaType(const video::MediaType* mediaType) {
    if (mediaType == nullptr) return video::kPointer;
    uint32_t count = 0;
    video::Result r = mediaType->GetCount(&count);
    if (video::Failed(r)) return r;
    if (count == 0) {
        DBGMSG(L"Empty media type.\n");
    }
    for (uint32_t i = 0; i < count; ++i) {
        video::Guid key;
        video::Value value;
        r = mediaType->GetItemByIndex(i, &key, &value);
        if (video::Failed(r)) return r;
        DBGMSG(L"\t%ls\t", NameOf(key).c_str());
        // A value that does not fit its key ends the dump here, leaving the remaining attributes
        // unlogged.
        r = DumpValue(key, value);
        if (video::Failed(r)) return r;
        DBGMSG(L"\n");
    }
    return video::kOk;
}
