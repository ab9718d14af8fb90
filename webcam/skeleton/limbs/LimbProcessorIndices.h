#pragma once
// Slots of the edge, tubes and shoulders stages in the engine's table of shared processors.
#include <cstdint>

constexpr int32_t kTubesDetectorIndex = 6;
constexpr int32_t kSobelNMSIndex = 11;
constexpr int32_t kShouldersDetectorIndex = 12;
