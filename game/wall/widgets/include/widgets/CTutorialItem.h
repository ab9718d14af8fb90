#pragma once
// One tutorial page: a title, an image and a description, drawn in that order.
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"

namespace brisko {

class CHudItem;

class CTutorialItem : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CTutorialItem, CBaseClass)
public:
    CTutorialItem();
    ~CTutorialItem() override;

    Result Render();

    CHudItem* GetTitle() const;
    void SetTitle(CHudItem* i);
    CHudItem* GetImage() const;
    void SetImage(CHudItem* i);
    CHudItem* GetDescription() const;
    void SetDescription(CHudItem* i);

private:
    CObjectRef m_title;
    CObjectRef m_image;
    CObjectRef m_description;
};

}  // namespace brisko
