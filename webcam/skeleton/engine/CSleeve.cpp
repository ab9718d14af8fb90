/*
 * Labels the pixels of both arms by section, counts shirt and skin pixels per label, and looks for
 * the section boundary where the shares change most sharply. Process first draws the labels, then
 * counts, then decides the sleeve length, because that decision selects whether the upper arm or
 * the forearm is searched. The shirt and skin boundaries are picked separately and joined into one
 * index, which UpdateWithOutput publishes in the shared calibration data. Init has to come first,
 * as it allocates the label map.
 */
#include "engine/CSleeve.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Vyr3dLogger/Logger.h"
#include "framework/CCalibrationData.h"
#include "framework/CFrameData.h"
#include "framework/kernels/CImageKernels.h"

using Sleeve = CCalibrationSkeletonState::CSleeve;

ILoggerPointer Sleeve::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CCalibrationSkeletonState.CSleeve");

namespace {

constexpr int32_t kMapWidth = 320;
constexpr int32_t kMapHeight = 240;
constexpr int32_t kMapPixels = kMapWidth * kMapHeight;
constexpr int32_t kSections = 8;
constexpr int32_t kLineHalfWidth = 3;

// A missing map or one without data reads as unset everywhere, so its counts stay zero and need no
// separate handling.
bool IsSet(const std::shared_ptr<CImage>& map, int32_t p)
{
    return map && map->m_data != nullptr && map->m_data[p] != 0;
}

// Gives the point i eighths of the way from a to b, truncated to whole pixels. With x from 100 to
// 180 and i = 3, t is 0.375 and x is 62.5 + 67.5 = 130; i = 8 gives b itself.
CPoint Interpolate(const CPoint& a, const CPoint& b, int32_t i)
{
    const float t = static_cast<float>(i) / kSections;
    return {static_cast<int32_t>(static_cast<float>(a.x) * (1.0f - t) + static_cast<float>(b.x) * t),
            static_cast<int32_t>(static_cast<float>(a.y) * (1.0f - t) + static_cast<float>(b.y) * t)};
}

} // namespace

Sleeve::CSleeve(std::string description)
    : CProcessor(std::move(description)), m_input(std::make_shared<CSleeveInput>())
{
}

Sleeve::~CSleeve() = default;

EReturnCode Sleeve::Init()
{
    const EReturnCode rc = CProcessor::Init();
    if (rc != RC_OK) {
        VYR_WARNING(s_logger, "Error calling CProcessor::Init()");
        return rc;
    }
    m_armLabels = std::make_shared<CImage>(CBasicElement::kUnstamped, CBasicElement::kUnstamped, kMapWidth, kMapHeight,
                                           8, true, true);
    // This is the only place that clears the flag. Process only ever raises it, so one
    // long-sleeved verdict holds for later frames until the next Init.
    m_isLongSleeve = false;
    m_shirtSkinPartitionIndex = -1;
    m_skinPartitionIndex = -1;
    m_shirtPartitionIndex = -1;
    VYR_INFO(s_logger, "CCalibrationSkeletonState::CSleeve Init Succeeded");
    return RC_OK;
}

EReturnCode Sleeve::GetInput()
{
    m_currentFrameData->FillSleeveInput(m_input);
    return RC_OK;
}

EReturnCode Sleeve::UpdateWithOutput()
{
    // No output exists before the first Process, and then the calibration data stays untouched.
    if (m_output) {
        CCalibrationData& data = CCalibrationData::GetInstance();
        data.SetLongSleeve(m_output->m_isLongSleeve);
        data.SetPartitionShirtSkinInd(m_output->m_shirtSkinPartitionIndex);
    }
    return RC_OK;
}

// Splits each arm segment into eight strokes. The upper arm gets labels 1 to 8 and the forearm 9
// to 16, both counted from the segment's first point, and 0 remains background. The counting in
// Process relies on this numbering. Both segments of the limb must be present.
void Sleeve::DrawArm(const CLimb& limb)
{
    const CPoint u0 = limb.m_upper->m_first;
    const CPoint u8 = limb.m_upper->m_second;
    const CPoint l0 = limb.m_lower->m_first;
    const CPoint l8 = limb.m_lower->m_second;
    CPoint previousLower = l0;
    CPoint previousUpper = u0;
    for (int32_t i = 1; i <= kSections; ++i) {
        const CPoint lower = Interpolate(l0, l8, i);
        const CPoint upper = Interpolate(u0, u8, i);
        DrawThickLine(previousLower, lower, kLineHalfWidth, kMapWidth, kMapHeight, m_armLabels->m_data,
                      static_cast<uint8_t>(kSections + i));
        DrawThickLine(previousUpper, upper, kLineHalfWidth, kMapWidth, kMapHeight, m_armLabels->m_data,
                      static_cast<uint8_t>(i));
        previousLower = lower;
        previousUpper = upper;
    }
}

// Long sleeves need enough shirt on the forearm, little skin on the upper arm and a shirt area
// below the cap. For example, 30 shirt pixels of 100 on the forearm, 20 skin pixels of 100 on the
// upper arm and 20000 shirt pixels overall give true. The shares are floats compared with double
// limits, so exactly 15 of 100 passes the first test, as the float nearest 0.15 lies slightly
// above it.
bool Sleeve::LooksLongSleeved(int32_t lowerShirt, int32_t lower, int32_t upperSkin, int32_t upper,
                              int32_t shirtInForeground)
{
    const float lowerShare = static_cast<float>(lowerShirt) / static_cast<float>(lower);
    const float upperShare = static_cast<float>(upperSkin) / static_cast<float>(upper);
    // Comparisons with NaN (an empty band) are false.
    return static_cast<double>(lowerShare) > 0.15 && shirtInForeground < kMaxShirtInForeground &&
           static_cast<double>(upperShare) < 0.29;
}

int32_t Sleeve::PickPartition(const float (&steps)[9])
{
    int32_t pick = -1;
    float best = 0.0f;
    for (int32_t k = 0; k < 9; ++k) {
        if (steps[k] > best) {
            best = steps[k];
            pick = k;
        }
    }
    if (pick < 0 || !(best > 0.3f)) {
        return -1;
    }
    for (int32_t k = 0; k < 9; ++k) {
        if (std::abs(k - pick) > 1 && steps[k] > 0.8f * best) {
            return -1;
        }
    }
    return pick;
}

// One missing pick leaves the other to decide. Two picks at most 2 apart are averaged, rounding
// down: 3 and 4 give 3, 3 and 5 give 4, while 2 and 5 disagree and give -1. The -1 cases must be
// handled before the distance test, since 1 and -1 are also 2 apart and would average to 0.
int32_t Sleeve::CombinePartitions(int32_t shirt, int32_t skin)
{
    if (shirt == skin) {
        return shirt;
    }
    if (shirt == -1) {
        return skin;
    }
    if (skin == -1) {
        return shirt;
    }
    return std::abs(shirt - skin) <= 2 ? (shirt + skin) / 2 : -1;
}

EReturnCode Sleeve::Process()
{
    m_output = std::make_shared<CSleeveOutput>();
    m_shirtSkinPartitionIndex = -1;
    m_skinPartitionIndex = -1;
    m_shirtPartitionIndex = -1;
    // The map holds one byte per pixel, so the pixel count is also the byte count. Labels left
    // from the previous frame would otherwise be counted again.
    std::memset(m_armLabels->m_data, 0, kMapPixels);
    if (m_input->m_skeleton) {
        for (const auto& limb : {m_input->m_skeleton->m_leftArm, m_input->m_skeleton->m_rightArm}) {
            if (limb) {
                DrawArm(*limb);
            }
        }
    }

    // Bins 1 to 16 match the labels drawn by DrawArm; 0 and 17 are artificial end bins filled
    // after the count.
    int32_t all[kBins] = {}, shirt[kBins] = {}, skin[kBins] = {};
    int32_t shirtInForeground = 0, upper = 0, lower = 0, lowerShirt = 0, upperSkin = 0;
    const uint8_t* labels = m_armLabels->m_data;
    for (int32_t p = 0; p < kMapPixels; ++p) {
        // The shirt area is summed over the whole map, so this stands before the skip of
        // unlabelled pixels.
        const bool shirtPixel = IsSet(m_input->m_shirtMap, p) && IsSet(m_input->m_fgdMapB, p);
        shirtInForeground += shirtPixel ? 1 : 0;
        const int32_t label = labels[p];
        if (label == 0) {
            continue;
        }
        ++all[label];
        upper += label <= kSections ? 1 : 0;
        lower += label > kSections ? 1 : 0;
        if (shirtPixel) {
            ++shirt[label];
            lowerShirt += label > kSections ? 1 : 0;
        }
        if (IsSet(m_input->m_skinConfidenceMap, p)) {
            ++skin[label];
            upperSkin += label <= kSections ? 1 : 0;
        }
    }
    if (LooksLongSleeved(lowerShirt, lower, upperSkin, upper, shirtInForeground)) {
        m_isLongSleeve = true;
    }

    // The end bins extend the arm: bin 0 acts as pure shirt and bin 17 as pure skin, each with its
    // neighbour's size. This lets an edge at the very start or end of the arm show up as a step.
    all[0] = all[1];
    shirt[0] = all[1];
    skin[0] = 0;
    all[17] = all[16];
    shirt[17] = 0;
    skin[17] = all[16];

    // The nine boundaries cover the forearm for long sleeves and the upper arm otherwise. An index
    // therefore has meaning only together with m_isLongSleeve.
    const int32_t m = m_isLongSleeve ? kSections : 0;
    const auto quotient = [&all](const int32_t* x, int32_t a, int32_t b) {
        // The divisor of at least 1 turns two empty bins into a share of 0 instead of NaN.
        return static_cast<float>(x[a] + x[b]) / static_cast<float>(std::max(all[a] + all[b], 1));
    };
    float shirtStep[9], skinStep[9];
    // Boundary k compares the two bins before it with the two after it. For short sleeves and k =
    // 4 these are bins 3 and 4 against 5 and 6; shirt shares of 80/100 and 10/100 give a step of
    // 0.7. At the outer ends the clamps count the end bin twice, as with k = 0, where bin 0 is
    // both a and b.
    for (int32_t k = 0; k < 9; ++k) {
        const int32_t a = std::max(m + k - 1, 0);
        const int32_t b = m + k;
        const int32_t c = m + k + 1;
        const int32_t d = std::min(m + k + 2, kBins - 1);
        shirtStep[k] = std::fabs(quotient(shirt, a, b) - quotient(shirt, c, d));
        skinStep[k] = std::fabs(quotient(skin, a, b) - quotient(skin, c, d));
    }
    m_skinPartitionIndex = PickPartition(skinStep);
    m_shirtPartitionIndex = PickPartition(shirtStep);
    m_shirtSkinPartitionIndex = CombinePartitions(m_shirtPartitionIndex, m_skinPartitionIndex);
    VYR_DEBUG(s_logger, "Sleeve decided to be Long=" << (m_isLongSleeve ? 1 : 0));
    VYR_DEBUG(s_logger, "Partition Shirt Skin index is " << m_shirtSkinPartitionIndex);
    m_output->m_isLongSleeve = m_isLongSleeve;
    m_output->m_shirtSkinPartitionIndex = m_shirtSkinPartitionIndex;
    return RC_OK;
}
