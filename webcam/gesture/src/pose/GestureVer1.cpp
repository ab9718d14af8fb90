/*
 * Reads a pose given as limb angles with tolerances and scores a frame by how closely upper arm
 * and forearm follow them. Init walks the pose's XML and hands each arm block to ReadHandFromXml,
 * which passes the limb blocks on to ReadLimbFromXml, where m_limbs is filled. The inherited
 * Compare then calls CompareOneSide for each arm the side setting asks for. Angles are absolute
 * directions on screen, described for the right arm.
 */
#include "pose/GestureVer1.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "Vyr3dLogger/Logger.h"
#include "vornex/CGestureDetectorBase.h"

ILoggerPointer GestureVer1::s_logger = LoggerLauncher::GetInstance().CreateLogger("SkeletonVornex.PoseGestureVer1");

GestureVer1::GestureVer1() {
    if (!s_logger) {
        s_logger = LoggerLauncher::GetInstance().CreateLogger("SkeletonVornex.PoseGestureVer1");
    }
    VYR_LOG_AS(s_logger, LogLevel::Info, "GestureVer1::GestureVer1", "Completed successfully");
}

// Tag names and words must match in letter case, unlike in GestureVer0. The first error ends the
// reading and leaves earlier fields set.
VORNEX_RESULT GestureVer1::Init(const xmlTag_type* tag) {
    VYR_TRACE(s_logger, "Started");
    if (tag == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "xmlTag" << " is null");
        return VORNEX_ERROR_NULL_ARGUMENT;
    }
    for (const xmlTag_type* child = tag->firstChild; child != nullptr; child = child->nextSibling) {
        const char* text = vornex::TagText(child);
        VYR_DEBUG(s_logger, "tag->name: " << child->name << " tag->data: " << text);
        // Only the exact text "0" may give id 0, so "00" is refused too.
        if (std::strcmp(child->name, "Id") == 0) {
            // Letters read as 0 and numbers past 32 bits are both refused.
            if (!vornex::TextToInt(text, m_identifier) || (m_identifier == 0 && std::strcmp(text, "0") != 0)) {
                VYR_ERROR(s_logger, "Invalid id: " << text);
                return VORNEX_ERROR_OUT_OF_RANGE;
            }
        } else if (std::strcmp(child->name, "Name") == 0) {
            if (!SetName(text)) {
                VYR_ERROR(s_logger, "Name is longer than " << kNameSize - 1 << " characters: " << text);
                return VORNEX_ERROR_GENERAL;
            }
        } else if (std::strcmp(child->name, "Type") == 0) {
            if (!vornex::TextToInt(text, m_type)) {
                VYR_ERROR(s_logger, "Invalid type: " << text);
                return VORNEX_ERROR_OUT_OF_RANGE;
            }
        } else if (std::strcmp(child->name, "State") == 0) {
            // Only the exact word "Enabled" keeps the pose on; "enabled" turns it off without an
            // error.
            m_enabled = std::strcmp(text, "Enabled") == 0;
        } else if (std::strcmp(child->name, "Side") == 0) {
            const int32_t side = vornex::SideFromWord(text, false);
            if (side < 0) {
                VYR_ERROR(s_logger, "Invalid side " << text << " in tag " << tag->name);
                return VORNEX_ERROR_GENERAL;
            }
            m_side = side;
        } else if (std::strcmp(child->name, "RightHand") == 0) {
            // The arm readers return nothing, so a limb value that cannot be read does not fail
            // Init; the old value stays in m_limbs.
            ReadHandFromXml(child, kRightHand);
        } else if (std::strcmp(child->name, "LeftHand") == 0) {
            ReadHandFromXml(child, kLeftHand);
        } else if (std::strcmp(child->name, "Class") == 0 || child->name[0] == '\0') {
            // the manager's class word; comments
        } else {
            VYR_ERROR(s_logger, "Invalid tag " << child->name << " in " << tag->name);
            return VORNEX_ERROR_GENERAL;
        }
    }
    VYR_INFO(s_logger, "Completed successfully");
    return VORNEX_OK;
}

void GestureVer1::ReadHandFromXml(const xmlTag_type* tag, int hand) {
    VYR_TRACE(s_logger, "Started");
    if (tag == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "parentTag" << " is null");
        return;
    }
    // Unlike in Init, a child with another name is skipped without an error.
    for (const xmlTag_type* child = tag->firstChild; child != nullptr; child = child->nextSibling) {
        VYR_DEBUG(s_logger, "tag->name: " << child->name);
        if (std::strcmp(child->name, "UpperArm") == 0) {
            ReadLimbFromXml(child, hand, kUpperArm);
        } else if (std::strcmp(child->name, "Forearm") == 0) {
            ReadLimbFromXml(child, hand, kForearm);
        }
    }
    VYR_TRACE(s_logger, "Completed successfully");
}

void GestureVer1::ReadLimbFromXml(const xmlTag_type* tag, int hand, int limb) {
    VYR_INFO(s_logger, "Started");
    if (tag == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "parentTag" << " is null");
        return;
    }
    for (const xmlTag_type* child = tag->firstChild; child != nullptr; child = child->nextSibling) {
        const char* text = vornex::TagText(child);
        VYR_DEBUG(s_logger, "tag->name: " << child->name << "tag->data: " << text);
        // One loop serves both numbers, and this flag chooses the field to write at the end. If a
        // tag is repeated, the last readable value wins.
        const bool angle = std::strcmp(child->name, "Angle") == 0;
        if (!angle && std::strcmp(child->name, "Tolerance") != 0) continue;
        int32_t value = 0;
        if (!vornex::TextToInt(text, value)) {
            VYR_WARNING(s_logger, "Ignoring " << child->name << " out of range: " << text);
            continue;
        }
        (angle ? m_limbs[hand][limb].angle : m_limbs[hand][limb].tolerance) = static_cast<float>(value);
    }
    VYR_TRACE(s_logger, "Completed successfully");
}

int32_t GestureVer1::CompareOneSide(const VYR3D_Joint_s* joints, int32_t side, float* score) {
    VYR_TRACE(s_logger, "Started");
    if (joints == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "joints" << " is null");
        return VORNEX_ERROR_NULL_ARGUMENT;
    }
    // side doubles as the arm index, so kRightHand and kLeftHand, under which Init stores the
    // limbs, must equal GS_RIGHT (0) and GS_LEFT (1). GS_BOTH and GS_NONE are not valid here;
    // Compare resolves them beforehand.
    const Limb& upperLimb = m_limbs[side][kUpperArm];
    const Limb& foreLimb = m_limbs[side][kForearm];
    const bool right = side == GS_RIGHT;
    // The left arm mirrors the description.
    const float upperDegrees = right ? upperLimb.angle : 180.0f - upperLimb.angle;
    // Subtracting from 180 flips a direction about the vertical: 30 degrees becomes 150, equally
    // high on the other side.
    const float foreDegrees = right ? foreLimb.angle : 180.0f - foreLimb.angle;
    const float U = upperDegrees * std::numbers::pi_v<float> / 180.0f;
    const float F = foreDegrees * std::numbers::pi_v<float> / 180.0f;

    const CPointf shoulder = vornex::PixelPoint(joints[right ? ShoulderRight : ShoulderLeft]);
    const CPointf elbow = vornex::PixelPoint(joints[right ? ElbowRight : ElbowLeft]);
    const CPointf hand = vornex::PixelPoint(joints[right ? HandRight : HandLeft]);
    // Each limb is a vector of its own, so the forearm is measured from the horizontal and not
    // relative to the upper arm.
    const CPointf upper = elbow - shoulder;
    const CPointf fore = hand - elbow;
    // Image y grows downwards; the minus sign makes angles anticlockwise on screen.
    const float u = -std::atan2(upper.y, upper.x);
    // With the hand 50 pixels straight above the elbow, fore is (0, -50), atan2 gives -90 degrees
    // and the sign change makes it 90.
    const float f = -std::atan2(fore.y, fore.x);
    // The cosine of the difference removes the jump at 180 degrees: a target of 170 and an
    // observed -170 differ by 340, whose cosine, 0.940, is that of the real gap of 20.
    const float cu = std::cos(U - u);
    const float cf = std::cos(F - f);

    VYR_TRACE(s_logger, (right ? "GS_RIGHT" : "GS_LEFT"));
    VYR_TRACE(s_logger, "XML skeleton: upper angle = " << U * 180.0f / std::numbers::pi_v<float> << ", lower angle = " << F * 180.0f / std::numbers::pi_v<float>);
    VYR_TRACE(s_logger, "Candidate skeleton: upper angle = " << u * 180.0f / std::numbers::pi_v<float>
                                                             << ", lower angle = " << f * 180.0f / std::numbers::pi_v<float>);
    VYR_TRACE(s_logger, "Deviation vs tolerance: UpperArm (" << cu << "," << upperLimb.tolerance << "), "
                                                             << "Forearm (" << cf << "," << foreLimb.tolerance
                                                             << ")");
    // A deviation is within tolerance when its cosine is at least that of the tolerance, which
    // works for tolerances from 0 to 180 degrees. With 15 degrees (0.966), a deviation of 10
    // (0.985) passes and one of 20 (0.940) fails. Both limbs must pass before their cosines are
    // multiplied into the score; on a mismatch *score is not written.
    if (std::cos(upperLimb.tolerance * std::numbers::pi_v<float> / 180.0f) > cu || std::cos(foreLimb.tolerance * std::numbers::pi_v<float> / 180.0f) > cf) {
        VYR_DEBUG(s_logger, "Incompatible gesture.");
        return -1;
    }
    *score = cf * cu;
    VYR_DEBUG(s_logger, "Gesture score: " << *score);
    VYR_TRACE(s_logger, "Completed successfully");
    return 1;
}
