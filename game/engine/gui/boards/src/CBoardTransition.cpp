/*
 * Gives board transitions an inert base, with empty start, update and stop steps, and turns
 * elapsed time into a progress between 0 and 1.
 */
#include "boards/CBoardTransition.h"

#include <algorithm>

#include "core/PropertyRegistration.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CBoardTransition, CBaseClass, false)

void CBoardTransition::RegisterProperties(CClassInfo* ci) {
    using C = CBoardTransition;
    RegisterValueProperty<float, C>(ci, "Duration", &C::GetDuration, nullptr, &C::SetDuration, 1.0f);
}

CBoardTransition::~CBoardTransition() = default;

void CBoardTransition::Start() {}
void CBoardTransition::Update(float) {}
void CBoardTransition::Stop() {}

float CBoardTransition::GetProgress() const {
    // The negated comparison also catches a NaN duration, which then counts as finished, just like
    // zero or a negative one.
    if (!(m_duration > 0.0f)) return 1.0f;
    return std::clamp(Elapsed / m_duration, 0.0f, 1.0f);
}

}  // namespace brisko
