/*
 * Writes small AVI files, reads the raw bytes back and compares them with the layout that readers
 * rely on. The layout test finds a chunk by its tag and then reads 32-bit words at fixed distances
 * from it. The other tests look at what the writer refuses, how a size limit acts on a file
 * already under way, and whether a shorter recording to the same path shrinks the file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "AviTestFile.h"
#include "TestFiles.h"

namespace {

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// memcpy is used because a chunk field may sit at an address that is not aligned for uint32_t. The
// caller must make sure that at + 4 does not pass the end of b.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// Returns the first match, or npos if the tag is absent. Writing the bound as i + 4 <= size keeps
// it correct for inputs shorter than four bytes, where size - 4 would wrap.
size_t Find(const std::vector<uint8_t>& b, const char* tag) {
    for (size_t i = 0; i + 4 <= b.size(); ++i) {
        if (std::memcmp(b.data() + i, tag, 4) == 0) return i;
    }
    return std::string::npos;
}

std::vector<std::vector<uint8_t>> Frames(int count, size_t size) {
    std::vector<std::vector<uint8_t>> frames(count, std::vector<uint8_t>(size));
    for (int f = 0; f < count; ++f) {
        for (size_t i = 0; i < size; ++i) frames[f][i] = static_cast<uint8_t>(f * 31 + i * 7);
    }
    return frames;
}

TEST(AviWriter, HeaderFieldsAndChunksAreWhereReadersExpectThem) {
    const auto folder = TestFolder("avi_fields");
    const auto path = folder / "three.avi";
    ASSERT_EQ(WriteAvi(path.wstring(), 6, 4, 30, Frames(3, 6 * 4 * 3)), video::kOk);
    const auto b = ReadAll(path);
    ASSERT_GT(b.size(), 300u);
    EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
    EXPECT_EQ(U32(b, 4), b.size() - 8);
    EXPECT_EQ(std::memcmp(b.data() + 8, "AVI ", 4), 0);

    // The 8 steps over the tag and the chunk size, so the offsets below count from the payload.
    const size_t avih = Find(b, "avih") + 8;
    EXPECT_EQ(U32(b, avih), 33333u);        // microseconds per frame
    EXPECT_EQ(U32(b, avih + 12), 0x10u);    // has an index
    EXPECT_EQ(U32(b, avih + 16), 3u);       // frames
    EXPECT_EQ(U32(b, avih + 24), 1u);       // streams
    EXPECT_EQ(U32(b, avih + 32), 6u);
    EXPECT_EQ(U32(b, avih + 36), 4u);

    const size_t strh = Find(b, "strh") + 8;
    EXPECT_EQ(std::memcmp(b.data() + strh, "vids", 4), 0);
    EXPECT_EQ(U32(b, strh + 4), 0x43u);     // handler
    EXPECT_EQ(U32(b, strh + 20), 1u);       // scale
    EXPECT_EQ(U32(b, strh + 24), 30u);      // rate
    EXPECT_EQ(U32(b, strh + 32), 3u);       // length
    EXPECT_EQ(U32(b, strh + 36), 72u);      // suggested buffer
    EXPECT_EQ(U32(b, strh + 40), 0xFFFFFFFFu);   // default quality
    EXPECT_EQ(U32(b, strh + 48), 0u);            // frame left 0, top 0
    // Two 16-bit values share this word: the low half is the right edge, the high half the bottom.
    EXPECT_EQ(U32(b, strh + 52), 0x00040006u);   // right 6, bottom 4
    const size_t strf = Find(b, "strf");
    EXPECT_EQ(U32(b, strf + 4), 40u);
    EXPECT_EQ(U32(b, strf + 8), 40u);
    EXPECT_EQ(U32(b, strf + 16), 4u);       // height positive: bottom-up
    const size_t strn = Find(b, "strn");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + strn + 8)), "Video Stream");

    const size_t movi = Find(b, "movi");
    const size_t idx1 = Find(b, "idx1");
    ASSERT_NE(idx1, std::string::npos);
    EXPECT_EQ(U32(b, idx1 + 4), 48u);
    for (int f = 0; f < 3; ++f) {
        const size_t entry = idx1 + 8 + 16 * f;
        EXPECT_EQ(std::memcmp(b.data() + entry, "00db", 4), 0);
        EXPECT_EQ(U32(b, entry + 4), 0u);    // written without the key-frame flag
        // Index offsets count from the "movi" tag, not from the start of the file.
        const size_t chunk = movi + U32(b, entry + 8);
        EXPECT_EQ(std::memcmp(b.data() + chunk, "00db", 4), 0);
        EXPECT_EQ(U32(b, chunk + 4), 72u);
        // Frames starts frame f with f * 31, so 0, 31 and 62 prove that each entry leads to its
        // own frame.
        EXPECT_EQ(b[chunk + 8], static_cast<uint8_t>(f * 31));
    }
}

TEST(AviWriter, RefusalsAndLimits) {
    const auto folder = TestFolder("avi_refusals");
    video::AviFileWriter writer;
    EXPECT_EQ(writer.Open((folder / "missing" / "x.avi").wstring()), video::kPathNotFound);
    // Preset to a nonzero value so that the 0 below shows Write itself cleared it.
    int32_t written = 7;
    EXPECT_LT(writer.Write(0, "abc", 3, 0, &written), 0);   // nothing open
    EXPECT_EQ(written, 0);

    ASSERT_EQ(writer.Open((folder / "limit.avi").wstring()), video::kOk);
    video::AviStreamInfo info;
    info.rate = 30;
    info.name = "Video Stream";
    ASSERT_EQ(writer.CreateStream(info), video::kOk);
    ASSERT_EQ(writer.SetFormat(video::BitmapInfoHeader{40, 10, 10, 1, 24, 0, 300, 0, 0, 0, 0}), video::kOk);
    std::vector<uint8_t> frame(300);
    // The stream is still empty, so its next index is 0 and a first frame numbered 1 would leave a
    // gap.
    EXPECT_EQ(writer.Write(1, frame.data(), 300, 0, &written), video::kInvalidIndex);
    // Two frames take 2 * (8 + 300) = 616 bytes, which fits under the limit together with headers
    // and index. A third would bring the frame chunks alone to 924 and leave too little for the
    // rest.
    writer.SetMaxFileSize(1000);
    EXPECT_EQ(writer.Write(0, frame.data(), 300, 0, &written), video::kOk);
    EXPECT_EQ(writer.Write(1, frame.data(), 300, 0, &written), video::kOk);
    EXPECT_EQ(writer.Write(2, frame.data(), 300, 0, &written), video::kFileTooLarge);
    EXPECT_EQ(writer.GetLength(), 2u);
    EXPECT_EQ(writer.Close(), video::kOk);
    EXPECT_LE(std::filesystem::file_size(folder / "limit.avi"), 1000u);
}

TEST(AviWriter, OpenReplacesAnExistingFile) {
    const auto folder = TestFolder("avi_replace");
    const auto path = folder / "again.avi";
    ASSERT_EQ(WriteAvi(path.wstring(), 4, 2, 30, Frames(5, 24)), video::kOk);
    const auto first = std::filesystem::file_size(path);
    ASSERT_EQ(WriteAvi(path.wstring(), 4, 2, 30, Frames(1, 24)), video::kOk);
    EXPECT_LT(std::filesystem::file_size(path), first);
}

}  // namespace
