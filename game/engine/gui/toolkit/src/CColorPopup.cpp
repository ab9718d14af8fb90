/*
 * Lets the user pick a colour from a hue ring with a saturation and value triangle inside it, from
 * number fields or from an alpha slider. A drag on the ring reports to the popup, which converts
 * to RGB, rewrites the fields and fires onColorChanged. Typed numbers go the other way: they are
 * read, clamped, converted and pushed to the ring. Hue is kept in degrees and the other components
 * as fractions from 0 to 1, while the fields show whole degrees, percentages or 0 to 255. Ring and
 * popup each hold their own hue, saturation and value, which have to be kept in step.
 */
#include "toolkit/CColorPopup.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/CPlatformMouse.h"
#include "platform/gfx/Device.h"
#include "render/CRenderer.h"
#include "render/RenderDevice.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "toolkit/CEdit.h"
#include "toolkit/CLabel.h"
#include "toolkit/CSlider.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/ColorConversion.h"
#include "ToolkitDrawing.h"

namespace brisko {
namespace {

// The mouse handlers capture nothing and reach the ring through this pointer, doing nothing when
// it is null.
CColorRingHSV* g_draggedRing = nullptr;
// 120 degrees in radians, the angle between two corners of the triangle.
constexpr float kThirdTurn = 2.0943951f;

// Handed to the device as raw memory with its size as the stride, so the order and type of the
// fields must match what the shader reads: four position floats, then four colour floats.
struct ColorVertex {
    float x, y, z, rhw;
    float r, g, b, a;
};

// Takes half a pixel off both coordinates, the usual shift for pretransformed vertices under
// Direct3D 9 rules, where pixel centres lie on whole coordinates.
ColorVertex Vertex(float x, float y, float r, float g, float b) { return {x - 0.5f, y - 0.5f, 0.9f, 1.0f, r, g, b, 1.0f}; }

// Splits the circle into six sectors of 60 degrees, each with one channel rising or falling. For
// 90, i is 1 and f is 0.5, giving (0.5, 1, 0). The hue must stay below 360: exactly 360 would land
// in the last case with f at 0 and give magenta instead of red.
void SaturatedHue(float h, float& r, float& g, float& b) {
    const int32_t i = static_cast<int32_t>(h / 60.0f);
    const float f = h / 60.0f - static_cast<float>(i);
    switch (i) {
    case 0: r = 1, g = f, b = 0; break;
    case 1: r = 1 - f, g = 1, b = 0; break;
    case 2: r = 0, g = 1, b = f; break;
    case 3: r = 0, g = 1 - f, b = 1; break;
    case 4: r = f, g = 0, b = 1; break;
    default: r = 1, g = 0, b = 1 - f; break;
    }
}

// count is the number of primitives, not of vertices: the strip of 66 vertices is drawn with a
// count of 64.
void DrawColorVertices(int32_t primitiveType, uint32_t count, const ColorVertex* vertices) {
    CDrawPrimitives* primitives = CDrawPrimitives::Get();
    gfx::Device* device = GetD3DDevice();
    if (!primitives || !device || count == 0) return;
    primitives->BeginBasicShader(0, BASIC_SHADER_SolidTransformedColor);
    device->DrawPrimitiveUP(CRenderer::ToD3DPrimitiveType(primitiveType), count, vertices, sizeof(ColorVertex));
    primitives->EndBasicShader();
}

// The z part of the cross product, zero for parallel vectors. HitTriangle relies on that to cancel
// one unknown at a time.
float Cross(float ux, float uy, float vx, float vy) { return ux * vy - uy * vx; }

}  // namespace

BRISKO_IMPLEMENT_CLASS(CColorRingHSV, CWindow, false)
void CColorRingHSV::RegisterProperties(CClassInfo*) {}

CColorRingHSV::CColorRingHSV() { BRISKO_CONSTRUCT_CLASS(); }

CColorRingHSV* CColorRingHSV::DraggedRing() { return g_draggedRing; }

Result CColorRingHSV::Initialize() {
    if (Failed(CWindow::Initialize())) return kGenericFailure;
    OnResize(Width(), Height());
    return kOk;
}

Result CColorRingHSV::Uninitialize() {
    // A drag left running would keep calling this ring through g_draggedRing after it is gone.
    if (g_draggedRing == this) EndDrag();
    return CWindow::Uninitialize();
}

void CColorRingHSV::OnResize(int32_t, int32_t) {
    const int32_t w = Width(), h = Height();
    centerX = w / 2;
    centerY = h / 2;
    const float r = static_cast<float>(std::min(w, h) / 2 - 8);
    outerRadius = r;
    innerRadius = r * 4 * 0.2f;
    triangleRadius = r * 3 * 0.25f;
}

// Gives the pure hue corner on the right, then black at the lower left and white at the upper
// left, as y grows downwards. With t 39 around (60, 60) they are about (99, 60), (40.5, 93.8) and
// (40.5, 26.2). The triangle does not turn with the hue, and drawing and hit testing both depend
// on this corner order.
void CColorRingHSV::Corners(float t, float cx, float cy, Point out[3]) const {
    out[0] = {cx + t, cy};
    out[1] = {cx + t * std::cos(kThirdTurn), cy - t * std::sin(-kThirdTurn)};
    out[2] = {cx + t * std::cos(kThirdTurn), cy - t * std::sin(kThirdTurn)};
}

void CColorRingHSV::DrawContent() {
    // A ring without room draws nothing.
    if (outerRadius <= 0.0f) return;
    CIntRect client;
    GetClientRect(client);
    const float cx = static_cast<float>(client.left + centerX), cy = static_cast<float>(client.top + centerY);
    // 33 pairs of outer and inner points. The last pair repeats the first angle to close the ring.
    ColorVertex strip[66];
    float theta = 0.0f;
    for (int32_t k = 0; k <= 32; ++k) {
        float r, g, b;
        // The remainder turns the closing 360 degrees into 0, so the seam has the same red on both
        // sides.
        SaturatedHue(static_cast<float>(static_cast<int32_t>(static_cast<float>(k) * 11.25f) % 360), r, g, b);
        const float c = std::cos(theta), s = std::sin(theta);
        strip[2 * k] = Vertex(cx + outerRadius * c, cy - outerRadius * s, r, g, b);
        strip[2 * k + 1] = Vertex(cx + innerRadius * c, cy - innerRadius * s, r, g, b);
        theta += 0.19634955f;
    }
    DrawColorVertices(kPrimitiveTriangleStrip, 64, strip);
    Point p[3];
    Corners(triangleRadius, cx, cy, p);
    float r0 = 0, g0 = 0, b0 = 0, r1 = 0, g1 = 0, b1 = 0, r2 = 0, g2 = 0, b2 = 0;
    // Pure hue, black and white at the corners; blending between them shows every saturation and
    // value of this hue.
    HsvToRgb(hue, 1, 1, r0, g0, b0);
    HsvToRgb(hue, 0, 0, r1, g1, b1);
    HsvToRgb(hue, 0, 1, r2, g2, b2);
    const ColorVertex triangle[3] = {Vertex(p[0].x, p[0].y, r0, g0, b0), Vertex(p[1].x, p[1].y, r1, g1, b1),
                                     Vertex(p[2].x, p[2].y, r2, g2, b2)};
    DrawColorVertices(kPrimitiveTriangleList, 1, triangle);
    CDrawPrimitives* primitives = CDrawPrimitives::Get();
    if (!primitives) return;
    // The last factor is 1/360, so a hue of 90 becomes a quarter turn. Subtracting the sine below
    // puts that at the top, matching the direction HueMotion measures in.
    const float angle = hue * 6.2831855f * 0.0027777778f;
    const float mid = 0.5f * (outerRadius + innerRadius);
    primitives->SetCurrentColor(CColor(0, 0, 0, 1));
    primitives->DrawFilledCircle2d(cx + mid * std::cos(angle), cy - mid * std::sin(angle),
                                   0.4f * (outerRadius - innerRadius));
    // Goes from black towards white by value, bent towards the hue corner by saturation. Value 0
    // gives the black corner whatever the saturation; value and saturation both 1 give the hue
    // corner. HitTriangle solves the same equation backwards, so the two must change together.
    const float px = p[1].x + value * ((p[2].x - p[1].x) + saturation * (p[0].x - p[2].x));
    const float py = p[1].y + value * ((p[2].y - p[1].y) + saturation * (p[0].y - p[2].y));
    const int32_t X = static_cast<int32_t>(px), Y = static_cast<int32_t>(py);
    // A white box inside a black one stays visible on light and dark shades alike.
    primitives->SetCurrentColor(CColor(1, 1, 1, 1));
    primitives->DrawRect2d(X - 2, Y - 2, X + 3, Y + 3, kPrimWireframe);
    primitives->SetCurrentColor(CColor(0, 0, 0, 1));
    primitives->DrawRect2d(X - 3, Y - 3, X + 4, Y + 4, kPrimWireframe);
    primitives->ResetColor();
}

// Without the snap pointers this is a pure test. With both, it also updates saturation and value,
// and for a point outside it writes the nearest edge point; for a point inside the snap outputs
// are left as they were. Coordinates are relative to the client area.
bool CColorRingHSV::HitTriangle(int32_t x, int32_t y, int32_t* snapX, int32_t* snapY) {
    const float px = static_cast<float>(x), py = static_cast<float>(y);
    const float cx = static_cast<float>(centerX), cy = static_cast<float>(centerY);
    Point c[3];
    // Slightly larger than the drawn triangle, so a press just past an edge still counts as a hit.
    Corners(triangleRadius + 1.5f, cx, cy, c);
    int32_t crossings = 0;
    for (int32_t i = 0; i < 3; ++i) {
        const Point& a = c[i];
        const Point& b = c[(i + 1) % 3];
        const bool aAbove = a.y < py, bAbove = b.y < py;
        // Counts the edges crossed by a ray to the right; an odd number means inside. Skipping
        // edges with both ends on the same side also keeps horizontal ones out of the division
        // below.
        if (aAbove == bAbove) continue;
        const float xAt = a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y);
        if (xAt > px) ++crossings;
    }
    const bool inside = (crossings & 1) != 0;
    if (!snapX || !snapY) return inside;
    if (!inside) {
        float best = 3.4028235e38f, bx = px, by = py;
        for (int32_t i = 0; i < 3; ++i) {
            const Point& a = c[i];
            const Point& b = c[(i + 1) % 3];
            const float ex = b.x - a.x, ey = b.y - a.y;
            const float len = ex * ex + ey * ey;
            float t = len > 0.0f ? ((px - a.x) * ex + (py - a.y) * ey) / len : 0.0f;
            // Clamping keeps the projected point on the edge itself, so beyond its ends the corner
            // is the nearest point.
            t = std::clamp(t, 0.0f, 1.0f);
            const float qx = a.x + t * ex, qy = a.y + t * ey;
            const float d = (qx - px) * (qx - px) + (qy - py) * (qy - py);
            if (d < best) best = d, bx = qx, by = qy;
        }
        *snapX = static_cast<int32_t>(bx);
        *snapY = static_cast<int32_t>(by);
    }
    Point p[3];
    Corners(triangleRadius, cx, cy, p);
    const float ax = p[0].x - p[2].x, ay = p[0].y - p[2].y;
    const float bx = p[2].x - p[1].x, by = p[2].y - p[1].y;
    const float qx = px - p[1].x, qy = py - p[1].y;
    // With q the offset from black, b the side from black to white and a the side from white to
    // the hue corner, q = v * (b + s * a). Crossing with a removes s and gives v; crossing with b
    // then gives s. Halfway between black and white, v is 0.5 and s is 0.
    float v = Cross(qx, qy, ax, ay) / Cross(bx, by, ax, ay);
    // Near black the division by v would blow up, and saturation makes no visible difference
    // there, so it is set to 0.
    float s = v < 0.001f ? 0.0f : Cross(qx, qy, bx, by) / (Cross(ax, ay, bx, by) * v);
    value = std::clamp(v, 0.0f, 1.0f);
    saturation = std::clamp(s, 0.0f, 1.0f);
    return inside;
}

void CColorRingHSV::OnMouseDown(int32_t x, int32_t y, int32_t, uint32_t) {
    // A ring without room starts no drag.
    if (outerRadius <= 0.0f) return;
    const float dx = static_cast<float>(x - centerX), dy = static_cast<float>(y - centerY);
    const float d2 = static_cast<float>(static_cast<int32_t>(dx * dx + dy * dy));
    CPlatformMouse::MoveHandler motion;
    // Compares squared distances to avoid a root. The press just chooses which motion handler to
    // install; hue, saturation and value change with the first movement. A press on neither ring
    // nor triangle returns before any capture.
    if (innerRadius * innerRadius <= d2 && d2 <= outerRadius * outerRadius)
        motion = [](int32_t mx, int32_t my, int32_t) { if (g_draggedRing) g_draggedRing->HueMotion(mx, my); };
    else if (HitTriangle(x, y))
        motion = [](int32_t mx, int32_t my, int32_t) {
            if (g_draggedRing) g_draggedRing->SaturationValueMotion(mx, my);
        };
    else
        return;
    CPlatformMouse* mouse = CPlatformMouse::Get();
    if (!mouse->IsCaptured()) mouse->ClipToRoot();
    mouse->BeginDragCapture([](int) { if (g_draggedRing) g_draggedRing->EndDrag(); }, std::move(motion));
    dragging = true;
    g_draggedRing = this;
}

void CColorRingHSV::HueMotion(int32_t dx, int32_t dy) {
    CPlatformMouse* mouse = CPlatformMouse::Get();
    // The cursor is moved first, because the hue is worked out from its new position.
    mouse->MoveBy(dx, dy);
    CIntRect client;
    GetClientRect(client);
    const float X = static_cast<float>(mouse->PositionX - client.left);
    const float Y = static_cast<float>(mouse->PositionY - client.top);
    // The last two factors turn radians into degrees. atan2 gives -180 to 180, so negative angles
    // are raised by a full turn: straight below the centre gives -90, which becomes 270. The ring
    // keeps the fraction, while the callback gets whole degrees.
    hue = std::atan2(static_cast<float>(centerY) - Y, X - static_cast<float>(centerX)) * 180.0f * 0.31830987f;
    if (hue < 0.0f) hue += 360.0f;
    onHueChanged(static_cast<int32_t>(hue));
}

// Outside the triangle the cursor is put on the nearest edge point, so it slides along the edge
// instead of leaving. HitTriangle has stored the new saturation and value by the time they are
// reported.
void CColorRingHSV::SaturationValueMotion(int32_t dx, int32_t dy) {
    CPlatformMouse* mouse = CPlatformMouse::Get();
    CIntRect client;
    GetClientRect(client);
    const int32_t x = mouse->PositionX + dx - client.left, y = mouse->PositionY + dy - client.top;
    int32_t sx = x, sy = y;
    if (HitTriangle(x, y, &sx, &sy)) mouse->SetPosition(x + client.left, y + client.top);
    else mouse->SetPosition(sx + client.left, sy + client.top);
    onSVChanged(saturation, value);
}

void CColorRingHSV::EndDrag() {
    SetCursorShapeIfPresent(0);
    if (CPlatformMouse* mouse = CPlatformMouse::Instance()) mouse->EndDragCapture();
    dragging = false;
    if (g_draggedRing == this) g_draggedRing = nullptr;
}

BRISKO_IMPLEMENT_CLASS(CColorPopup, CWindow, false)
void CColorPopup::RegisterProperties(CClassInfo*) {}

CColorPopup::CColorPopup() { BRISKO_CONSTRUCT_CLASS(); }

namespace {

template <typename T>
T* MakeChild(CWindow* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
    T* window = static_cast<T*>(T::CreateInstance());
    window->Initialize();
    window->SetPosition(x, y);
    window->SetSize(w, h);
    parent->AddChild(window, false);
    return window;
}

CLabel* MakeLabel(CWindow* parent, const char* text, int32_t x, int32_t y, int32_t w, int32_t flags) {
    CLabel* label = MakeChild<CLabel>(parent, x, y, w, 16);
    label->SetTextFont(0);
    label->Text().SetFlags(flags);
    label->SetText(text);
    return label;
}

CEdit* MakeField(CWindow* parent, int32_t x, int32_t y) {
    CEdit* edit = MakeChild<CEdit>(parent, x, y, 28, 16);
    edit->SetTextFont(0);
    edit->Text().SetFlags(CTextBuffer::kAlignRight | CTextBuffer::kCentreVertical);
    return edit;
}

void SetFieldText(CEdit* field, int32_t number) {
    if (!field) return;
    // Room enough for the longest int32_t, 11 characters with its sign, plus the terminator.
    char buffer[13];
    std::snprintf(buffer, sizeof buffer, "%d", number);
    field->SetText(buffer);
}

}  // namespace

Result CColorPopup::Initialize() {
    if (Failed(CWindow::Initialize())) return kGenericFailure;
    SetDecoratorType(DECORATOR_RaisedThick);
    SetSize(223, 124);
    ring = static_cast<CColorRingHSV*>(CColorRingHSV::CreateInstance());
    ring->SetFillBackground(false);
    ring->Initialize();
    ring->SetPosition(0, 0);
    ring->SetSize(120, 120);
    AddChild(ring, false);
    const int32_t right = CTextBuffer::kAlignRight | CTextBuffer::kCentreVertical;
    const int32_t centred = CTextBuffer::kCentreVertical;
    hueLabel = MakeLabel(this, "H:", 112, 10, 15, right);
    hueEdit = MakeField(this, 127, 10);
    degreeLabel = MakeLabel(this, "'", 157, 10, 15, centred);
    saturationLabel = MakeLabel(this, "S:", 112, 26, 15, right);
    saturationEdit = MakeField(this, 127, 26);
    saturationUnitLabel = MakeLabel(this, "%", 157, 26, 15, centred);
    valueLabel = MakeLabel(this, "V:", 112, 42, 15, right);
    valueEdit = MakeField(this, 127, 42);
    valueUnitLabel = MakeLabel(this, "%", 157, 42, 15, centred);
    redLabel = MakeLabel(this, "R:", 167, 10, 15, right);
    redEdit = MakeField(this, 182, 10);
    greenLabel = MakeLabel(this, "G:", 167, 26, 15, right);
    greenEdit = MakeField(this, 182, 26);
    blueLabel = MakeLabel(this, "B:", 167, 42, 15, right);
    blueEdit = MakeField(this, 182, 42);
    alphaLabel = MakeLabel(this, "A:", 145, 80, 15, right);
    alphaEdit = MakeField(this, 160, 80);
    // Alpha is changed through the slider; this field just shows it and gets no Enter or Escape
    // handler.
    alphaEdit->SetReadOnly(true);
    alphaUnitLabel = MakeLabel(this, "%", 190, 80, 20, centred);
    alphaSlider = static_cast<CSlider*>(CSlider::CreateInstance());
    alphaSlider->orientation = 0;
    alphaSlider->Initialize();
    alphaSlider->SetPosition(115, 96);
    alphaSlider->SetSize(95, 16);
    alphaSlider->SetMinimum(0);
    alphaSlider->SetMaximum(100);
    alphaSlider->SetStep(1);
    AddChild(alphaSlider, false);

    ring->onHueChanged.Bind(this, &CColorPopup::OnRingHue);
    ring->onSVChanged.Bind(this, &CColorPopup::OnRingSV);
    // Enter in any one field applies its whole group of three, while Escape drops what was typed
    // by rewriting the fields from the stored colour.
    for (CEdit* field : {hueEdit, saturationEdit, valueEdit}) field->onEnter.Bind(this, &CColorPopup::ApplyHSVText);
    for (CEdit* field : {redEdit, greenEdit, blueEdit}) field->onEnter.Bind(this, &CColorPopup::ApplyRGBText);
    for (CEdit* field : {hueEdit, saturationEdit, valueEdit, redEdit, greenEdit, blueEdit}) {
        field->onEscape.Bind(this, &CColorPopup::RefreshFields);
        field->validateOnLeave = true;
    }
    alphaSlider->onValueChanged.Bind(this, &CColorPopup::OnAlphaSlider);
    RefreshFields();
    return kOk;
}

Result CColorPopup::Uninitialize() {
    // Works on a copy, since RemoveChild changes the list being walked.
    std::vector<CWindow*> children = GetChildren();
    for (CWindow* child : children) {
        RemoveChild(child);
        child->Uninitialize();
    }
    // RefreshFields, PushToRing and IsEditing test these pointers, so clearing them keeps later
    // calls away from the removed children.
    ring = nullptr;
    hueEdit = saturationEdit = valueEdit = redEdit = greenEdit = blueEdit = alphaEdit = nullptr;
    hueLabel = saturationLabel = valueLabel = redLabel = greenLabel = blueLabel = alphaLabel = nullptr;
    degreeLabel = saturationUnitLabel = valueUnitLabel = alphaUnitLabel = nullptr;
    alphaSlider = nullptr;
    return CWindow::Uninitialize();
}

// Losing focus closes the popup for good: onClosed runs while the children still exist, then the
// popup leaves the root window and tears itself down. It needs Initialize again before another
// use.
void CColorPopup::OnFocusChainLeave() {
    onClosed();
    CWindowManager* manager = CWindowManager::Instance();
    if (CWindow* rootWindow = manager ? manager->GetRootWindow() : nullptr) rootWindow->RemoveChild(this);
    Uninitialize();
}

bool CColorPopup::IsEditing() const {
    if (ring && ring->dragging) return true;
    CWindowManager* manager = CWindowManager::Instance();
    CWindow* focus = manager ? manager->GetFocusWindow() : nullptr;
    // Has to come before the loop: with the fields cleared, a null focus would match a null field.
    if (!focus) return false;
    for (CEdit* field : {hueEdit, saturationEdit, valueEdit, redEdit, greenEdit, blueEdit})
        if (focus == field) return true;
    return false;
}

// Text without a leading number reads as 0 and "12abc" as 12. Numbers too large are held at the
// int32_t limits, and callers clamp further to their own range.
int32_t CColorPopup::ReadInteger(const CEdit* field) {
    if (!field) return 0;
    const std::string text = field->Text().GetText();
    errno = 0;
    const long long number = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(number, INT32_MIN, INT32_MAX));
}

// Casts cut off fractions rather than round: a red of 0.5 is 127.5 and shows as 127.
void CColorPopup::RefreshFields() {
    SetFieldText(hueEdit, static_cast<int32_t>(hue));
    SetFieldText(saturationEdit, static_cast<int32_t>(saturation * 100.0f));
    SetFieldText(valueEdit, static_cast<int32_t>(value * 100.0f));
    SetFieldText(redEdit, static_cast<int32_t>(color.r * 255.0f));
    SetFieldText(greenEdit, static_cast<int32_t>(color.g * 255.0f));
    SetFieldText(blueEdit, static_cast<int32_t>(color.b * 255.0f));
    SetFieldText(alphaEdit, static_cast<int32_t>(color.a * 100.0f));
    if (alphaSlider) alphaSlider->SetValue(static_cast<float>(static_cast<int32_t>(color.a * 100.0f)));
}

// The ring draws from its own copies, so without this its markers would stay put after typed input
// or SetColor.
void CColorPopup::PushToRing() {
    if (!ring) return;
    ring->hue = hue;
    ring->saturation = saturation;
    ring->value = value;
}

void CColorPopup::OnRingHue(int32_t h) {
    hue = static_cast<float>(h);
    // A colour this close to grey looks the same at any hue, so turning the ring would show
    // nothing. Saturation and value jump to full instead: from white, a hue of 120 gives pure
    // green.
    if (saturation <= 0.02f) saturation = value = 1.0f;
    HsvToRgb(hue, saturation, value, color);
    color.a = hsvAlpha;
    RefreshFields();
    onColorChanged();
}

void CColorPopup::OnRingSV(float s, float v) {
    saturation = s;
    value = v;
    HsvToRgb(hue, s, v, color);
    color.a = hsvAlpha;
    RefreshFields();
    onColorChanged();
}

void CColorPopup::ApplyHSVText() {
    // The remainder keeps the sign; a negative hue is brought into 0..359 so the conversion
    // defines every channel.
    int32_t h = ReadInteger(hueEdit) % 360;
    // Typing -30 gives 330, and 725 gives 5.
    if (h < 0) h += 360;
    hue = static_cast<float>(h);
    saturation = static_cast<float>(std::clamp(ReadInteger(saturationEdit), 0, 100)) * 0.01f;
    value = static_cast<float>(std::clamp(ReadInteger(valueEdit), 0, 100)) * 0.01f;
    HsvToRgb(hue, saturation, value, color);
    PushToRing();
    RefreshFields();
    onColorChanged();
}

void CColorPopup::ApplyRGBText() {
    const float r = static_cast<float>(std::clamp(ReadInteger(redEdit), 0, 255)) * 0.003921569f;
    const float g = static_cast<float>(std::clamp(ReadInteger(greenEdit), 0, 255)) * 0.003921569f;
    const float b = static_cast<float>(std::clamp(ReadInteger(blueEdit), 0, 255)) * 0.003921569f;
    // The factor above is 1/255. There is no alpha among these fields, so the current one is
    // carried over.
    color = CColor(r, g, b, color.a);
    RgbToHsv(r, g, b, hue, saturation, value);
    hsvAlpha = color.a;
    PushToRing();
    RefreshFields();
    onColorChanged();
}

void CColorPopup::OnAlphaSlider(float x) {
    // Both copies are set, or the next ring drag would bring the old alpha back from hsvAlpha.
    color.a = hsvAlpha = x * 0.01f;
    RefreshFields();
    onColorChanged();
}

// Ignored during a ring drag, so a caller's update cannot pull the colour from under the user. The
// colour is stored as given, not after a trip through HSV, and this method does not itself call
// onColorChanged.
void CColorPopup::SetColor(const CColor& colour) {
    if (ring && ring->dragging) return;
    RgbToHsv(colour.r, colour.g, colour.b, hue, saturation, value);
    hsvAlpha = colour.a;
    color = colour;
    PushToRing();
    RefreshFields();
}

}  // namespace brisko
