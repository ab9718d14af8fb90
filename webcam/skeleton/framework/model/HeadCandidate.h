#pragma once
#include "osutils/CPointf.h"

// A head seen during calibration: its centre and the distance estimated from its width.
struct HeadCandidate {
    CPointf m_pos;
    float m_distance = -1.0f;
};
