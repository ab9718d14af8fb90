#pragma once
// The appearance resources every window shares, loaded once: skin textures cut into nine-part
// frames and single parts, two fonts, the colour table, icon strips and the button styles.
#include <memory>
#include <string>
#include <vector>

#include "core/CBaseClass.h"
#include "core/CColor.h"
#include "core/ClassMacros.h"
#include "toolkit/CButtonStyle.h"
#include "toolkit/CFontTextFace.h"
#include "toolkit/CSkinPart.h"

namespace brisko {

class CBitmapFrame;
class CFont;
class CTextureAsset;

struct CIconStrip {
    std::string file;
    std::vector<std::unique_ptr<CSkinPart>> parts;
};

class CWindowShared : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CWindowShared, CBaseClass)
public:
    // Skin and font files, relative to the data folder.
    static constexpr const char* kButtonSkin = "Common\\Controls\\ButtonStd.png";
    static constexpr const char* kWindowSkin = "Common\\Controls\\WindowStd.png";
    static constexpr const char* kScrollBarSkin = "Common\\Controls\\ScrollBarStd.png";
    static constexpr const char* kSliderSkin = "Common\\Controls\\SliderStd.png";
    static constexpr const char* kListHighlightSkin = "Common\\Controls\\ListItemHighlight.png";
    static constexpr const char* kCheckboxSkin = "Common\\Controls\\CheckboxStd.png";
    static constexpr const char* kSplitterSkin = "Common\\Controls\\Splitter.png";
    static constexpr const char* kFont9 = "Common\\Fonts\\SegoeUI9";
    static constexpr const char* kFont7 = "Common\\Fonts\\SegoeUI7";
    struct IconStripFile {
        const char* file;
        int32_t count;
        int32_t size;
    };
    static const IconStripFile kIconStrips[9];

    CWindowShared();
    ~CWindowShared() override;

    // The singleton, created on first use; Instance is null when none exists.
    static CWindowShared* Get();
    static CWindowShared* Instance();

    // Loads every skin, font and strip; a file that is missing or unreadable fails naming it.
    Result Initialize() override;
    Result Uninitialize() override;
    // What made Initialize fail, naming the file.
    const std::string& GetLastError() const { return m_error; }

    // Loads a texture asset from a data-relative path; null when it cannot be read.
    CTextureAsset* LoadSkinTexture(const std::string& path);
    std::vector<std::unique_ptr<CSkinPart>> MakeIconStrip(CTextureAsset* asset, int32_t count, int32_t size);
    // A font whose metrics file is path + ".fnt" and glyph sheet path + ".png"; null on failure.
    CFont* LoadSkinFont(const std::string& faceName, int32_t pointSize, const std::string& path);

    // Frames.
    CBitmapFrame* buttonDown = nullptr;
    CBitmapFrame* buttonNormal = nullptr;
    CBitmapFrame* windowDocked = nullptr;
    CBitmapFrame* windowInactive = nullptr;
    CBitmapFrame* windowActive = nullptr;
    CBitmapFrame* scrollBar = nullptr;
    CBitmapFrame* sliderKnobHorizontal = nullptr;
    CBitmapFrame* sliderTrackHorizontal = nullptr;
    CBitmapFrame* sliderKnobVertical = nullptr;
    CBitmapFrame* sliderTrackVertical = nullptr;
    CBitmapFrame* listHighlight = nullptr;
    // Single parts.
    CSkinPart closeHoverInactive, closeInactive, closeHoverActive, closeActive;
    CSkinPart secondHoverInactive, secondInactive, secondHoverActive, secondActive;
    CSkinPart scrollArrow, scrollThumbGrip;
    CSkinPart checkboxOff, checkboxOn;
    CSkinPart splitter;
    // Styles.
    CButtonStyle titleButton, pushButton, toggleButton, scrollButton, checkBox;
    // Fonts.
    CFont* font9 = nullptr;
    CFont* font7 = nullptr;
    CFontTextFace face9;
    CFontTextFace face7;
    // Icon strips in the order of kIconStrips.
    std::vector<CIconStrip> iconStrips;

    // Colours.
    CColor dialogBackground, accent, panelBackground, borderLight, borderDark, borderLightThick, borderDarkThick,
        editBackground, editText, controlText, listDisabledText, listSelectedText, editorGrey, selection,
        listBackground, scrollBarBackground;

private:
    CBitmapFrame* MakeFrame(CTextureAsset* asset, const std::vector<std::pair<int32_t, CIntRect>>& parts);
    CSkinPart Cut(CTextureAsset* asset, int32_t x0, int32_t y0, int32_t x1, int32_t y1) const;
    void Release();

    std::vector<CTextureAsset*> m_textures;   // owned
    std::vector<CBitmapFrame*> m_frames;      // owned
    std::string m_error;
};

}  // namespace brisko
