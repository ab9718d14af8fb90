#pragma once
#include "vornex/CVerticalDetector.h"

// Reports an upward movement of the body found by the shared vertical-movement evaluator.
class VORNEX_API CUpDetector : public CVerticalDetector {
public:
    CUpDetector() : CVerticalDetector(Direction::Up) {}
};
