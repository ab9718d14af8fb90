/*
 * Turns the first limb found on each side and the head into the frame's 2D skeleton, and damps
 * jitter between frames. DoProcess takes the limbs, compares the picture around each palm with a
 * stored patch, then does the same for the head, and last derives shoulder centre, spine and hip
 * centre. The stored limbs, patches, head pixels and middle joints carry over from frame to frame,
 * so the order of these steps matters. CS2DBMFAnalyzer fills the same kind of output without any
 * of that memory.
 */
#include "skeleton/CSkeleton2DBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Vyr3dLogger/Logger.h"
#include "framework/CFrameData.h"
#include "framework/kernels/WindowKernels.h"
#include "head/ConfigRead.h"
#include "infra/TimeMeas.h"

ILoggerPointer CSkeleton2DBuilder::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CSkeleton2DBuilder");

namespace {

constexpr int32_t kBuilderImageWidth = 640;
constexpr int32_t kBuilderImageHeight = 480;
// A head pixel counts as changed when its grey value differs by more than this.
constexpr int32_t kHeadPixelDiff = 10;
// Largest distance in pixels between the stored and the new head centre at which the stored head
// may still be kept.
constexpr float kStaticHeadMaxShift = 40.0f;

// The head rectangle of a stored or new head and whether it lies inside the picture.
struct HeadRect {
    int32_t left = 0, top = 0, columns = 0, rows = 0;
    bool usable = false;
};

// Number of integers j >= 0 with j < limit.
int32_t CountBelow(float limit)
{
    // Rounding up counts the integers from 0: a limit of 60.5 gives 61 (0 to 60), and so does
    // 61.0.
    return limit > 0.0f ? static_cast<int32_t>(std::ceil(limit)) : 0;
}

// Both edges are truncated to whole pixels before the test against the picture, so a left edge of
// -0.5 still passes as 0. Callers must check usable before they index pixels with the rectangle.
HeadRect HeadRectangle(const CHead& head)
{
    HeadRect rect;
    rect.columns = CountBelow(2.0f * head.m_halfWidth);
    rect.rows = CountBelow(2.0f * head.m_halfHeight);
    rect.left = static_cast<int32_t>(head.m_pos.x - head.m_halfWidth);
    rect.top = static_cast<int32_t>(head.m_pos.y - head.m_halfHeight);
    rect.usable = head.m_halfWidth < static_cast<float>(kBuilderImageWidth) && rect.left >= 0 && rect.top >= 0 &&
                  static_cast<int32_t>(head.m_pos.y + head.m_halfHeight) <= kBuilderImageHeight &&
                  static_cast<int32_t>(head.m_pos.x + head.m_halfWidth) <= kBuilderImageWidth;
    // With centre 610.85 and half width 30.05 the right edge 640.9 passes as 640, but left 580
    // plus 61 columns would reach 641; the limit makes it 60 columns.
    if (rect.usable) {
        // A fractional right or bottom edge may count one column or row past the picture.
        rect.columns = std::min(rect.columns, kBuilderImageWidth - rect.left);
        rect.rows = std::min(rect.rows, kBuilderImageHeight - rect.top);
    }
    return rect;
}

float Clamp01(float v)
{
    return std::max(0.0f, std::min(v, 1.0f));
}

// w is the share of c, the rest goes to t. Each product is truncated before the addition, so the
// result can lie a pixel below the exact value: 101 and 105 at 0.25 give 25 + 78 = 103, not 104.
CPoint Blend(const CPoint& c, const CPoint& t, float w)
{
    return {static_cast<int32_t>(static_cast<float>(c.x) * w) + static_cast<int32_t>(static_cast<float>(t.x) * (1.0f - w)),
            static_cast<int32_t>(static_cast<float>(c.y) * w) + static_cast<int32_t>(static_cast<float>(t.y) * (1.0f - w))};
}

// Copies the four joints into the bones that are already there. The two limbs therefore never come
// to share a bone, and their other fields stay as they are.
void CopyPoints(CLimb& to, const CLimb& from)
{
    to.m_lower->m_second = from.m_lower->m_second;
    to.m_lower->m_first = from.m_lower->m_first;
    to.m_upper->m_second = from.m_upper->m_second;
    to.m_upper->m_first = from.m_upper->m_first;
}

} // namespace

// The buffers are allocated once and reused. The head pixel store has room for the whole picture,
// so any usable head rectangle fits; the smoothed image is scratch space shared by both palms.
CSkeleton2DBuilder::CSkeleton2DBuilder()
    : CCyclicProcessor<CS2DBInput, CS2DBOutput>("Skeleton2DBuilder"),
      m_staticLimbs{std::make_shared<CLimb>(CBasicElement::kUnstamped, CBasicElement::kUnstamped), std::make_shared<CLimb>(CBasicElement::kUnstamped, CBasicElement::kUnstamped)},
      m_palmPatches{std::make_shared<CImage>(CBasicElement::kUnstamped, CBasicElement::kUnstamped, kPatchSide, kPatchSide, 8, true, true),
                    std::make_shared<CImage>(CBasicElement::kUnstamped, CBasicElement::kUnstamped, kPatchSide, kPatchSide, 8, true, true)},
      m_smoothedImage(std::make_shared<CImage>(CBasicElement::kUnstamped, CBasicElement::kUnstamped, kBuilderImageWidth, kBuilderImageHeight, 8, true, true)),
      m_storedHeadPixels(static_cast<size_t>(kBuilderImageWidth * kBuilderImageHeight)),
      m_savedSpine(0, 0),
      m_savedHipCenter(0, 0),
      m_savedShoulderCenter(0, 0)
{
}

CSkeleton2DBuilder::~CSkeleton2DBuilder() = default;

EReturnCode CSkeleton2DBuilder::Init()
{
    const char* where = "CSkeleton2DBuilder::Init";
    float maxStaticFrames = 0.0f;
    // The chain stops at the first key that cannot be read, and the builder then stays
    // uninitialized.
    if (!ReadConfigKey(s_logger, where, L"/Skeleton/Processors/Skeleton2DBuilder/Stabilizing/StaticPalmYDiff",
                       "STATIC_PALM_Y_DIFF", m_staticPalmYDiff) ||
        !ReadConfigKey(s_logger, where, L"/Skeleton/Processors/Skeleton2DBuilder/Stabilizing/StaticPalmMaxDiffArea",
                       "STATIC_PALM_MAX_DIFF_AREA", m_staticPalmMaxDiffArea) ||
        !ReadConfigKey(s_logger, where, L"/Skeleton/Processors/Skeleton2DBuilder/Stabilizing/StaticPalmMaxDist",
                       "STATIC_PALM_MAX_DIST", m_staticPalmMaxDist) ||
        !ReadConfigKey(s_logger, where, L"/Skeleton/Processors/Skeleton2DBuilder/Stabilizing/SmoothingMode",
                       "JOINT_SMOOTHING_MODE", m_smoothingMode) ||
        !ReadConfigKey(s_logger, where, L"/Skeleton/Processors/Skeleton2DBuilder/Stabilizing/StaticPalmMaxDistLarge",
                       "STATIC_PALM_MAX_DIST_LARGE", m_staticPalmMaxDistLarge) ||
        !ReadConfigKey(s_logger, where, L"/Skeleton/Processors/Skeleton2DBuilder/Stabilizing/MaxNumStaticFrames",
                       "NUM_MAX_STATIC_FRAMES", maxStaticFrames)) {
        return RC_ERROR;
    }
    // The frame limit is read as a float and cut to whole frames, so 10.9 would count as 10.
    m_maxNumStaticFrames = static_cast<int32_t>(maxStaticFrames);
    m_initialized = true;
    return RC_OK;
}

EReturnCode CSkeleton2DBuilder::GetInput()
{
    m_currentFrameData->FillS2DBInput(Inputs());
    return RC_OK;
}

EReturnCode CSkeleton2DBuilder::UpdateWithOutput()
{
    m_currentFrameData->UpdateFromS2DBOutput(Outputs());
    return RC_OK;
}

void CSkeleton2DBuilder::SetTrackerToReposition(std::shared_ptr<IRepositionPalmTracker> tracker)
{
    m_trackerToReposition = std::move(tracker);
}

// State 3 gives the full patch side and each state below it a tenth less, so state 1 uses 0.81 of
// it. Twice the result must not exceed the patch side, since a window row is stored in one patch
// row; the upper bound holds the size down for states above 3.
int32_t CSkeleton2DBuilder::PalmWindowHalfSize(int32_t distanceState)
{
    const int32_t side = static_cast<int32_t>(kPatchSide * std::pow(0.9, 3 - distanceState));
    return std::min(side / 2, kMaxPalmHalfSize);
}

EReturnCode CSkeleton2DBuilder::DoProcess()
{
    TimeMeasTic("CSkeleton2DBuilder::Process", static_cast<int>(m_currentFrameId));
    CS2DBInput& in = Inputs();
    CSkeleton& skeleton = *Outputs().m_skeleton;
    skeleton.m_head = in.m_head;
    // Without a limb only the lower bone is cleared: the upper bone keeps the last frame's. That is
    // what the single-threaded engine's one record holds; the multithreaded ring's current record
    // was last written three runs back, so the limb is taken from the record written last.
    const CSkeleton& last = *PreviousOutputs().m_skeleton;
    const auto takeLimb = [](CLimb& limb, int32_t count, const std::shared_ptr<CLimb>& found, const CLimb& kept) {
        if (count >= 1 && found) {
            limb.Set(found);
        } else {
            limb = kept;
            limb.ResetLower();
        }
    };
    takeLimb(*skeleton.m_leftArm, in.m_leftCount, in.m_leftLimb[0], *last.m_leftArm);
    takeLimb(*skeleton.m_rightArm, in.m_rightCount, in.m_rightLimb[0], *last.m_rightArm);

    const bool hasImage = in.m_grayVGA && in.m_grayVGA->m_data != nullptr;
    // Learning and calibrating frames, and frames without head or picture, leave the stored palms,
    // patches and head untouched.
    if (!in.m_isLearning && !in.m_isCalibrationFrame && in.m_head && hasImage) {
        // The palms come before the head, so they see m_isHeadStatic as the previous stabilized
        // frame left it; swapping the calls would change which frames hold a palm.
        StabilizeStaticOutput(skeleton.m_leftArm, m_staticLimbs[LEFT], m_palmPatches[LEFT], LEFT);
        StabilizeStaticOutput(skeleton.m_rightArm, m_staticLimbs[RIGHT], m_palmPatches[RIGHT], RIGHT);
        HeadStabilizer();
        if (skeleton.m_head && m_storedHead) {
            // The stored head is either the one being held or the new one just taken over. The
            // skeleton gets a copy, so later changes to its head cannot alter the reference.
            skeleton.m_head = std::make_shared<CHead>(*m_storedHead);
        }
    }
    // Has to follow HeadStabilizer, whose verdict decides whether the middle joints are computed
    // or repeated.
    CalculateMiddleJoints();
    TimeMeasToc("CSkeleton2DBuilder::Process", static_cast<int>(m_currentFrameId));
    return RC_OK;
}

// The right and bottom ends are exclusive. A palm outside the picture can give an end before its
// start, for example 680 to 640 for x = 700 and half 20; SmoothWindow skips such a window and the
// pixel loops find nothing to do.
CSkeleton2DBuilder::Window CSkeleton2DBuilder::PalmWindow(const CPoint& palm, int32_t half)
{
    return {std::max(palm.x - half, 0), std::min(palm.x + half, kBuilderImageWidth), std::max(palm.y - half, 0),
            std::min(palm.y + half, kBuilderImageHeight)};
}

// Smooths just the window, and writes it at the same coordinates as in the picture, so pixels
// outside it still hold results of earlier calls. Each window must be smoothed before it is read.
void CSkeleton2DBuilder::SmoothWindow(const Window& window)
{
    const CImage& image = *Inputs().m_grayVGA;
    const ImageGeometry geometry{image.m_width, image.m_height, image.m_size, image.m_stride};
    if (window.x1 > window.x0 && window.y1 > window.y0) {
        SmoothRegion3x3(image.m_data, m_smoothedImage->m_data, &geometry, window.x0, window.x1, window.y0, window.y1);
    }
}

// Decides whether the new limb is real movement or jitter. It looks at the place where the palm
// was last put out: if the picture there has hardly changed and the new palm is close, the old
// limb is repeated; if it is a bit farther off, the two are blended; otherwise the new limb
// stands. The result then becomes the reference for the next frame.
void CSkeleton2DBuilder::StabilizeStaticOutput(const std::shared_ptr<CLimb>& current,
                                               const std::shared_ptr<CLimb>& staticLimb,
                                               const std::shared_ptr<CImage>& patch, Sides side)
{
    CS2DBInput& in = Inputs();
    const int32_t half = PalmWindowHalfSize(in.m_distanceState);
    const uint8_t* patchPixels = patch->m_data;
    const uint8_t* smoothed = m_smoothedImage->m_data;

    Window window = PalmWindow(staticLimb->m_lower->m_second, half);
    SmoothWindow(window);
    int32_t changed = 0;
    for (int32_t i = 0; i < window.y1 - window.y0; ++i) {
        const uint8_t* row = smoothed + (window.y0 + i) * kBuilderImageWidth + window.x0;
        for (int32_t j = 0; j < window.x1 - window.x0; ++j) {
            // The patch is packed from the window's top left corner: patch pixel (i, j) belongs to
            // picture pixel (x0 + j, y0 + i).
            if (static_cast<float>(std::abs(patchPixels[i * kPatchSide + j] - row[j])) > m_staticPalmYDiff) {
                ++changed;
            }
        }
    }

    // Distance limits grow with the size of the head in the picture: a half width of 45 allows 1.5
    // times the configured distance.
    const float scale = in.m_head->m_halfWidth / 30.0f;
    const int32_t d = CPoint::Distance(current->m_lower->m_second, staticLimb->m_lower->m_second);
    const bool unchanged = static_cast<float>(changed) < static_cast<float>(window.Area()) * m_staticPalmMaxDiffArea;
    // The counter bounds how long a limb can be frozen. With a limit of 10, ten frames in a row
    // repeat the old limb; the next one goes to another branch, which sets the counter back to 0.
    if (unchanged && static_cast<float>(d) < scale * m_staticPalmMaxDist &&
        m_numStaticFrames[side] < m_maxNumStaticFrames && m_isHeadStatic) {
        CopyPoints(*current, *staticLimb);
        ++m_numStaticFrames[side];
    } else if (unchanged && m_smoothingMode == 1 && static_cast<float>(d) < scale * m_staticPalmMaxDistLarge) {
        SmoothLimb(current, staticLimb, d);
        m_numStaticFrames[side] = 0;
    } else {
        m_numStaticFrames[side] = 0;
    }

    // The reference is what was put out, held or blended, not the raw detection. The patch is then
    // taken around that palm, which needs its own smoothing because the window may have moved.
    CopyPoints(*staticLimb, *current);
    window = PalmWindow(staticLimb->m_lower->m_second, half);
    SmoothWindow(window);
    for (int32_t i = 0; i < window.y1 - window.y0; ++i) {
        std::copy_n(smoothed + (window.y0 + i) * kBuilderImageWidth + window.x0, window.x1 - window.x0,
                    patch->m_data + i * kPatchSide);
    }
}

// Blends the new limb towards the stored one, with a weight per joint that is the new position's
// share. The limits used for the weights are the configured ones, without the head scale the
// caller applies.
void CSkeleton2DBuilder::SmoothLimb(const std::shared_ptr<CLimb>& current, const std::shared_ptr<CLimb>& staticLimb,
                                    int32_t d)
{
    const float near = m_staticPalmMaxDist;
    const float range = m_staticPalmMaxDistLarge - near;
    // The palm's weight stays at 0.25 from M on; elbow and shoulder rise to 0.75 at L.
    const float palmWeight = Clamp01(0.25f + 0.5f * std::min(0.0f, static_cast<float>(d) - near) / range);
    const int32_t dElbow = CPoint::Distance(current->m_lower->m_first, staticLimb->m_lower->m_first);
    const int32_t dShoulder = CPoint::Distance(current->m_upper->m_first, staticLimb->m_upper->m_first);
    // With M = 10 and L = 30, an elbow that moved 20 gets 0.25 + 0.5 * 10 / 20 = 0.5, one that
    // moved 5 stays at 0.25, and one that moved 40 reaches 1 and is taken as found.
    const float elbowWeight = Clamp01(0.25f + 0.5f * std::max(0.0f, static_cast<float>(dElbow) - near) / range);
    const float shoulderWeight = Clamp01(0.25f + 0.5f * std::max(0.0f, static_cast<float>(dShoulder) - near) / range);

    current->m_lower->m_second = Blend(current->m_lower->m_second, staticLimb->m_lower->m_second, palmWeight);
    current->m_lower->m_first = Blend(current->m_lower->m_first, staticLimb->m_lower->m_first, elbowWeight);
    // The upper arm ends where the forearm starts; copying the blended elbow keeps the two bones
    // joined.
    current->m_upper->m_second = current->m_lower->m_first;
    current->m_upper->m_first = Blend(current->m_upper->m_first, staticLimb->m_upper->m_first, shoulderWeight);
}

// Keeps the stored head while the picture under it and its position stay about the same, and
// otherwise stores the new head with its pixels. The flag is cleared first, so only the one path
// that holds the head sets it.
void CSkeleton2DBuilder::HeadStabilizer()
{
    m_isHeadStatic = false;
    const std::shared_ptr<CHead>& head = Outputs().m_skeleton->m_head;
    if (!head) {
        m_hasStoredHead = false;
        return;
    }
    auto candidate = std::make_shared<CHead>(*head);
    const uint8_t* image = Inputs().m_grayVGA->m_data;

    int32_t changed = 0;
    // If the stored rectangle does not lie inside the picture, no pixels are compared, the count
    // stays 0 and the distance alone decides.
    if (m_hasStoredHead) {
        const HeadRect stored = HeadRectangle(*m_storedHead);
        if (stored.usable) {
            for (int32_t i = 0; i < stored.rows; ++i) {
                const uint8_t* was = m_storedHeadPixels.data() + i * stored.columns;
                const uint8_t* now = image + (stored.top + i) * kBuilderImageWidth + stored.left;
                for (int32_t j = 0; j < stored.columns; ++j) {
                    if (std::abs(was[j] - now[j]) > kHeadPixelDiff) {
                        ++changed;
                    }
                }
            }
        }
    }
    // Half the area of the new head's rectangle: half sizes 30 and 40 give 4800 / 2 = 2400 pixels
    // that may change.
    const int32_t areaLimit = static_cast<int32_t>(4.0f * candidate->m_halfWidth * candidate->m_halfHeight) / 2;
    if (m_hasStoredHead && changed <= areaLimit &&
        CPointf::Distance(m_storedHead->m_pos, candidate->m_pos) <= kStaticHeadMaxShift) {
        // Neither the head nor its pixels are refreshed here, so a slow drift adds up against the
        // same reference until it passes a limit.
        m_isHeadStatic = true;
        return;
    }
    const HeadRect rect = HeadRectangle(*candidate);
    if (rect.usable) {
        // Rows are packed at the width of this rectangle. The comparison reads them back with the
        // width computed from the stored head, so head and pixels must be replaced together.
        for (int32_t i = 0; i < rect.rows; ++i) {
            std::copy_n(image + (rect.top + i) * kBuilderImageWidth + rect.left, rect.columns,
                        m_storedHeadPixels.data() + i * rect.columns);
        }
    }
    m_storedHead = std::move(candidate);
    m_hasStoredHead = true;
}

void CSkeleton2DBuilder::CalculateMiddleJoints()
{
    CSkeleton& skeleton = *Outputs().m_skeleton;
    // While the head is held, the middle joints are repeated as well, even if the shoulders have
    // moved.
    if (m_isHeadStatic) {
        skeleton.m_shoulderCenter = m_savedShoulderCenter;
        skeleton.m_spine = m_savedSpine;
        skeleton.m_hipCenter = m_savedHipCenter;
        return;
    }
    const std::shared_ptr<CHead>& head = Inputs().m_head;
    if (!head) {
        return;   // the groups never run the builder without a head
    }
    const float hx = head->m_pos.x;
    const float hy = head->m_pos.y;
    const float w = head->m_halfWidth;
    const CPoint& ls = skeleton.m_leftArm->m_upper->m_first;
    const CPoint& rs = skeleton.m_rightArm->m_upper->m_first;
    const CPoint centre((ls.x + rs.x) / 2, (ls.y + rs.y) / 2);
    // The angle is measured from the downward vertical, with x as first argument: a shoulder
    // centre straight below the head gives 0, one to its right a positive angle. Hence the sine
    // goes with x and the cosine with y.
    const float angle = std::atan2(static_cast<float>(centre.x) - hx, static_cast<float>(centre.y) - hy);
    const float sinA = std::sin(angle);
    const float cosA = std::cos(angle);

    // 0.9 half widths onward from the shoulder centre, but no farther than the picture's bottom: w
    // = 40 gives 36 pixels, or 10 if the centre is at row 470.
    const int32_t spineLength =
        std::min(static_cast<int32_t>(static_cast<float>(0.9 * w)), kBuilderImageHeight - centre.y);
    const CPoint spine(static_cast<int32_t>(static_cast<float>(spineLength) * sinA) + centre.x,
                       static_cast<int32_t>(static_cast<float>(spineLength) * cosA) + centre.y);
    const int32_t below = kBuilderImageHeight - static_cast<int32_t>(hy);
    // The hip is reached from the head, with a shorter reach for x than for y. For w = 40 and a
    // head at row 200, lx is 220 and ly is cut from 350 to the 280 rows that remain.
    const int32_t lx = std::min(static_cast<int32_t>(5.5 * w), below);
    const int32_t ly = std::min(static_cast<int32_t>(8.75 * w), below);
    const CPoint hip(static_cast<int32_t>(static_cast<float>(static_cast<int32_t>(static_cast<float>(lx) * sinA)) + hx),
                     static_cast<int32_t>(static_cast<float>(static_cast<int32_t>(static_cast<float>(ly) * cosA)) + hy));

    skeleton.m_shoulderCenter = centre;
    skeleton.m_spine = spine;
    skeleton.m_hipCenter = hip;
    // Saved for the coming frames in which the head is found static.
    m_savedShoulderCenter = centre;
    m_savedSpine = spine;
    m_savedHipCenter = hip;
}

// Doubles the spine, hip and arm joints of the frame's skeleton in place, so (160, 120) becomes
// (320, 240). A second call on the same frame would double them again. A null frame or one without
// a skeleton is not an error.
EReturnCode CSkeleton2DBuilder::OnSuccessfulCalibration(std::shared_ptr<CFrameData> calibrationFrame)
{
    const std::shared_ptr<CSkeleton> skeleton = calibrationFrame ? calibrationFrame->GetSkeleton() : nullptr;
    if (!skeleton) {
        return RC_OK;
    }
    skeleton->m_spine = skeleton->m_spine * 2;
    skeleton->m_hipCenter = skeleton->m_hipCenter * 2;
    for (const auto& limb : {skeleton->m_leftArm, skeleton->m_rightArm}) {
        if (!limb) {
            continue;
        }
        // The elbow is stored in both bones, so both ends of each are scaled; this relies on the
        // bones being separate objects.
        for (const auto& bone : {limb->m_upper, limb->m_lower}) {
            bone->m_first = bone->m_first * 2;
            bone->m_second = bone->m_second * 2;
        }
    }
    return RC_OK;
}

CS2DBMFAnalyzer::~CS2DBMFAnalyzer() = default;

// Places spine and hip straight below the head from its size alone: a head at (300, 100) with w =
// 40 gives a spine at row 240 and a hip at row 450. A side without a limb, or a missing head,
// leaves the matching joints as the output record held them.
EReturnCode CS2DBMFAnalyzer::Process()
{
    TimeMeasTic("CS2DBMFAnalyzer::Process", static_cast<int>(m_currentFrameId));
    CS2DBInput& in = Inputs();
    CSkeleton& skeleton = *Outputs().m_skeleton;
    if (in.m_leftLimb[0]) {
        skeleton.m_leftArm->Set(in.m_leftLimb[0]);
    }
    if (in.m_rightLimb[0]) {
        skeleton.m_rightArm->Set(in.m_rightLimb[0]);
    }
    skeleton.m_head = in.m_head;
    if (in.m_head) {
        const float hx = in.m_head->m_pos.x;
        const float hy = in.m_head->m_pos.y;
        const float w = in.m_head->m_halfWidth;
        skeleton.m_spine = CPoint(static_cast<int32_t>(hx), static_cast<int32_t>(hy + 3.5f * w));
        skeleton.m_hipCenter =
            CPoint(static_cast<int32_t>(hx), static_cast<int32_t>(static_cast<float>(skeleton.m_spine.y) + 5.25f * w));
    }
    TimeMeasToc("CS2DBMFAnalyzer::Process", static_cast<int>(m_currentFrameId));
    return RC_OK;
}
