#pragma once
// The settings of each camera model: registers, defaults, conversion rules and range checks.
#include <cstdint>
#include <utility>
#include <vector>

namespace celdra {

enum class SettingModel { k41, k42, k43, k44, k61, k71 };

enum class ConvertRule : uint8_t {
    kFixed,          // value := param, device 0
    kDivider3,       // 20, 10 or 5 MHz
    kDivider2,       // 20 or 10 MHz
    kAtMost,         // value := min(value, param)
    kAtMostSetting,  // value := min(value, device value of setting `param`)
    kTicks,          // device := value in ticks of base `param`
    kTicksCheckValue,  // the same, checking the normalised value
    kMinusOne,       // device := value - 1, value at least 1
    kTimes,          // device := value * param
    kMode,           // 1 -> first word, 2 -> second word (param = first | second << 16)
    kFrameSize,      // at least the selected window; param = alignment (0: none)
    kFrameSizeBlock, // exactly the window, aligned to the transfer block size
    kByteOffset,     // value := min(value, 255), device := value + offset
    kMaskedByte,     // value := value & 0xFF, device := value * param + offset
    kAsIs,
};

struct SettingRow {
    int32_t id;
    const char* name;
    int32_t defaultValue;
    uint8_t reg;
    uint8_t secondReg;   // 0: one register
    ConvertRule rule;
    uint32_t param;
    uint8_t checkBits;   // 15, 16, 30, or 0 for no check
    uint16_t offset;     // byte-offset and masked-byte rules
    uint16_t command;    // latched settings: command written after the parameter; 0 otherwise
};

// Ids of the quantities the conversions read; they differ on model 44.
struct SettingLayout {
    int32_t modulationFrequency, firstRow, lastRow, firstColumn, lastColumn, sampleNumerator, sampleDenominator;
};

const std::vector<SettingRow>& SettingRows(SettingModel model);
const SettingLayout& LayoutOf(SettingModel model);
// The dependent that stands for the camera owning the settings.
constexpr int32_t kCameraNode = -1;
// (setting, dependent) pairs in notification order; a dependent may be kCameraNode.
const std::vector<std::pair<int32_t, int32_t>>& SettingDependencies(SettingModel model);
// The words written to register 13 around a paused commit or a batch; both 0 when none.
std::pair<uint16_t, uint16_t> CommitBracket(SettingModel model);

}  // namespace celdra
