#pragma once
#include "vornex/CGestureDetectorBase.h"

// Reports a movement of the body in one vertical direction, found by the shared
// vertical-movement evaluator. CUpDetector and CDownDetector are its two directions.
class VORNEX_API CVerticalDetector : public CGestureDetectorBase {
public:
    enum class Direction { Up, Down };

    ~CVerticalDetector() override;
    VORNEX_RESULT Init(const xmlTag_type* tag) override;
    _SBaseGesture* Detect(uint32_t frameId, uint32_t timeStamp, const VYR3D_Joint_s* joints,
                          float proximity) override;
    // Resets the shared evaluator.
    static void Reset();

protected:
    explicit CVerticalDetector(Direction direction);

private:
    // The class name the direction's detector logs as, and its logger.
    const char* ClassName() const;
    ILoggerPointer& Logger() const;

    Direction m_direction;
};
