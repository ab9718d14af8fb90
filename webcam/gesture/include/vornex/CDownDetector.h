#pragma once
#include "vornex/CGestureDetectorBase.h"

// Reports a downward movement of the body found by the shared vertical-movement evaluator.
class VORNEX_API CDownDetector : public CGestureDetectorBase {
public:
    CDownDetector();
    ~CDownDetector() override;
    CDownDetector& operator=(const CDownDetector& other) = default;
    VORNEX_RESULT Init(const xmlTag_type* tag) override;
    _SBaseGesture* Detect(uint32_t frameId, uint32_t timeStamp, const VYR3D_Joint_s* joints,
                          float proximity) override;
    // Resets the shared evaluator.
    static void Reset();

private:
    static ILoggerPointer s_logger;
};
