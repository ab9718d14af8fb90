/*
 * Groups a title, an image and a description into one tutorial page that draws them together. The
 * three are linked through properties or setters and held by object references, which the
 * destructor resets. A page may be drawn with links missing.
 */
#include "widgets/CTutorialItem.h"

#include "core/PropertyRegistration.h"
#include "hud/CHudItem.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CTutorialItem, CBaseClass, false)

void CTutorialItem::RegisterProperties(CClassInfo* ci) {
    using C = CTutorialItem;
    RegisterPointerProperty<CHudItem, C>(ci, "Title", "CHudItem", &C::m_title, &C::GetTitle, nullptr, &C::SetTitle);
    RegisterPointerProperty<CHudItem, C>(ci, "Image", "CHudItem", &C::m_image, &C::GetImage, nullptr, &C::SetImage);
    RegisterPointerProperty<CHudItem, C>(ci, "Description", "CHudItem", &C::m_description, &C::GetDescription,
                                         nullptr, &C::SetDescription);
}

CTutorialItem::CTutorialItem() { BRISKO_CONSTRUCT_CLASS(); }

CTutorialItem::~CTutorialItem() {
    m_title.Reset();
    m_image.Reset();
    m_description.Reset();
}

CHudItem* CTutorialItem::GetTitle() const { return static_cast<CHudItem*>(m_title.Get()); }
void CTutorialItem::SetTitle(CHudItem* i) { m_title.Set(i); }
CHudItem* CTutorialItem::GetImage() const { return static_cast<CHudItem*>(m_image.Get()); }
void CTutorialItem::SetImage(CHudItem* i) { m_image.Set(i); }
CHudItem* CTutorialItem::GetDescription() const { return static_cast<CHudItem*>(m_description.Get()); }
void CTutorialItem::SetDescription(CHudItem* i) { m_description.Set(i); }

Result CTutorialItem::Render() {
    // The list order is the drawing order, so the description is drawn last and lands on top where
    // items overlap. Unlinked items are skipped, and a page with none still returns kOk.
    for (CHudItem* item : {GetTitle(), GetImage(), GetDescription()})
        if (item) item->Render2d();
    return kOk;
}

}  // namespace brisko
