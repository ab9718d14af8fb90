/*
 * Marks skin among the foreground pixels of a 320 x 240 frame by how close their Cb and Cr lie to
 * the player's own skin colour. DoProcess() takes the peak colour of the face rectangle, combines
 * it with a learnt colour into a box in the Cb/Cr plane, grades the foreground by distance from
 * that box and dilates the binary result. The learnt colour follows the face on learning frames; a
 * successful calibration then sets it from the stored samples or from the forearms, depending on
 * sleeve length. Init() must come first, as it creates the work arrays.
 */
#include "segmentation/CSkinDetector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Vyr3dLogger/Logger.h"
#include "framework/CCalibrationData.h"
#include "framework/CFrameData.h"
#include "framework/kernels/CImageKernels.h"
#include "infra/TimeMeas.h"
#include "segmentation/SkinKernels.h"

ILoggerPointer CSkinDetector::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CSkinDetector");

namespace {

constexpr int kHistBins = 65536;

// Median of the first n ring entries by a counting sort over 0..255 written back in place.
int32_t SortedMiddle(int32_t* values, int n)
{
    int counts[256] = {};
    for (int i = 0; i < n; ++i) {
        ++counts[std::clamp(values[i], 0, 255)];
    }
    int k = 0;
    for (int v = 0; v < 256; ++v) {
        for (int c = 0; c < counts[v]; ++c) {
            values[k++] = v;
        }
    }
    // For an even n this is the upper of the two middle values: 120, 118, 125, 119 sort to 118,
    // 119, 120, 125 and give 120. n must be at least 1.
    return values[n / 2];
}

} // namespace

CSkinDetector::CSkinDetector(std::string description)
    : CCyclicProcessor<CSkinDetectorInput, CSkinDetectorOutput>(std::move(description))
{
}

CSkinDetector::~CSkinDetector()
{
    delete[] m_pixelPositions;
    delete[] m_distanceIndices;
    delete[] m_cbCrHist;
    delete[] m_rawHistogram;
}

std::string CSkinDetector::Description()
{
    return "SkinDetector";
}

EReturnCode CSkinDetector::Init()
{
    const EReturnCode rc = CProcessor::Init();
    if (rc != RC_OK) {
        VYR_WARNING(s_logger, "Error calling CProcessor::Init()");
        return rc;
    }
    // These two run in parallel: entry i holds a candidate's pixel index and its colour distance.
    // They have room for one entry per pixel, so the foreground list must not be longer than that.
    m_pixelPositions = new int32_t[kQvgaPixels];
    m_distanceIndices = new int32_t[kQvgaPixels];
    m_cbCrHist = new uint16_t[kHistBins]();
    m_rawHistogram = new uint16_t[kHistBins]();
    m_fakeSilhouette = NewRecordImage(kQvgaWidth, kQvgaHeight, 8);
    m_numSamples = 0;
    return RC_OK;
}

EReturnCode CSkinDetector::GetInput()
{
    m_currentFrameData->FillSkinInput(Inputs());
    return RC_OK;
}

EReturnCode CSkinDetector::UpdateWithOutput()
{
    m_currentFrameData->UpdateFromSkinOutput(Outputs());
    return RC_OK;
}

EReturnCode CSkinDetector::DoProcess()
{
    const int frameId = static_cast<int>(m_currentFrameId);
    TimeMeasTic("CSkinDetector::Process", frameId);
    CSkinDetectorInput& in = Inputs();
    CSkinDetectorOutput& out = Outputs();

    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (in.m_head) {
        const double hx = in.m_head->m_pos.x;
        const double hy = in.m_head->m_pos.y;
        const double hw = in.m_head->m_halfWidth;
        const double hh = in.m_head->m_halfHeight;
        // Head coordinates are for 640 x 480, hence the halving. The rectangle is narrower than
        // the head and starts below its top: a head at (320, 200) with half sizes 50 and 60 gives
        // columns 140 to 180 and rows 82 to 130. Without a head all four bounds stay 0.
        x0 = static_cast<int>(std::max((hx - 0.8 * hw) * 0.5, 0.0));
        x1 = static_cast<int>(std::min((hx + 0.8 * hw) * 0.5, 320.0));
        y0 = static_cast<int>(std::max((hy - 0.6 * hh) * 0.5, 0.0));
        y1 = static_cast<int>(std::min((in.m_head->m_pos.y + in.m_head->m_halfHeight) * 0.5f, 240.0f));
    }
    findCbCrHistInRectangle(m_cbCrHist, m_rawHistogram, in.m_cbQVGA->m_data, in.m_crQVGA->m_data,
                            in.m_yQVGA->m_data, kQvgaWidth, x0, y0, x1, y1);
    fin2dHistogramPeak(m_cbCrHist, m_currentCb, m_currentCr);

    // Done before the statistics are formed: on a learning frame the learnt colour equals the
    // current one, so the tolerances below are 0.
    if (in.m_isLearning) {
        const int slot = m_numSamples % kHistorySize;
        m_crSamples[slot] = m_currentCr;
        m_cbSamples[slot] = m_currentCb;
        ++m_numSamples;
        m_learntCb = m_currentCb;
        m_learntCr = m_currentCr;
    }

    CbCrStatistics stats;
    // Centre and tolerance span the range between the current and the learnt value. With Cb at 110
    // now and 120 learnt, the centre is 115 and the tolerance 5, so 110 to 120 counts as distance
    // 0.
    stats.cbCenter = (m_currentCb + m_learntCb) / 2;
    stats.crCenter = (m_currentCr + m_learntCr) / 2;
    stats.cbTolerance = std::abs(m_currentCb - m_learntCb) / 2;
    stats.crTolerance = std::abs(m_currentCr - m_learntCr) / 2;
    stats.crMinusCb = m_currentCr - m_currentCb;

    calcSkinMapOnForegroundUsingGivenStatistics(out.m_skinMap->m_data, out.m_skinConfidenceMap->m_data,
                                                in.m_cbQVGA->m_data, in.m_crQVGA->m_data, in.m_yQVGA->m_data,
                                                in.m_foregroundIndexes, in.m_foregroundIndexesNum, stats);
    DilateImage(*out.m_skinMap, *out.m_dilatedSkinMap, 5);
    TimeMeasToc("CSkinDetector::Process", frameId);
    return RC_OK;
}

void CSkinDetector::calcSkinMapOnForegroundUsingGivenStatistics(uint8_t* skinMap, uint8_t* confidenceMap,
                                                                const uint8_t* cb, const uint8_t* cr,
                                                                const uint8_t* y, const int32_t* foregroundIndexes,
                                                                int32_t count, CbCrStatistics stats)
{
    const int frameId = static_cast<int>(m_currentFrameId);
    std::memset(m_distanceHist, 0, sizeof(m_distanceHist));
    TimeMeasTic("SkinDet::Inside4", frameId);
    int candidates = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t p = foregroundIndexes[i];
        const int lum = y[p];
        if (lum < 30 || lum > 239) {
            continue;
        }
        const int b = cb[p];
        const int d = cr[p];
        // Compares the pixel's Cr minus Cb with that of the face peak. If the peak has 40, a pixel
        // with 25 gives 15 and is kept, while one with 24 gives 16 and is dropped, however near
        // its colour is to the box.
        const int gap = stats.crMinusCb - d + b;
        if (gap < -254 || gap > 15) {
            continue;
        }
        // The larger of the two channel distances counts, measured from the edge of the box. With
        // the centre at 115 and a tolerance of 5, a Cb of 123 is 3 away; inside the box the result
        // is held at 0.
        const int dist = std::max(std::max(std::abs(b - stats.cbCenter) - stats.cbTolerance,
                                           std::abs(d - stats.crCenter) - stats.crTolerance),
                                  0);
        ++m_distanceHist[dist];
        m_pixelPositions[candidates] = p;
        m_distanceIndices[candidates] = dist;
        ++candidates;
    }
    TimeMeasToc("SkinDet::Inside4", frameId);

    TimeMeasTic("SkinDet::Inside", frameId);
    const float ratio = CCalibrationData::GetInstance().IsLongSleeve() ? 0.2f : 0.3f;
    // The target is a share of the whole foreground, including pixels dropped above, so it may
    // never be reached; the limit of 10 bins then ends the loop.
    const float wanted = static_cast<float>(count) * ratio;
    int j = 0;
    int sum = 0;
    while (static_cast<float>(sum) < wanted && j < 10) {
        sum += m_distanceHist[j];
        ++j;
    }
    const int floorBins = Inputs().m_isLearning ? 9 : 5;
    // The floor keeps the cut from closing when much of the foreground matches exactly. It gives a
    // threshold of at least 8 on learning frames and 4 on others, and the 10-bin limit caps it at
    // 9.
    const int threshold = static_cast<int>(std::max(j, floorBins) * 0.9);
    std::memset(m_weightTable, 0, sizeof(m_weightTable));
    for (int k = 0; k < threshold; ++k) {
        // Confidence falls linearly with distance but stays above 0 below the threshold; a
        // threshold of 4 gives 255, 191, 127 and 63.
        m_weightTable[k] =
            static_cast<uint8_t>(static_cast<float>((threshold - k) * 255) / static_cast<float>(threshold));
    }
    // Only matching candidates are written below, so both maps must be emptied first, also when
    // the foreground list is empty.
    std::memset(skinMap, 0, kQvgaPixels);
    std::memset(confidenceMap, 0, kQvgaPixels);
    for (int i = 0; i < candidates; ++i) {
        const int dist = m_distanceIndices[i];
        if (dist < threshold) {
            const int32_t p = m_pixelPositions[i];
            skinMap[p] = 255;
            confidenceMap[p] = m_weightTable[dist];
        }
    }
    TimeMeasToc("SkinDet::Inside", frameId);
}

EReturnCode CSkinDetector::OnSuccessfulCalibration(std::shared_ptr<CFrameData> frame)
{
    std::shared_ptr<CSkeleton> skeleton = frame ? frame->GetSkeleton() : nullptr;
    if (!skeleton) {
        VYR_ERROR(s_logger, "pointer " << "skeleton" << " is null. " << "failed to retrieve frame data");
        return RC_MISSING_OBJECT;
    }
    // A missing forearm is drawn as a point, which paints nothing.
    const auto forearm = [](const std::shared_ptr<CLimb>& arm, CPoint& a, CPoint& b) {
        if (arm && arm->m_lower) {
            a = arm->m_lower->m_first;
            b = arm->m_lower->m_second;
        } else {
            a = b = CPoint(-1, -1);
        }
    };
    CPoint a0, a1, b0, b1;
    forearm(skeleton->m_leftArm, a0, a1);
    forearm(skeleton->m_rightArm, b0, b1);
    generateFakeSilhouette(a0, a1, b0, b1, m_fakeSilhouette->m_data);

    // With long sleeves the forearms show cloth, so the learnt colour comes from the face samples.
    // The Cb and Cr medians are taken separately and need not belong to the same sample.
    if (CCalibrationData::GetInstance().IsLongSleeve()) {
        const int n = std::min(m_numSamples, kHistorySize);
        // Without any learning sample the learnt chroma stays as it is.
        if (n > 0) {
            m_learntCr = SortedMiddle(m_crSamples, n);
            m_learntCb = SortedMiddle(m_cbSamples, n);
        }
        return RC_OK;
    }
    CSkinDetectorInput& in = Inputs();
    // The frame is asked only if a plane is missing; planes already held by the input are used as
    // they are.
    if (!in.m_yQVGA || !in.m_cbQVGA || !in.m_crQVGA) {
        frame->FillSkinInput(in);
    }
    if (!in.m_yQVGA || !in.m_cbQVGA || !in.m_crQVGA) {
        VYR_ERROR(s_logger, "No Y, Cb or Cr plane in frame " << frame->GetFrameId());
        return RC_MISSING_OBJECT;
    }
    // When no histogram can be made from the forearm mask, the peak search is skipped and the
    // learnt colour is kept; the calibration still reports success.
    if (findCbCrHistOnActiveMap(m_cbCrHist, m_rawHistogram, in.m_cbQVGA->m_data, in.m_crQVGA->m_data,
                                in.m_yQVGA->m_data, kQvgaWidth, kQvgaHeight, m_fakeSilhouette->m_data)) {
        fin2dHistogramPeak(m_cbCrHist, m_learntCb, m_learntCr);
    }
    return RC_OK;
}
