/*
 * Builds a button out of child HUD items: an icon and a score text, each with a backing bitmap,
 * and a row of stars. Initialize creates and attaches them, Update feeds time to the stars, and
 * Render2d draws the button and then the children. Uninitialize lets go of the children before the
 * base class shuts down, so the code that uses them afterwards has to expect null.
 */
#include "widgets/CLevelButton.h"

#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "hud/CHudText.h"
#include "render/CShaderEffect.h"
#include "widgets/CHudStars.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CLevelButton, CCoolButton, false)

void CLevelButton::RegisterProperties(CClassInfo* ci) {
    using C = CLevelButton;
    RegisterPointerProperty<CShaderEffect, C>(ci, "HudTextshader", "CShaderEffect", &C::m_hudTextshader,
                                              &C::GetHudTextshader, nullptr, &C::SetHudTextshader);
}

CLevelButton::CLevelButton() { BRISKO_CONSTRUCT_CLASS(); }

CLevelButton::~CLevelButton() {
    for (CObjectRef* r : {&m_hudTextshader, &m_scoreText, &m_scoreBacking, &m_icon, &m_iconBacking, &m_stars})
        r->Reset();
}

CShaderEffect* CLevelButton::GetHudTextshader() const { return static_cast<CShaderEffect*>(m_hudTextshader.Get()); }
void CLevelButton::SetHudTextshader(CShaderEffect* e) { m_hudTextshader.Set(e); }
CHudText* CLevelButton::GetScoreText() const { return static_cast<CHudText*>(m_scoreText.Get()); }
CHudBitmap* CLevelButton::GetScoreBacking() const { return static_cast<CHudBitmap*>(m_scoreBacking.Get()); }
CHudBitmap* CLevelButton::GetIcon() const { return static_cast<CHudBitmap*>(m_icon.Get()); }
CHudBitmap* CLevelButton::GetIconBacking() const { return static_cast<CHudBitmap*>(m_iconBacking.Get()); }
CHudStars* CLevelButton::GetStars() const { return static_cast<CHudStars*>(m_stars.Get()); }

namespace {
// Makes the icon as well as the two backings. The caller has to keep the result in a member and
// attach it with AddChild.
CHudBitmap* NewBacking() {
    auto* b = static_cast<CHudBitmap*>(CHudBitmap::CreateInstance());
    b->Initialize();
    b->SetHorizontalAlignment(FRAME_2D_HORIZONTAL_ALIGNMENT_Center);
    b->SetVerticalAlignment(FRAME_2D_VERTICAL_ALIGNMENT_Center);
    b->SetIsInitiallyVisible(true);
    b->SetWidth(0);
    b->SetHeight(0);
    b->InvalidateTransform();
    return b;
}
}  // namespace

Result CLevelButton::Initialize() {
    if (Failed(CCoolButton::Initialize())) return kGenericFailure;
    CObjectIdTable::Global().GetEntry("ID_GAME_TEXT_SCORE_SHADER")->AddReference(this, FindProperty("HudTextshader"));

    CHudBitmap* iconBacking = NewBacking();
    m_iconBacking.Set(iconBacking);
    AddChild(iconBacking);
    CHudBitmap* scoreBacking = NewBacking();
    m_scoreBacking.Set(scoreBacking);
    AddChild(scoreBacking);

    auto* text = static_cast<CHudText*>(CHudText::CreateInstance());
    text->Initialize();
    text->SetHeight(0);
    text->SetWidth(0);
    text->SetPercentageHeight(100.0f);
    text->SetPercentageWidth(100.0f);
    text->SetHorizontalAlign(HORIZONTAL_ALIGN_Center);
    text->SetVerticalAlign(VERTICAL_ALIGN_Center);
    text->SetHorizontalAlignment(FRAME_2D_HORIZONTAL_ALIGNMENT_Center);
    text->SetVerticalAlignment(FRAME_2D_VERTICAL_ALIGNMENT_Center);
    text->SetIsInitiallyVisible(true);
    text->SetTextColor(CColor{1.0f, 1.0f, 1.0f, 1.0f});
    // Takes the shader the property holds at this moment, hence the id link above comes first;
    // SetHudTextshader alone does not hand a later one to the text.
    text->SetCustomShader(GetHudTextshader());
    text->InvalidateTransform();
    m_scoreText.Set(text);
    AddChild(text);

    CHudBitmap* icon = NewBacking();
    m_icon.Set(icon);
    AddChild(icon);

    auto* stars = static_cast<CHudStars*>(CHudStars::CreateInstance());
    stars->Initialize();
    stars->SetWidth(0);
    stars->SetHeight(0);
    stars->SetPercentageWidth(60.0f);
    stars->SetPercentageHeight(100.0f);
    // CHudStars measures star size against its parent and spacing against its own rectangle. In a
    // button 200 wide, 15 percent makes a star 30 wide, while the 60 percent row is 120 wide.
    stars->SetHudStarPercentageWidth(15.0f);
    stars->SetHudStarPercentageHeight(15.0f);
    stars->SetHorizontalAlignment(FRAME_2D_HORIZONTAL_ALIGNMENT_Center);
    stars->SetVerticalAlignment(FRAME_2D_VERTICAL_ALIGNMENT_Center);
    stars->SetIsInitiallyVisible(true);
    // With no slots LayOutStars returns an empty list, so no star is drawn until a number is set.
    stars->SetNumberOfStars(0);
    stars->InvalidateTransform();
    m_stars.Set(stars);
    AddChild(stars);
    return kOk;
}

Result CLevelButton::Uninitialize() {
    for (CObjectRef* r : {&m_scoreText, &m_scoreBacking, &m_icon, &m_iconBacking, &m_stars}) {
        // The pointer is read before Reset clears the member, and the member is cleared before the
        // child shuts down, so the getters no longer return a child that is closing.
        CBaseClass* child = r->Get();
        r->Reset();
        if (child) child->Uninitialize();
    }
    return Failed(CCoolButton::Uninitialize()) ? kGenericFailure : kOk;
}

void CLevelButton::Update(float dt) {
    if (CHudStars* stars = GetStars()) stars->Update(dt);
}

Result CLevelButton::Render2d() {
    Result result = CCoolButton::Render2d();
    // Later items cover earlier ones: each backing lies under its icon or text, and the stars come
    // last. This list sets the drawing order here, not the order of the AddChild calls.
    CSceneNode* children[] = {GetIconBacking(), GetIcon(), GetScoreBacking(), GetScoreText(), GetStars()};
    for (CSceneNode* child : children) {
        if (!child) continue;
        result = child->Render2d();
        if (result == kGenericFailure) return kGenericFailure;
    }
    return result;
}

}  // namespace brisko
