/*
 * Recognises a pose with both arms stretched out along one tilted line and reports the tilt in
 * whole degrees. Init prepares the limits once, two of them as cosines, and Detect tests each
 * frame against them: first both elbows, then the two shoulder-to-hand directions against each
 * other, and last the tilt from the horizontal. A frame that fails a test yields null; one that
 * passes them all gets a record from vornex::NewGestureRecord, which the caller takes over.
 */
#include "vornex/CWingsDetector.h"

#include <cmath>

#include "Vyr3dLogger/Logger.h"
#include "infra/CConfig.h"
#include "vornex/CPointMath.h"

ILoggerPointer CWingsDetector::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vornex.CWingsDetector");

namespace {
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kPi = 3.14159265358979323846;

CPointf ImagePoint(const VYR3D_Joint_s& joint) {
    return CPointf(static_cast<float>(joint.w), static_cast<float>(joint.h));
}
}  // namespace

CWingsDetector::CWingsDetector() {
    if (!s_logger) {
        s_logger = LoggerLauncher::GetInstance().CreateLogger("Vornex.CWingsDetector");
    }
}

CWingsDetector::~CWingsDetector() = default;

VORNEX_RESULT CWingsDetector::Init(const xmlTag_type* tag) {
    VYR_TRACE(s_logger, "Started");
    VORNEX_RESULT r = CGestureDetectorBase::Init(tag);
    if (r != VORNEX_OK) {
        VYR_ERROR(s_logger, "CGestureDetectorBase failed to init, leaving CWingsDetector uninitialized");
        return r;
    }
    // One unknown child rejects the element before the configuration is read, so the limit fields
    // keep their earlier values.
    for (const xmlTag_type* child = tag->firstChild; child != nullptr; child = child->nextSibling) {
        if (!vornex::IsCommonChild(child)) {
            VYR_ERROR(s_logger, "Unknown tag");
            return VORNEX_ERROR_INVALID_ELEMENT;
        }
    }
    CConfig& config = CConfig::GetInstance();
    // GetLastRequestError describes the latest request, so each check has to follow its own
    // GetInteger directly; a failed read leaves the field as it was. The cosine falls as the angle
    // grows, so the limit becomes a lower bound: 20 degrees is stored as 0.940.
    int32_t v = config.GetInteger(L"/Gestures/Wings/ElbowsMaxAngleInDegrees");
    if (config.GetLastRequestError() == CConfig::STATUS_OK) {
        m_elbowsMaxAngle = static_cast<float>(std::cos(v * kDegreesToRadians));
    }
    v = config.GetInteger(L"/Gestures/Wings/ShoulderPalmMaxAngleDifferenceInDegrees");
    if (config.GetLastRequestError() == CConfig::STATUS_OK) {
        // -cos(180 - v) equals cos(v), so this is a lower bound as well: 20 gives -cos(160) =
        // 0.940.
        m_shoulderPalmMaxAngleDiff = static_cast<float>(-std::cos((180 - v) * kDegreesToRadians));
    }
    v = config.GetInteger(L"/Gestures/Wings/WingsMaxVerticalAngleInDegrees");
    if (config.GetLastRequestError() == CConfig::STATUS_OK) {
        m_wingsMaxVerticalAngleInDegrees = static_cast<float>(v);
    }
    VYR_DEBUG(s_logger, " elbowsMaxAngle=" << m_elbowsMaxAngle);
    VYR_DEBUG(s_logger, " shoulderPalmMaxAngleDiff=" << m_shoulderPalmMaxAngleDiff);
    VYR_DEBUG(s_logger, " wingsMaxVerticalAngleInDegrees=" << m_wingsMaxVerticalAngleInDegrees);
    VYR_INFO(s_logger, "Completed successfully");
    return VORNEX_OK;
}

_SBaseGesture* CWingsDetector::Detect(uint32_t, uint32_t, const VYR3D_Joint_s* joints, float) {
    VYR_TRACE(s_logger, "Started");
    using vornex::VectorCosine;
    const CPointf shoulderLeft = ImagePoint(joints[ShoulderLeft]);
    const CPointf elbowLeft = ImagePoint(joints[ElbowLeft]);
    const CPointf handLeft = ImagePoint(joints[HandLeft]);
    const CPointf shoulderRight = ImagePoint(joints[ShoulderRight]);
    const CPointf elbowRight = ImagePoint(joints[ElbowRight]);
    const CPointf handRight = ImagePoint(joints[HandRight]);
    _SBaseGesture* record = nullptr;

    // Both vectors start at the elbow, so a straight arm gives a cosine near -1 and fabs turns it
    // into nearly 1. With a limit of 0.940, an elbow angle of 165 degrees gives 0.966 and passes,
    // while 155 gives 0.906 and fails.
    const float rightElbowCosAngle = std::fabs(VectorCosine(shoulderRight - elbowRight, handRight - elbowRight));
    const float leftElbowCosAngle = std::fabs(VectorCosine(handLeft - elbowLeft, shoulderLeft - elbowLeft));
    VYR_TRACE(s_logger, " rightElbowCosAngle=" << rightElbowCosAngle);
    VYR_TRACE(s_logger, " leftElbowCosAngle=" << leftElbowCosAngle);
    if (rightElbowCosAngle > m_elbowsMaxAngle && leftElbowCosAngle > m_elbowsMaxAngle) {
        const float handsCos = VectorCosine(handLeft - shoulderLeft, handRight - shoulderRight);
        VYR_TRACE(s_logger, " leftHandToRightHandCosAngle=" << handsCos);
        if (std::fabs(handsCos) > m_shoulderPalmMaxAngleDiff) {
            const CPointf horizontal(1.0f, 0.0f);
            const float leftWing = std::fabs(VectorCosine(handLeft - shoulderLeft, horizontal));
            const float rightWing = std::fabs(VectorCosine(handRight - shoulderRight, horizontal));
            VYR_TRACE(s_logger, " leftWingCosAngle=" << leftWing);
            VYR_TRACE(s_logger, " rightWingCosAngle=" << rightWing);
            // fabs removed the direction, so each acos is a tilt between 0 and 90 degrees. Wings
            // at 10 and 20 degrees average to 15, and the hand heights below supply the sign.
            const float meanRadians = (static_cast<float>(std::acos(static_cast<double>(rightWing))) +
                                       static_cast<float>(std::acos(static_cast<double>(leftWing)))) *
                                      0.5f;
            float angle = static_cast<float>(static_cast<double>(meanRadians) * 180.0 / kPi);
            if (joints[HandLeft].h > joints[HandRight].h) {
                angle = -angle;  // the left hand is lower in the image
            }
            VYR_TRACE(s_logger, " wingsAngle=" << angle);
            if (m_wingsMaxVerticalAngleInDegrees > std::fabs(angle)) {
                VYR_TRACE(s_logger, "Detected wings!");
                record = vornex::NewGestureRecord(Wings, m_id, m_name);
                if (record != nullptr) {
                    // The record was created with type Wings, so the cast fits as long as base
                    // stays the first member of _SWingsGesture. The conversion drops the fraction:
                    // -15.7 is reported as -15.
                    reinterpret_cast<_SWingsGesture*>(record)->angle = static_cast<int32_t>(angle);
                }
            }
        }
    }
    VYR_TRACE(s_logger, "Ended");
    return record;
}
