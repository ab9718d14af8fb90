/*
 * Turns the transform of a single selected scene frame into three strings and hands them to the
 * editor link. SetView stores the wanted readout in the link and then refreshes; Refresh picks the
 * matrix by readout space and the formatter by view. Since view, space and selection live in the
 * link, a temporary panel serves as well as a lasting one.
 */
#include "toolkit/CTransformReadoutPanel.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "scene/CSceneFrame.h"
#include "scene/CSceneNode.h"
#include "toolkit/ViewportEditorLink.h"

namespace brisko {
namespace {

constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kAlmostPi = 3.1415925f;

// %g keeps six significant digits, so 1234567 prints as 1.23457e+06 and the result fits the buffer
// easily.
std::string Format(const char* format, float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, static_cast<double>(value));
    return buffer;
}

}  // namespace

void CTransformReadoutPanel::SetView(int32_t view) {
    m_link.SetReadoutView(view);
    Refresh();
}

void CTransformReadoutPanel::Refresh() {
    if (!m_link.HasEditionContext()) return;
    std::vector<CSceneNode*>& selection = m_link.Selection();
    CSceneNode* node = selection.size() == 1 ? selection.front() : nullptr;
    CSceneFrame* frame = node && node->IsKindOf("CSceneFrame") ? static_cast<CSceneFrame*>(node) : nullptr;
    // These stay empty without exactly one selected frame or with an unlisted view, and are still
    // sent, which clears the old numbers.
    std::string texts[3];
    if (frame) {
        const int32_t space = m_link.GetReadoutSpace();
        const CMatrix m = space == 1 ? frame->GetLocalMatrix() : space == 2 ? frame->GetWorldMatrix() : CMatrix::Identity();
        if (Display display = DisplayOf(m_link.GetReadoutView())) display(frame, m, texts);
    }
    m_link.SetReadoutTexts(texts[0], texts[1], texts[2]);
}

CTransformReadoutPanel::Display CTransformReadoutPanel::DisplayOf(int32_t view) {
    switch (view) {
    case READOUT_Position: return &ShowPosition;
    case READOUT_Rotation: return &ShowRotation;
    case READOUT_Scale: return &ShowScale;
    default: return nullptr;
    }
}

void CTransformReadoutPanel::ShowPosition(CSceneFrame*, const CMatrix& reference, std::string out[3]) {
    FormatPosition(reference, out);
}

void CTransformReadoutPanel::ShowRotation(CSceneFrame*, const CMatrix& reference, std::string out[3]) {
    FormatRotation(reference, out);
}

// Scale comes from the frame itself, so the readout space makes no difference here.
void CTransformReadoutPanel::ShowScale(CSceneFrame* frame, const CMatrix&, std::string out[3]) {
    FormatScale(frame->GetScale(), out);
}

void CTransformReadoutPanel::FormatPosition(const CMatrix& m, std::string out[3]) {
    out[0] = Format("%g", m.m[3][0]);
    out[1] = Format("%g", m.m[3][1]);
    out[2] = Format("%g", m.m[3][2]);
}

void CTransformReadoutPanel::FormatRotation(CMatrix m, std::string out[3]) {
    // Works on a by-value copy: scale has to go before the elements can be read as sines and
    // cosines.
    m.NormalizeAxes();
    float x, y, z;
    const float m13 = m.m[0][2];
    // At plus or minus one the x and z turns share an axis, so z is fixed at 0 and x takes the
    // whole turn. The test also keeps rounding overshoot out of asin.
    if (m13 >= 1.0f) {
        x = std::atan2(m.m[1][0], m.m[1][1]);
        y = -std::numbers::pi_v<float> / 2.0f;
        z = 0.0f;
    } else if (m13 <= -1.0f) {
        x = -std::atan2(m.m[1][0], m.m[1][1]);
        y = std::numbers::pi_v<float> / 2.0f;
        z = 0.0f;
    } else {
        x = std::atan2(-m.m[1][2], m.m[2][2]);
        y = -std::asin(m13);
        z = std::atan2(-m.m[0][1], m.m[0][0]);
    }
    if (std::fabs(x) == kAlmostPi && std::fabs(z) == kAlmostPi) {
        x = z = 0.0f;
        y = kAlmostPi - y;
    }
    out[0] = Format("%g deg", x * kDegreesPerRadian);
    out[1] = Format("%g deg", y * kDegreesPerRadian);
    out[2] = Format("%g deg", z * kDegreesPerRadian);
}

void CTransformReadoutPanel::FormatScale(const CVector3& scale, std::string out[3]) {
    out[0] = Format("%g", scale.x);
    out[1] = Format("%g", scale.y);
    out[2] = Format("%g", scale.z);
}

}  // namespace brisko
