#pragma once
#include <cstdint>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "osutils/CPointf.h"
#include "webcam/VornexResult.h"
#include "webcam/SkeletonLayout.h"
#include "xmltag/XmlTagReader.h"

// A stored pose and how one skeleton frame is scored against it.
class Gesture {
public:
    enum ESide : int32_t { GS_RIGHT = 0, GS_LEFT = 1, GS_BOTH = 2, GS_NONE = 3 };
    static constexpr int kNameSize = 64;

    Gesture();
    virtual ~Gesture();
    Gesture(const Gesture&) = delete;
    Gesture& operator=(const Gesture&) = delete;

    // 1 on a match with *score written, -1 otherwise.
    virtual int32_t Compare(const VYR3D_Joint_s* joints, float* score);
    // 0 or more: a match, *score written; negative: no match.
    virtual int32_t CompareOneSide(const VYR3D_Joint_s* joints, int32_t side, float* score) = 0;
    virtual VORNEX_RESULT Init(const xmlTag_type* tag) = 0;

    int32_t m_identifier = -1;
    char m_name[kNameSize] = {};
    bool m_enabled = true;
    int32_t m_side = GS_BOTH;
    float m_score = 0.0f;

protected:
    // Copies a pose name; false (nothing copied) when it does not fit the buffer.
    bool SetName(const char* text);

private:
    static ILoggerPointer s_logger;
};

namespace vornex {
// A joint's position in a 640 x 480 pixel frame.
CPointf PixelPoint(const VYR3D_Joint_s& joint);
// Side word to code (case-sensitive or not); -1 for an unknown word.
int32_t SideFromWord(const char* word, bool ignoreCase);
}  // namespace vornex
