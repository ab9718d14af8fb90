/*
 * Loads the skin images, fonts and icon strips that the toolkit draws with and keeps them in one
 * shared object. Get creates that object on demand, while Instance only looks it up and may return
 * null. The constructor sets colours alone; Initialize then loads each image, cuts pixel
 * rectangles out of it into parts and frames, and builds the button styles from those. Textures
 * and frames are recorded in lists as they are made, so Release can undo a complete load or one
 * that stopped halfway. A failed load leaves its reason in m_error.
 */
#include "toolkit/CWindowShared.h"

#include "core/CFileSystem.h"
#include "core/FilePaths.h"
#include "sceneobjects/CFont.h"
#include "render/CTexture.h"
#include "render/CTextureAsset.h"
#include "toolkit/CBitmapFrame.h"

namespace brisko {
namespace {

// Set by Get and cleared by the destructor, so once the object is deleted Instance returns null
// and the next Get makes a new one.
CWindowShared* g_shared = nullptr;

// Takes channels in 0..255 and gives an opaque colour in 0..1; 58 becomes about 0.227.
CColor Byte(int r, int g, int b) { return CColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }

using Parts = std::vector<std::pair<int32_t, CIntRect>>;

// The nine rectangles of a frame whose parts lie in a 3 x 3 grid.
Parts Grid(std::initializer_list<int32_t> xs, std::initializer_list<int32_t> ys) {
    // Each list holds four cut positions, since three cells need four edges; a shorter list would
    // be read past its end. Parts are numbered row by row: with {0, 2, 3, 5} on both axes, part 0
    // is (0, 0, 2, 2), the centre part 4 is (2, 2, 3, 3) and part 8 is (3, 3, 5, 5).
    const std::vector<int32_t> x(xs), y(ys);
    Parts parts;
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t column = 0; column < 3; ++column)
            parts.push_back({row * 3 + column, CIntRect(x[static_cast<size_t>(column)], y[static_cast<size_t>(row)],
                                                        x[static_cast<size_t>(column + 1)],
                                                        y[static_cast<size_t>(row + 1)])});
    return parts;
}

}  // namespace

// Each entry gives the file, the number of icons and the icon's side in pixels. The icons lie in
// one row, so 22 icons of 24 pixels need an image 528 pixels wide. Initialize fills iconStrips in
// this order, so the position here is also the index there.
const CWindowShared::IconStripFile CWindowShared::kIconStrips[9] = {
    {"Common\\Controls\\Toolbar24.png", 22, 24},
    {"Common\\Controls\\ToolbarViewport.png", 6, 16},
    {"Common\\Controls\\ToolbarTextureView.png", 8, 16},
    {"Common\\Controls\\StdFileTypes.png", 6, 16},
    {"Common\\Controls\\MenuIcons.png", 5, 16},
    {"Common\\Controls\\ButtonIconsPropertyWindow.png", 13, 16},
    {"Common\\Controls\\IconsPackageBrowser.png", 2, 16},
    {"Common\\Controls\\SceneGraphFilters.png", 11, 16},
    {"Common\\Controls\\TreeView.png", 7, 18},
};

// The factory goes through Get, so creating this class by its class info yields the shared object
// and not a second one.
BRISKO_IMPLEMENT_CLASS_COMMON(CWindowShared, CBaseClass, true, &CWindowShared::CreateInstance)
CBaseClass* CWindowShared::CreateInstance() { return Get(); }
void CWindowShared::RegisterProperties(CClassInfo*) {}

// The colours depend on no file, so they can be read even when Initialize was not run or failed.
// Initialize itself reads controlText for the push button style.
CWindowShared::CWindowShared() {
    BRISKO_CONSTRUCT_CLASS();
    dialogBackground = Byte(58, 58, 58);
    accent = CColor(1.0f, 0.65f, 0.55f, 1.0f);
    panelBackground = Byte(50, 50, 50);
    borderLight = Byte(96, 96, 96);
    borderDark = Byte(32, 32, 32);
    borderLightThick = Byte(64, 64, 64);
    borderDarkThick = Byte(0, 0, 0);
    editBackground = Byte(19, 19, 19);
    editText = Byte(242, 242, 242);
    controlText = Byte(200, 200, 200);
    listDisabledText = Byte(127, 127, 127);
    listSelectedText = Byte(0, 0, 0);
    editorGrey = Byte(63, 63, 63);
    selection = Byte(196, 128, 32);
    listBackground = Byte(39, 39, 39);
    scrollBarBackground = Byte(39, 39, 39);
}

CWindowShared::~CWindowShared() {
    if (g_shared == this) g_shared = nullptr;
}

// Creates the object but does not load anything; whoever calls first must also call Initialize
// before the frames, fonts and icons can be used.
CWindowShared* CWindowShared::Get() {
    if (!g_shared) {
        g_shared = new CWindowShared();
        CObjectRegistry::Get()->AddLiveObject(g_shared);
    }
    return g_shared;
}

CWindowShared* CWindowShared::Instance() { return g_shared; }

// Returns null with m_error set on failure. On success the asset is in m_textures and Release
// uninitialises it, so callers only borrow the pointer.
CTextureAsset* CWindowShared::LoadSkinTexture(const std::string& path) {
    const CFilename name = MakeFilename(path, kFolderData);
    CFileSystem* files = CFileSystem::Get();
    if (!files || !files->FileExists(name)) {
        m_error = "missing skin file " + path;
        return nullptr;
    }
    auto* asset = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
    asset->StoreAssetFilename(name);
    asset->StoreMipMaps(1);
    CTexture* texture = nullptr;
    if (Succeeded(asset->Initialize())) texture = asset->GetTexture();
    // Texture coordinates divide by the pixel size.
    if (!texture || texture->GetWidth() <= 0 || texture->GetHeight() <= 0) {
        m_error = "unreadable skin file " + path;
        // The asset is not in m_textures yet, so Release would not reach it.
        asset->Uninitialize();
        return nullptr;
    }
    m_textures.push_back(asset);
    return asset;
}

// The edges are in pixels, with x1 and y1 just past the last one: 0 to 13 is 13 pixels wide. The
// asset must have a texture, which LoadSkinTexture checks before it returns one.
CSkinPart CWindowShared::Cut(CTextureAsset* asset, int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
    CTexture* texture = asset->GetTexture();
    return CSkinPart::Cut(texture, texture->GetWidth(), texture->GetHeight(), x0, y0, x1, y1);
}

// Icon i covers x from i * size to (i + 1) * size; with a size of 18, icon 2 spans 36 to 54.
// Holding the parts by pointer keeps their addresses stable when the vector grows or is moved.
std::vector<std::unique_ptr<CSkinPart>> CWindowShared::MakeIconStrip(CTextureAsset* asset, int32_t count,
                                                                     int32_t size) {
    std::vector<std::unique_ptr<CSkinPart>> parts;
    for (int32_t i = 0; i < count; ++i)
        parts.push_back(std::make_unique<CSkinPart>(Cut(asset, i * size, 0, (i + 1) * size, size)));
    return parts;
}

// Only the listed indexes are set, so a frame may have fewer than nine parts. The frame is
// recorded in m_frames for Release; the returned pointer is a second reference to it.
CBitmapFrame* CWindowShared::MakeFrame(CTextureAsset* asset, const Parts& parts) {
    auto* frame = static_cast<CBitmapFrame*>(CBitmapFrame::CreateInstance());
    for (const auto& [index, r] : parts) frame->SetPart(index, Cut(asset, r.left, r.top, r.right, r.bottom));
    frame->Initialize();
    m_frames.push_back(frame);
    return frame;
}

// The path comes without an extension, and both the .fnt metrics and the .png sheet must exist.
// Unlike textures and frames, the font goes into no list: the caller has to store it in font9 or
// font7 for Release to find it.
CFont* CWindowShared::LoadSkinFont(const std::string& faceName, int32_t pointSize, const std::string& path) {
    CFileSystem* files = CFileSystem::Get();
    const CFilename metrics = MakeFilename(path + ".fnt", kFolderData);
    const CFilename sheet = MakeFilename(path + ".png", kFolderData);
    for (const CFilename* name : {&metrics, &sheet}) {
        if (!files || !files->FileExists(*name)) {
            m_error = "missing font file " + name->GetRelativePath();
            return nullptr;
        }
    }
    auto* font = static_cast<CFont*>(CFont::CreateInstance());
    font->SetFontName(faceName);
    font->SetFontSize(pointSize);
    font->SetMetricsFilename(metrics);
    font->SetBitmapFilename(sheet);
    if (Failed(font->Initialize()) || font->GetCharacterHeight() <= 0) {
        m_error = "unreadable font file " + path + ".fnt";
        font->Uninitialize();
        return nullptr;
    }
    return font;
}

// Stops at the first failure and leaves what was already loaded in place, so the caller must then
// call Uninitialize. The lists are appended to, so a second run needs a Release in between. Frames
// come before the styles that point at them.
Result CWindowShared::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    m_error.clear();
    CTextureAsset* buttons = LoadSkinTexture(kButtonSkin);
    if (!buttons) return kGenericFailure;
    // The pressed picture sits six pixels to the right of the normal one in the same image, hence
    // 6, 8, 9, 11 against 0, 2, 3, 5.
    buttonDown = MakeFrame(buttons, Grid({6, 8, 9, 11}, {0, 2, 3, 5}));
    buttonNormal = MakeFrame(buttons, Grid({0, 2, 3, 5}, {0, 2, 3, 5}));

    CTextureAsset* window = LoadSkinTexture(kWindowSkin);
    if (!window) return kGenericFailure;
    // A docked window has edges only and no corners. Part 4, the interior, is left out of all
    // three window frames; part 1 is the strip, 18 pixels high, in which CWindowTitleFrame places
    // the title.
    windowDocked = MakeFrame(window, {{1, {11, 0, 12, 18}}, {3, {0, 18, 2, 19}}, {5, {40, 18, 42, 19}},
                                      {7, {7, 23, 8, 25}}});
    windowInactive = MakeFrame(window, {{0, {0, 0, 7, 18}},
                                        {1, {11, 0, 12, 18}},
                                        {2, {35, 0, 42, 18}},
                                        {3, {0, 18, 7, 19}},
                                        {5, {35, 18, 42, 19}},
                                        {6, {0, 19, 7, 25}},
                                        {7, {7, 19, 8, 25}},
                                        {8, {28, 19, 42, 25}}});
    // The same layout as the inactive frame, 43 pixels further right: 0 becomes 43 and 35 becomes
    // 78.
    windowActive = MakeFrame(window, {{0, {43, 0, 50, 18}},
                                      {1, {54, 0, 55, 18}},
                                      {2, {78, 0, 85, 18}},
                                      {3, {43, 18, 50, 19}},
                                      {5, {78, 18, 85, 19}},
                                      {6, {43, 19, 50, 25}},
                                      {7, {50, 19, 51, 25}},
                                      {8, {71, 19, 85, 25}}});
    // The button pictures are 12 x 13 pixels, the size CWindowTitleFrame gives its buttons. They
    // stand 13 pixels apart, and the second button's row begins 14 pixels down.
    closeHoverInactive = Cut(window, 112, 0, 124, 13);
    closeInactive = Cut(window, 86, 0, 98, 13);
    closeHoverActive = Cut(window, 125, 0, 137, 13);
    closeActive = Cut(window, 99, 0, 111, 13);
    secondHoverInactive = Cut(window, 112, 14, 124, 27);
    secondInactive = Cut(window, 86, 14, 98, 27);
    secondHoverActive = Cut(window, 125, 14, 137, 27);
    secondActive = Cut(window, 99, 14, 111, 27);

    // Starting from a fresh style drops earlier settings. No icons are set here because they
    // depend on the focus, so CWindowTitleFrame::Draw assigns them.
    titleButton = CButtonStyle();
    titleButton.SetColor(BUTTON_COLOR_BackgroundHover, CColor(0.95f, 0.95f, 0.95f, 1));
    titleButton.SetColor(BUTTON_COLOR_BackgroundDown, CColor(0.9f, 0.8f, 0.8f, 1));
    titleButton.SetDrawText(false);
    titleButton.SetPressedOffset(0);

    CTextureAsset* scroll = LoadSkinTexture(kScrollBarSkin);
    if (!scroll) return kGenericFailure;
    scrollBar = MakeFrame(scroll, Grid({0, 2, 3, 5}, {0, 2, 3, 5}));
    scrollArrow = Cut(scroll, 13, 0, 22, 5);
    scrollThumbGrip = Cut(scroll, 6, 0, 12, 6);

    CTextureAsset* slider = LoadSkinTexture(kSliderSkin);
    if (!slider) return kGenericFailure;
    sliderKnobHorizontal = MakeFrame(slider, Grid({2, 6, 8, 12}, {2, 6, 10, 14}));
    // The horizontal track has only the middle row of the grid, parts 3 to 5; the vertical one has
    // only the middle column, parts 1, 4 and 7.
    sliderTrackHorizontal = MakeFrame(slider, {{3, {14, 5, 17, 11}}, {4, {17, 5, 18, 11}}, {5, {18, 5, 21, 11}}});
    sliderKnobVertical = MakeFrame(slider, Grid({34, 38, 42, 46}, {3, 7, 9, 13}));
    sliderTrackVertical = MakeFrame(slider, {{1, {48, 4, 54, 7}}, {4, {48, 7, 54, 8}}, {7, {48, 8, 54, 11}}});

    CTextureAsset* highlight = LoadSkinTexture(kListHighlightSkin);
    if (!highlight) return kGenericFailure;
    listHighlight = MakeFrame(highlight, Grid({0, 3, 4, 7}, {0, 7, 9, 16}));

    CTextureAsset* checkbox = LoadSkinTexture(kCheckboxSkin);
    if (!checkbox) return kGenericFailure;
    checkboxOff = Cut(checkbox, 0, 0, 13, 13);
    checkboxOn = Cut(checkbox, 14, 0, 27, 13);

    CTextureAsset* splitterSkin = LoadSkinTexture(kSplitterSkin);
    if (!splitterSkin) return kGenericFailure;
    splitter = Cut(splitterSkin, 0, 0, 8, 32);

    pushButton = CButtonStyle();
    pushButton.SetColor(BUTTON_COLOR_TextNormal, controlText);
    pushButton.SetColor(BUTTON_COLOR_TextDisabled, CColor(0.5f, 0.5f, 0.5f, 1));
    pushButton.SetColor(BUTTON_COLOR_BackgroundHover, CColor(0.9f, 0.9f, 0.9f, 1));
    pushButton.SetFrame(BUTTON_STATE_Normal, buttonNormal);
    pushButton.SetFrame(BUTTON_STATE_Down, buttonDown);
    pushButton.SetDrawText(true);
    pushButton.SetPressedOffset(1);
    // Copied once the push style is finished, so the toggle style gets its frames and text colours
    // too; later changes to pushButton do not carry over.
    toggleButton = pushButton;
    toggleButton.SetColor(BUTTON_COLOR_BackgroundDown, CColor(0.5f, 0.9f, 1.0f, 1));
    toggleButton.SetToggle(true);
    scrollButton = CButtonStyle();
    scrollButton.SetColor(BUTTON_COLOR_BackgroundHover, CColor(0.95f, 0.95f, 1.0f, 1));
    scrollButton.SetColor(BUTTON_COLOR_BackgroundDown, CColor(0.6f, 0.6f, 0.6f, 1));
    // Both states use the same frame, so a pressed scroll button differs by its background colour
    // alone.
    scrollButton.SetFrame(BUTTON_STATE_Normal, scrollBar);
    scrollButton.SetFrame(BUTTON_STATE_Down, scrollBar);
    scrollButton.SetDrawText(false);
    scrollButton.SetPressedOffset(0);
    checkBox = CButtonStyle();
    checkBox.SetToggle(true);
    checkBox.SetDrawText(false);
    checkBox.SetIcon(BUTTON_STATE_Normal, &checkboxOff);
    checkBox.SetIcon(BUTTON_STATE_Down, &checkboxOn);
    checkBox.SetPressedOffset(0);

    font9 = LoadSkinFont("Segoe UI", 9, kFont9);
    if (!font9) return kGenericFailure;
    font7 = LoadSkinFont("Segoe UI", 7, kFont7);
    if (!font7) return kGenericFailure;
    face9.SetFont(font9);
    face7.SetFont(font7);

    // One strip that cannot be loaded makes the whole of Initialize fail.
    for (const IconStripFile& strip : kIconStrips) {
        CTextureAsset* asset = LoadSkinTexture(strip.file);
        if (!asset) return kGenericFailure;
        iconStrips.push_back(CIconStrip{strip.file, MakeIconStrip(asset, strip.count, strip.size)});
    }
    return kOk;
}

// Works from the users down to what they use: icons and faces let go first, then fonts, then
// frames, and last the textures the frames were cut from. Null fonts and empty lists are skipped
// over, so it can follow a load that failed early.
void CWindowShared::Release() {
    iconStrips.clear();
    face9.SetFont(nullptr);
    face7.SetFont(nullptr);
    for (CFont** font : {&font9, &font7}) {
        if (*font) (*font)->Uninitialize();
        *font = nullptr;
    }
    for (CBitmapFrame* frame : m_frames) frame->Uninitialize();
    m_frames.clear();
    for (CTextureAsset* asset : m_textures) asset->Uninitialize();
    m_textures.clear();
    // These members point at the frames just uninitialised. A new frame member has to be added to
    // this list, or it would keep its old pointer.
    for (CBitmapFrame** frame : {&buttonDown, &buttonNormal, &windowDocked, &windowInactive, &windowActive,
                                 &scrollBar, &sliderKnobHorizontal, &sliderTrackHorizontal, &sliderKnobVertical,
                                 &sliderTrackVertical, &listHighlight})
        *frame = nullptr;
    // The styles hold frame pointers of their own, so they are reset as well.
    titleButton = pushButton = toggleButton = scrollButton = checkBox = CButtonStyle();
}

Result CWindowShared::Uninitialize() {
    Release();
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

}  // namespace brisko
