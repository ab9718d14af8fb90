/*
 * Learns the player's skin and shirt colours from one frame and its skeleton, then grades that
 * player's foreground by closeness to the skin colour. InitSkinMap has to come first: through
 * InitSkinModel it sizes both maps and finds the colours that RefineSkinMap compares pixels with.
 * DoProcess refines only on a calibration or learning frame whose size matches the maps; on other
 * calls it hands out the last graded map again. All steps share one SkinColorModel, while the
 * image views are made and released within each call.
 */
#include "segmentation/CSkinPreparator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Vyr3dLogger/Logger.h"
#include "framework/CFrameData.h"
#include "framework/kernels/CImageKernels.h"
#include "infra/TimeMeas.h"
#include "segmentation/SkinModelKernels.h"

ILoggerPointer CSkinPreparator::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CSkinPreparator");

namespace {

constexpr int kN = 256;

// Stops at 65535: a wrap to 0 would make the commonest colour look absent and move the peak.
inline void AddSaturated(uint16_t& counter)
{
    if (counter != 0xFFFF) {
        ++counter;
    }
}

// Takes a point from skeleton to map resolution, for example (200, 180) to (100, 90).
void HalvePoint(CPoint& p)
{
    p.x /= 2;
    p.y /= 2;
}

// Halves the start and end of both bones of an arm.
void HalveArm(CLimb* arm)
{
    if (arm == nullptr) {
        return;
    }
    // Each bone is checked by itself, so a missing one does not keep the other from being halved.
    for (CBone* bone : {arm->m_upper.get(), arm->m_lower.get()}) {
        if (bone != nullptr) {
            HalvePoint(bone->m_first);
            HalvePoint(bone->m_second);
        }
    }
}

// Peak of a Cb/Cr table smoothed with radius 10: the first strictly largest cell.
void SmoothedTablePeak(const uint16_t* hist, int32_t* work, int32_t& cb, int32_t& cr)
{
    // Widened to 32 bits because a sum over 21 x 21 cells can reach 441 * 65535, far beyond a
    // 16-bit counter.
    for (int i = 0; i < kN * kN; ++i) {
        work[i] = hist[i];
    }
    BoxSum2D(work, 10);
    // Starting at 0 with a strict comparison means an empty table leaves cb and cr at their former
    // values.
    int32_t best = 0;
    for (int i = 0; i < kN * kN; ++i) {
        if (work[i] > best) {
            best = work[i];
            // Undoes the row-major index: cell 28310 is 110 * 256 + 150, so Cb 110 and Cr 150.
            cb = i / kN;
            cr = i % kN;
        }
    }
}

// The four planes must share one row step, since AddRegion computes a pixel's index from fgd's
// step and uses it for all of them.
struct Planes {
    const image_type* y;
    const image_type* cb;
    const image_type* cr;
    const image_type* fgd;
};

// The foreground pixels (255) of columns x0 .. x1 - 1 and rows y0 .. y1 - 1 into a chroma
// histogram of saturating counters and a luminance histogram; returns their number.
int AddRegion(const Planes& planes, int x0, int y0, int x1, int y1, uint16_t* chroma, float* luma)
{
    // The bounds are not checked here, so callers clamp them to the map first; an inverted or
    // empty range adds nothing and returns 0.
    int added = 0;
    for (int r = y0; r < y1; ++r) {
        for (int c = x0; c < x1; ++c) {
            const int p = r * planes.fgd->step + c;
            if (planes.fgd->data[p] != 255) {
                continue;
            }
            AddSaturated(chroma[planes.cb->data[p] * kN + planes.cr->data[p]]);
            luma[planes.y->data[p]] += 1.0f;
            ++added;
        }
    }
    return added;
}

// Turns counts into fractions of the region, so 50 of 200 pixels become 0.25. Without pixels the
// histogram stays as it is, which avoids a division by zero.
void NormaliseHistogram(float* hist, int count)
{
    if (count <= 0) {
        return;
    }
    const float scale = 1.0f / static_cast<float>(count);
    for (int i = 0; i < kN; ++i) {
        hist[i] *= scale;
    }
}

} // namespace

// Only the two histograms start zeroed, because they are counted into; the distance table is
// filled below and the other two buffers are scratch space. The table spares a square root per
// pixel and colour: differences of 10 and 10 give 14, and the largest entry, for 255 and 255, is
// 360.
SkinColorModel::SkinColorModel()
    : torsoHist(new uint16_t[kN * kN]()),
      faceHist(new uint16_t[kN * kN]()),
      distanceTable(new int32_t[kN * kN]),
      work(new int32_t[kN * kN]),
      stack(new int32_t[kN * kN])
{
    for (int a = 0; a < kN; ++a) {
        for (int b = 0; b < kN; ++b) {
            distanceTable[a * kN + b] = static_cast<int32_t>(std::hypot(static_cast<double>(a), static_cast<double>(b)));
        }
    }
}

SkinColorModel::~SkinColorModel()
{
    // The model owns these two maps and releases them with 1; the views over a frame's images are
    // released with 0.
    ReleaseImageType(workMap, 1);
    ReleaseImageType(gradedMap, 1);
    delete[] torsoHist;
    delete[] faceHist;
    delete[] distanceTable;
    delete[] work;
    delete[] stack;
}

void InitSkinModel(SkinColorModel& model, const image_type* y, const image_type* cb, const image_type* cr,
                   const image_type* fgd, CSkeleton& skeleton)
{
    const int w = fgd->width;
    const int h = fgd->height;
    model.workMap = ResizeImageType(model.workMap, h, w, 1, 1);
    model.gradedMap = ResizeImageType(model.gradedMap, h, w, 1, 1);
    // Leaves before the skeleton is touched, so its points are still at full resolution after a
    // failed allocation.
    if (model.workMap == nullptr || model.gradedMap == nullptr) {
        return;
    }
    // Until RefineSkinMap has run, the graded map therefore reads as no skin anywhere.
    std::memset(model.workMap->data, 0, static_cast<size_t>(model.workMap->step) * h);
    std::memset(model.gradedMap->data, 0, static_cast<size_t>(model.gradedMap->step) * h);

    float hx = 0.0f, hy = 0.0f, e = 0.0f;
    // The head is scaled into locals and keeps its 640 x 480 position, unlike the spine, hip and
    // arms below. Without a head all three values stay 0 and the face region is empty.
    if (skeleton.m_head) {
        hx = skeleton.m_head->m_pos.x / 2.0f;
        hy = skeleton.m_head->m_pos.y / 2.0f;
        e = 2.0f * skeleton.m_head->m_halfHeight / 8.0f;
    }
    // Changes the caller's skeleton, so a second call with the same one would halve these points
    // again.
    HalvePoint(skeleton.m_spine);
    HalvePoint(skeleton.m_hipCenter);
    HalveArm(skeleton.m_leftArm.get());
    HalveArm(skeleton.m_rightArm.get());

    // Face region.
    const int fx0 = static_cast<int>(std::max(0.0f, hx - e));
    // With a head at (160, 120) and a half height of 40, hx is 80, hy is 60 and e is 10: the
    // region spans columns 70 to 89 and rows 50 to 79, reaching twice as far down as up.
    const int fx1 = static_cast<int>(std::min(static_cast<float>(w), hx + e));
    const int fy0 = static_cast<int>(std::max(0.0f, hy - e));
    const int fy1 = static_cast<int>(std::min(static_cast<float>(h), hy + 2.0f * e));
    const Planes planes{y, cb, cr, fgd};
    const int faceAdded = AddRegion(planes, fx0, fy0, fx1, fy1, model.faceHist, model.faceLumaHist);
    model.facePixels += faceAdded;
    NormaliseHistogram(model.faceLumaHist, faceAdded);
    SmoothedTablePeak(model.faceHist, model.work, model.skinCb, model.skinCr);
    float smoothed[kN];
    const int lumaPeak = SmoothedPeak21(model.faceLumaHist, smoothed);
    // A negative peak means none was found, and the former skinY is kept.
    if (lumaPeak >= 0) {
        model.skinY = lumaPeak;
    }

    // Torso region below the shoulders, clamped to the map.
    int tx0 = 0, tx1 = 0, ty0 = 0;
    const bool shoulders = skeleton.m_leftArm && skeleton.m_leftArm->m_upper && skeleton.m_rightArm &&
                           skeleton.m_rightArm->m_upper;
    // The shoulders are already halved, so the margins of 5 and 15 are map pixels. Left (100, 90)
    // and right x 140 give columns 105 to 134 from row 105 down. The left arm must have the
    // smaller x, or the region is empty.
    if (shoulders) {
        const CPoint s1 = skeleton.m_leftArm->m_upper->m_first;
        const CPoint s2 = skeleton.m_rightArm->m_upper->m_first;
        tx0 = s1.x + 5;
        tx1 = s2.x - 5;
        ty0 = s1.y + 15;
    }
    const int cx0 = std::max(tx0, 0);
    const int cx1 = std::min(tx1, w);
    const int cy0 = std::max(ty0, 0);
    const int torsoAdded =
        shoulders ? AddRegion(planes, cx0, cy0, cx1, h, model.torsoHist, model.torsoLumaHist) : 0;
    model.torsoPixels += torsoAdded;
    NormaliseHistogram(model.torsoLumaHist, torsoAdded);

    model.numShirtColors =
        FindShirtColors(model.torsoHist, model.work, model.stack, model.shirtColors, SkinColorModel::kMaxShirtColors);
    // FindShirtLuminances takes an array of pointers to {Cb, Cr} pairs; only the first
    // numShirtColors entries are set.
    const int32_t* seeds[SkinColorModel::kMaxShirtColors];
    for (int k = 0; k < model.numShirtColors; ++k) {
        seeds[k] = model.shirtColors[k];
    }
    // Cleared first so that no value of an earlier call stays behind in slots beyond the current
    // number of shirt colours.
    std::fill(std::begin(model.shirtLuma), std::end(model.shirtLuma), 0);
    std::fill(std::begin(model.shirtPixels), std::end(model.shirtPixels), 0);
    FindShirtLuminances(seeds, model.shirtLuma, model.numShirtColors, y->data, cb->data, cr->data, h, w,
                        model.torsoHist, model.faceHist, ty0, tx0, h, tx1, fgd->data, model.shirtPixels);
}

// Works in two passes, because costs can be stretched to 0 to 255 only once the largest is known.
// The first pass sorts pixels into skin or not and stores a cost, low for skin-like; the second
// turns costs into likelihoods, high for skin-like. The maps must already have the size of fgd.
void RefineSkinMap(SkinColorModel& model, const image_type* y, const image_type* cb, const image_type* cr,
                   const image_type* fgd)
{
    model.chromaWeight = 0.7;
    model.lumaWeight = 0.3;
    const int w = fgd->width;
    const int h = fgd->height;
    uint8_t* work = model.workMap->data;
    uint8_t* graded = model.gradedMap->data;
    const int32_t* dist = model.distanceTable;
    double maxCost = 0.0;
    int minByte = 99999;
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            const int p = r * fgd->step + c;
            const int q = r * model.workMap->step + c;
            if (fgd->data[p] == 0) {
                work[q] = 0;
                graded[q] = 255;
            } else {
                const int pb = cb->data[p];
                const int pr = cr->data[p];
                const int g = dist[std::abs(model.skinCb - pb) * kN + std::abs(model.skinCr - pr)];
                // Larger than any table entry, so without shirt colours every foreground pixel
                // counts as skin.
                int nearestShirt = 9999999;
                for (int k = 0; k < model.numShirtColors; ++k) {
                    nearestShirt = std::min(nearestShirt, dist[std::abs(model.shirtColors[k][0] - pb) * kN +
                                                               std::abs(model.shirtColors[k][1] - pr)]);
                }
                // A tie goes to the shirt.
                if (g < nearestShirt) {
                    work[q] = 255;
                    // A luminance 20 off and a chroma distance of 10 cost 0.3 * 20 + 0.7 * 10 =
                    // 13. The cap is needed because the sum can reach 328, which does not fit a
                    // byte.
                    const int cost = std::min(
                        static_cast<int>(model.lumaWeight * std::abs(model.skinY - y->data[p]) +
                                         model.chromaWeight * g + 0.5),
                        255);
                    graded[q] = static_cast<uint8_t>(cost);
                    maxCost = std::max(maxCost, static_cast<double>(cost));
                } else {
                    // A temporary mark for foreground nearer to a shirt colour; the second pass
                    // sets it to 0.
                    work[q] = 100;
                }
                minByte = std::min(minByte, static_cast<int>(graded[q]));
            }
        }
    }
    uint8_t table[kN];
    for (int v = 0; v < kN; ++v) {
        const double divisor = maxCost - minByte;
        // Without a spread between the two bounds there is nothing to scale by, so such pixels get
        // full likelihood.
        if (divisor == 0.0) {
            table[v] = 255;
            continue;
        }
        // With maxCost 60 and minByte 10, cost 10 gives 255, cost 35 gives 127 and cost 60 gives
        // 0. Skin costs lie between the two bounds, so the entries outside them are not looked up.
        const int value = std::min(static_cast<int>((maxCost - v) * 255.0 / divisor), 256);
        table[v] = static_cast<uint8_t>(value);
    }
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            const int q = r * model.workMap->step + c;
            graded[q] = work[q] == 255 ? table[graded[q]] : 0;
            if (work[q] != 255) {
                work[q] = 0;
            }
        }
    }
}

CSkinPreparator::CSkinPreparator(std::string description)
    : CCyclicProcessor<CSkinPreparatorInput, CSkinPreparatorOutput>(std::move(description))
{
}

CSkinPreparator::~CSkinPreparator()
{
    VYR_DEBUG(s_logger, "Destructor completed successfully");
}

EReturnCode CSkinPreparator::GetInput()
{
    m_currentFrameData->FillSkinPreparatorInput(Inputs());
    return RC_OK;
}

EReturnCode CSkinPreparator::GetInput(const std::shared_ptr<CFrameData>& frame)
{
    frame->FillSkinPreparatorInput(Inputs());
    return RC_OK;
}

EReturnCode CSkinPreparator::UpdateWithOutput()
{
    m_currentFrameData->UpdateFromSkinPreparatorOutput(Outputs());
    return RC_OK;
}

bool CSkinPreparator::ConvertInputImagesToImageType(image_type*& fgd, image_type*& y, image_type*& cb,
                                                    image_type*& cr)
{
    CSkinPreparatorInput& in = Inputs();
    // Set before the early return, as the callers release all four pointers whatever the result;
    // views made before a failure are released there too.
    fgd = y = cb = cr = nullptr;
    if (!in.m_fgdMapB || !in.m_yQVGA || !in.m_cbQVGA || !in.m_crQVGA) {
        return false;
    }
    fgd = CImageToImageType(in.m_fgdMapB);
    y = CImageToImageType(in.m_yQVGA);
    cb = CImageToImageType(in.m_cbQVGA);
    cr = CImageToImageType(in.m_crQVGA);
    return fgd != nullptr && y != nullptr && cb != nullptr && cr != nullptr;
}

void CSkinPreparator::InitSkinMap(std::shared_ptr<CSkeleton> skeleton, std::shared_ptr<CFrameData> frame)
{
    if (!skeleton || !frame) {
        VYR_ERROR(s_logger, "No skeleton or frame for the skin model");
        return;
    }
    // Reads the frame passed in, whereas the overload without parameters reads m_currentFrameData.
    GetInput(frame);
    image_type *fgd, *y, *cb, *cr;
    if (ConvertInputImagesToImageType(fgd, y, cb, cr)) {
        InitSkinModel(m_skinModel, y, cb, cr, fgd, *skeleton);
    } else {
        VYR_ERROR(s_logger, "Missing image in frame " << frame->GetFrameId());
    }
    for (image_type* view : {fgd, y, cb, cr}) {
        ReleaseImageType(view, 0);
    }
}

EReturnCode CSkinPreparator::DoProcess()
{
    TimeMeasTic("CSkinPreparator::Process", static_cast<int>(m_currentFrameId));
    CSkinPreparatorInput& in = Inputs();
    image_type *fgd, *y, *cb, *cr;
    const bool views = ConvertInputImagesToImageType(fgd, y, cb, cr);
    m_skinModel.frameId = static_cast<int32_t>(in.m_frameId);
    // Borrowed from the input: the model's destructor does not free it.
    m_skinModel.fgPositions = in.m_foregroundIndexes;
    m_skinModel.fgCount = in.m_foregroundIndexesNum;
    SkinColorModel& model = m_skinModel;
    // RefineSkinMap walks the maps by the size of fgd, so a differing size would take it outside
    // them. Before InitSkinMap has run there is no graded map and this is false.
    const bool fits = views && model.gradedMap != nullptr && model.gradedMap->width == fgd->width &&
                      model.gradedMap->height == fgd->height;
    if (fits && (in.m_isCalibrationFrame || in.m_isLearning)) {
        RefineSkinMap(model, y, cb, cr, fgd);
    }
    CImage& out = *Outputs().m_skinConfidenceMap;
    // Separate from the refinement, so a frame that is not refined still receives the latest map.
    // If the sizes differ, the output image is left untouched.
    if (model.gradedMap != nullptr && out.m_width == model.gradedMap->width &&
        out.m_height == model.gradedMap->height) {
        // Copied row by row because the two images may have different strides.
        for (int r = 0; r < out.m_height; ++r) {
            std::memcpy(out.m_data + static_cast<size_t>(r) * out.m_stride,
                        model.gradedMap->data + static_cast<size_t>(r) * model.gradedMap->step,
                        static_cast<size_t>(out.m_width));
        }
    }
    for (image_type* view : {fgd, y, cb, cr}) {
        ReleaseImageType(view, 0);
    }
    TimeMeasToc("CSkinPreparator::Process", static_cast<int>(m_currentFrameId));
    return RC_OK;
}

EReturnCode CSkinPreparator::OnSuccessfulCalibration(std::shared_ptr<CFrameData> /*frame*/)
{
    // Takes its input from m_currentFrameData, not from the parameter, and runs the processing at
    // once. InitSkinMap must have built the model by then for a map to come out.
    GetInput();
    DoProcess();
    return RC_OK;
}
