#include "segmentation/CForegroundExtractor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "Vyr3dLogger/Logger.h"
#include "framework/CFrameData.h"
#include "framework/kernels/CImageKernels.h"
#include "framework/kernels/MaskKernels.h"
#include "framework/kernels/RegionLabelling.h"
#include "infra/CConfig.h"
#include "infra/TimeMeas.h"
#include "segmentation/ContourOps.h"
#include "segmentation/ForegroundKernels.h"

ILoggerPointer CForegroundExtractor::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CForegroundExtractor");

namespace {

using ImagePtr = std::shared_ptr<CImage>;

constexpr int kW = CForegroundExtractor::kWidth;
constexpr int kH = CForegroundExtractor::kHeight;
constexpr int kN = CForegroundExtractor::kPixels;
constexpr int kQvgaW = 2 * kW;
constexpr int kQvgaH = 2 * kH;
constexpr uint16_t kCountClamp = 10000;
constexpr uint32_t kCountClampPeriod = 20000;
constexpr uint32_t kUnlearnEnclosedFrame = 30;
// The silhouette's rim on which the model may learn: one pixel wider than the rim that moving
// components gain, or a moving region that is unlearnt (and so all foreground) never shrinks.
constexpr int kLearningRim = 2;
constexpr int kSaturatedLuma = 229;

// An unstamped 8-bit image, allocated and cleared; null when the pixels were not obtained.
ImagePtr NewMap(int w, int h, int bitsPerPixel = 8)
{
    auto image = std::make_shared<CImage>(CBasicElement::kUnstamped, CBasicElement::kUnstamped, w, h, bitsPerPixel,
                                          true, true);
    return image->m_data != nullptr ? image : nullptr;
}

void Clear(const ImagePtr& image)
{
    std::memset(image->m_data, 0, static_cast<size_t>(image->m_size));
}

void CopyPixels(const ImagePtr& from, const ImagePtr& to)
{
    std::memcpy(to->m_data, from->m_data, static_cast<size_t>(to->m_size));
}

void Complement(const uint8_t* src, uint8_t* dst, int n)
{
    for (int i = 0; i < n; ++i) {
        dst[i] = static_cast<uint8_t>(~src[i]);
    }
}

uint8_t Average31(uint8_t old, uint8_t v)
{
    return static_cast<uint8_t>((3 * old + v + 2) >> 2);
}

bool HasSize(const ImagePtr& image, int w, int h, int bitsPerPixel)
{
    return image && image->m_data != nullptr && image->m_width == w && image->m_height == h &&
           image->m_bitsPerPixel == bitsPerPixel;
}

int16_t* NewCounts()
{
    return new (std::nothrow) int16_t[kN];
}

} // namespace

CForegroundExtractor::CForegroundExtractor(std::string description)
    : CCyclicProcessor(std::move(description)),
      m_int_map_QQVGA(kW, kH),
      m_int_map_QVGA(kQvgaW, kQvgaH),
      m_label_stack(kW, kH),
      m_display(NullDebugDisplay())
{
}

CForegroundExtractor::~CForegroundExtractor()
{
    FreePlainArrays();
    VYR_DEBUG(s_logger, "Destructor completed successfully");
}

void CForegroundExtractor::FreePlainArrays()
{
    for (int16_t** counts : {&m_Y_bg_count, &m_Y_recent_count, &m_Y_candidate_count, &m_Cr_bg_count,
                             &m_Cr_recent_count, &m_Cr_candidate_count}) {
        delete[] *counts;
        *counts = nullptr;
    }
    delete[] m_diff_indices;
    m_diff_indices = nullptr;
    delete[] m_similar_indices;
    m_similar_indices = nullptr;
    delete[] m_classes;
    m_classes = nullptr;
}

void CForegroundExtractor::SetDebugDisplay(std::shared_ptr<IDebugDisplay> display)
{
    m_display = display ? std::move(display) : NullDebugDisplay();
    if (m_shadow_detector) {
        m_shadow_detector->SetDebugDisplay(m_display);
    }
}

// ---- construction and initialisation

bool CForegroundExtractor::AllocateMem()
{
    m_Y_bg_count = NewCounts();
    m_Y_recent_count = NewCounts();
    m_Y_candidate_count = NewCounts();
    m_Cr_bg_count = NewCounts();
    m_Cr_recent_count = NewCounts();
    m_Cr_candidate_count = NewCounts();
    m_diff_indices = new (std::nothrow) int32_t[kN];
    m_similar_indices = new (std::nothrow) int32_t[kN];
    m_classes = new (std::nothrow) uint8_t[kN];

    bool images = true;
    const auto make = [&images](ImagePtr& image, int w, int h, int bits = 8) {
        image = NewMap(w, h, bits);
        images = images && image != nullptr;
    };
    for (int k = 0; k < kHistoryDepth; ++k) {
        make(m_Y_history[k], kW, kH);
        make(m_Cr_history[k], kW, kH);
    }
    for (ImagePtr* image : {&m_Y_learned, &m_Cr_learned, &m_Y_at_calibration, &m_fake_silhouette,
                            &m_silhouette_QQVGA, &m_labels, &m_Y_candidate, &m_Cr_candidate, &m_Cr_QQVGA, &m_Y_QQVGA,
                            &m_motion_5_frames, &m_motion_now, &m_hist_update_valid, &m_work_A, &m_work_B,
                            &m_holes}) {
        make(*image, kW, kH);
    }
    make(m_work_QVGA_A, kQvgaW, kQvgaH);
    make(m_work_QVGA_B, kQvgaW, kQvgaH);
    make(m_rgb_QQVGA, kW, kH, 24);

    const bool arrays = m_Y_bg_count && m_Y_recent_count && m_Y_candidate_count && m_Cr_bg_count &&
                        m_Cr_recent_count && m_Cr_candidate_count && m_diff_indices && m_similar_indices &&
                        m_classes && m_int_map_QQVGA.m_data && m_int_map_QVGA.m_data && m_label_stack.m_data;
    if (!arrays || !images) {
        VYR_FATAL(s_logger, "Out of memory!!!");
        FreePlainArrays();
        return false;
    }
    return true;
}

EReturnCode CForegroundExtractor::Init()
{
    const EReturnCode rc = CProcessor::Init();
    if (rc != RC_OK) {
        VYR_WARNING(s_logger, "Error calling CProcessor::Init()");
        return rc;
    }
    if (!AllocateMem()) {
        VYR_ERROR(s_logger, "Error calling CForegroundExtractor::AllocateMem()");
        return RC_MISSING_OBJECT;
    }
    CConfig& config = CConfig::GetInstance();
    m_num_frames_for_bg = config.GetInteger(L"/Skeleton/Background/NumFramesForBG");
    if (config.GetLastRequestError() != CConfig::STATUS_OK) {
        VYR_ERROR(s_logger, "Failed reading BACKGROUND_NUM_FRAMES_FOR_BG");
        return RC_ERROR;
    }
    VYR_INFO(s_logger, "m_num_frames_for_bg = " << m_num_frames_for_bg);
    m_use_shadow_removal = config.GetBoolean(L"/Skeleton/Background/UseShadowRemoval");
    if (config.GetLastRequestError() != CConfig::STATUS_OK) {
        VYR_ERROR(s_logger, "Failed reading BACKGROUND_USE_SHADOW_REMOVAL");
        return RC_ERROR;
    }
    VYR_INFO(s_logger, "m_use_shadow_removal = " << (m_use_shadow_removal ? "true" : "false"));
    if (m_use_shadow_removal) {
        const bool showDebug = config.GetBoolean(L"/Skeleton/Background/DisplayDebugShadowsImage");
        if (config.GetLastRequestError() != CConfig::STATUS_OK) {
            VYR_ERROR(s_logger, "Failed reading BACKGROUND_DISPLAY_DEBUG_SHADOWS_IMAGE");
            return RC_ERROR;
        }
        m_shadow_detector = std::make_unique<CShadowDetector>();
        m_shadow_detector->SetDebugDisplay(m_display);
        m_shadow_detector->Init(showDebug);
    }

    for (int k = 0; k < kHistoryDepth; ++k) {
        Clear(m_Y_history[k]);
        Clear(m_Cr_history[k]);
    }
    for (const ImagePtr& image : {m_Y_learned, m_Cr_learned, m_Y_at_calibration, m_fake_silhouette, m_labels}) {
        Clear(image);
    }
    for (int16_t* counts : {m_Y_bg_count, m_Y_recent_count, m_Y_candidate_count, m_Cr_bg_count, m_Cr_recent_count,
                            m_Cr_candidate_count}) {
        std::memset(counts, 0, sizeof(int16_t) * kN);
    }
    m_head_label = -1;
    m_frames_num = 0;
    m_calibration_frame = 0;
    return RC_OK;
}

EReturnCode CForegroundExtractor::GetInput()
{
    m_currentFrameData->FillFgdExtInput(Inputs());
    return RC_OK;
}

EReturnCode CForegroundExtractor::UpdateWithOutput()
{
    m_currentFrameData->UpdateFromFgdExtOutput(Outputs());
    return RC_OK;
}

bool CForegroundExtractor::HasBuffers() const
{
    return m_classes != nullptr;
}

EReturnCode CForegroundExtractor::OnSuccessfulCalibration(std::shared_ptr<CFrameData> calibrationFrame)
{
    if (!HasBuffers()) {
        VYR_ERROR(s_logger, "Called without the buffers of a successful Init");
        return RC_MISSING_OBJECT;
    }
    facePose_type pose;
    MakeFacePose(pose);
    const std::shared_ptr<CSkeleton> skeleton = calibrationFrame ? calibrationFrame->GetSkeleton() : nullptr;
    ProcessFrame(Inputs().m_grayVGA, Inputs().m_crQVGA, &pose, true, skeleton);
    return RC_OK;
}

void CForegroundExtractor::MakeFacePose(facePose_type& pose)
{
    pose = facePose_type();
    const std::shared_ptr<CHead>& head = Inputs().m_head;
    if (head) {
        pose.valid = true;
        pose.x = head->m_pos.x;
        pose.y = head->m_pos.y;
        pose.attitude = head->m_attitude;
        pose.w = head->m_halfWidth;
        pose.h = head->m_halfHeight;
    }
}

// ---- per frame

EReturnCode CForegroundExtractor::DoProcess()
{
    if (!HasBuffers()) {
        VYR_ERROR(s_logger, "Called without the buffers of a successful Init");
        return RC_MISSING_OBJECT;
    }
    const int frameId = static_cast<int>(m_currentFrameId);
    TimeMeasTic("CForegroundExtractor::Process", frameId);
    facePose_type pose;
    MakeFacePose(pose);
    CForegroundExtractorInput& in = Inputs();
    if (m_previousFrameData) {
        in.m_prevSkeleton = m_previousFrameData->GetSkeleton();
    }
    ProcessFrame(in.m_grayVGA, in.m_crQVGA, &pose, false, in.m_prevSkeleton);

    CForegroundExtractorOutput& out = Outputs();
    CopyPixels(m_silhouette_QQVGA, out.m_fgdMapQQVGA);
    // The shadow stage needs the frame's colour image; without one the silhouette passes as it is.
    if (m_use_shadow_removal && m_shadow_detector && HasSize(in.m_rgbQVGA, kQvgaW, kQvgaH, 24)) {
        DetectShadows();
        RemoveShadows(out.m_fgdMapQQVGA, out.m_fgdMapQQVGA);
    }
    UpSample(out.m_fgdMapQQVGA, out.m_fgdMapB);
    out.m_foregroundIndexesNum = UpSampledIndices(out.m_fgdMapQQVGA->m_data, kW, kH, out.m_foregroundIndexes);
    TimeMeasLogValue("CForegroundExtractor::m_background_indexes_QVGA_num", frameId, out.m_foregroundIndexesNum);
    DilateSquare(out.m_fgdMapQQVGA->m_data, m_work_A->m_data, m_row, kW, kH, 7);
    UpSample(m_work_A, out.m_fgdMapC);
    TimeMeasToc("CForegroundExtractor::Process", frameId);
    return RC_OK;
}

EReturnCode CForegroundExtractor::ProcessFrame(const ImagePtr& Y_VGA, const ImagePtr& Cr_QVGA, facePose_type* pose,
                                               bool calibrating, const std::shared_ptr<CSkeleton>& skeleton)
{
    VYR_TRACE(s_logger, "Processing Frame");
    ++m_frames_num;
    if (m_frames_num % kCountClampPeriod == 0) {
        UpdateCounters();
    }
    if (calibrating) {
        m_calibration_frame = m_frames_num;
    }
    PreProcess(Y_VGA, Cr_QVGA);
    PrepareMotionMap();
    m_fake_silhouette_valid = PrepareFakeSilhouette(calibrating, skeleton, pose);
    PrepareHistUpdateValidMap(calibrating);
    ValidateUnlearned(calibrating);
    HandleHistory(m_Y_QQVGA, m_Y_history, m_Y_bg_count, m_Y_recent_count, m_Y_candidate_count, m_Y_candidate,
                  m_Y_learned, kYThreshold);
    HandleHistory(m_Cr_QQVGA, m_Cr_history, m_Cr_bg_count, m_Cr_recent_count, m_Cr_candidate_count, m_Cr_candidate,
                  m_Cr_learned, kCrThreshold);
    FillUnlearnedHoles();
    Outputs().m_backgroundReady = IsBackgroundReady();
    if (CreateForeground(pose) < 0) {
        return RC_DID_NOT_PASS;
    }
    CreateBackLightFgdMap();
    VYR_TRACE(s_logger, "Finished Processing Frame");
    return RC_OK;
}

bool CForegroundExtractor::PreProcess(const ImagePtr& Y_VGA, const ImagePtr& Cr_QVGA)
{
    // The Cr plane is read at every second pixel of a 2W x 2H plane: a smaller one is refused too.
    if (!HasSize(Y_VGA, 4 * kW, 4 * kH, 8) || !Cr_QVGA || Cr_QVGA->m_data == nullptr ||
        Cr_QVGA->m_size < 4 * kN) {
        VYR_ERROR(s_logger, "Input not VGA. Conversion to QQVGA failed");
        return false;
    }
    ReduceLumaAndCr(Y_VGA->m_data, Cr_QVGA->m_data, m_Y_QQVGA->m_data, m_Cr_QQVGA->m_data, kW, kH);
    return true;
}

void CForegroundExtractor::PrepareHistUpdateValidMap(bool calibrating)
{
    uint8_t* valid = m_hist_update_valid->m_data;
    if (calibrating && m_fake_silhouette_valid) {
        const uint8_t* fake = m_fake_silhouette->m_data;
        for (int i = 0; i < kN; ++i) {
            valid[i] = fake[i] == 0 ? 255 : 0;
        }
        return;
    }
    Complement(m_silhouette_QQVGA->m_data, m_work_A->m_data, kN);
    DilateSquare(m_work_A->m_data, valid, m_row, kW, kH, 2 * kLearningRim + 1);
    // Outside the image counts as outside the silhouette, so the border is rim too: a silhouette
    // over the whole frame (the frame-30 un-learning in a noisy room) still learns inwards.
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            if (x < kLearningRim || y < kLearningRim || x >= kW - kLearningRim || y >= kH - kLearningRim) {
                valid[y * kW + x] = 255;
            }
        }
    }
}

// ---- background model

void CForegroundExtractor::HandleHistory(const ImagePtr& current, const ImagePtr* history, int16_t* bgCount,
                                         int16_t* recentCount, int16_t* candidateCount, const ImagePtr& candidate,
                                         const ImagePtr& learned, int threshold)
{
    // Classification and the similar update in one pass; the different pixels are then listed
    // in ascending order and stepped one by one.
    UpdateSimilarPixels(current->m_data, history[0]->m_data, learned->m_data, m_fake_silhouette->m_data,
                        m_labels->m_data, m_head_label, threshold, bgCount, m_classes, kN);
    int diffNum = 0;
    for (int i = 0; i < kN; ++i) {
        m_diff_indices[diffNum] = i;
        diffNum += m_classes[i] == HISTORY_DIFFERENT ? 1 : 0;
    }
    ProcessDiffRowPixles(m_diff_indices, diffNum, current->m_data, history, bgCount, recentCount, candidateCount,
                         candidate, learned, threshold);
}

void CForegroundExtractor::FindDiffIndices(const uint8_t* current, const uint8_t* h0, const uint8_t* learned,
                                           int threshold, int first, int end, int32_t* diffList,
                                           int32_t* similarList, int* diffNum, int* similarNum)
{
    const uint8_t* fake = m_fake_silhouette->m_data;
    const uint8_t* labels = m_labels->m_data;
    int nd = 0;
    int ns = 0;
    for (int p = first; p < end; ++p) {
        const bool isLearned = learned[p] != 0;
        if (fake[p] == kFakeInnerTorso || fake[p] == kFakeHead ||
            (m_head_label >= 1 && labels[p] == static_cast<uint8_t>(m_head_label) && isLearned)) {
            continue;
        }
        if (std::abs(current[p] - h0[p]) < threshold && isLearned) {
            similarList[ns++] = p;
        } else {
            diffList[nd++] = p;
        }
    }
    *diffNum = nd;
    *similarNum = ns;
}

void CForegroundExtractor::ProcessSimilarRowPixles(const int32_t* list, int num, const uint8_t* current,
                                                   uint8_t* h0, int16_t* bgCount)
{
    for (int k = 0; k < num; ++k) {
        const int p = list[k];
        h0[p] = Average31(h0[p], current[p]);
        ++bgCount[p];
    }
}

void CForegroundExtractor::ProcessDiffRowPixles(const int32_t* list, int num, const uint8_t* current,
                                                const ImagePtr* history, int16_t* bgCount, int16_t* recentCount,
                                                int16_t* candidateCount, const ImagePtr& candidate,
                                                const ImagePtr& learned, int threshold)
{
    uint8_t* h[kHistoryDepth];
    for (int k = 0; k < kHistoryDepth; ++k) {
        h[k] = history[k]->m_data;
    }
    const uint8_t* motion = m_motion_now->m_data;
    const uint8_t* updateValid = m_hist_update_valid->m_data;
    uint8_t* cand = candidate->m_data;
    uint8_t* learnedMap = learned->m_data;
    for (int k = 0; k < num; ++k) {
        const int p = list[k];
        if (motion[p] != 0) {
            continue;
        }
        const uint8_t v = current[p];
        int slot = -1;
        int d = 0;
        if (std::abs(v - h[4][p]) < threshold) {
            slot = 4;
            d = std::abs(v - h[4][p]);
            ++recentCount[p];
        } else {
            for (int s = 1; s <= 3; ++s) {
                if (std::abs(v - h[s][p]) < threshold) {
                    slot = s;
                    d = std::abs(v - h[s][p]);
                    break;
                }
            }
        }
        // Dark values enter the model only by matching a stored value closely.
        if (v > 0 && v < 25 && (slot < 0 || d > 1)) {
            continue;
        }
        if (slot < 0) {
            if (std::abs(v - cand[p]) < threshold) {
                ++candidateCount[p];
                cand[p] = Average31(cand[p], v);
                if (candidateCount[p] > 10) {
                    h[4][p] = cand[p];
                    recentCount[p] = candidateCount[p];
                }
            } else {
                cand[p] = v;
                candidateCount[p] = 1;
            }
            continue;
        }
        if (slot == 4) {
            const double bound = std::max(10.0, std::min(200.0, 0.25 * static_cast<double>(bgCount[p])));
            if (static_cast<double>(recentCount[p]) <= bound) {
                h[4][p] = Average31(h[4][p], v);
                continue;
            }
        }
        if (updateValid[p] == 0) {
            continue;
        }
        const uint8_t promoted = h[slot][p];
        for (int m = slot; m >= 1; --m) {
            h[m][p] = h[m - 1][p];
        }
        h[0][p] = promoted;
        learnedMap[p] = 255;
        bgCount[p] = slot == 4 ? recentCount[p] : 10;
    }
}

void CForegroundExtractor::UpdateCounters()
{
    for (int16_t* counts : {m_Y_bg_count, m_Y_recent_count, m_Y_candidate_count, m_Cr_bg_count, m_Cr_recent_count,
                            m_Cr_candidate_count}) {
        for (int i = 0; i < kN; ++i) {
            counts[i] = std::min<int16_t>(counts[i], kCountClamp);
        }
    }
}

bool CForegroundExtractor::IsBackgroundReady()
{
    const int unlearnt = CountBothZero(m_Y_learned->m_data, m_Cr_learned->m_data, kN);
    return unlearnt >= 1 && unlearnt <= 1000;
}

// ---- silhouette

int CForegroundExtractor::CreateForeground(facePose_type* pose)
{
    const int frameId = static_cast<int>(m_currentFrameId);
    RawForeground(m_Y_QQVGA->m_data, m_Y_history[0]->m_data, m_Cr_QQVGA->m_data, m_Cr_history[0]->m_data,
                  m_Y_learned->m_data, m_Cr_learned->m_data, m_frames_num < kUnlearnEnclosedFrame, m_work_A->m_data,
                  kN);
    TimeMeasTic("CForegroundExtractor::ErodeDilateErode", frameId);
    UpSample(m_work_A, m_work_QVGA_A);
    TimeMeasTic("CForegroundExtractor::Erode", frameId);
    ErodeSquare(m_work_QVGA_A->m_data, m_work_QVGA_B->m_data, m_row, kQvgaW, kQvgaH, 3);
    TimeMeasToc("CForegroundExtractor::Erode", frameId);
    DilateSquare(m_work_QVGA_B->m_data, m_work_QVGA_A->m_data, m_row, kQvgaW, kQvgaH, 5);
    TimeMeasTic("CForegroundExtractor::ErodeDiluted2", frameId);
    // Only the even pixels of the last erosion are kept by the reduction.
    ErodeOnHalfGrid(m_int_map_QVGA, *m_work_QVGA_A, *m_work_QVGA_B, 3);
    TimeMeasToc("CForegroundExtractor::ErodeDiluted2", frameId);
    DownSample(m_work_QVGA_B, m_silhouette_QQVGA);
    TimeMeasToc("CForegroundExtractor::ErodeDilateErode", frameId);

    m_labels_num = CreateLabels(m_silhouette_QQVGA, m_labels, m_label_areas, kMaxLabels, kW, kH);
    m_head_label = 0;
    if (ExtendCCWithMotion(m_silhouette_QQVGA) < 0) {
        return -1;
    }
    if (pose != nullptr && pose->valid) {
        MarkHeadLabels(pose);
    }
    RemoveSaturatedPixelsFromFgd();
    return 0;
}

int CForegroundExtractor::CreateLabels(const ImagePtr& map, const ImagePtr& labels, int32_t* areas, int maxLabels,
                                       int width, int height)
{
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::memset(labels->m_data, 0, n);
    uint8_t* visited = m_work_A->m_data;
    std::memset(visited, 0, n);
    const uint8_t* on = map->m_data;
    int label = 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t p = static_cast<size_t>(y) * width + x;
            if (on[p] == 0 || visited[p] != 0) {
                continue;
            }
            if (label >= maxLabels) {
                return label;
            }
            // Seeds on the first row or column or the last two rows or columns start nothing.
            int count = 0;
            GrowRegionData(m_label_stack.m_data, width, height, on, labels->m_data, visited, x, y, x + 1, y + 1, label,
                           &count);
            if (count != 0) {
                areas[label] = count;
                ++label;
            }
        }
    }
    return label;
}

void CForegroundExtractor::RemoveSaturatedPixelsFromFgd()
{
    const uint8_t* y = m_Y_QQVGA->m_data;
    uint8_t* sil = m_silhouette_QQVGA->m_data;
    for (int i = 0; i < kN; ++i) {
        sil[i] = y[i] > kSaturatedLuma ? 0 : sil[i];
    }
}

void CForegroundExtractor::CreateBackLightFgdMap()
{
    ThresholdAbove(m_Y_QQVGA->m_data, kSaturatedLuma, m_work_A->m_data, kN);
    DilateSquare(m_work_A->m_data, m_work_B->m_data, m_row, kW, kH, 7);
    AndMasks(m_work_B->m_data, m_silhouette_QQVGA->m_data, m_work_A->m_data, kW, kH);
    UpSample(m_work_A, Outputs().m_fgdMapA);
}

void CForegroundExtractor::UpSample(const ImagePtr& source, const ImagePtr& target)
{
    UpSample2x(source->m_data, target->m_data, source->m_width, source->m_height);
}

void CForegroundExtractor::DownSample(const ImagePtr& source, const ImagePtr& target)
{
    DownSample2x(source->m_data, target->m_data, target->m_width, target->m_height);
}

// ---- motion and the fake silhouette

int CForegroundExtractor::PrepareMotionMap()
{
    if (m_recent_Y_frames.size() < static_cast<size_t>(kHistoryDepth)) {
        Clear(m_motion_now);
        Clear(m_motion_5_frames);
        ImagePtr copy = NewMap(kW, kH);
        CopyPixels(m_Y_QQVGA, copy);
        m_recent_Y_frames.push_front(std::move(copy));
        return 0;
    }
    const int count = MotionMaps(m_Y_QQVGA->m_data, m_recent_Y_frames.back()->m_data,
                                 m_recent_Y_frames.front()->m_data, m_motion_5_frames->m_data, m_motion_now->m_data,
                                 kN);
    // The oldest frame leaves the list; its buffer takes the new copy at the front.
    ImagePtr recycled = std::move(m_recent_Y_frames.back());
    m_recent_Y_frames.pop_back();
    CopyPixels(m_Y_QQVGA, recycled);
    m_recent_Y_frames.push_front(std::move(recycled));
    return count;
}

void CForegroundExtractor::HeadBox(float x, float y, float w, float h, int& left, int& top, int& right, int& bottom)
{
    // Far-off values are held within int range before truncation; any plausible head is unaffected.
    const auto toInt = [](float v) { return static_cast<int>(std::clamp(v, -1.0e6f, 1.0e6f)); };
    left = toInt(std::max(0.0f, (x - w) / 4.0f));
    right = toInt(std::min(static_cast<float>(kW), (x + w) / 4.0f));
    top = toInt(std::max(0.0f, (y - h) / 4.0f));
    bottom = toInt(std::min(static_cast<float>(kH), (y + h) / 4.0f));
}

namespace {

void FillRect(uint8_t* map, int left, int top, int right, int bottom, uint8_t value)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, kW);
    bottom = std::min(bottom, kH);
    for (int y = top; y < bottom; ++y) {
        if (right > left) {
            std::memset(map + static_cast<size_t>(y) * kW + left, value, static_cast<size_t>(right - left));
        }
    }
}

// A calibration skeleton the fake silhouette can be drawn from: head and both arms with both bones.
bool IsComplete(const CSkeleton& skeleton)
{
    return skeleton.m_head && skeleton.m_leftArm && skeleton.m_rightArm && skeleton.m_leftArm->m_upper &&
           skeleton.m_leftArm->m_lower && skeleton.m_rightArm->m_upper && skeleton.m_rightArm->m_lower;
}

} // namespace

bool CForegroundExtractor::PrepareFakeSilhouette(bool calibrating, const std::shared_ptr<CSkeleton>& skeleton,
                                                 facePose_type* pose)
{
    uint8_t* fake = m_fake_silhouette->m_data;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    if (calibrating && skeleton && IsComplete(*skeleton)) {
        Clear(m_fake_silhouette);
        for (const CBone* bone : {skeleton->m_leftArm->m_upper.get(), skeleton->m_leftArm->m_lower.get(),
                                  skeleton->m_rightArm->m_upper.get(), skeleton->m_rightArm->m_lower.get()}) {
            DrawThickLine(bone->m_first / 2, bone->m_second / 2, 7, kW, kH, fake, kFakeArm);
        }
        const CHead& head = *skeleton->m_head;
        HeadBox(head.m_pos.x, head.m_pos.y, head.m_halfWidth, head.m_halfHeight, left, top, right, bottom);
        FillRect(fake, left, top, right, bottom, kFakeHead);
        m_torso_top = bottom;
        m_torso_bottom = kH;
        m_torso_left = std::max(0, skeleton->m_leftArm->m_upper->m_first.x / 2 - 4);
        m_torso_right = std::min(kW, skeleton->m_rightArm->m_upper->m_first.x / 2 + 4);
        FillRect(fake, m_torso_left, m_torso_top, m_torso_right, m_torso_bottom, kFakeTorso);
        return true;
    }
    if (pose != nullptr && m_calibration_frame > 0 && m_calibration_frame < m_frames_num) {
        Clear(m_fake_silhouette);
        // The validity flag is not consulted: an invalid pose gives an empty box at the corner.
        HeadBox(pose->x, pose->y, pose->w, pose->h, left, top, right, bottom);
        FillRect(fake, left, top, right, bottom, kFakeHead);
        m_torso_top = bottom;
        m_torso_bottom = kH;
        m_torso_left = std::max(0, left - 25);
        m_torso_right = std::min(kW, right + 25);
        m_torso_inner_left = std::max(0, left - 5);
        m_torso_inner_right = std::min(kW, right + 5);
        FillRect(fake, m_torso_left, m_torso_top, m_torso_right, kH, kFakeTorso);
        FillRect(fake, m_torso_inner_left, m_torso_top, m_torso_inner_right, kH, kFakeInnerTorso);
        return true;
    }
    return false;
}

void CForegroundExtractor::ValidateUnlearned(bool calibrating)
{
    if (calibrating) {
        CopyPixels(m_Y_QQVGA, m_Y_at_calibration);
        return;
    }
    if (m_frames_num % 3 != 0 || !(m_calibration_frame > 0 && m_calibration_frame < m_frames_num) ||
        !m_fake_silhouette_valid) {
        return;
    }
    const uint8_t* learned = m_Y_learned->m_data;
    const uint8_t* fake = m_fake_silhouette->m_data;
    const uint8_t* y = m_Y_QQVGA->m_data;
    const uint8_t* atCalibration = m_Y_at_calibration->m_data;
    const uint8_t* motion = m_motion_now->m_data;
    uint8_t* valid = m_hist_update_valid->m_data;
    for (int i = 0; i < kN; ++i) {
        if (learned[i] == 0 && fake[i] == 0 && (std::abs(y[i] - atCalibration[i]) > 10 || m_Y_recent_count[i] > 200)) {
            valid[i] = 255;
        }
    }
    // Gaps beside the torso: from the first moving pixel outwards while the luma stays unlearnt.
    const int centre = (m_torso_left + m_torso_right) / 2;
    for (int row = m_torso_top + (m_torso_bottom - m_torso_top) / 3; row < m_torso_bottom; ++row) {
        if (row < 0 || row >= kH) {
            continue;
        }
        const int base = row * kW;
        for (int k = centre; k < m_torso_right; ++k) {
            if (motion[base + k] != 0) {
                for (int j = k + 1; j < m_torso_right && learned[base + j] == 0; ++j) {
                    valid[base + j] = 255;
                }
                break;
            }
        }
        for (int k = centre; k > m_torso_left; --k) {
            if (motion[base + k] != 0) {
                for (int j = k - 1; j > m_torso_left && learned[base + j] == 0; --j) {
                    valid[base + j] = 255;
                }
                break;
            }
        }
    }
}

// ---- un-learning and holes

namespace {

// One channel's model of a pixel back to unlearnt: its three counts, h0 and the learned map.
void Unlearn(int p, int16_t* bg, int16_t* recent, int16_t* candidate, uint8_t* h0, uint8_t* learned)
{
    bg[p] = 0;
    recent[p] = 0;
    candidate[p] = 0;
    h0[p] = 0;
    learned[p] = 0;
}

} // namespace

void CForegroundExtractor::UnlearnY(int p)
{
    Unlearn(p, m_Y_bg_count, m_Y_recent_count, m_Y_candidate_count, m_Y_history[0]->m_data, m_Y_learned->m_data);
}

void CForegroundExtractor::UnlearnCr(int p)
{
    Unlearn(p, m_Cr_bg_count, m_Cr_recent_count, m_Cr_candidate_count, m_Cr_history[0]->m_data,
            m_Cr_learned->m_data);
}

void CForegroundExtractor::FillUnlearnedHoles()
{
    if (m_frames_num == kUnlearnEnclosedFrame) {
        ImagePtr p = NewMap(kW, kH);
        ImagePtr q = NewMap(kW, kH);
        ImagePtr r = NewMap(kW, kH);
        Complement(m_Y_learned->m_data, p->m_data, kN);
        CopyPixels(p, q);
        // Isolated unlearnt pixels are dropped.
        const uint8_t* pd = p->m_data;
        for (int y = 1; y < kH - 1; ++y) {
            for (int x = 1; x < kW - 1; ++x) {
                const int i = y * kW + x;
                if (pd[i] != 0 && (pd[i - kW - 1] | pd[i - kW] | pd[i - kW + 1] | pd[i - 1] | pd[i + 1] |
                                   pd[i + kW - 1] | pd[i + kW] | pd[i + kW + 1]) == 0) {
                    q->m_data[i] = 0;
                }
            }
        }
        DilateSquare(q->m_data, r->m_data, m_row, kW, kH, 9);
        FillHoles(r, 250000000, true);
        ErodeSquare(r->m_data, q->m_data, m_row, kW, kH, 9);
        Complement(q->m_data, r->m_data, kN);
        const uint8_t* inside = r->m_data;
        for (int i = 0; i < kN; ++i) {
            if (inside[i] != 0) {
                continue;
            }
            if (m_Y_learned->m_data[i] != 0) {
                UnlearnY(i);
            }
            if (m_Cr_learned->m_data[i] != 0) {
                UnlearnCr(i);
            }
        }
    }
    if (m_frames_num != m_calibration_frame || !m_fake_silhouette_valid) {
        return;
    }
    // Dark body colour at calibration: the square under the head.
    const int w = m_torso_right - m_torso_left;
    const int rowEnd = std::min(kH, m_torso_top + w);
    int32_t histogram[256] = {};
    int unlearnt = 0;
    const uint8_t* y = m_Y_QQVGA->m_data;
    for (int row = std::max(0, m_torso_top); row < rowEnd; ++row) {
        for (int col = std::max(0, m_torso_left); col < std::min(kW, m_torso_right); ++col) {
            const int i = row * kW + col;
            unlearnt += m_Y_learned->m_data[i] == 0 ? 1 : 0;
            ++histogram[y[i]];
        }
    }
    const double area = static_cast<double>(w) * static_cast<double>(w);
    if (!(static_cast<double>(unlearnt) > 0.1 * area)) {
        return;
    }
    int mode = 0;
    for (int v = 1; v < 255; ++v) {
        if (histogram[v] > histogram[mode]) {
            mode = v;
        }
    }
    int32_t share = 0;
    for (int v = std::max(0, mode - 3); v <= std::min(255, mode + 2); ++v) {
        share += histogram[v];
    }
    if (!(mode < 50 && static_cast<double>(share) > 0.6 * (area - unlearnt))) {
        return;
    }
    const uint8_t* fake = m_fake_silhouette->m_data;
    for (int i = 0; i < kN; ++i) {
        if (fake[i] != 0 && std::abs(y[i] - mode) <= 3) {
            UnlearnY(i);
            UnlearnCr(i);
        }
    }
}

int CForegroundExtractor::FillHoles(const ImagePtr& map, int maxArea, bool ignoreBottomEdge)
{
    ImagePtr gaps = NewMap(kW, kH);
    ImagePtr labels = NewMap(kW, kH);
    int32_t areas[kMaxLabels] = {};
    Complement(map->m_data, gaps->m_data, kN);
    const int count = CreateLabels(gaps, labels, areas, kMaxLabels, kW, kH);
    uint8_t touches[kMaxLabels] = {};
    const uint8_t* l = labels->m_data;
    (void)count;   // every stored label is below the count
    for (int x = 0; x < kW; ++x) {
        touches[l[x]] = 1;
        if (!ignoreBottomEdge) {
            touches[l[(kH - 1) * kW + x]] = 1;
        }
    }
    for (int y = 0; y < kH; ++y) {
        touches[l[y * kW]] = 1;
        touches[l[y * kW + kW - 1]] = 1;
    }
    uint8_t* out = map->m_data;
    for (int i = 0; i < kN; ++i) {
        if (touches[l[i]] == 0 && areas[l[i]] <= maxArea) {
            out[i] = 255;
        }
    }
    return 0;
}

void CForegroundExtractor::CountLabelMotion()
{
    const int used = std::min(m_labels_num, kMaxLabels);
    std::fill(m_label_motion, m_label_motion + used, 0);
    const uint8_t* motion = m_motion_5_frames->m_data;
    const uint8_t* labels = m_labels->m_data;
    for (int i = 0; i < kN; ++i) {
        m_label_motion[labels[i]] += motion[i] != 0 ? 1 : 0;
    }
    for (int j = 0; j < used; ++j) {
        m_label_has_motion[j] = m_label_motion[j] >= 1 ? 1 : 0;
    }
}

int CForegroundExtractor::ExtendCCWithMotion(const ImagePtr& silhouette)
{
    if (m_labels_num < 0) {
        return -1;
    }
    CopyPixels(silhouette, m_work_A);
    CountLabelMotion();
    const uint8_t* labels = m_labels->m_data;
    uint8_t* still = m_work_A->m_data;
    for (int i = 0; i < kN; ++i) {
        still[i] = m_label_has_motion[labels[i]] != 0 ? still[i] : 0;
    }
    DilateSquare(m_work_A->m_data, m_work_B->m_data, m_row, kW, kH, 3);
    uint8_t* sil = silhouette->m_data;
    const uint8_t* grown = m_work_B->m_data;
    for (int i = 0; i < kN; ++i) {
        sil[i] = grown[i] != 0 ? 255 : sil[i];
    }
    return 0;
}

int CForegroundExtractor::EliminateCCWithNoMotion(const ImagePtr& silhouette)
{
    if (m_labels_num < 0) {
        return -1;
    }
    CountLabelMotion();
    const uint8_t* labels = m_labels->m_data;
    uint8_t* sil = silhouette->m_data;
    for (int i = 0; i < kN; ++i) {
        sil[i] = m_label_has_motion[labels[i]] != 0 ? sil[i] : 0;
    }
    return 0;
}

void CForegroundExtractor::MarkHeadLabels(facePose_type* pose)
{
    if (!pose->valid) {
        return;
    }
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    HeadBox(pose->x, pose->y, pose->w, pose->h, left, top, right, bottom);
    int32_t counts[kMaxLabels] = {};
    const uint8_t* labels = m_labels->m_data;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            ++counts[labels[y * kW + x]];
        }
    }
    m_head_label = -1;
    int best = 0;
    for (int label = 1; label < kMaxLabels; ++label) {
        if (counts[label] > best) {
            best = counts[label];
            m_head_label = label;
        }
    }
}

// ---- shadows

void CForegroundExtractor::DetectShadows()
{
    HalveRGBBilinear(Inputs().m_rgbQVGA->m_data, m_rgb_QQVGA->m_data, kW, kH);
    m_shadow_detector->Process(m_silhouette_QQVGA, m_Y_learned, m_Cr_learned, m_rgb_QQVGA, m_motion_now,
                               m_fake_silhouette, m_fake_silhouette_valid);
}

void CForegroundExtractor::RemoveShadows(ImagePtr source, ImagePtr target)
{
    const uint8_t* shadows = m_shadow_detector->GetShadowsImage()->m_data;
    uint8_t* holes = m_holes->m_data;
    uint8_t* filled = m_work_B->m_data;
    // Gaps the foreground already had: they stay open.
    FillHolesData(source->m_data, filled, kW, kH);
    const uint8_t* f0 = source->m_data;
    for (int i = 0; i < kN; ++i) {
        holes[i] = static_cast<uint8_t>(std::max(0, filled[i] - f0[i]));
    }
    uint8_t* out = target->m_data;
    for (int i = 0; i < kN; ++i) {
        out[i] = (f0[i] > 0 && shadows[i] == 0) ? 255 : 0;
    }
    // Shadow that removal would turn into a new enclosed gap is filled in again.
    FillHolesData(out, filled, kW, kH);
    for (int i = 0; i < kN; ++i) {
        out[i] = static_cast<uint8_t>(std::max(0, filled[i] - holes[i]));
    }
}
