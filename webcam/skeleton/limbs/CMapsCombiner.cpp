#include "limbs/CMapsCombiner.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "Vyr3dLogger/Logger.h"
#include "framework/CCalibrationData.h"
#include "framework/CFrameData.h"
#include "framework/kernels/MaskKernels.h"
#include "infra/CConfig.h"
#include "infra/TimeMeas.h"
#include "limbs/LimbKernels.h"

ILoggerPointer CMapsCombiner::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CMapsCombiner");

namespace {

constexpr uint8_t kNoTubeMark = 255;

struct ColumnBand {
    int left;
    int right;
    int top;
};

// The column band below the head, shifted along the shirt's tilt.
ColumnBand BandBelowHead(const CHead& head, float shirtAngle)
{
    const float w = 2.0f * head.m_halfWidth;
    const float a = shirtAngle == kUnknownShirtAngle ? 0.0f : shirtAngle;
    const float t = static_cast<float>(static_cast<int>(2.6 * static_cast<double>(w)));
    const float d = head.m_pos.x * 0.5f + std::sin(a) * t;
    const float h = 0.75f * w;
    ColumnBand band;
    band.left = std::max(static_cast<int>(d - h), 0);
    band.right = std::min(static_cast<int>(d + h), kQvgaWidth - 1);
    band.top = static_cast<int>(0.5f * head.m_pos.y);
    return band;
}

} // namespace

CMapsCombiner::CMapsCombiner(std::string description)
    : CCyclicProcessor<CMapsCombinerInput, CMapsCombinerOutput>(std::move(description))
{
}

CMapsCombiner::~CMapsCombiner() = default;

EReturnCode CMapsCombiner::Init()
{
    const EReturnCode rc = CProcessor::Init();
    if (rc != RC_OK) {
        VYR_WARNING(s_logger, "Error calling CProcessor::Init()");
        return rc;
    }
    if (CConfig::GetInstance().GetLastRequestError() != CConfig::STATUS_OK) {
        VYR_ERROR(s_logger, "Failed reading INITIALIZATION_USE_PSI");
        return RC_ERROR;
    }
    m_outerShirtMap = NewRecordImage(kQvgaWidth, kQvgaHeight, 8);
    VYR_INFO(s_logger, "Init completed successfully");
    return RC_OK;
}

EReturnCode CMapsCombiner::GetInput()
{
    m_currentFrameData->FillMapsCombinerInput(Inputs());
    return RC_OK;
}

EReturnCode CMapsCombiner::UpdateWithOutput()
{
    m_currentFrameData->UpdateFromMapsCombinerOutput(Outputs());
    return RC_OK;
}

EReturnCode CMapsCombiner::DoProcess()
{
    const int id = static_cast<int>(m_currentFrameId);
    TimeMeasTic("CMapsCombiner::Process", id);
    const CMapsCombinerInput& in = Inputs();
    const ImagePtr* needed[] = {&in.m_fgdMapB, &in.m_shirtOrSkinMap, &in.m_skinConfidenceMap, &in.m_fgdMapA,
                                &in.m_shirtMap, &in.m_dilatedSkinMap, &in.m_tubeMaps[0], &in.m_tubeMaps[1],
                                &in.m_tubeMaps[2], &in.m_tubeMaps[3], &in.m_tubeMaps[4]};
    bool complete = in.m_head != nullptr && m_outerShirtMap != nullptr;
    for (const ImagePtr* image : needed) {
        complete = complete && *image && (*image)->m_data != nullptr;
    }
    if (!complete) {
        VYR_ERROR(s_logger, "Missing input map or head in frame " << m_currentFrameId);
        TimeMeasToc("CMapsCombiner::Process", id);
        return RC_MISSING_OBJECT;
    }
    FilterTubes();
    RemoveSkinAndShirtFromBackLightFgd();
    if (CCalibrationData::GetInstance().PartitionShirtSkinInd() == -1) {
        CombineMaps();
    } else {
        CombineMapsWithPartition();
    }
    TimeMeasToc("CMapsCombiner::Process", id);
    return RC_OK;
}

void CMapsCombiner::PreFilterTubes(int left, int right)
{
    const CMapsCombinerInput& in = Inputs();
    const ColumnBand band = BandBelowHead(*in.m_head, in.m_shirtAngle);
    const uint8_t* shirt = in.m_shirtMap->m_data;
    uint8_t* y = in.m_tubeMaps[2]->m_data;
    uint8_t* f = in.m_tubeMaps[3]->m_data;
    uint8_t* b = in.m_tubeMaps[4]->m_data;
    left = std::max(left, 0);
    right = std::min(right, kQvgaWidth - 1);
    for (int row = std::max(band.top, 0); row < kQvgaHeight; ++row) {
        for (int c = left; c <= right; ++c) {
            const int i = row * kQvgaWidth + c;
            if (shirt[i] != 0) {
                y[i] = f[i] = b[i] = kNoTubeMark;
            }
        }
    }
}

void CMapsCombiner::FilterTubes()
{
    CMapsCombinerInput& in = Inputs();
    const CHead& head = *in.m_head;
    const ColumnBand band = BandBelowHead(head, in.m_shirtAngle);
    const uint8_t* shirt = in.m_shirtMap->m_data;
    const uint8_t* skin = in.m_dilatedSkinMap->m_data;
    uint8_t* tubes = in.m_tubeMaps[0]->m_data;
    uint8_t* dirs[4] = {in.m_tubeMaps[1]->m_data, in.m_tubeMaps[2]->m_data, in.m_tubeMaps[3]->m_data,
                        in.m_tubeMaps[4]->m_data};
    // 1. The band below the head.
    if (band.top <= kQvgaHeight - 1 && band.left <= band.right) {
        PreFilterTubes(band.left, band.right);
    }
    // 2. Tubes off the body.
    FindNonZeroIndicesWide(tubes, kQvgaPixels, m_positions.data(), &m_tubeCount);
    for (int j = 0; j < m_tubeCount; ++j) {
        const int i = m_positions[j];
        if (skin[i] == 0 && shirt[i] == 0) {
            tubes[i] = 0;
            for (uint8_t* d : dirs) {
                d[i] = kNoTubeMark;
            }
        }
    }
    // 3. Tubes on the torso: the band in every row.
    const int left = std::max(band.left, 0);
    const int right = std::min(band.right, kQvgaWidth - 1);
    if (left <= right) {
        for (int row = 0; row < kQvgaHeight; ++row) {
            const int i = row * kQvgaWidth + left;
            ClearTubesOnShirt(tubes + i, dirs[0] + i, shirt + i, right - left + 1);
        }
    }
    // 4. The head, its box widened and continued downwards with the upper corners cut.
    const float w = 2.0f * head.m_halfWidth;
    const float x = head.m_pos.x;
    const float y = head.m_pos.y;
    const float u = w + 10.0f;
    const int top = static_cast<int>(std::max((y - u) * 0.5f, 0.0f));
    const int bottom = static_cast<int>(std::min((y + u) * 0.5f, 240.0f));
    const int end = static_cast<int>(std::min(static_cast<double>(bottom) + (bottom - top), 240.0));
    const float left0 = static_cast<float>(static_cast<int>(std::max((x - u) * 0.5f, 0.0f)));
    const float right0 = static_cast<float>(static_cast<int>(std::min((x + u) * 0.5f, 320.0f)));
    for (int k = 0; top + k < end; ++k) {
        const float s = std::max(w * 0.5f - static_cast<float>(k), 0.0f);
        const int row = top + k;
        for (int c = static_cast<int>(left0 + s); static_cast<float>(c) < right0 - s; ++c) {
            const int i = row * kQvgaWidth + c;
            tubes[i] = 0;
            for (uint8_t* d : dirs) {
                d[i] = kNoTubeMark;
            }
        }
    }
    // 5. The two output sets.
    CMapsCombinerOutput& out = Outputs();
    const bool longSleeve = CCalibrationData::GetInstance().IsLongSleeve();
    for (int m = 0; m < 4; ++m) {
        std::memcpy(out.m_combinedMaps[SLEEVE_TUBES + m]->m_data, dirs[m], kQvgaPixels);
        std::memcpy(out.m_combinedMaps[SKIN_TUBES + m]->m_data, dirs[m], kQvgaPixels);
    }
    const uint8_t* keep = longSleeve ? shirt : skin;
    const int set = longSleeve ? SLEEVE_TUBES : SKIN_TUBES;
    for (int j = 0; j < m_tubeCount; ++j) {
        const int i = m_positions[j];
        if (keep[i] == 0) {
            for (int m = 0; m < 4; ++m) {
                out.m_combinedMaps[set + m]->m_data[i] = kNoTubeMark;
            }
        }
    }
}

void CMapsCombiner::RemoveSkinAndShirtFromBackLightFgd()
{
    const CMapsCombinerInput& in = Inputs();
    KeepLightOffSkinAndShirt(in.m_fgdMapA->m_data, in.m_shirtOrSkinMap->m_data, in.m_skinConfidenceMap->m_data,
                             kQvgaPixels);
}

void CMapsCombiner::CalcOuterShirtMap(int defaultLeft, int defaultRight, const uint8_t* src, uint8_t* dst)
{
    const CMapsCombinerInput& in = Inputs();
    const int lx = in.m_leftShoulder.x;
    const int rx = in.m_rightShoulder.x;
    std::memcpy(dst, src, kQvgaPixels);
    const int r0 = std::max(std::max(in.m_leftShoulder.y, in.m_rightShoulder.y), 0);
    // Column counts from row r0 down, in one pass over the rows.
    int columnCounts[kQvgaWidth] = {};
    for (int row = r0; row < kQvgaHeight; ++row) {
        const uint8_t* line = src + row * kQvgaWidth;
        for (int c = 0; c < kQvgaWidth; ++c) {
            columnCounts[c] += line[c] != 0 ? 1 : 0;
        }
    }
    const auto count = [&](int c) { return columnCounts[c]; };
    // Shoulders off the map are clamped to it.
    const float half = 0.5f * static_cast<float>(count(std::clamp((lx + rx) / 2, 0, kQvgaWidth - 1)));
    int left = defaultLeft;
    if (lx >= 1) {
        for (int c = std::min(lx, kQvgaWidth - 1); c >= 1; --c) {
            if (half > static_cast<float>(count(c))) {
                left = c;
                break;
            }
        }
    }
    int right = defaultRight;
    if (rx < kQvgaWidth) {
        for (int c = std::max(rx, 0); c <= kQvgaWidth - 1; ++c) {
            if (half > static_cast<float>(count(c))) {
                right = c;
                break;
            }
        }
    }
    if (right > rx + 30) {
        right = rx;
    }
    if (left < lx - 30) {
        left = lx;
    }
    left = std::max(left, 0);
    right = std::min(right, kQvgaWidth - 1);
    if (r0 <= kQvgaHeight - 1 && left <= right) {
        for (int row = r0; row < kQvgaHeight; ++row) {
            std::memset(dst + row * kQvgaWidth + left, 0, static_cast<size_t>(right - left + 1));
        }
    }
}

void CMapsCombiner::CombineMapsWithPartition()
{
    const CMapsCombinerInput& in = Inputs();
    CMapsCombinerOutput& out = Outputs();
    const bool longSleeve = CCalibrationData::GetInstance().IsLongSleeve();
    if (longSleeve) {
        CalcOuterShirtMap(in.m_leftShoulder.x, in.m_rightShoulder.x, in.m_shirtOrSkinMap->m_data,
                          m_outerShirtMap->m_data);
    }
    const uint8_t* fgd = in.m_fgdMapB->m_data;
    const uint8_t* shirt = in.m_shirtOrSkinMap->m_data;
    const uint8_t* light = in.m_fgdMapA->m_data;
    const uint8_t* skin = in.m_skinConfidenceMap->m_data;
    CombineArmMap({fgd, 60, shirt, 70, light, 60, nullptr, 0}, out.m_combinedMaps[ARM]->m_data, kQvgaPixels);
    CombineArmMap({fgd, 20, nullptr, 0, light, 60, skin, 110}, out.m_combinedMaps[SKIN_ARM]->m_data, kQvgaPixels);
    if (longSleeve) {
        CombineArmMap({fgd, 30, m_outerShirtMap->m_data, 80, light, 60, nullptr, 0},
                      out.m_combinedMaps[OUTER_SHIRT_ARM]->m_data, kQvgaPixels);
    }
    out.m_partitionValues[0] = 120;
    out.m_partitionValues[1] = 120;
    out.m_partitionValues[2] = 140;
}

void CMapsCombiner::CombineMaps()
{
    const CMapsCombinerInput& in = Inputs();
    CMapsCombinerOutput& out = Outputs();
    const uint8_t* fgd = in.m_fgdMapB->m_data;
    const uint8_t* shirt = in.m_shirtOrSkinMap->m_data;
    const uint8_t* light = in.m_fgdMapA->m_data;
    const uint8_t* skin = in.m_skinConfidenceMap->m_data;
    uint8_t* arm = out.m_combinedMaps[ARM]->m_data;
    uint8_t* skinArm = out.m_combinedMaps[SKIN_ARM]->m_data;
    if (CCalibrationData::GetInstance().IsLongSleeve()) {
        CalcOuterShirtMap(in.m_leftShoulder.x, in.m_rightShoulder.x, shirt, m_outerShirtMap->m_data);
        CombineArmMap({fgd, 50, shirt, 80, light, 60, nullptr, 0}, arm, kQvgaPixels);
        CombineArmMap({nullptr, 0, m_outerShirtMap->m_data, 100, light, 60, skin, 50}, skinArm, kQvgaPixels);
        out.m_partitionValues[0] = 120;
        out.m_partitionValues[1] = 100;
        return;
    }
    CombineArmMap({fgd, 50, shirt, 50, light, 60, skin, 64}, arm, kQvgaPixels);
    CombineArmMap({nullptr, 0, nullptr, 0, light, 60, skin, 128}, skinArm, kQvgaPixels);
    out.m_partitionValues[0] = 80;
    out.m_partitionValues[1] = 127;
}
