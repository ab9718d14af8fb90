// The file reader over arbitrary file bytes: open, pick an output the way the file source
// does, and read every sample.
#include <cstdio>
#include <string>

#include "platform/video/SourceReader.h"
#include "FuzzTempFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built once per process, so each input overwrites the same file instead of leaving a new one
    // behind.
    static const std::string path = fuzz::TempPath("fuzz_video_reader_") + "input.avi";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    video::SourceReaderPtr reader;
    if (video::Failed(video::CreateSourceReaderFromURL(std::wstring(path.begin(), path.end()), &reader))) return 0;
    const video::Guid wanted[] = {video::kVideoFormatI420, video::kVideoFormatRGB24, video::kVideoFormatRGB32};
    // A compressed stream takes the first entry, while an uncompressed one takes only its own
    // subtype. When none matches, an uncompressed stream is still read below in its stored layout.
    for (const video::Guid& subtype : wanted) {
        video::MediaType type;
        type.SetGUID(video::kMtMajorType, video::kMediaTypeVideo);
        type.SetGUID(video::kMtSubtype, subtype);
        if (video::Succeeded(reader->SetCurrentMediaType(video::kFirstVideoStream, type))) break;
    }
    // The cap bounds the time spent on one input, however many frames the file claims.
    for (int i = 0; i < 64; ++i) {
        uint32_t flags = 0;
        int64_t time = 0;
        video::SamplePtr sample;
        // End of stream is a success without a sample, so both conditions are needed to stop.
        if (video::Failed(reader->ReadSample(video::kFirstVideoStream, 0, nullptr, &flags, &time, &sample)) ||
            sample == nullptr) {
            break;
        }
        video::MediaBufferPtr buffer;
        sample->GetBufferByIndex(0, &buffer);
    }
    return 0;
}
