#pragma once
// The track-selection screen's button: a cool button that builds five children at
// initialisation (two backing bitmaps, an icon, a score text and a row of stars) and draws them
// over itself.
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "widgets/CCoolButton.h"

namespace brisko {

class CHudStars;
class CHudText;
class CShaderEffect;

class CLevelButton : public CCoolButton {
    BRISKO_REFLECTED_CLASS(CLevelButton, CCoolButton)
public:
    CLevelButton();
    ~CLevelButton() override;

    Result Initialize() override;
    Result Uninitialize() override;
    void Update(float elapsedSeconds) override;
    Result Render2d() override;

    CShaderEffect* GetHudTextshader() const;
    void SetHudTextshader(CShaderEffect* e);

    CHudText* GetScoreText() const;
    CHudBitmap* GetScoreBacking() const;
    CHudBitmap* GetIcon() const;
    CHudBitmap* GetIconBacking() const;
    CHudStars* GetStars() const;

private:
    CObjectRef m_hudTextshader;
    CObjectRef m_scoreText;
    CObjectRef m_scoreBacking;
    CObjectRef m_icon;
    CObjectRef m_iconBacking;
    CObjectRef m_stars;
};

}  // namespace brisko
