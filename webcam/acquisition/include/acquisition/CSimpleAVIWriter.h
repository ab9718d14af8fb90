#pragma once
// One AVI file with one uncompressed 24-bit video stream; frames are appended unchanged.
#include <cstdint>
#include <memory>
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "acquisition/AcquisitionExport.h"
#include "platform/video/AviWriter.h"

class VYR3D_ACQUISITION_API CSimpleAVIWriter {
public:
    CSimpleAVIWriter();
    ~CSimpleAVIWriter();
    // A writer owns its file: copying one would share it.
    CSimpleAVIWriter(const CSimpleAVIWriter&) = delete;
    CSimpleAVIWriter& operator=(const CSimpleAVIWriter&) = delete;

    void SetFrameSize(uint32_t width, uint32_t height);
    void SetFrameRate(uint32_t rate);
    // Files are made only where no file or link of that name exists.
    void SetCreateNewOnly(bool createNew) { m_createNew = createNew; }
    // Creates the file and its stream; negative on failure.
    int32_t Init(const wchar_t* path);
    // Appends width x height x 3 bytes from `frame`; the write's result.
    int32_t AddFrame(const uint8_t* frame);
    uint32_t GetKBWritten() const { return m_kbWritten; }
    // Bytes of a frame for the geometry set now, and of the open file's frames.
    uint32_t GetFrameBytes() const { return m_width * m_height * 3; }
    uint32_t GetStreamFrameBytes() const { return m_streamFrameBytes; }
    void Close();

private:
    uint32_t m_nextSample;
    bool m_stream;
    std::unique_ptr<video::AviFileWriter> m_file;   // null when no file is open
    video::AviStreamInfo m_streamInfo;
    uint32_t m_width;
    uint32_t m_height;
    uint32_t m_frameRate;
    uint32_t m_kbWritten;
    uint32_t m_streamFrameBytes = 0;   // fixed by Init: later geometry changes wait for the next file
    bool m_createNew = false;

    static ILoggerPointer s_logger;
};
