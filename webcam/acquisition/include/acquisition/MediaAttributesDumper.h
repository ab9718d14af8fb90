#pragma once
// Writes every attribute of a media type to the trace log: name, value, line end.
#include "acquisition/AcquisitionExport.h"
#include "platform/video/Attributes.h"

class VYR3D_ACQUISITION_API MediaAttributesDumper {
public:
    // The result of the first failing read, or success.
    static video::Result DumpMediaType(const video::MediaType* mediaType);
    // Formats one fragment (at most 259 characters; a longer one is dropped) and logs it.
    static void DBGMSG(const wchar_t* format, ...);

private:
    static video::Result DumpValue(const video::Guid& key, const video::Value& value);
};
