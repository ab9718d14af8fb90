/*
 * Scales the frame's 2D skeleton into body-relative 3D joints, using two values remembered from
 * calibration: an expected arm length and the head's half width at that moment.
 * OnSuccessfulCalibration has to store both before DoProcess accepts a frame. GetInput pulls the
 * skeleton from the current frame, DoProcess writes joints and proximity to Outputs, and
 * UpdateWithOutput hands them back to the frame.
 */
#include "skeleton/CSkeleton3DBuilder.h"

#include <algorithm>
#include <cmath>

#include "Vyr3dLogger/Logger.h"
#include "framework/CCalibrationData.h"
#include "framework/CFrameData.h"
#include "infra/TimeMeas.h"
#include "webcam/SkeletonLayout.h"

ILoggerPointer CSkeleton3DBuilder::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CSkeleton3DBuilder");

namespace {

constexpr float kProximityScale = 109.0f;

// Slots of one arm's elbow and hand in the joint array, so that both arms can share the same
// loops.
struct ArmJoints {
    int32_t elbow;
    int32_t hand;
};

} // namespace

CSkeleton3DBuilder::CSkeleton3DBuilder(std::string description)
    : CCyclicProcessor<CS3DBInput, CS3DBOutput>(std::move(description))
{
}

CSkeleton3DBuilder::~CSkeleton3DBuilder() = default;

EReturnCode CSkeleton3DBuilder::GetInput()
{
    m_currentFrameData->FillS3DBInput(Inputs());
    // DoProcess dereferences m_skeleton without testing it, so a missing one has to be refused
    // here.
    if (!Inputs().m_skeleton) {
        VYR_ERROR(s_logger, "pointer Inputs().m_skeleton is null. failed to retrieve inputs.");
        return RC_MISSING_OBJECT;
    }
    return RC_OK;
}

EReturnCode CSkeleton3DBuilder::UpdateWithOutput()
{
    m_currentFrameData->UpdateFromS3DBOutput(Outputs());
    return RC_OK;
}

EReturnCode CSkeleton3DBuilder::DoProcess()
{
    if (initHandLength <= 0.0f) {
        VYR_ERROR(s_logger, "CSkeleton3DBuilder initHandLength, " << initHandLength << ", must be greater than 0");
        return RC_ERROR;
    }
    if (m_calibrationHalfWidth == 0.0f) {
        // Scaling would divide by zero: as good as no calibration.
        VYR_ERROR(s_logger, "CSkeleton3DBuilder calibration head width is 0, cannot scale the skeleton");
        return RC_ERROR;
    }
    const CSkeleton& skeleton = *Inputs().m_skeleton;
    if (!skeleton.m_head || !skeleton.m_leftArm || !skeleton.m_rightArm) {
        VYR_ERROR(s_logger, "pointer skeleton part is null. failed to build the 3D skeleton");
        return RC_MISSING_OBJECT;
    }
    TimeMeasTic("CSkeleton3DBuilder::Process", static_cast<int>(m_currentFrameId));
    const CHead& head = *skeleton.m_head;
    const int32_t cx = skeleton.m_shoulderCenter.x;
    const int32_t cy = skeleton.m_shoulderCenter.y;
    const float w = head.m_halfWidth;

    CPoint3D joints[kNumberOfJoints];
    std::fill(std::begin(joints), std::end(joints), CPoint3D(-1.0f));
    // Image y grows downwards, so it is flipped to make points above the shoulder centre positive.
    // With the centre at (320, 200), the point (350, 180) becomes (30, 20).
    const auto relative = [cx, cy](const CPoint& p) {
        return CPoint3D(static_cast<float>(p.x - cx), static_cast<float>(cy - p.y), 0.0f);
    };
    // Only the pair (-1, -1) means not found; a point with a single -1 coordinate still counts as
    // known.
    const auto known = [](const CPoint& p) { return !(p.x == -1 && p.y == -1); };
    joints[HipCenter] = relative(skeleton.m_hipCenter);
    joints[Spine] = relative(skeleton.m_spine);
    joints[ShoulderCenter] = relative(skeleton.m_shoulderCenter);
    joints[Head] = CPoint3D(head.m_pos.x - static_cast<float>(cx), static_cast<float>(cy) - head.m_pos.y, 0.0f);
    joints[ShoulderLeft] = relative(skeleton.m_leftArm->m_upper->m_first);
    joints[ShoulderRight] = relative(skeleton.m_rightArm->m_upper->m_first);
    // Elbows and hands that were not found stay unknown rather than keeping an older frame's values.
    const struct {
        const CLimb& limb;
        ArmJoints index;
    } arms[2] = {{*skeleton.m_rightArm, {ElbowRight, HandRight}},
                 {*skeleton.m_leftArm, {ElbowLeft, HandLeft}}};
    for (const auto& arm : arms) {
        if (known(arm.limb.m_lower->m_first)) {
            joints[arm.index.elbow] = relative(arm.limb.m_lower->m_first);
        }
        if (known(arm.limb.m_lower->m_second)) {
            joints[arm.index.hand] = relative(arm.limb.m_lower->m_second);
        }
    }

    // The calibrated arm length follows the head size, which makes the joints independent of the
    // distance to the camera. With a calibrated half width of 40 and arm length of 220, a head of
    // half width 20 gives m = 110, and a hand 55 pixels to the side gets x = 0.5.
    const float m = w / m_calibrationHalfWidth * initHandLength;
    for (CPoint3D& joint : joints) {
        if (joint != -1.0f) {
            joint.x /= m;
            joint.y /= m;
        }
    }
    for (const auto& arm : arms) {
        if (!(joints[arm.index.hand] != -1.0f)) {
            continue;
        }
        const int32_t upper = CPoint::Distance(arm.limb.m_upper->m_first, arm.limb.m_upper->m_second);
        const int32_t lower = CPoint::Distance(arm.limb.m_lower->m_first, arm.limb.m_lower->m_second);
        // An arm that looks shorter than expected is taken to point along the camera axis. With m
        // = 200 and bones of 50 and 60 pixels, v = (200 - 110) / (200 - 80) = 0.75, so the hand
        // gets 0.75 and the elbow 0.375.
        float v = (m - static_cast<float>(upper) - static_cast<float>(lower)) / (m - kNearestArmLength);
        // When m and the visible arm are both exactly 80, the division is 0 / 0; the NaN is
        // replaced by full depth before it can reach the clamp.
        v = std::isnan(v) ? 1.0f : std::max(0.0f, std::min(v, 1.0f));
        joints[arm.index.hand].z = v;
        joints[arm.index.elbow].z = 0.5f * v;
    }

    CS3DBOutput& out = Outputs();
    out.m_skeleton3D->Set(joints);
    if (w != 0.0f) {
        // The value grows as the head shrinks: a half width of 54.5 gives 1, half of that gives 2.
        out.m_proximity = kProximityScale / (2.0f * w);
    } else {
        VYR_WARNING(s_logger, "head width is zero - cannot calculate skeleton proximity!");
    }
    TimeMeasToc("CSkeleton3DBuilder::Process", static_cast<int>(m_currentFrameId));
    return RC_OK;
}

EReturnCode CSkeleton3DBuilder::OnSuccessfulCalibration(std::shared_ptr<CFrameData> calibrationFrame)
{
    initHandLength = static_cast<float>(1.1 * static_cast<double>(CCalibrationData::GetInstance().ArmLength()));
    const std::shared_ptr<CSkeleton> skeleton = calibrationFrame ? calibrationFrame->GetSkeleton() : nullptr;
    if (!skeleton) {
        VYR_ERROR(s_logger, "pointer skeleton is null. failed to retrieve frame data");
        return RC_MISSING_OBJECT;
    }
    // A skeleton without a head stores 0, which makes DoProcess refuse frames until a later
    // calibration supplies a width.
    m_calibrationHalfWidth = skeleton->m_head ? skeleton->m_head->m_halfWidth : 0.0f;
    // Must come after both calibration values are set, because DoProcess reads them.
    ProcessFrame(calibrationFrame);
    return RC_OK;
}
