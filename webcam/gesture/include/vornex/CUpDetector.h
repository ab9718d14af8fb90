#pragma once
#include "vornex/CGestureDetectorBase.h"

// Reports an upward movement of the body found by the shared vertical-movement evaluator.
class VORNEX_API CUpDetector : public CGestureDetectorBase {
public:
    CUpDetector();
    ~CUpDetector() override;
    CUpDetector& operator=(const CUpDetector& other) = default;
    VORNEX_RESULT Init(const xmlTag_type* tag) override;
    _SBaseGesture* Detect(uint32_t frameId, uint32_t timeStamp, const VYR3D_Joint_s* joints,
                          float proximity) override;
    // Resets the shared evaluator.
    static void Reset();

private:
    static ILoggerPointer s_logger;
};
