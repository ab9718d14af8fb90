/*
 * Judges the player's pose from two limbs and a head, then turns a match into arm and shoulder
 * measures. GetInput fills the shared input, Process picks one test by the configured pose, and
 * UpdateWithOutput passes the measures on to the calibration singleton. T, Psi and Phi look at the
 * current frame alone, while the auto test also depends on head positions kept from earlier calls.
 */
#include "engine/CInitPoseChecker.h"

#include <cmath>
#include <functional>

#include "Vyr3dLogger/Logger.h"
#include "framework/CCalibrationData.h"
#include "framework/CFrameData.h"
#include "infra/CConfig.h"

using Checker = CCalibrationSkeletonState::CInitPoseChecker;

// Messages from here appear under the calibration state's logger name, not under one of their own.
ILoggerPointer Checker::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CCalibrationSkeletonState");

namespace {

constexpr int32_t kLeft = -1;
constexpr int32_t kRight = 1;
// A sum over both bones: differences of 20 and 20 degrees give 800 and pass, 25 and 20 give 1025
// and fail.
constexpr float kMaxDifference = 900.0f;   // squared degrees between the two arms

int32_t BoneLength(const CBone& bone)
{
    return CPoint::Distance(bone.m_first, bone.m_second);
}

// Keeps the fraction for the measures; the length test above works with whole numbers.
double BoneLengthExact(const CBone& bone)
{
    return std::hypot(static_cast<double>(bone.m_second.x - bone.m_first.x),
                      static_cast<double>(bone.m_second.y - bone.m_first.y));
}

} // namespace

Checker::CInitPoseChecker(std::string description, EInitializationPose pose)
    : CProcessor(std::move(description)),
      m_input(std::make_shared<CInitPoseCheckerInput>()),
      m_output(std::make_shared<CInitPoseCheckerOutput>()),
      m_initializationPose(pose)
{
    // The settings are read once here, so a later configuration change does not reach an existing
    // checker. Only the auto test uses them.
    CConfig& config = CConfig::GetInstance();
    m_minNumOfHeads = config.GetInteger(L"/Skeleton/AutoCalib/MinNumOfHeads");
    m_maxFrames = config.GetInteger(L"/Skeleton/AutoCalib/MaxFrames");
    m_minXShift = config.GetInteger(L"/Skeleton/AutoCalib/MinXShift");
    m_maxXShift = config.GetInteger(L"/Skeleton/AutoCalib/MaxXShift");
    m_minYShift = config.GetInteger(L"/Skeleton/AutoCalib/MinYShift");
    m_maxYShift = config.GetInteger(L"/Skeleton/AutoCalib/MaxYShift");
}

Checker::~CInitPoseChecker() = default;

EReturnCode Checker::GetInput()
{
    m_currentFrameData->FillInitPoseCheckerInput(m_input);
    return RC_OK;
}

EReturnCode Checker::UpdateWithOutput()
{
    // Copies whatever the output holds without looking at Process's result; until a pose has been
    // found that is 0 for each measure.
    CCalibrationData& data = CCalibrationData::GetInstance();
    data.SetArmLength(m_output->m_armLength);
    data.SetUpperArmLength(m_output->m_upperArmLength);
    data.SetShoulderWidth(m_output->m_shoulderWidth);
    return RC_OK;
}

EReturnCode Checker::Process()
{
    // Stamped before the first exit, so the output names the current frame even when no pose is
    // found.
    m_output->m_frameId = m_input->m_frameId;
    m_output->m_timestamp = m_input->m_timestamp;
    // Needed for the auto pose too: its test ignores the arms, but MeasureBody dereferences both
    // limbs.
    if (!m_input->m_leftLimb || !m_input->m_rightLimb) {
        VYR_WARNING(s_logger, "Got empty hand. Frame Id: " << m_currentFrameId);
        return RC_DID_NOT_PASS;
    }
    bool inPose = false;
    switch (m_initializationPose) {
    case INIT_POSE_PSI:
        inPose = IsUserAtPsi();
        break;
    case INIT_POSE_T:
        inPose = IsUserAtT();
        break;
    case INIT_POSE_PHI:
        inPose = IsUserAtPhi();
        break;
    case INIT_POSE_AUTO:
        inPose = IsUserAtAutoCalib();
        break;
    default:
        return RC_ERROR;
    }
    if (!inPose) {
        return RC_FAILED;
    }
    MeasureBody();
    return RC_OK;
}

float Checker::BoneElevation(const CBone& bone, int32_t side)
{
    // Image y grows downwards, hence first minus second; side mirrors x so that both arms read
    // alike. A left bone from (100,100) to (60,60) has dy 40 and dx 40, which is 45 degrees.
    const float dy = static_cast<float>(bone.m_first.y - bone.m_second.y);
    const float dx = static_cast<float>(side * (bone.m_second.x - bone.m_first.x));
    return std::atan2(dy, dx) * 180.0f / 3.1415927f;
}

void Checker::GetBoneAngles(const CLimb& limb, int32_t side, float& upper, float& lower)
{
    upper = BoneElevation(*limb.m_upper, side);
    lower = BoneElevation(*limb.m_lower, side);
}

bool Checker::IsLimbLongEnough(const CLimb& limb) const
{
    // Works out to 10 * distance state + 40: at state 2 each bone must be longer than 60, and
    // exactly 60 fails.
    const double minimum = (5.0 * m_input->m_distanceState + 20.0) * 0.5 * 4.0;
    return BoneLength(*limb.m_upper) > minimum && BoneLength(*limb.m_lower) > minimum;
}

bool Checker::IsUserAtT() const
{
    // Elbow and hand are both compared with the shoulder, not with each other: with the shoulder
    // at y 200, a hand at 250 passes and one at 260 does not.
    const auto level = [](const CLimb& limb) {
        const CPoint& s = limb.m_upper->m_first;
        return std::abs(limb.m_lower->m_second.y - s.y) < 60 && std::abs(limb.m_upper->m_second.y - s.y) < 60;
    };
    const auto stretched = [](const CLimb& limb) {
        return std::abs(limb.m_lower->m_second.x - limb.m_upper->m_first.x) > 100;
    };
    const CLimb& left = *m_input->m_leftLimb;
    const CLimb& right = *m_input->m_rightLimb;
    return level(right) && level(left) && stretched(left) && stretched(right);
}

bool Checker::ArmsLongWithHead() const
{
    if (!IsLimbLongEnough(*m_input->m_leftLimb) || !IsLimbLongEnough(*m_input->m_rightLimb)) {
        return false;
    }
    if (!m_input->m_head) {
        return false;
    }
    // IsUserAtPsi divides by this height, so zero must be turned away here.
    if (m_input->m_head->m_halfHeight == 0.0f) {
        VYR_ERROR(s_logger, "zero head height");
        return false;
    }
    return true;
}

bool Checker::ArmsPass(const std::function<bool(float upper, float lower)>& armPasses) const
{
    float uRight = 0, lRight = 0, uLeft = 0, lLeft = 0;
    GetBoneAngles(*m_input->m_rightLimb, kRight, uRight, lRight);
    GetBoneAngles(*m_input->m_leftLimb, kLeft, uLeft, lLeft);
    if (!armPasses(uLeft, lLeft) || !armPasses(uRight, lRight)) {
        return false;
    }
    // Mirrored angles make a symmetric pose give a difference near 0. This rejects arms that each
    // pass alone but are held differently.
    const float d = (lLeft - lRight) * (lLeft - lRight) + (uLeft - uRight) * (uLeft - uRight);
    return d <= kMaxDifference;
}

bool Checker::IsUserAtPsi() const
{
    if (!ArmsLongWithHead()) {
        return false;
    }
    const CHead& head = *m_input->m_head;
    for (const CLimb* limb : {m_input->m_leftLimb.get(), m_input->m_rightLimb.get()}) {
        // Hand height below the head centre, in full head heights. With the centre at y 100 and
        // half height 20, a hand at 130 gives 0.75 and fails; a hand above the centre is negative
        // and passes.
        const float r = static_cast<float>(static_cast<double>(static_cast<float>(limb->m_lower->m_second.y) - head.m_pos.y) /
                                           (2.0 * static_cast<double>(head.m_halfHeight)));
        if (r > 0.7f) {
            return false;
        }
    }
    return ArmsPass([](float u, float l) {
        // A raised forearm weighs more: upper 10 with lower 40 gives 60 and fails, with lower -40
        // it gives 50 and passes.
        const float k = l > 0.0f ? 1.25f : 1.0f;
        return std::fabs(u) + k * std::fabs(l) < 60.0f;
    });
}

bool Checker::IsUserAtPhi() const
{
    if (!ArmsLongWithHead()) {
        return false;
    }
    return ArmsPass([](float u, float l) {
        // Targets are -45 for the upper arm and -135 for the forearm, which points down and back
        // towards the body. Errors of 28 and 28 pass singly but fail on their sum of 56.
        const float a = std::fabs(u + 45.0f);
        const float b = std::fabs(l + 135.0f);
        return a + b < 50.0f && a < 30.0f && b < 30.0f;
    });
}

bool Checker::IsUserAtAutoCalib()
{
    if (!m_input->m_head) {
        return false;
    }
    const CHead& head = *m_input->m_head;
    if (head.m_halfHeight == 0.0f) {
        VYR_ERROR(s_logger, "zero head height");
        return false;
    }
    const uint32_t now = m_currentFrameId;
    // Entries are in call order, so trimming the front is enough. With a limit of 30, frame 70 is
    // dropped at frame 100; the unsigned difference stays right when the frame number wraps.
    while (!m_headHistory.empty() &&
           now - m_headHistory.front().frameId >= static_cast<uint32_t>(m_maxFrames)) {
        m_headHistory.erase(m_headHistory.begin());
    }
    const float x = head.m_pos.x;
    const float y = head.m_pos.y;
    int32_t count = 0;
    for (const HeadEntry& entry : m_headHistory) {
        const float dx = std::fabs(x - entry.x);
        const float dy = std::fabs(y - entry.y);
        // Both shifts must lie in range, so with a minimum above 0 a head that has not moved is
        // not counted.
        if (static_cast<float>(m_minXShift) <= dx && dx <= static_cast<float>(m_maxXShift) &&
            static_cast<float>(m_minYShift) <= dy && dy <= static_cast<float>(m_maxYShift)) {
            ++count;
        }
    }
    // Added after the loop so the head is not compared with itself; the - 1 below counts it
    // instead. A minimum of 5 needs 4 matching earlier heads.
    m_headHistory.push_back({x, y, now});
    return count >= m_minNumOfHeads - 1;
}

void Checker::MeasureBody()
{
    const CLimb& left = *m_input->m_leftLimb;
    const CLimb& right = *m_input->m_rightLimb;
    const double upperRight = BoneLengthExact(*right.m_upper);
    const double lowerRight = BoneLengthExact(*right.m_lower);
    const double upperLeft = BoneLengthExact(*left.m_upper);
    const double lowerLeft = BoneLengthExact(*left.m_lower);
    // Mean of both arms: 50 + 40 and 52 + 42 give an arm length of 92 and an upper arm of 51.
    m_output->m_armLength =
        (static_cast<float>(upperRight + lowerRight) + static_cast<float>(upperLeft + lowerLeft)) * 0.5f;
    m_output->m_upperArmLength = static_cast<float>((upperRight + upperLeft) * 0.5);
    m_output->m_shoulderWidth = static_cast<float>(BoneLengthExact(CBone(left.m_upper->m_first, right.m_upper->m_first)));
}
