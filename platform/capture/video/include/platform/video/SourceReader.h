#pragma once
// Reads the first video stream of a recorded file, one sample per call, on the caller's
// thread. An uncompressed stream hands over its stored bytes as they are in the file (no
// flip, no conversion; a bottom-up stream reports a negative default stride) and accepts only
// its own subtype; a compressed stream is decoded to the subtype set as current.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/video/Attributes.h"
#include "platform/video/Result.h"
#include "platform/video/Sample.h"

namespace video {

constexpr uint32_t kFirstVideoStream = 0xFFFFFFFCu;
constexpr uint32_t kAllStreams = 0xFFFFFFFEu;

// Stream flags of ReadSample.
constexpr uint32_t kReaderFlagError = 0x1;
constexpr uint32_t kReaderFlagEndOfStream = 0x2;

class SourceReader {
public:
    virtual ~SourceReader() = default;

    // The stream's own format.
    virtual Result GetNativeMediaType(uint32_t stream, uint32_t typeIndex, MediaTypePtr* type) = 0;
    virtual Result GetCurrentMediaType(uint32_t stream, MediaTypePtr* type) = 0;
    // kInvalidType when the stream cannot be delivered in that subtype.
    virtual Result SetCurrentMediaType(uint32_t stream, const MediaType& type) = 0;
    virtual Result SetStreamSelection(uint32_t stream, bool selected) = 0;
    // One sample, or none with kReaderFlagEndOfStream in the flags after the last one.
    // The time stamp is the sample's presentation time in 100 ns.
    virtual Result ReadSample(uint32_t stream, uint32_t controlFlags, uint32_t* actualStream, uint32_t* streamFlags,
                              int64_t* timeStamp, SamplePtr* sample) = 0;
};

using SourceReaderPtr = std::shared_ptr<SourceReader>;

// Opens a file; kFileNotFound when it does not exist, kUnsupportedFormat when it holds no
// readable video stream.
Result CreateSourceReaderFromURL(const std::wstring& url, SourceReaderPtr* reader);

}  // namespace video
