#pragma once
#include <cstdint>

#include "acquisition/CFlickeringFrequencyCalculator.h"

// The routine that turns a camera mode of `sourceFourCC` into the requested format, or null.
ColorConversionFunction FindColorConversion(uint32_t sourceFourCC, uint32_t requestedFormat);
// The same routine writing each row right to left, when there is one.
ColorConversionFunction FindMirroredColorConversion(uint32_t sourceFourCC, uint32_t requestedFormat);
