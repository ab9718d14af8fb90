/*
 * Supplies, for each camera model, the constant rows that say how a setting is converted, checked
 * and written, and the pairs that say who is told when one changes. A caller picks a model and
 * gets its rows, the layout that maps quantities to ids, the dependency list and the bracket
 * words; the ids in all of them must agree. The tables are filled during static initialisation, so
 * no static initialiser elsewhere may call the accessors, which return references to these tables
 * and not copies.
 */
#include "SettingTables.h"

namespace celdra {

namespace {

using R = ConvertRule;
// Acquisition mode 1 takes the low half and mode 2 the high half: here 20 and 21. The shift binds
// before the or, so no brackets are needed.
constexpr uint32_t kMode20_21 = 20 | 21u << 16;
constexpr uint32_t kMode41 = 0x000A | 0xFF0Au << 16;

// id, name, default, register, second register, rule, parameter, check, offset, command
const std::vector<SettingRow> kModel41 = {
    {0, "ModulationFrequency", 20000000, 2, 0, R::kFixed, 20000000, 0, 0, 0},
    {1, "FirstRow", 0, 7, 0, R::kAtMostSetting, 2, 15, 0, 0},
    {2, "LastRow", 89, 8, 0, R::kAtMost, 89, 15, 0, 0},
    {3, "FirstColumn", 0, 5, 0, R::kAtMostSetting, 4, 15, 0, 0},
    {4, "LastColumn", 119, 6, 0, R::kAtMost, 119, 15, 0, 0},
    {5, "CyclePeriod", 2000, 1, 18, R::kTicks, 80, 30, 0, 0},
    {6, "CycleCount", 5, 31, 0, R::kMinusOne, 0, 15, 0, 0},
    {7, "IlluminationTime", 1000, 25, 26, R::kTicks, 80, 30, 0, 0},
    {8, "SampleNumerator", 1, 4, 0, R::kMinusOne, 0, 15, 0, 0},
    {9, "TimingA1", 20000, 3, 19, R::kMinusOne, 0, 30, 0, 0},
    {10, "TimingB1", 20000, 21, 22, R::kMinusOne, 0, 30, 0, 0},
    {11, "SampleDenominator", 1, 17, 0, R::kMinusOne, 0, 15, 0, 0},
    {12, "TimingA2", 20000, 16, 20, R::kMinusOne, 0, 30, 0, 0},
    {13, "TimingB2", 20000, 23, 24, R::kMinusOne, 0, 30, 0, 0},
    {14, "AcquisitionMode", 1, 13, 0, R::kMode, kMode41, 0, 0, 0},
    {15, "FrameSize", 11264, 9, 0, R::kFrameSize, 512, 15, 0, 0},
    {16, "AuxTime", 5, 10, 0, R::kTimes, 80, 15, 0, 0},
    {17, "AuxLong", 50000, 28, 29, R::kMinusOne, 0, 30, 0, 0},
    {18, "AuxShort", 110, 30, 0, R::kMinusOne, 0, 15, 0, 0},
};

// Unlike model 41, the frequency is selectable and the two-register values carry no range check.
// FrameSize 11264 is the full 120 x 90 window, 10800, raised to 22 blocks of 512. ParameterA and
// ParameterB share register 14 and are told apart by the offset: 135 goes out as 0x0087 and 75 as
// 0x104B, each followed by command 16.
const std::vector<SettingRow> kModel42 = {
    {0, "ModulationFrequency", 20000000, 2, 0, R::kDivider3, 0, 16, 0, 0},
    {1, "FirstRow", 0, 7, 0, R::kAtMostSetting, 2, 16, 0, 0},
    {2, "LastRow", 89, 8, 0, R::kAtMost, 89, 16, 0, 0},
    {3, "FirstColumn", 0, 5, 0, R::kAtMostSetting, 4, 16, 0, 0},
    {4, "LastColumn", 119, 6, 0, R::kAtMost, 119, 16, 0, 0},
    {5, "CyclePeriod", 2000, 1, 18, R::kTicks, 80, 0, 0, 0},
    {6, "CycleCount", 5, 31, 0, R::kMinusOne, 0, 16, 0, 0},
    {7, "IlluminationTime", 1000, 25, 26, R::kTicks, 80, 0, 0, 0},
    {8, "SampleNumerator", 1, 4, 0, R::kMinusOne, 0, 16, 0, 0},
    {9, "TimingA1", 20000, 3, 19, R::kMinusOne, 0, 0, 0, 0},
    {10, "TimingB1", 20000, 21, 22, R::kMinusOne, 0, 0, 0, 0},
    {11, "SampleDenominator", 1, 17, 0, R::kMinusOne, 0, 16, 0, 0},
    {12, "TimingA2", 20000, 16, 20, R::kMinusOne, 0, 0, 0, 0},
    {13, "TimingB2", 20000, 23, 24, R::kMinusOne, 0, 0, 0, 0},
    {14, "AcquisitionMode", 1, 13, 0, R::kMode, kMode20_21, 0, 0, 0},
    {15, "FrameSize", 11264, 9, 0, R::kFrameSize, 512, 16, 0, 0},
    {16, "AuxTime", 5, 11, 0, R::kTimes, 80, 16, 0, 0},
    {17, "AuxLong", 50000, 28, 29, R::kMinusOne, 0, 0, 0, 0},
    {18, "AuxShort", 110, 30, 0, R::kMinusOne, 0, 16, 0, 0},
    {19, "ParameterA", 135, 14, 0, R::kByteOffset, 0, 0, 0, 16},
    {20, "ParameterB", 75, 14, 0, R::kByteOffset, 0, 0, 0x1000, 16},
    {21, "ParameterC", 255, 15, 0, R::kByteOffset, 0, 0, 0, 18},
};

// Models 43, 61 and 71 share the 160 x 120 sensor and differ in frequency, tick base and
// frame-size alignment.
std::vector<SettingRow> Model160x120(SettingRow frequency, uint32_t tickBase, uint32_t frameAlign) {
    // Only the first row, the tick base and the alignment vary. A full window is 160 x 120 =
    // 19200; aligned to 512 it becomes 38 x 512 = 19456, and with frameAlign 0 it stays 19200, so
    // the default already satisfies the size rule.
    return {
        frequency,
        {1, "FirstRow", 0, 7, 0, R::kAtMostSetting, 2, 16, 0, 0},
        {2, "LastRow", 119, 8, 0, R::kAtMost, 119, 16, 0, 0},
        {3, "FirstColumn", 0, 5, 0, R::kAtMostSetting, 4, 16, 0, 0},
        {4, "LastColumn", 159, 6, 0, R::kAtMost, 159, 16, 0, 0},
        {5, "CyclePeriod", 5000, 1, 18, R::kTicks, tickBase, 0, 0, 0},
        {6, "CycleCount", 2, 31, 0, R::kMinusOne, 0, 16, 0, 0},
        {7, "IlluminationTime", 1000, 25, 26, R::kTicks, tickBase, 0, 0, 0},
        {8, "SampleNumerator", 3, 4, 0, R::kMinusOne, 0, 16, 0, 0},
        {9, "TimingA1", 20700, 3, 19, R::kMinusOne, 0, 0, 0, 0},
        {10, "TimingB1", 20700, 21, 22, R::kMinusOne, 0, 0, 0, 0},
        {11, "SampleDenominator", 3, 17, 0, R::kMinusOne, 0, 16, 0, 0},
        {12, "TimingA2", 20700, 16, 20, R::kMinusOne, 0, 0, 0, 0},
        {13, "TimingB2", 20700, 23, 24, R::kMinusOne, 0, 0, 0, 0},
        {14, "AcquisitionMode", 1, 13, 0, R::kMode, kMode20_21, 0, 0, 0},
        {15, "FrameSize", frameAlign ? 19456 : 19200, 9, 0, R::kFrameSize, frameAlign, 16, 0, 0},
        {16, "AuxTime", 5, 11, 0, R::kTimes, tickBase, 16, 0, 0},
        {17, "AuxLong", 1100, 28, 29, R::kMinusOne, 0, 0, 0, 0},
        {18, "AuxShort", 110, 30, 0, R::kMinusOne, 0, 16, 0, 0},
        {19, "ParameterA", 135, 14, 0, R::kByteOffset, 0, 0, 0, 16},
        {20, "ParameterB", 75, 14, 0, R::kByteOffset, 0, 0, 0x1000, 16},
        {21, "ParameterC", 255, 15, 0, R::kByteOffset, 0, 0, 0, 18},
    };
}

const std::vector<SettingRow> kModel43 =
    Model160x120({0, "ModulationFrequency", 20000000, 2, 0, R::kFixed, 20000000, 0, 0, 0}, 80, 512);
// Model 61 runs at a fixed 15 MHz and counts ticks on base 120, where its two siblings use 80.
const std::vector<SettingRow> kModel61 =
    Model160x120({0, "ModulationFrequency", 15000000, 2, 0, R::kFixed, 15000000, 0, 0, 0}, 120, 0);
const std::vector<SettingRow> kModel71 =
    Model160x120({0, "ModulationFrequency", 20000000, 2, 0, R::kDivider2, 0, 16, 0, 0}, 80, 0);

// Ids are numbered differently here: each upper limit precedes its lower one, so FirstRow names
// setting 1 and FirstColumn setting 3 as their bound. The masked-byte rows pack value and offset
// into one word: 180 * 16 + 0x1000 = 0x1B40 for ParameterA and 80 * 16 + 0x9000 = 0x9500 for
// ParameterB.
const std::vector<SettingRow> kModel44 = {
    {0, "ModulationFrequency", 20000000, 2, 0, R::kDivider3, 0, 16, 0, 0},
    {1, "LastRow", 119, 8, 0, R::kAtMost, 119, 16, 0, 0},
    {2, "FirstRow", 0, 7, 0, R::kAtMostSetting, 1, 16, 0, 0},
    {3, "LastColumn", 159, 6, 0, R::kAtMost, 159, 16, 0, 0},
    {4, "FirstColumn", 0, 5, 0, R::kAtMostSetting, 3, 16, 0, 0},
    {5, "SampleDenominator", 1, 17, 0, R::kMinusOne, 0, 16, 0, 0},
    {6, "SampleNumerator", 1, 4, 0, R::kMinusOne, 0, 16, 0, 0},
    {7, "FrameSize", 19456, 9, 40, R::kFrameSizeBlock, 0, 16, 0, 0},
    {8, "IlluminationTime", 1000, 25, 26, R::kTicks, 80, 0, 0, 0},
    {9, "CyclePeriod", 2000, 0, 18, R::kTicks, 80, 0, 0, 0},
    {10, "TimingA1", 20000, 3, 19, R::kMinusOne, 0, 0, 0, 0},
    {11, "TimingA2", 20000, 16, 20, R::kMinusOne, 0, 0, 0, 0},
    {12, "CycleCount", 3, 31, 0, R::kAsIs, 0, 16, 0, 0},
    {13, "AuxWord", 2, 39, 0, R::kAsIs, 0, 16, 0, 0},
    {14, "AuxTime", 5, 11, 0, R::kTicksCheckValue, 80, 16, 0, 0},
    {15, "ParameterA", 180, 14, 0, R::kMaskedByte, 16, 0, 0x1000, 0},
    {16, "ParameterB", 80, 14, 0, R::kMaskedByte, 16, 0, 0x9000, 0},
    {17, "ParameterC", 255, 15, 0, R::kMaskedByte, 1, 0, 0, 0},
};

// Values follow the member order of SettingLayout: frequency, first and last row, first and last
// column, numerator, denominator. Renumbering a row means changing them too.
const SettingLayout kCommonLayout{0, 1, 2, 3, 4, 8, 11};
const SettingLayout kLayout44{0, 2, 1, 4, 3, 6, 5};

// (setting, dependent) in notification order; kCameraNode is the owning camera. Modulation
// frequency -> cycle period; rows -> first row, frame size; columns likewise; sampling ->
// frame size; and the camera after each.
constexpr int32_t C = kCameraNode;
// Order matters: after LastRow changes, FirstRow is told first, since it is capped by LastRow,
// then FrameSize, which depends on both, and the camera last.
const std::vector<std::pair<int32_t, int32_t>> kDependencies41 = {
    {0, 5},
    {2, 1}, {2, 15}, {2, C}, {1, 15}, {1, C},
    {4, 3}, {4, 15}, {4, C}, {3, 15}, {3, C},
    {8, 15}, {8, C}, {11, 15}, {11, C},
    {9, C}, {10, C}, {12, C}, {13, C}, {14, C}, {15, C},
};
const std::vector<std::pair<int32_t, int32_t>> kCommonDependencies = [] {
    std::vector<std::pair<int32_t, int32_t>> list = kDependencies41;
    // Placed second, right behind {0, 5}, so the cycle period is told of a new frequency before
    // the camera is. kDependencies41 must stay defined above, because this copies it at start-up.
    list.insert(list.begin() + 1, {0, C});
    return list;
}();
const std::vector<std::pair<int32_t, int32_t>> kDependencies44 = {
    {0, 9}, {0, C},
    {1, 2}, {1, 7}, {1, C}, {2, 7}, {2, C},
    {3, 4}, {3, 7}, {3, C}, {4, 7}, {4, C},
    {6, 7}, {6, C}, {5, 7}, {5, C},
    {7, C}, {10, C}, {11, C},
};

}  // namespace

const std::vector<SettingRow>& SettingRows(SettingModel model) {
    switch (model) {
    case SettingModel::k41: return kModel41;
    case SettingModel::k42: return kModel42;
    case SettingModel::k43: return kModel43;
    case SettingModel::k44: return kModel44;
    case SettingModel::k61: return kModel61;
    // Model 71 leaves the switch for the shared return, which also gives a value outside the
    // enumeration a table.
    case SettingModel::k71: break;
    }
    return kModel71;
}

const SettingLayout& LayoutOf(SettingModel model) {
    return model == SettingModel::k44 ? kLayout44 : kCommonLayout;
}

const std::vector<std::pair<int32_t, int32_t>>& SettingDependencies(SettingModel model) {
    switch (model) {
    case SettingModel::k41: return kDependencies41;
    case SettingModel::k44: return kDependencies44;
    default: return kCommonDependencies;
    }
}

std::pair<uint16_t, uint16_t> CommitBracket(SettingModel model) {
    switch (model) {
    case SettingModel::k41: return {0x000D, 0xFF0D};
    case SettingModel::k42:
    case SettingModel::k43: return {24, 25};
    // Models 44, 61 and 71 have no bracket; a caller must test for 0 before writing.
    default: return {0, 0};
    }
}

}  // namespace celdra
