#pragma once
// The recording writer of the webcam stack: an AVI writer configured from a WriterConfig.
#include <cstdint>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "acquisition/AcquisitionExport.h"
#include "acquisition/CSimpleAVIWriter.h"
#include "webcam/ImageRecords.h"
#include "webcam/Vyr3dErrors.h"
#include "acquisition/WriterConfig.h"

class VYR3D_ACQUISITION_API CImageAcquisitionFileWriter {
public:
    CImageAcquisitionFileWriter();
    ~CImageAcquisitionFileWriter();
    CImageAcquisitionFileWriter(const CImageAcquisitionFileWriter&) = delete;
    CImageAcquisitionFileWriter& operator=(const CImageAcquisitionFileWriter&) = delete;

    VYR3D_ERROR_e Init(const wchar_t* path, const WriterConfig* config);
    // Files are made only where no file or link of that name exists.
    void SetCreateNewOnly(bool createNew) { m_AviWriter.SetCreateNewOnly(createNew); }
    VYR3D_ERROR_e Init() { return VYR3D_SUCCESS; }
    // 640 x 480 at 30 frames per second for the next file.
    VYR3D_ERROR_e Start();
    // Appends one frame of the configured size. When a header is given, a frame whose
    // m_sizeImage is smaller than that size is refused before anything is read.
    int32_t WriteSample(const uint8_t* frame, const SImageHeader* header);
    uint32_t GetKBWritten() const { return m_AviWriter.GetKBWritten(); }
    VYR3D_ERROR_e Stop();
    VYR3D_ERROR_e Close();
    void CloseAll();

private:
    CSimpleAVIWriter m_AviWriter;

    static ILoggerPointer s_logger;
};
