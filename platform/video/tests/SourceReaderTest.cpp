/*
 * Checks that frames come back from files as they went in, along three routes: uncompressed AVI,
 * FFV1 made by the FFmpeg libraries, and recordings by LosslessWriter. Each route writes a known
 * pattern, opens the file with a source reader, selects a subtype and compares the samples with
 * the pattern. The reader must have its type selected before frames are read, and the end shows as
 * a successful read without a sample. The last test fills a small disk while writing and checks
 * both the file's bookkeeping and its playback.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "AviTestFile.h"
#include "EncodedVideo.h"
#include "TestFiles.h"
#include "platform/video/LosslessWriter.h"
#include "platform/video/SourceReader.h"
#include "platform_video_testing/SmallDisk.h"

namespace {

using video::kFirstVideoStream;

// A partial type: only the major type and subtype are requested, and size, rate and stride are
// read back from the reader afterwards.
video::MediaType Wanted(const video::Guid& subtype) {
    video::MediaType type;
    type.SetGUID(video::kMtMajorType, video::kMediaTypeVideo);
    type.SetGUID(video::kMtSubtype, subtype);
    return type;
}

// Copies the contents between Lock and Unlock, because the pointer must not be used after the
// buffer is unlocked.
std::vector<uint8_t> Bytes(const video::SamplePtr& sample) {
    video::MediaBufferPtr buffer;
    EXPECT_EQ(sample->GetBufferByIndex(0, &buffer), video::kOk);
    uint8_t* data = nullptr;
    uint32_t length = 0;
    buffer->Lock(&data, nullptr, &length);
    std::vector<uint8_t> out(data, data + length);
    buffer->Unlock();
    return out;
}

// Byte i of frame f is f * 13 + i modulo 256. Neighbouring bytes differ, which exposes shifted
// rows, and since 13 is odd no two frames are equal until 256 frames have passed.
std::vector<std::vector<uint8_t>> Pattern(int count, size_t size) {
    std::vector<std::vector<uint8_t>> frames(count, std::vector<uint8_t>(size));
    for (int f = 0; f < count; ++f) {
        for (size_t i = 0; i < size; ++i) frames[f][i] = static_cast<uint8_t>(f * 13 + i);
    }
    return frames;
}

// Stored bytes come back unchanged; the subtype follows the bitmap header's bit count, the
// stride its row size (padded to four bytes) and its height sign (positive: bottom-up).
TEST(SourceReader, UncompressedAviHandsOverStoredBytes) {
    const auto folder = TestFolder("reader_raw");
    struct Case {
        int height;
        uint16_t bitCount;
        int32_t stride;
        video::Guid subtype;
        video::Guid other;   // a subtype the stream cannot be read as
    };
    // Six pixels of three bytes are 18, padded to 20; six of four bytes are 24 and need no
    // padding. A positive height goes with a negative stride.
    const Case cases[] = {
        {4, 24, -20, video::kVideoFormatRGB24, video::kVideoFormatRGB32},
        {-4, 24, 20, video::kVideoFormatRGB24, video::kVideoFormatRGB32},
        {4, 32, -24, video::kVideoFormatRGB32, video::kVideoFormatARGB32},
        {-4, 32, 24, video::kVideoFormatRGB32, video::kVideoFormatARGB32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bitCount) + " bits, height " + std::to_string(c.height));
        const auto path = folder / ("rows" + std::to_string(c.height) + "_" + std::to_string(c.bitCount) + ".avi");
        // The stride's sign only tells the row order, so the size of a row is its absolute value.
        const int rowBytes = c.stride < 0 ? -c.stride : c.stride;
        const auto frames = Pattern(4, static_cast<size_t>(rowBytes) * 4);
        ASSERT_EQ(WriteAvi(path.wstring(), 6, c.height, 30, frames, c.bitCount, rowBytes), video::kOk);
        video::SourceReaderPtr reader;
        ASSERT_EQ(video::CreateSourceReaderFromURL(path.wstring(), &reader), video::kOk);
        video::MediaTypePtr native;
        ASSERT_EQ(reader->GetNativeMediaType(kFirstVideoStream, 0, &native), video::kOk);
        video::Guid nativeSubtype{};
        native->GetGUID(video::kMtSubtype, &nativeSubtype);
        EXPECT_TRUE(nativeSubtype == c.subtype);
        // Stored frames are not converted. Even RGB32 and ARGB32, both four bytes per pixel, are
        // kept apart, and a refusal leaves the reader usable for the matching subtype.
        EXPECT_EQ(reader->SetCurrentMediaType(kFirstVideoStream, Wanted(video::kVideoFormatI420)), video::kInvalidType);
        EXPECT_EQ(reader->SetCurrentMediaType(kFirstVideoStream, Wanted(c.other)), video::kInvalidType);
        ASSERT_EQ(reader->SetCurrentMediaType(kFirstVideoStream, Wanted(c.subtype)), video::kOk);
        video::MediaTypePtr type;
        ASSERT_EQ(reader->GetCurrentMediaType(kFirstVideoStream, &type), video::kOk);
        uint32_t width = 0, height = 0, stride = 0, num = 0, den = 0;
        type->GetPair(video::kMtFrameSize, &width, &height);
        type->GetPair(video::kMtFrameRate, &num, &den);
        ASSERT_EQ(type->GetUINT32(video::kMtDefaultStride, &stride), video::kOk);
        EXPECT_EQ(width, 6u);
        // Four also for the files written with height -4: the reported size carries no sign, and
        // orientation is found only in the stride.
        EXPECT_EQ(height, 4u);
        EXPECT_EQ(static_cast<int32_t>(stride), c.stride);
        // Compares the quotient, so 30/1 and an unreduced equivalent such as 30000/1000 both pass.
        EXPECT_EQ(num / den, 30u);
        for (int f = 0; f < 4; ++f) {
            uint32_t flags = 99, actual = 0;
            int64_t time = -1;
            video::SamplePtr sample;
            ASSERT_EQ(reader->ReadSample(kFirstVideoStream, 0, &actual, &flags, &time, &sample), video::kOk);
            ASSERT_NE(sample, nullptr);
            EXPECT_EQ(flags, 0u);
            EXPECT_EQ(Bytes(sample), frames[f]);
            // A frame lasts 333333.3 units of 100 ns. Frame 2 starts at 666666.7, so the tolerance
            // of 1 accepts it rounded either way.
            EXPECT_NEAR(time, f * 333333, 1);
            int64_t duration = 0;
            sample->GetSampleDuration(&duration);
            EXPECT_NEAR(duration, 333333, 1);
        }
        uint32_t flags = 0;
        int64_t time = 0;
        video::SamplePtr sample;
        // Reading past the last frame is not an error: the call succeeds, the sample is null and
        // the flag marks the end.
        EXPECT_EQ(reader->ReadSample(kFirstVideoStream, 0, nullptr, &flags, &time, &sample), video::kOk);
        EXPECT_EQ(sample, nullptr);
        EXPECT_EQ(flags, video::kReaderFlagEndOfStream);
    }
}

TEST(SourceReader, MissingAndUnreadableFiles) {
    const auto folder = TestFolder("reader_bad");
    video::SourceReaderPtr reader;
    EXPECT_EQ(video::CreateSourceReaderFromURL((folder / "none.avi").wstring(), &reader), video::kFileNotFound);
    EXPECT_EQ(reader, nullptr);
    // This file exists, so its failure must be told apart from a missing one. The temporary stream
    // is closed at the end of the statement, before the reader opens the file.
    std::ofstream(folder / "junk.avi") << "RIFF\x10\0\0\0AVI junk that is not a movie";
    EXPECT_EQ(video::CreateSourceReaderFromURL((folder / "junk.avi").wstring(), &reader), video::kUnsupportedFormat);
}

// A compressed stream made by the FFmpeg libraries decodes frame by frame.
TEST(SourceReader, CompressedVideoDecodesFrameByFrame) {
    const auto folder = TestFolder("reader_ffv1");
    const int w = 16, h = 8;
    auto frames = Pattern(6, w * h * 4);
    for (auto& f : frames) {
        // The encoder's pixel format gives this byte no meaning, so it is zeroed here and in the
        // decoded samples before they are compared.
        for (size_t i = 3; i < f.size(); i += 4) f[i] = 0;   // the unused byte
    }
    const auto path = folder / "lossless.mkv";
    ASSERT_TRUE(WriteLosslessVideo(path.string(), w, h, frames));
    video::SourceReaderPtr reader;
    ASSERT_EQ(video::CreateSourceReaderFromURL(path.wstring(), &reader), video::kOk);
    ASSERT_EQ(reader->SetCurrentMediaType(kFirstVideoStream, Wanted(video::kVideoFormatRGB32)), video::kOk);
    video::MediaTypePtr type;
    reader->GetCurrentMediaType(kFirstVideoStream, &type);
    uint32_t stride = 0;
    type->GetUINT32(video::kMtDefaultStride, &stride);
    // Positive, so decoded RGB32 arrives top-down, the same order in which the frames were
    // written.
    EXPECT_EQ(stride, static_cast<uint32_t>(w * 4));
    for (int f = 0; f < 6; ++f) {
        uint32_t flags = 0;
        int64_t time = 0;
        video::SamplePtr sample;
        ASSERT_EQ(reader->ReadSample(kFirstVideoStream, 0, nullptr, &flags, &time, &sample), video::kOk);
        ASSERT_NE(sample, nullptr) << f;
        auto bytes = Bytes(sample);
        for (size_t i = 3; i < bytes.size(); i += 4) bytes[i] = 0;
        EXPECT_EQ(bytes, frames[f]) << f;
        // Exact, because 40 ms per frame is a whole number of milliseconds and loses nothing in
        // the container.
        EXPECT_EQ(time, f * 400000);
    }
    uint32_t flags = 0;
    video::SamplePtr sample;
    EXPECT_EQ(reader->ReadSample(kFirstVideoStream, 0, nullptr, &flags, nullptr, &sample), video::kOk);
    EXPECT_EQ(flags, video::kReaderFlagEndOfStream);

    // The same stream as planar 4:2:0: the first subtype a file source asks for.
    ASSERT_EQ(video::CreateSourceReaderFromURL(path.wstring(), &reader), video::kOk);
    // The new reader starts at the first frame again, the previous one having reached the end.
    // Unlike the uncompressed AVI, a decoded stream can be delivered as I420.
    ASSERT_EQ(reader->SetCurrentMediaType(kFirstVideoStream, Wanted(video::kVideoFormatI420)), video::kOk);
    ASSERT_EQ(reader->ReadSample(kFirstVideoStream, 0, nullptr, &flags, nullptr, &sample), video::kOk);
    ASSERT_NE(sample, nullptr);
    // 128 luma bytes plus two chroma planes of 32 bytes each make 192.
    EXPECT_EQ(Bytes(sample).size(), static_cast<size_t>(w * h * 3 / 2));
}

}  // namespace

namespace {

// A lossless recording of bottom-up three-byte frames decodes, as three-byte RGB, to the very
// bytes written: the time word in each frame's first bytes and noisy pixels included.
TEST(LosslessWriter, RecordingDecodesByteEqual) {
    const auto folder = TestFolder("lossless_writer");
    const int w = 64, h = 48;
    std::vector<std::vector<uint8_t>> frames(12, std::vector<uint8_t>(static_cast<size_t>(w * h * 3)));
    // A fixed seed makes the noise the same on each run, so a failure can be repeated.
    uint32_t seed = 7;
    for (size_t f = 0; f < frames.size(); ++f) {
        for (size_t i = 0; i < frames[f].size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            // The first byte of each pixel is noise, taken from the generator's top bits because
            // its low bits repeat quickly. The other two change only every 97 bytes, so both rough
            // and smooth content pass through the encoder.
            frames[f][i] = static_cast<uint8_t>(i % 3 == 0 ? seed >> 24 : (f * 7 + i / 97) & 0xFF);
        }
        const uint32_t timeMs = static_cast<uint32_t>(f * 1000 / 30);
        // Covers the first pixel and one byte of the second. A single altered bit would change the
        // time: frame 1 carries 33, frame 11 carries 366.
        std::memcpy(frames[f].data(), &timeMs, 4);
    }
    const auto path = folder / "lossless.mkv";
    video::LosslessWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Open(path.string(), w, h, 30, error)) << error;
    // AddFrame receives no length, so each buffer must hold the w * h * 3 bytes implied by Open.
    for (const auto& frame : frames) ASSERT_TRUE(writer.AddFrame(frame.data()));
    // The recording has to be closed before it is opened for reading.
    ASSERT_TRUE(writer.Close());

    video::SourceReaderPtr reader;
    ASSERT_EQ(video::CreateSourceReaderFromURL(path.wstring(), &reader), video::kOk);
    ASSERT_EQ(reader->SetCurrentMediaType(kFirstVideoStream, Wanted(video::kVideoFormatRGB24)), video::kOk);
    video::MediaTypePtr type;
    reader->GetCurrentMediaType(kFirstVideoStream, &type);
    uint32_t stride = 0;
    type->GetUINT32(video::kMtDefaultStride, &stride);
    EXPECT_EQ(static_cast<int32_t>(stride), -w * 3);   // bottom-up, as written
    for (size_t f = 0; f < frames.size(); ++f) {
        uint32_t flags = 0;
        int64_t time = 0;
        video::SamplePtr sample;
        ASSERT_EQ(reader->ReadSample(kFirstVideoStream, 0, nullptr, &flags, &time, &sample), video::kOk);
        ASSERT_NE(sample, nullptr) << f;
        // A plain comparison keeps a mismatch from printing 9216 bytes per frame.
        EXPECT_TRUE(Bytes(sample) == frames[f]) << "frame " << f;
        // The container keeps milliseconds.
        EXPECT_NEAR(static_cast<double>(time), static_cast<double>(f) * 1e7 / 30.0, 1e4) << f;
    }
    uint32_t flags = 0;
    video::SamplePtr sample;
    EXPECT_EQ(reader->ReadSample(kFirstVideoStream, 0, nullptr, &flags, nullptr, &sample), video::kOk);
    EXPECT_EQ(flags, video::kReaderFlagEndOfStream);
}

TEST(LosslessWriter, RefusesBadSizesAndUnwritablePaths) {
    video::LosslessWriter writer;
    std::string error;
    EXPECT_FALSE(writer.Open("/tmp/x.mkv", 0, 48, 30, error));
    EXPECT_FALSE(error.empty());
    // Emptied so that the next check sees only the message from the second Open.
    error.clear();
    EXPECT_FALSE(writer.Open("/nonexistent-folder/x.mkv", 64, 48, 30, error));
    EXPECT_NE(error.find("/nonexistent-folder/x.mkv"), std::string::npos) << error;
    // After a failed Open the writer holds no file, and adding a frame reports that instead of
    // succeeding.
    EXPECT_FALSE(writer.AddFrame(std::vector<uint8_t>(64 * 48 * 3).data()));
}

// A disk that fills up while a file is written: the frame that does not fit is refused, and
// the finished file (sizes, counts, index) holds and plays every frame accepted before it. The
// first disk is full exactly at the end of the first frame, without room for an index.
TEST(AviWriter, AFullDiskKeepsEveryFrameWrittenBeforeIt) {
    struct Case {
        size_t diskBytes;
        int width;
        int height;
    };
    // 246 header bytes, an 8-byte chunk header and 49 x 54 x 3 bytes: two pages exactly.
    const Case cases[] = {{8192, 49, 54}, {64 * 1024, 64, 48}, {100 * 1024 + 4096, 64, 48}, {3 << 20, 640, 480}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diskBytes);
        // Declared ahead of the writer, the input stream and the reader, so it is destroyed after
        // they have let go of their files.
        video_testing::SmallDisk disk(c.diskBytes);
        // Skipping leaves the whole test, not just this case.
        if (!disk.Ready()) GTEST_SKIP() << "no rights to mount a small file system here";
        const auto path = disk.Dir() / "full.avi";
        const auto bytes = static_cast<uint32_t>(c.width * c.height * 3);
        // Forty frames are more than any of these disks can hold, so the loop below ends with a
        // refusal, not for lack of frames.
        const auto frames = Pattern(40, bytes);
        video::AviFileWriter writer;
        ASSERT_EQ(writer.Open(path.wstring(), true), video::kOk);
        video::AviStreamInfo info;
        info.fccType = video::FourCC('v', 'i', 'd', 's');
        info.rate = 30;
        info.name = "Video Stream";
        ASSERT_EQ(writer.CreateStream(info), video::kOk);
        ASSERT_EQ(writer.SetFormat(video::BitmapInfoHeader{40, c.width, c.height, 1, 24, 0, bytes, 0, 0, 0, 0}),
                  video::kOk);
        uint32_t written = 0;
        video::Result r = video::kOk;
        // written is both the index of the next frame and the count accepted so far; it grows only
        // on success, while r keeps the result that ended the loop.
        while (written < frames.size() && video::Succeeded(r = writer.Write(written, frames[written].data(), bytes, 0, nullptr))) {
            ++written;
        }
        // A full disk gives the same result as passing the limit set with SetMaxFileSize.
        EXPECT_EQ(r, video::kFileTooLarge);   // no space left
        // Closing must succeed on the full disk, so the index has to find room beside the accepted
        // frames.
        EXPECT_EQ(writer.Close(), video::kOk);

        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), {}};
        ASSERT_GT(b.size(), 12u);
        uint32_t riff = 0, avihFrames = 0, indexBytes = 0;
        std::memcpy(&riff, b.data() + 4, 4);
        EXPECT_EQ(riff, b.size() - 8);
        // 12 bytes of RIFF header, 12 of list header and 8 of chunk header lead to the payload,
        // where the frame count is at 16.
        std::memcpy(&avihFrames, b.data() + 12 + 12 + 8 + 16, 4);
        EXPECT_EQ(avihFrames, written);
        // Guards the unsigned subtraction below, which would wrap if the file were smaller than
        // its index.
        ASSERT_GE(b.size(), 8u + 16 * written);
        // The index ends the file, so its place is counted back from there: 8 bytes plus 16 per
        // frame, or 120 for seven frames.
        const size_t idx1 = b.size() - 8 - 16 * written;
        EXPECT_EQ(std::string(b.begin() + static_cast<long>(idx1), b.begin() + static_cast<long>(idx1) + 4), "idx1");
        std::memcpy(&indexBytes, b.data() + idx1 + 4, 4);
        EXPECT_EQ(indexBytes, 16 * written);
        // The first disk ends here: one frame would fill all 8192 bytes, and its 24-byte index
        // would no longer fit. With no frame accepted there is nothing to play.
        if (written == 0) continue;

        video::SourceReaderPtr reader;
        ASSERT_EQ(video::CreateSourceReaderFromURL(path.wstring(), &reader), video::kOk);
        ASSERT_EQ(reader->SetCurrentMediaType(kFirstVideoStream, Wanted(video::kVideoFormatRGB24)), video::kOk);
        for (uint32_t f = 0; f < written; ++f) {
            uint32_t flags = 0;
            int64_t time = 0;
            video::SamplePtr sample;
            ASSERT_EQ(reader->ReadSample(kFirstVideoStream, 0, nullptr, &flags, &time, &sample), video::kOk) << f;
            ASSERT_NE(sample, nullptr) << f;
            EXPECT_EQ(Bytes(sample), frames[f]) << f;
        }
        uint32_t flags = 0;
        int64_t time = 0;
        video::SamplePtr sample;
        EXPECT_EQ(reader->ReadSample(kFirstVideoStream, 0, nullptr, &flags, &time, &sample), video::kOk);
        // No sample after the accepted ones, so the refused frame left no trace that plays.
        EXPECT_EQ(sample, nullptr);
    }
}

}  // namespace
