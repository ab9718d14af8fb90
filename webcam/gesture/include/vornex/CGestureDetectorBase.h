#pragma once
#include <cstdint>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "vornex/GestureRecords.h"
#include "vornex/VornexExport.h"
#include "vornex/VornexResult.h"
#include "webcam/SkeletonLayout.h"
#include "xmltag/XmlTagReader.h"

// A detector of one `Gesture` element: reads its Id and Name and judges single frames.
class VORNEX_API CGestureDetectorBase {
public:
    CGestureDetectorBase();
    virtual ~CGestureDetectorBase();
    CGestureDetectorBase& operator=(const CGestureDetectorBase& other);

    virtual VORNEX_RESULT Init(const xmlTag_type* tag);
    // New record owned by the caller, or null when nothing is reported for the frame.
    virtual _SBaseGesture* Detect(uint32_t frameId, uint32_t timeStamp, const VYR3D_Joint_s* joints,
                                  float proximity) = 0;

    int32_t GetId() const { return m_id; }
    const char* GetName() const { return m_name; }

protected:
    static bool isTagUsedByInit(const xmlTag_type* tag);

    int32_t m_id = -1;
    char m_name[64] = {};

private:
    CGestureDetectorBase(const CGestureDetectorBase&);
    static ILoggerPointer s_logger;
};

namespace vornex {
// Id, Name or Class: children every single-element detector accepts.
VORNEX_API bool IsCommonChild(const xmlTag_type* child);
// atoi-like conversion of an element's text (no digits give 0). False when the number does
// not fit 32 bits; `value` is then unchanged.
VORNEX_API bool TextToInt(const char* text, int32_t& value);
// The element's text (long text when it has one).
VORNEX_API const char* TagText(const xmlTag_type* tag);
}  // namespace vornex
