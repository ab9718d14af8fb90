#pragma once
// The register tables that program the model-61 sensor for one frame rate and mode.
#include <cstdint>
#include <span>

namespace celdra {

struct Tz61Entry {
    uint8_t reg;
    uint16_t value;
};

// Table 1 to 43; empty for a number that names no table.
std::span<const Tz61Entry> Tz61Table(int32_t number);

}  // namespace celdra
