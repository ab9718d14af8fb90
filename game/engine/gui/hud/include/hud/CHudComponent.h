#pragma once
// A small behaviour attached to a HUD item: updated with it and told when it shows and hides.
#include "core/CBaseClass.h"
#include "core/ClassMacros.h"

namespace brisko {

class CHudItem;

class CHudComponent : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CHudComponent, CBaseClass)
public:
    CHudComponent() { BRISKO_CONSTRUCT_CLASS(); }

    virtual void Update(float elapsedSeconds);
    virtual void OnShow(bool immediate);
    virtual void OnHide(bool immediate);

    bool GetLinkWithShowHide() const { return m_linkWithShowHide; }
    void SetLinkWithShowHide(bool v) { m_linkWithShowHide = v; }

    // The item calling the component, set by the item just before every call.
    CHudItem* Item = nullptr;

private:
    bool m_linkWithShowHide = true;
};

}  // namespace brisko
