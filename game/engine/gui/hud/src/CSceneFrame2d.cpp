/*
 * Lays out, outlines and picks the rectangular frames of the 2D scene tree. A frame combines pixel
 * values with percentages of its container, which is the nearest frame above it or, without one, a
 * viewport rectangle. The position and size setters invalidate the layout, UpdateLayout writes
 * ScreenRect, and drawing and picking bring the layout up to date before reading it. The
 * user-interface root instead measures itself against a centred rectangle capped by the HUD
 * manager's percentages.
 */
#include "hud/CSceneFrame2d.h"

#include "shell/CGame.h"
#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "hud/CHudManager.h"
#include "hud/HudMath.h"
#include "hud/HudViewHooks.h"
#include "render/CRenderer.h"
#include "sceneobjects/CDrawPrimitives.h"

namespace brisko {

// The lookup serves as a test and its result is dropped; the base class does the conversion.
// Unknown text gives a warning and leaves value as it was.
void CHudEnumConverter::FromString(void* value, const std::string& text, int32_t unit) const {
    int32_t found = 0;
    if (!FindValue(text, found)) {
        Warn(("Unknown " + std::string(m_typeName) + " value \"" + text + "\": the value is left unchanged.").c_str());
        return;
    }
    CStringConverterEnum::FromString(value, text, unit);
}

const CStringConverterEnum& Frame2dHorizontalAlignmentConverter() {
    // Built on the first call, so the serializer below gets a finished converter whatever the
    // order of static initialisation across files.
    static const CHudEnumConverter c("EFrame2dHorizontalAlignment", "FRAME_2D_HORIZONTAL_ALIGNMENT_",
                                        {{"FRAME_2D_HORIZONTAL_ALIGNMENT_Left", FRAME_2D_HORIZONTAL_ALIGNMENT_Left},
                                         {"FRAME_2D_HORIZONTAL_ALIGNMENT_Center", FRAME_2D_HORIZONTAL_ALIGNMENT_Center},
                                         {"FRAME_2D_HORIZONTAL_ALIGNMENT_Right", FRAME_2D_HORIZONTAL_ALIGNMENT_Right}});
    return c;
}
const CSerializerEnum& Frame2dHorizontalAlignmentSerializer() {
    static const CSerializerEnum s(Frame2dHorizontalAlignmentConverter());
    return s;
}
const CStringConverterEnum& Frame2dVerticalAlignmentConverter() {
    static const CHudEnumConverter c("EFrame2dVerticalAlignment", "FRAME_2D_VERTICAL_ALIGNMENT_",
                                        {{"FRAME_2D_VERTICAL_ALIGNMENT_Top", FRAME_2D_VERTICAL_ALIGNMENT_Top},
                                         {"FRAME_2D_VERTICAL_ALIGNMENT_Center", FRAME_2D_VERTICAL_ALIGNMENT_Center},
                                         {"FRAME_2D_VERTICAL_ALIGNMENT_Bottom", FRAME_2D_VERTICAL_ALIGNMENT_Bottom}});
    return c;
}
const CSerializerEnum& Frame2dVerticalAlignmentSerializer() {
    static const CSerializerEnum s(Frame2dVerticalAlignmentConverter());
    return s;
}

BRISKO_IMPLEMENT_CLASS(CSceneFrame2d, CSceneNode, false)

void CSceneFrame2d::RegisterProperties(CClassInfo* ci) {
    using C = CSceneFrame2d;
    RegisterValueProperty<int32_t, C>(ci, "PositionX", &C::GetPositionX, nullptr, &C::SetPositionX, 0);
    RegisterValueProperty<int32_t, C>(ci, "PositionY", &C::GetPositionY, nullptr, &C::SetPositionY, 0);
    RegisterValueProperty<float, C>(ci, "PercentageX", &C::GetPercentageX, nullptr, &C::SetPercentageX, 0.0f);
    RegisterValueProperty<float, C>(ci, "PercentageY", &C::GetPercentageY, nullptr, &C::SetPercentageY, 0.0f);
    RegisterValueProperty<int32_t, C>(ci, "Width", &C::GetWidth, nullptr, &C::SetWidth, 32);
    RegisterValueProperty<int32_t, C>(ci, "Height", &C::GetHeight, nullptr, &C::SetHeight, 32);
    RegisterValueProperty<float, C>(ci, "PercentageWidth", &C::GetPercentageWidth, nullptr, &C::SetPercentageWidth,
                                    0.0f);
    RegisterValueProperty<float, C>(ci, "PercentageHeight", &C::GetPercentageHeight, nullptr,
                                    &C::SetPercentageHeight, 0.0f);
    RegisterEnumProperty<EFrame2dHorizontalAlignment, C>(
        ci, "HorizontalAlignment", "EFrame2dHorizontalAlignment", Frame2dHorizontalAlignmentConverter(),
        Frame2dHorizontalAlignmentSerializer(), &C::GetHorizontalAlignment, nullptr, &C::SetHorizontalAlignment,
        FRAME_2D_HORIZONTAL_ALIGNMENT_Left);
    RegisterEnumProperty<EFrame2dVerticalAlignment, C>(
        ci, "VerticalAlignment", "EFrame2dVerticalAlignment", Frame2dVerticalAlignmentConverter(),
        Frame2dVerticalAlignmentSerializer(), &C::GetVerticalAlignment, nullptr, &C::SetVerticalAlignment,
        FRAME_2D_VERTICAL_ALIGNMENT_Top);
    RegisterValueProperty<CColor, C>(ci, "EditionColor", &C::GetEditionColor, nullptr, &C::SetEditionColor,
                                     CColor(0, 0, 1, 1));
    RegisterPointerProperty<CGame, C>(ci, "Game", "CGame", &C::m_game, &C::GetGame, nullptr, &C::SetGame);
}

CSceneFrame2d::CSceneFrame2d() {
    BRISKO_CONSTRUCT_CLASS();
    // Starts dirty so that the first use computes ScreenRect even if no setter was called.
    SetTransformDirty(true);
}

CSceneFrame2d::~CSceneFrame2d() { m_game.Reset(); }

// Makes a root that fills its reference rectangle and stays centred in it. For a reference from 80
// to 240 the 50 percent anchor is 160 and the width 160, so centre alignment puts the left edge
// back at 80. The 32 pixel default size has to be zeroed, or it would be added to the 100 percent.
CSceneFrame2d* CSceneFrame2d::CreateUserInterfaceRoot() {
    auto* root = static_cast<CSceneFrame2d*>(CreateInstance());
    root->Initialize();
    root->IsUserInterfaceRoot = true;
    root->SetPickable(false);
    root->SetWidth(0);
    root->SetHeight(0);
    root->SetPercentageWidth(100.0f);
    root->SetPercentageHeight(100.0f);
    root->SetPercentageX(50.0f);
    root->SetPercentageY(50.0f);
    root->SetHorizontalAlignment(FRAME_2D_HORIZONTAL_ALIGNMENT_Center);
    root->SetVerticalAlignment(FRAME_2D_VERTICAL_ALIGNMENT_Center);
    root->SetIsARoot(true);
    return root;
}

CGame* CSceneFrame2d::GetGame() const { return static_cast<CGame*>(m_game.Get()); }
void CSceneFrame2d::SetGame(CGame* game) { m_game.Set(game); }

void CSceneFrame2d::SetPositionX(int32_t v) {
    m_positionX = v;
    InvalidateTransform();
}
void CSceneFrame2d::SetPositionY(int32_t v) {
    m_positionY = v;
    InvalidateTransform();
}
void CSceneFrame2d::SetPercentageX(float v) {
    m_percentageX = v;
    InvalidateTransform();
}
void CSceneFrame2d::SetPercentageY(float v) {
    m_percentageY = v;
    InvalidateTransform();
}
void CSceneFrame2d::SetWidth(int32_t v) {
    m_width = v;
    InvalidateTransform();
}
void CSceneFrame2d::SetHeight(int32_t v) {
    m_height = v;
    InvalidateTransform();
}
void CSceneFrame2d::SetPercentageWidth(float v) {
    m_percentageWidth = v;
    InvalidateTransform();
}
void CSceneFrame2d::SetPercentageHeight(float v) {
    m_percentageHeight = v;
    InvalidateTransform();
}

Result CSceneFrame2d::Initialize() {
    if (Failed(CSceneNode::Initialize())) return kGenericFailure;
    // The game is not fetched here: the Game property is entered as a reference under ID_GAME.
    // GetContainerRect hands the game to the last of its viewport sources.
    CObjectIdTable::Global().GetEntry("ID_GAME")->AddReference(this, FindProperty("Game"));
    return kOk;
}

// This is the rectangle that percentages refer to. The root uses its own capped rectangle, other
// frames use their container.
void CSceneFrame2d::GetParentRect(CIntRect& out) {
    if (IsUserInterfaceRoot) GetReferenceRect(out);
    else GetContainerRect(out);
}

// Skips ancestors that are not frames, so a frame below plain scene nodes still lays out in the
// next frame up. Null means there is no frame above.
CSceneFrame2d* CSceneFrame2d::GetParentFrame2d() {
    for (CSceneNode* n = GetParent(); n; n = n->GetParent())
        if (n->IsKindOf("CSceneFrame2d")) return static_cast<CSceneFrame2d*>(n);
    return nullptr;
}

// For an ordinary frame this is its pixel size at the origin, without position, percentages or
// alignment.
void CSceneFrame2d::GetReferenceRect(CIntRect& out) {
    if (IsUserInterfaceRoot) GetUserInterfaceRect(out);
    else out = CIntRect(0, 0, m_width, m_height);
}

// Interpolates between the parent's edges and adds the pixel offset. With edges 100 and 300, 25
// percent and an offset of 10, the result is 75 + 10 + 75 = 160. The fraction is cut off only
// after the whole sum.
void CSceneFrame2d::ComputeAnchor(const CIntRect& p, int32_t& x, int32_t& y) const {
    const float px = m_percentageX * 0.01f, py = m_percentageY * 0.01f;
    const float fx = (1.0f - px) * static_cast<float>(p.left) + static_cast<float>(m_positionX) +
                     static_cast<float>(p.right) * px;
    const float fy = (1.0f - py) * static_cast<float>(p.top) + static_cast<float>(m_positionY) +
                     static_cast<float>(p.bottom) * py;
    x = TruncToInt(fx);
    y = TruncToInt(fy);
}

void CSceneFrame2d::UpdateLayout() {
    CIntRect p;
    GetParentRect(p);
    int32_t x = 0, y = 0;
    ComputeAnchor(p, x, y);
    // Pixel and percentage sizes are added: Width 10 with 50 percent of a parent 200 wide gives
    // 110.
    const int32_t w = AddInt(m_width, TruncToInt(static_cast<float>(SubInt(p.right, p.left)) * (m_percentageWidth * 0.01f)));
    const int32_t h =
        AddInt(m_height, TruncToInt(static_cast<float>(SubInt(p.bottom, p.top)) * (m_percentageHeight * 0.01f)));
    ScreenRect = ApplyAlignment(x, w, y, h);
    // The flag is cleared after ScreenRect is written and before the notification, so whatever
    // OnTransformChanged runs finds a finished layout.
    SetTransformDirty(false);
    OnTransformChanged();
}

// The anchor is the frame's left, middle or right point according to the alignment, and likewise
// vertically. Halving is integer division: anchor 160 with width 33 and centre alignment gives 144
// to 177. The far edge is derived from the near one, so the size is kept exactly.
CIntRect CSceneFrame2d::ApplyAlignment(int32_t x, int32_t w, int32_t y, int32_t h) const {
    CIntRect r;
    switch (m_horizontalAlignment) {
    case FRAME_2D_HORIZONTAL_ALIGNMENT_Center: r.left = SubInt(x, w / 2); break;
    case FRAME_2D_HORIZONTAL_ALIGNMENT_Right: r.left = SubInt(x, w); break;
    default: r.left = x; break;
    }
    switch (m_verticalAlignment) {
    case FRAME_2D_VERTICAL_ALIGNMENT_Center: r.top = SubInt(y, h / 2); break;
    case FRAME_2D_VERTICAL_ALIGNMENT_Bottom: r.top = SubInt(y, h); break;
    default: r.top = y; break;
    }
    r.right = AddInt(r.left, w);
    r.bottom = AddInt(r.top, h);
    return r;
}

void CSceneFrame2d::GetContainerRect(CIntRect& out) {
    if (CSceneFrame2d* parent = GetParentFrame2d()) {
        out = parent->GetScreenRect();
        return;
    }
    // The first source that answers wins: the viewport being rendered, then the focused one, then
    // the game's. Later sources are not asked, so changing the order changes which viewport a
    // top-level frame fills.
    if (RenderingViewportRect(out) || FocusedViewportRect(out) || GameViewportRect(GetGame(), out)) return;
    // No viewport source at all: an empty container rather than a stale one.
    out = CIntRect();
}

// The root's size is the smaller of the HUD manager's share of the container and the root's own
// percentage plus pixels. In a container 320 wide with a share of 50 and a root at 100 percent,
// the width is 160 and the span 80 to 240.
void CSceneFrame2d::GetUserInterfaceRect(CIntRect& out) {
    CIntRect p;
    // Must ask for the container, not the parent rectangle: for the root GetParentRect leads back
    // here through GetReferenceRect and would recurse without end.
    GetContainerRect(p);
    const int32_t pw = SubInt(p.right, p.left), ph = SubInt(p.bottom, p.top);
    // Without a HUD manager the cap is the whole container.
    float sx = 1.0f, sy = 1.0f;
    if (CHudManager* hud = CHudManager::Instance()) {
        sx = static_cast<float>(hud->UserInterfaceWidthPercentage) * 0.01f;
        sy = static_cast<float>(hud->UserInterfaceHeightPercentage) * 0.01f;
    }
    const int32_t w = std::min(TruncToInt(static_cast<float>(pw) * sx),
                               TruncToInt(m_percentageWidth * 0.01f * static_cast<float>(pw) + static_cast<float>(m_width)));
    const int32_t h = std::min(TruncToInt(static_cast<float>(ph) * sy),
                               TruncToInt(m_percentageHeight * 0.01f * static_cast<float>(ph) + static_cast<float>(m_height)));
    // The midpoint is summed in 64 bits because left + right may exceed the int32_t range.
    out.left = SubInt(SaturateToInt((int64_t{p.left} + p.right) / 2), w / 2);
    out.top = SubInt(SaturateToInt((int64_t{p.top} + p.bottom) / 2), h / 2);
    out.right = AddInt(out.left, w);
    out.bottom = AddInt(out.top, h);
}

void CSceneFrame2d::DrawEditionOutline() {
    LayOutIfDirty();
    CDrawPrimitives* draw = CDrawPrimitives::Get();
    CRenderer* renderer = CRenderer::Get();
    if (!draw) return;
    // Without a renderer the mode counts as normal, in which only a selected frame is outlined.
    const EFrame2dRenderMode mode = renderer ? renderer->GetFrame2dRenderMode() : FRAME_2D_RENDER_MODE_Normal;
    const CIntRect& r = ScreenRect;
    if (mode == FRAME_2D_RENDER_MODE_ShowSolid) {
        draw->SetCurrentColor(m_editionColor);
        draw->DrawRect2d(r.left, r.top, r.right, r.bottom, kPrimWireframe);
        draw->ResetColor();
    }
    // Selection takes precedence over the dotted mode and uses the reset colour instead of the
    // edition colour. In solid mode its dotted outline comes on top of the rectangle drawn above.
    if (IsSelected()) {
        draw->ResetColor();
        draw->DrawDottedRect2d(r.left, r.top, r.right, r.bottom);
    } else if (mode == FRAME_2D_RENDER_MODE_ShowDotted) {
        draw->SetCurrentColor(m_editionColor);
        draw->DrawDottedRect2d(r.left, r.top, r.right, r.bottom);
        draw->ResetColor();
    }
}

Result CSceneFrame2d::Render2d() {
    DrawEditionOutline();
    return kOk;
}

// Inside gives distance 0, outside kPickMiss; the third argument is ignored. Right and bottom
// edges are exclusive, so a frame from 0 to 32 takes 31.5 but not 32, and two frames sharing an
// edge do not both claim it.
float CSceneFrame2d::GetPickDistance2d(float x, float y, float) {
    LayOutIfDirty();
    const CIntRect& r = ScreenRect;
    // Compared in floats: a point left of the edge by a fraction is outside.
    return x >= static_cast<float>(r.left) && x < static_cast<float>(r.right) && y >= static_cast<float>(r.top) &&
                   y < static_cast<float>(r.bottom)
               ? 0.0f
               : kPickMiss;
}

}  // namespace brisko
