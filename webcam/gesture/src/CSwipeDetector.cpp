/*
 * Recognises a swipe of one configured hand in one configured direction. Init reads the hand and
 * the direction word from the XML and folds them into a signed target; Detect passes the hand's
 * position to m_particle and compares the signed answer with that target. m_particle works in
 * mirrored coordinates for the left hand, so the sign is applied once on the way in and once on
 * the way out. Init must succeed before Detect is used.
 */
#include "vornex/CSwipeDetector.h"

#include <cstring>

#include "Vyr3dLogger/Logger.h"

ILoggerPointer CSwipeDetector::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vornex.CSwipeDetector");

CSwipeDetector::CSwipeDetector() {
    if (!s_logger) {
        s_logger = LoggerLauncher::GetInstance().CreateLogger("Vornex.CSwipeDetector");
    }
}

CSwipeDetector::~CSwipeDetector() = default;

CSwipeDetector& CSwipeDetector::operator=(const CSwipeDetector& other) {
    CGestureDetectorBase::operator=(other);
    m_targetJoint = other.m_targetJoint;
    m_targetDirection = other.m_targetDirection;
    m_particle = other.m_particle;
    return *this;
}

VORNEX_RESULT CSwipeDetector::Init(const xmlTag_type* tag) {
    VYR_TRACE(s_logger, "Started");
    VORNEX_RESULT r = CGestureDetectorBase::Init(tag);
    if (r != VORNEX_OK) {
        VYR_ERROR(s_logger, "CGestureDetectorBase failed to init, leaving CSwipeDetector uninitialized");
        return r;
    }
    bool handSeen = false;
    bool directionSeen = false;
    // Zero means that no known word has been read. The signed target has to wait until after the
    // loop, because it depends on the hand and Direction may come before Hand in the XML.
    int32_t directionWord = 0;
    for (const xmlTag_type* child = tag->firstChild; child != nullptr; child = child->nextSibling) {
        const char* text = vornex::TagText(child);
        // Tags shared by the detectors are skipped here; otherwise they would end in the
        // unknown-tag error below.
        if (vornex::IsCommonChild(child)) {
            continue;
        }
        if (std::strcmp(child->name, "Hand") == 0) {
            handSeen = true;
            if (std::strcmp(text, "Left") == 0) {
                m_targetJoint = HandLeft;
            } else if (std::strcmp(text, "Right") == 0) {
                m_targetJoint = HandRight;
            }
        } else if (std::strcmp(child->name, "Direction") == 0) {
            directionSeen = true;
            if (std::strcmp(text, "Backhand") == 0) {
                directionWord = 1;
            } else if (std::strcmp(text, "Forehand") == 0) {
                directionWord = 2;
            }
        } else {
            VYR_ERROR(s_logger, "Unknown tag");
            return VORNEX_ERROR_INVALID_ELEMENT;
        }
    }
    if (!handSeen) {
        VYR_ERROR(s_logger, "Hand tag is missing");
        return VORNEX_ERROR_MISSING_ELEMENT;
    }
    if (!directionSeen) {
        VYR_ERROR(s_logger, "Direction tag is missing");
        return VORNEX_ERROR_MISSING_ELEMENT;
    }
    // Unknown Hand text leaves m_targetJoint as it was, so having seen the tag is not enough and
    // the value is checked as well.
    if (m_targetJoint != HandLeft && m_targetJoint != HandRight) {
        VYR_ERROR(s_logger, "Hand is invalid. Expecting: Left or Right.");
        return VORNEX_ERROR_INVALID_ELEMENT;
    }
    if (directionWord == 0) {
        VYR_ERROR(s_logger, "Swipe direction is invalid. Expecting: Backhand or Forehand.");
        return VORNEX_ERROR_INVALID_ELEMENT;
    }
    // Backhand is +1 for the right hand and -1 for the left; Forehand is the reverse, so left with
    // Forehand gives -1 * -1 = 1.
    m_targetDirection = (m_targetJoint == HandRight ? 1 : -1) * (directionWord == 1 ? 1 : -1);
    // Comes after the checks, so a failed Init does not touch m_particle, although m_targetJoint
    // may already have changed.
    m_particle.Init();
    VYR_TRACE(s_logger, "Ended");
    return VORNEX_OK;
}

_SBaseGesture* CSwipeDetector::Detect(uint32_t, uint32_t timeStamp, const VYR3D_Joint_s* joints, float) {
    VYR_TRACE(s_logger, "Started");
    const float sign = m_targetJoint == HandRight ? 1.0f : -1.0f;
    const VYR3D_Joint_s& hand = joints[m_targetJoint];
    // The left hand is mirrored so that the particle detector sees both hands as a right hand.
    const CPointf point(static_cast<float>(hand.x / 3840.0) * sign, static_cast<float>(hand.y / 3840.0));
    const int32_t r = m_particle.CheckSwipe(point, 0.0f, static_cast<int32_t>(timeStamp));
    // Undoes the mirroring. A left hand at x = 1920 goes in as -0.5; if CheckSwipe answers 1,
    // direction becomes -1, which is the left hand's Backhand target.
    const int32_t direction = r * static_cast<int32_t>(sign);
    _SBaseGesture* record = nullptr;
    if (r != 0 && direction == m_targetDirection) {
        record = vornex::NewGestureRecord(Swipe, m_id, m_name);
        VYR_DEBUG(s_logger, "Detected swipe id " << m_id << " name: " << m_name
                                                << " in required direction: " << direction);
    }
    VYR_TRACE(s_logger, "Ended");
    return record;
}
