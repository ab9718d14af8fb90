/*
 * Writes uncompressed 24-bit frames to a single video stream in an AVI file. The frame size and
 * rate have to be set before Init, which copies them into the stream header and pixel format.
 * AddFrame then hands frames to the file under consecutive sample numbers until Close, after which
 * it refuses them. Init closes the previous file before opening a new path, so one object can
 * record several files in turn.
 */
#include "acquisition/CSimpleAVIWriter.h"

#include "Vyr3dLogger/Logger.h"
#include "infra/WideText.h"

ILoggerPointer CSimpleAVIWriter::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("VYR3D_ImageAcquisition.CSimpleAVIWriter");

namespace {
constexpr uint32_t kStreamHandler = 0x00000043;   // one 'C' byte and three zero bytes
}

CSimpleAVIWriter::CSimpleAVIWriter()
    : m_nextSample(0), m_stream(false), m_width(0), m_height(0), m_frameRate(0), m_kbWritten(0) {}

CSimpleAVIWriter::~CSimpleAVIWriter() {
    Close();
}

void CSimpleAVIWriter::SetFrameSize(uint32_t width, uint32_t height) {
    m_width = width;
    m_height = height;
}

void CSimpleAVIWriter::SetFrameRate(uint32_t rate) {
    m_frameRate = rate;
}

int32_t CSimpleAVIWriter::Init(const wchar_t* path) {
    m_nextSample = 0;
    m_kbWritten = 0;
    if (path == nullptr) {
        VYR_ERROR(s_logger, "Error " << video::kPointer << " when calling AVIFileOpen with path ");
        return video::kPointer;
    }
    VYR_INFO(s_logger, " targetPath = " << WideToUtf8(path));
    Close();
    m_file = std::make_unique<video::AviFileWriter>();
    video::Result r = m_file->Open(path, m_createNew);
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "Error " << r << " when calling AVIFileOpen with path " << WideToUtf8(path));
        // With the writer dropped, AddFrame returns kNotInitialized instead of writing to a file
        // that never opened.
        m_file.reset();
        return r;
    }
    m_streamInfo = video::AviStreamInfo{};
    m_streamInfo.fccType = video::FourCC('v', 'i', 'd', 's');
    m_streamInfo.fccHandler = kStreamHandler;
    // Playback speed is rate divided by scale, so scale 1 makes the rate whole frames per second.
    m_streamInfo.scale = 1;
    m_streamInfo.rate = m_frameRate;
    m_streamInfo.suggestedBufferSize = GetFrameBytes();
    m_streamInfo.quality = -1;
    m_streamInfo.frame = video::AviRect{0, 0, static_cast<int16_t>(m_width), static_cast<int16_t>(m_height)};
    m_streamInfo.name = "Video Stream";
    r = m_file->CreateStream(m_streamInfo);
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "Error " << r << " when calling AVIFileCreateStream");
        return r;
    }
    m_stream = true;
    // Kept apart from the width and height so that SetFrameSize on an open file cannot change how
    // many bytes AddFrame passes on per frame.
    m_streamFrameBytes = GetFrameBytes();
    const video::BitmapInfoHeader format{40, static_cast<int32_t>(m_width), static_cast<int32_t>(m_height), 1, 24, 0,
                                         GetFrameBytes(), 0, 0, 0, 0};
    r = m_file->SetFormat(format);
    if (video::Failed(r)) {
        VYR_ERROR(s_logger, "Error " << r << " when calling AVIStreamSetFormat");
        return r;
    }
    VYR_INFO(s_logger, "succeeded with file name " << WideToUtf8(path));
    return r;
}

int32_t CSimpleAVIWriter::AddFrame(const uint8_t* frame) {
    const uint32_t index = m_nextSample++;
    if (!m_stream || m_file == nullptr) {
        return video::kNotInitialized;
    }
    int32_t written = 0;
    const video::Result r = m_file->Write(index, frame, m_streamFrameBytes, 0, &written);
    // Each frame is cut to whole thousands before it is added: 921600 bytes count as 921, so two
    // such frames give 1842, not 1843.
    m_kbWritten += static_cast<uint32_t>(written) / 1000;
    return r;
}

// May be called with nothing open, as Init and the destructor do.
void CSimpleAVIWriter::Close() {
    if (m_file != nullptr) {
        m_file->Close();
        m_file.reset();
    }
    m_stream = false;
}
