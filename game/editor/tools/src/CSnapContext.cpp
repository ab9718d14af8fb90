/*
 * Rounds values to the nearest multiple of a step and exposes the snap settings as reflected
 * properties. Each property is registered with its getter, its setter and a default. Position
 * snapping is the one use of those settings here: it checks the translation flag, then rounds each
 * axis by its own step.
 */
#include "editortools/CSnapContext.h"

#include <cmath>

#include "core/PropertyRegistration.h"

namespace brisko {

// Adding a half before the floor picks the nearest multiple, and exact halves go up: with step
// 0.5, 1.3 becomes 1.5, 0.25 becomes 0.5 and -0.25 becomes 0.
float SnapValue(float value, float step) {
    const float scaled = value / step + 0.5f;
    return static_cast<float>(std::floor(static_cast<double>(scaled))) * step;
}

BRISKO_IMPLEMENT_CLASS(CSnapContext, CBaseClass, false)

void CSnapContext::RegisterProperties(CClassInfo* ci) {
    using C = CSnapContext;
    RegisterValueProperty<CVector3, C>(ci, "TranslationStep", &C::GetTranslationStep, &C::SetTranslationStep,
                                       &C::SetTranslationStep, CVector3{0.5f, 1.0f, 0.5f});
    RegisterValueProperty<float, C>(ci, "RotationStep", &C::GetRotationStep, &C::SetRotationStep, &C::SetRotationStep,
                                    1.5707964f);
    RegisterValueProperty<CVector3, C>(ci, "ScaleStep", &C::GetScaleStep, &C::SetScaleStep, &C::SetScaleStep,
                                       CVector3{0.5f, 0.5f, 0.5f});
    RegisterValueProperty<bool, C>(ci, "IsTranslationSnapped", &C::GetIsTranslationSnapped,
                                   &C::SetIsTranslationSnapped, &C::SetIsTranslationSnapped, false);
    RegisterValueProperty<bool, C>(ci, "IsRotationSnapped", &C::GetIsRotationSnapped, &C::SetIsRotationSnapped,
                                   &C::SetIsRotationSnapped, false);
    RegisterValueProperty<bool, C>(ci, "IsScaleSnapped", &C::GetIsScaleSnapped, &C::SetIsScaleSnapped,
                                   &C::SetIsScaleSnapped, false);
}

// Works in place and leaves the position untouched while the flag is off. With steps (0.5, 1,
// 0.5), (1.3, 0.4, -0.2) becomes (1.5, 0, 0).
void CSnapContext::SnapPosition(CVector3& position) const {
    if (!m_translationSnapped) return;
    position.x = SnapValue(position.x, m_translationStep.x);
    position.y = SnapValue(position.y, m_translationStep.y);
    position.z = SnapValue(position.z, m_translationStep.z);
}

}  // namespace brisko
