/*
 * Tests CImageAcquisitionFileWriter against real files in a temporary folder. One test reads the
 * recorded frame rate back through a source reader, one checks how many bytes a sample must have,
 * and one checks error codes and log text. The log checks match literal message text, so rewording
 * those messages breaks them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <vector>

#include "Vyr3dLogger/LogCapture.h"
#include "acquisition/CImageAcquisitionFileWriter.h"
#include "platform/video/SourceReader.h"

namespace {

// The process id keeps parallel runs apart, and removing the folder first clears leftovers from an
// earlier process with the same id.
std::filesystem::path Folder(const char* name) {
    auto folder = std::filesystem::temp_directory_path() / (std::string("acq_") + name + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

WriterConfig Config(uint32_t width, uint32_t height, uint32_t num, uint32_t den, uint32_t bytesPerPixel = 3) {
    // WriterConfig takes height before width, the reverse of this helper's parameters.
    return WriterConfig{height, width, num, den, 240000, 1, 1, bytesPerPixel};
}

TEST(ImageAcquisitionFileWriter, KilobytesAndStreamRate) {
    const auto folder = Folder("kb");
    struct Case {
        uint32_t num, den, rate;
    };
    // The file stores whole frames per second: 30/4 is 7.5 and is expected back as 7.
    for (const Case c : {Case{30, 1, 30}, Case{30, 4, 7}}) {
        CImageAcquisitionFileWriter writer;
        const auto path = folder / ("rate" + std::to_string(c.rate) + ".avi");
        WriterConfig config = Config(640, 480, c.num, c.den);
        ASSERT_EQ(writer.Init(path.wstring().c_str(), &config), VYR3D_SUCCESS);
        std::vector<uint8_t> frame(640 * 480 * 3, 0x11);
        SImageHeader header{};
        header.m_sizeImage = 921600;
        EXPECT_EQ(writer.WriteSample(frame.data(), &header), 0);
        EXPECT_EQ(writer.WriteSample(frame.data(), nullptr), 0);
        // Kilobytes are truncated per frame: 921600 / 1000 is 921, twice is 1842. Dividing the
        // total instead would give 1843.
        EXPECT_EQ(writer.GetKBWritten(), 1842u);
        EXPECT_EQ(writer.Stop(), VYR3D_SUCCESS);
        EXPECT_EQ(writer.Close(), VYR3D_SUCCESS);
        // The file has to be finished before the reader below opens it.
        writer.CloseAll();

        video::SourceReaderPtr reader;
        ASSERT_EQ(video::CreateSourceReaderFromURL(path.wstring(), &reader), video::kOk);
        video::MediaTypePtr type;
        reader->GetNativeMediaType(video::kFirstVideoStream, 0, &type);
        uint32_t n = 0, d = 0;
        type->GetPair(video::kMtFrameRate, &n, &d);
        EXPECT_EQ(n / d, c.rate);
    }
}

TEST(ImageAcquisitionFileWriter, ReadsExactlyTheCallersImage) {
    const auto folder = Folder("exact");
    CImageAcquisitionFileWriter writer;
    WriterConfig config = Config(8, 6, 30, 1, 4);   // 32-bit description, 24-bit file
    ASSERT_EQ(writer.Init((folder / "small.avi").wstring().c_str(), &config), VYR3D_SUCCESS);
    writer.Start();   // the open file keeps its frame size
    std::vector<uint8_t> frame(8 * 6 * 3, 0x22);
    SImageHeader header{};
    // The file needs 8 * 6 * 3 = 144 bytes per frame whatever the description's 4 bytes per pixel
    // suggest, so 143 is refused and 144 accepted.
    header.m_sizeImage = 8 * 6 * 3 - 1;
    EXPECT_LT(writer.WriteSample(frame.data(), &header), 0);
    header.m_sizeImage = 8 * 6 * 3;
    EXPECT_EQ(writer.WriteSample(frame.data(), &header), 0);
    writer.Close();
    EXPECT_LT(writer.WriteSample(frame.data(), &header), 0);   // nothing open
    // One 144-byte frame plus the container's own data stays below this bound.
    EXPECT_LT(std::filesystem::file_size(folder / "small.avi"), 1000u);
}

TEST(ImageAcquisitionFileWriter, FailuresAndTheTargetDescription) {
    const auto folder = Folder("fail");
    LogCapture capture;
    CImageAcquisitionFileWriter writer;
    WriterConfig config = Config(640, 480, 30, 1);
    // The folder "no" is never created, so opening the file fails and both layers log an error.
    EXPECT_EQ(writer.Init((folder / "no" / "such.avi").wstring().c_str(), &config), VYR3D_ERROR_GENERAL);
    EXPECT_TRUE(capture.Contains(" when calling AVIFileOpen with path ", LogLevel::Error));
    EXPECT_TRUE(capture.Contains(" when initializing m_AviWriter", LogLevel::Error));
    EXPECT_EQ(writer.Init(nullptr, &config), VYR3D_ERROR_GENERAL);
    EXPECT_TRUE(capture.Contains("target is NULL", LogLevel::Error));
    EXPECT_EQ(writer.Close(), VYR3D_SUCCESS);
    // Drops the earlier records so that the checks below can only match the successful Init.
    capture.Clear();
    ASSERT_EQ(writer.Init((folder / "ok.avi").wstring().c_str(), &config), VYR3D_SUCCESS);
    EXPECT_TRUE(capture.Contains("MF_MT_SUBTYPE", LogLevel::Trace));
    EXPECT_TRUE(capture.Contains("MFVideoFormat_RGB24", LogLevel::Trace));
    EXPECT_TRUE(capture.Contains("_ULARGEINTEGER::QuadPart: \t 640 x 480", LogLevel::Trace));
    EXPECT_TRUE(capture.Contains("MFVideoArea: \t (0.000000,0.000000) (640,480)", LogLevel::Trace));
    // The bit rate: 640 * 480 * 3 bytes * 8 bits * 30 frames per second.
    EXPECT_TRUE(capture.Contains("ULONG: \t 221184000", LogLevel::Trace));
    EXPECT_TRUE(capture.Contains("initialized successfully", LogLevel::Info));
}

}  // namespace
