#include "limbs/CSkeletonPalmDetector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "Vyr3dLogger/Logger.h"
#include "framework/CCalibrationData.h"
#include "framework/CFrameData.h"
#include "framework/kernels/CImageKernels.h"
#include "framework/kernels/EdgeKernels.h"
#include "framework/kernels/ImageOps.h"
#include "framework/kernels/MaskKernels.h"
#include "infra/TimeMeas.h"

ILoggerPointer CSkeletonPalmDetector::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CSkeletonPalmDetector");

namespace {

constexpr size_t kVgaPixels = static_cast<size_t>(kVgaWidth) * kVgaHeight;
constexpr size_t kSumValues = kVgaPixels;                                  // room for a 640 x 480 map
constexpr size_t kIntegralValues = static_cast<size_t>(kVgaWidth + 2) * (kVgaHeight + 2);
constexpr int kThinThreshold = 30;

} // namespace

CSkeletonPalmDetector::CSkeletonPalmDetector(std::string description)
    : CCyclicProcessor<CPalmDetectorInput, CPalmDetectorOutput>(std::move(description))
{
}

CSkeletonPalmDetector::CSkeletonPalmDetector(const CSkeletonPalmDetector& other)
    : CCyclicProcessor<CPalmDetectorInput, CPalmDetectorOutput>(other), ISuccessfulCalibrationListener(other)
{
    *this = other;
}

CSkeletonPalmDetector& CSkeletonPalmDetector::operator=(const CSkeletonPalmDetector& other)
{
    if (this == &other) {
        return *this;
    }
    CCyclicProcessor<CPalmDetectorInput, CPalmDetectorOutput>::operator=(other);
    m_skinOnFgdMap = other.m_skinOnFgdMap;
    m_dilatedSkinOnFgdMap = other.m_dilatedSkinOnFgdMap;
    m_palmImages[0] = other.m_palmImages[0];
    m_palmImages[1] = other.m_palmImages[1];
    for (int i = 0; i < 3; ++i) {
        m_edgeImages[i] = other.m_edgeImages[i];
    }
    // Both objects would free shared buffers: the copy gets its own.
    FreeBuffers();
    if (other.m_sobelBuffers[0] != nullptr) {
        AllocateBuffers();
        for (int i = 0; i < 2; ++i) {
            std::memcpy(m_sobelBuffers[i], other.m_sobelBuffers[i], kVgaPixels * sizeof(uint16_t));
            std::memcpy(m_decimatedBuffers[i], other.m_decimatedBuffers[i], kQvgaPixels * sizeof(int16_t));
        }
        std::memcpy(m_windowSums, other.m_windowSums, kSumValues * sizeof(int32_t));
        std::memcpy(m_windowIntegral, other.m_windowIntegral, kIntegralValues * sizeof(int32_t));
    }
    return *this;
}

CSkeletonPalmDetector::~CSkeletonPalmDetector()
{
    FreeBuffers();
}

void CSkeletonPalmDetector::FreeBuffers()
{
    for (int i = 0; i < 2; ++i) {
        delete[] m_sobelBuffers[i];
        delete[] m_decimatedBuffers[i];
        m_sobelBuffers[i] = nullptr;
        m_decimatedBuffers[i] = nullptr;
    }
    delete[] m_windowSums;
    delete[] m_windowIntegral;
    m_windowSums = nullptr;
    m_windowIntegral = nullptr;
}

void CSkeletonPalmDetector::AllocateBuffers()
{
    for (int i = 0; i < 2; ++i) {
        m_sobelBuffers[i] = new uint16_t[kVgaPixels]();
        m_decimatedBuffers[i] = new int16_t[kQvgaPixels]();
    }
    m_windowSums = new int32_t[kSumValues]();
    m_windowIntegral = new int32_t[kIntegralValues]();
}

EReturnCode CSkeletonPalmDetector::Init()
{
    const EReturnCode rc = CProcessor::Init();
    if (rc != RC_OK) {
        VYR_WARNING(s_logger, "Error calling CProcessor::Init()");
        return rc;
    }
    FreeBuffers();
    AllocateBuffers();
    for (ImagePtr& image : m_edgeImages) {
        image = NewRecordImage(kQvgaWidth, kQvgaHeight, 8);
    }
    m_skinOnFgdMap = NewRecordImage(kQvgaWidth, kQvgaHeight, 8);
    m_dilatedSkinOnFgdMap = NewRecordImage(kQvgaWidth, kQvgaHeight, 8);
    m_palmImages[0] = NewRecordImage(kQvgaWidth, kQvgaHeight, 8);
    m_palmImages[1] = NewRecordImage(kQvgaWidth, kQvgaHeight, 8);
    return RC_OK;
}

EReturnCode CSkeletonPalmDetector::Terminate()
{
    FreeBuffers();
    return RC_OK;
}

EReturnCode CSkeletonPalmDetector::GetInput()
{
    m_currentFrameData->FillPalmDetectorInput(Inputs());
    if (m_previousFrameData) {
        Inputs().m_distanceState = m_previousFrameData->GetCurrDistanceState();
    }
    return RC_OK;
}

EReturnCode CSkeletonPalmDetector::UpdateWithOutput()
{
    m_currentFrameData->UpdateFromPalmDetectorOutput(Outputs());
    return RC_OK;
}

EReturnCode CSkeletonPalmDetector::OnSuccessfulCalibration(std::shared_ptr<CFrameData> calibrationFrame)
{
    if (!calibrationFrame) {
        return RC_OK;
    }
    m_currentFrameData = calibrationFrame;
    m_currentFrameId = calibrationFrame->GetFrameId();
    GetInput();
    DoProcess();
    return RC_OK;
}

int CSkeletonPalmDetector::WindowHalfSize(int32_t distanceState)
{
    const int e = 3 - distanceState;
    double f = std::pow(0.85, std::abs(e));
    if (e < 0) {
        f = 1.0 / f;
    }
    return static_cast<int>(static_cast<float>(f) * 12.5f);
}

EReturnCode CSkeletonPalmDetector::DoProcess()
{
    const int id = static_cast<int>(m_currentFrameId);
    TimeMeasTic("CSkeletonPalmDetector::Process", id);
    if (!CCalibrationData::GetInstance().IsLongSleeve()) {
        TimeMeasToc("CSkeletonPalmDetector::Process", id);
        return RC_OK;
    }
    const CPalmDetectorInput& in = Inputs();
    if (!in.m_fgdMapB || !in.m_skinConfidenceMap || !in.m_grayVGA || in.m_fgdMapB->m_data == nullptr ||
        in.m_skinConfidenceMap->m_data == nullptr || in.m_grayVGA->m_data == nullptr || m_sobelBuffers[0] == nullptr) {
        VYR_ERROR(s_logger, "Missing input image or buffer in frame " << m_currentFrameId);
        TimeMeasToc("CSkeletonPalmDetector::Process", id);
        return RC_MISSING_OBJECT;
    }
    TimeMeasTic("PalmDetector:intersect_2_imgs", id);
    AndMasks(in.m_fgdMapB->m_data, in.m_skinConfidenceMap->m_data, m_skinOnFgdMap->m_data, kQvgaWidth, kQvgaHeight);
    TimeMeasToc("PalmDetector:intersect_2_imgs", id);
    TimeMeasTic("PalmDetector:dilate", id);
    DilateImage(*m_skinOnFgdMap, *m_dilatedSkinOnFgdMap, 5);
    TimeMeasToc("PalmDetector:dilate", id);
    GetEdgesHeatMap(m_dilatedSkinOnFgdMap->m_data, WindowHalfSize(in.m_distanceState));
    TimeMeasToc("CSkeletonPalmDetector::Process", id);
    return RC_OK;
}

void CSkeletonPalmDetector::GetEdgesHeatMap(const uint8_t* mask, int w)
{
    const int id = static_cast<int>(m_currentFrameId);
    const uint8_t* gray = Inputs().m_grayVGA->m_data;
    TimeMeasTic("PalmDetector:Sobel", id);
    SobelXMasked(gray, m_sobelBuffers[0], mask, kVgaWidth, kVgaHeight);
    SobelYMasked(gray, m_sobelBuffers[1], mask, kVgaWidth, kVgaHeight);
    TimeMeasToc("PalmDetector:Sobel", id);
    TimeMeasTic("PalmDetector:Decimate2DArray", id);
    Decimate2DArray(m_sobelBuffers[0], m_decimatedBuffers[0], mask, kVgaWidth, kVgaHeight);
    Decimate2DArray(m_sobelBuffers[1], m_decimatedBuffers[1], mask, kVgaWidth, kVgaHeight);
    TimeMeasToc("PalmDetector:Decimate2DArray", id);
    TimeMeasTic("PalmDetector:Thinning", id);
    // Gradients are never negative: the planes read as unsigned.
    ThinEdgeBinary(kQvgaWidth, kQvgaHeight, reinterpret_cast<const uint16_t*>(m_decimatedBuffers[0]), kThinThreshold,
                   m_edgeImages[0]->m_data, 3, 0);
    ThinEdgeBinary(kQvgaWidth, kQvgaHeight, reinterpret_cast<const uint16_t*>(m_decimatedBuffers[1]), kThinThreshold,
                   m_edgeImages[1]->m_data, 3, 1);
    TimeMeasToc("PalmDetector:Thinning", id);
    TimeMeasTic("PalmDetector:palmSobel_Edge", id);
    CombineEdgeMaps(m_edgeImages[0]->m_data, m_edgeImages[1]->m_data, mask, m_edgeImages[2]->m_data, kQvgaWidth, kQvgaHeight);
    TimeMeasToc("PalmDetector:palmSobel_Edge", id);
    TimeMeasTic("PalmDetector:CalcWinSum", id);
    ComputeIntegralImageData(m_edgeImages[2]->m_data, kQvgaWidth, kQvgaHeight, m_windowIntegral);
    CalcWinSum(m_windowIntegral, m_windowSums, Outputs().m_palmMap->m_data, kQvgaWidth + 1, kQvgaHeight + 1,
               std::max(w, 0));
    TimeMeasToc("PalmDetector:CalcWinSum", id);
}

// ---- candidate operations

void CSkeletonPalmDetector::ImproveImageForCC(const ImagePtr& src, const ImagePtr& work, const ImagePtr& dst) const
{
    const int n = std::max(const_cast<CSkeletonPalmDetector*>(this)->Inputs().m_distanceState + 2, 1);
    ErodeImage(*src, *work, n);
    DilateImage(*work, *dst, n);
}

void CSkeletonPalmDetector::FindLabelsCenterOfGravity(const uint8_t* labels, int count, int* areas, int capacity,
                                                      CPointf* centres, int width, int height)
{
    const int n = std::min(count, capacity);
    for (int b = 0; b < n; ++b) {
        centres[b] = CPointf(0.0f, 0.0f);
        areas[b] = 0;
    }
    if (count > capacity) {
        return;
    }
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const int b = labels[r * width + c];
            if (b > 0 && b < count) {
                centres[b].x += static_cast<float>(c);
                centres[b].y += static_cast<float>(r);
                ++areas[b];
            }
        }
    }
    for (int b = 1; b < count; ++b) {
        const float a = static_cast<float>(std::max(areas[b], 1));
        centres[b].x /= a;
        centres[b].y /= a;
    }
}

void CSkeletonPalmDetector::CreateContourMap(const ImagePtr& labels, const ImagePtr& work, uint8_t* contourMap,
                                             ContourPoints* contours, int* counts, int count, int width, int height)
{
    const size_t pixels = static_cast<size_t>(width) * height;
    std::memset(contourMap, 0, pixels);
    std::memset(work->m_data, 0, pixels);
    for (int b = 0; b < count; ++b) {
        std::fill(std::begin(contours[b].m_points), std::end(contours[b].m_points), CPoint(0, 0));
        counts[b] = 0;
    }
    ErodeImage(*labels, *work, 3);
    const uint8_t* l = labels->m_data;
    const uint8_t* e = work->m_data;
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const size_t i = static_cast<size_t>(r) * width + c;
            if (l[i] == e[i]) {
                continue;
            }
            const int b = l[i];
            contourMap[i] = static_cast<uint8_t>(b);
            if (b != 0 && b < count) {
                contours[b].m_points[counts[b]] = CPoint(c, r);
                if (counts[b] < ContourPoints::kCapacity - 1) {
                    ++counts[b];
                }
            }
        }
    }
}

void CSkeletonPalmDetector::ComputeFeatures(const ContourPoints* contours, const int* counts, const int* areas,
                                            int count, const CPointf* centres, float* circularity,
                                            float* radialSpread, float* maxRadius, int scale)
{
    std::fill(circularity, circularity + kMaxFeatureLabels, -1.0f);
    std::fill(radialSpread, radialSpread + kMaxFeatureLabels, -1.0f);
    std::fill(maxRadius, maxRadius + kMaxFeatureLabels, -1.0f);
    const int labels = std::min(count, kMaxFeatureLabels);
    for (int i = 1; i < labels; ++i) {
        const int n = counts[i];
        const int A = areas[i];
        if (n < 10 || A <= 0) {
            continue;
        }
        const int cx = static_cast<int>(std::floor(centres[i].x + 0.5f));
        const int cy = static_cast<int>(std::floor(centres[i].y + 0.5f));
        float sum = 0.0f;
        float sumSq = 0.0f;
        int largest = 0;
        for (int k = 0; k < n; ++k) {
            const int dx = contours[i].m_points[k].x - cx;
            const int dy = contours[i].m_points[k].y - cy;
            const int d = static_cast<int>(std::sqrt(static_cast<float>(dx * dx + dy * dy)));
            sum += static_cast<float>(d);
            sumSq += static_cast<float>(d * d);
            largest = std::max(largest, d);
        }
        const float nf = static_cast<float>(n);
        const float rootA = std::sqrt(static_cast<float>(A));
        circularity[i] = 0.28209478f * nf / rootA;
        const float var = sumSq / nf - sum * sum / (nf * nf);
        radialSpread[i] = var >= 0.0f ? std::sqrt(var) / rootA : -1.0f;
        maxRadius[i] = 2.0f * static_cast<float>(largest) / static_cast<float>(std::max(scale, 1));
    }
}

void CSkeletonPalmDetector::GetLabelsValues(int* values, const uint8_t* valueMap, const uint8_t* labels, int width,
                                            int height, int count)
{
    const size_t pixels = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < pixels; ++i) {
        const int b = labels[i];
        if (b != 0 && b < count) {
            values[b] = valueMap[i];
        }
    }
    values[0] = -1;
}

void CSkeletonPalmDetector::RemoveCloseLocalMax(uint8_t* map, int radius, int width, int height)
{
    bool removed[256] = {};
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const uint8_t v = map[r * width + c];
            if (v == 0) {
                continue;
            }
            for (int y = std::max(r - radius, 0); y <= std::min(r + radius, height - 1); ++y) {
                for (int x = std::max(c - radius, 0); x <= std::min(c + radius, width - 1); ++x) {
                    uint8_t& p = map[y * width + x];
                    if (p != 0 && p != v) {
                        removed[p] = true;
                        p = 0;
                    }
                }
            }
        }
    }
    const size_t pixels = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < pixels; ++i) {
        if (removed[map[i]]) {
            map[i] = 0;
        }
    }
}

void CSkeletonPalmDetector::FindSeedPoints(const uint8_t* map, const PalmCandidate* candidates, bool* found,
                                           int count, CPoint* seeds, int width, int height)
{
    for (int i = 0; i < count; ++i) {
        if (found[i + 1]) {
            continue;
        }
        const int x = candidates[i].m_point.x;
        const int y = candidates[i].m_point.y;
        for (int r = std::max(y - 4, 0); r <= std::min(y + 4, height) - 1; ++r) {
            for (int c = std::max(x - 4, 0); c <= std::min(x + 4, width) - 1; ++c) {
                if (map[r * width + c] != 0) {
                    seeds[i] = CPoint(c, r);
                    found[i + 1] = true;
                }
            }
        }
    }
}

int CSkeletonPalmDetector::FilterCandsByValue(int count, PalmCandidate* candidates, PalmCandidate* selected,
                                              int minDistance, bool suppress)
{
    if (count <= 0) {
        return count;
    }
    if (suppress) {
        for (int i = 1; i < count; ++i) {
            for (int j = i + 1; j < count; ++j) {
                const int dx = candidates[i].m_point.x - candidates[j].m_point.x;
                const int dy = candidates[i].m_point.y - candidates[j].m_point.y;
                const int d = static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
                if (d < minDistance && candidates[i].m_value == candidates[j].m_value) {
                    candidates[j].m_value = -10;
                }
            }
        }
    }
    const int limit = std::min(count, 8);
    int n = 0;
    while (n < limit) {
        int best = -1;
        for (int i = 1; i < count; ++i) {
            if (best < 0 || candidates[i].m_value > candidates[best].m_value) {
                best = i;
            }
        }
        if (best < 0 || candidates[best].m_value <= 20) {
            break;
        }
        selected[n] = PalmCandidate{};
        selected[n].m_point = candidates[best].m_point;
        selected[n].m_value = candidates[best].m_value;
        selected[n].m_carried = candidates[best].m_carried;
        candidates[best].m_value = -1;
        ++n;
    }
    return n;
}
