#pragma once
// Thin wrapper over the platform file reader: opens a file in the first subtype it can
// deliver, reads samples and describes the current format as an SImageHeader. Virtual so
// that a test or another decoder can stand in for it.
#include <cstdint>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "acquisition/AcquisitionExport.h"
#include "webcam/ImageRecords.h"
#include "platform/video/SourceReader.h"

class VYR3D_ACQUISITION_API CWMFReader {
public:
    CWMFReader() = default;
    // Copies share the underlying reader.
    CWMFReader(const CWMFReader&) = default;
    CWMFReader& operator=(const CWMFReader&) = default;
    virtual ~CWMFReader() = default;

    virtual video::Result CreateSourceReader(const wchar_t* url);
    virtual video::Result ReadSample(uint32_t* streamIndex, uint32_t* streamFlags, int64_t* timeStamp,
                                     video::SamplePtr* sample);
    virtual video::Result GetSourceMediaType(video::MediaTypePtr* mediaType);
    virtual video::Result CreateFormatInfo(SImageHeader* header);

protected:
    video::SourceReaderPtr m_reader;

private:
    static ILoggerPointer s_logger;
};
