#pragma once
// Slots of the limb stages in the engine's table of shared processors.
#include <cstdint>

constexpr int32_t kTubesDetectorIndex = 6;
constexpr int32_t kSobelNMSIndex = 11;
constexpr int32_t kShouldersDetectorIndex = 12;
constexpr int32_t kPalmDetectorIndex = 7;
constexpr int32_t kLimbPathFinderIndex = 8;
constexpr int32_t kMapsCombinerIndex = 13;
