#pragma once
#include "vornex/CVerticalDetector.h"

// Reports a downward movement of the body found by the shared vertical-movement evaluator.
class VORNEX_API CDownDetector : public CVerticalDetector {
public:
    CDownDetector() : CVerticalDetector(Direction::Down) {}
};
