/*
 * Registers one boolean property, true by default, for a component type whose update, show and
 * hide calls do nothing at this level.
 */
#include "hud/CHudComponent.h"

#include "core/PropertyRegistration.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CHudComponent, CBaseClass, false)

void CHudComponent::RegisterProperties(CClassInfo* ci) {
    using C = CHudComponent;
    RegisterValueProperty<bool, C>(ci, "LinkWithShowHide", &C::GetLinkWithShowHide, nullptr, &C::SetLinkWithShowHide,
                                   true);
}

void CHudComponent::Update(float) {}
void CHudComponent::OnShow(bool) {}
void CHudComponent::OnHide(bool) {}

}  // namespace brisko
