/*
 * Places a toolkit edit control on a HUD bitmap and draws its text as part of the item. The item
 * keeps its own copy of the settings: setters store the value and forward it if the control
 * exists, and Initialize hands the stored values to the newly created control. SetWindow makes the
 * control a child of a window, and Uninitialize detaches and drops it. Render2d realigns the
 * control with the item's screen rectangle on each visible frame before drawing the text.
 */
#include "hud/CHudEditBitmap.h"

#include "core/PropertyRegistration.h"
#include "hud/CSceneFrame2d.h"
#include "sceneobjects/CFont.h"
#include "toolkit/CEdit.h"
#include "toolkit/CWindow.h"
#include "toolkit/CWindowShared.h"

namespace brisko {
namespace {

// A function-local static is built on first use, so class registration can ask for it at any point
// during start-up, and the returned reference stays valid afterwards. The other three accessors
// work the same way.
const CStringConverterEnum& EditHorizontalAlignConverter() {
    static const CHudEnumConverter c("EEditHorizontalAlign", "EDIT_HORIZONTAL_ALIGNEMENT_",
                                     {{"EDIT_HORIZONTAL_ALIGNEMENT_Left", EDIT_HORIZONTAL_ALIGNEMENT_Left},
                                      {"EDIT_HORIZONTAL_ALIGNEMENT_Center", EDIT_HORIZONTAL_ALIGNEMENT_Center},
                                      {"EDIT_HORIZONTAL_ALIGNEMENT_Right", EDIT_HORIZONTAL_ALIGNEMENT_Right}});
    return c;
}
const CStringConverterEnum& EditVerticalAlignConverter() {
    static const CHudEnumConverter c("EEditVerticalAlign", "EDIT_VERTICAL_ALIGNEMENT_",
                                     {{"EDIT_VERTICAL_ALIGNEMENT_Top", EDIT_VERTICAL_ALIGNEMENT_Top},
                                      {"EDIT_VERTICAL_ALIGNEMENT_Center", EDIT_VERTICAL_ALIGNEMENT_Center},
                                      {"EDIT_VERTICAL_ALIGNEMENT_Bottom", EDIT_VERTICAL_ALIGNEMENT_Bottom}});
    return c;
}
// Calling the converter's accessor here makes sure the converter is built before the serializer
// that takes it.
const CSerializerEnum& EditHorizontalAlignSerializer() {
    static const CSerializerEnum s(EditHorizontalAlignConverter());
    return s;
}
const CSerializerEnum& EditVerticalAlignSerializer() {
    static const CSerializerEnum s(EditVerticalAlignConverter());
    return s;
}

// Falls back to white when the shared window settings don't exist.
CColor EditBackground() {
    CWindowShared* shared = CWindowShared::Instance();
    return shared ? shared->editBackground : CColor(1, 1, 1, 1);
}

// Changes just the given bits and keeps the rest: flags 5 with flag 4 switched off become 1.
void SetTextFlag(CTextBuffer& text, int32_t flag, bool on) {
    text.SetFlags(on ? (text.GetFlags() | flag) : (text.GetFlags() & ~flag));
}

}  // namespace

BRISKO_IMPLEMENT_CLASS(CHudEditBitmap, CHudBitmap, false)

void CHudEditBitmap::RegisterProperties(CClassInfo* ci) {
    using C = CHudEditBitmap;
    RegisterValueProperty<int32_t, C>(ci, "EditPositionX", &C::GetEditPositionX, nullptr, &C::SetEditPositionX, 0);
    RegisterValueProperty<int32_t, C>(ci, "EditPositionY", &C::GetEditPositionY, nullptr, &C::SetEditPositionY, 0);
    RegisterValueProperty<int32_t, C>(ci, "EditWidth", &C::GetEditWidth, nullptr, &C::SetEditWidth, 0);
    RegisterValueProperty<int32_t, C>(ci, "EditHeight", &C::GetEditHeight, nullptr, &C::SetEditHeight, 0);
    RegisterEnumProperty<EEditVerticalAlign, C>(ci, "VerticalAlignement", "EEditVerticalAlign",
                                                EditVerticalAlignConverter(), EditVerticalAlignSerializer(),
                                                &C::GetVerticalAlignement, nullptr, &C::SetVerticalAlignement,
                                                EDIT_VERTICAL_ALIGNEMENT_Center);
    RegisterEnumProperty<EEditHorizontalAlign, C>(ci, "HorizontalAlignement", "EEditHorizontalAlign",
                                                  EditHorizontalAlignConverter(), EditHorizontalAlignSerializer(),
                                                  &C::GetHorizontalAlignement, nullptr, &C::SetHorizontalAlignement,
                                                  EDIT_HORIZONTAL_ALIGNEMENT_Left);
    RegisterValueProperty<bool, C>(ci, "ReadOnly", &C::GetReadOnly, nullptr, &C::SetReadOnly, false);
    RegisterValueProperty<bool, C>(ci, "IsSelectable", &C::GetIsSelectable, nullptr, &C::SetIsSelectable, true);
    RegisterValueProperty<bool, C>(ci, "MultiLine", &C::GetMultiLine, nullptr, &C::SetMultiLine, false);
    RegisterValueProperty<bool, C>(ci, "Masked", &C::GetMasked, nullptr, &C::SetMasked, false);
    RegisterValueProperty<bool, C>(ci, "FillingEditArea", &C::GetFillingEditArea, nullptr, &C::SetFillingEditArea,
                                   false);
    RegisterValueProperty<bool, C>(ci, "Collapsed", &C::GetCollapsed, nullptr, &C::SetCollapsed, true);
    RegisterPointerProperty<CFont, C>(ci, "EditFont", "CFont", &C::m_editFont, &C::GetEditFont, nullptr,
                                      &C::SetEditFont);
    RegisterValueProperty<CColor, C>(ci, "EditTextColor", &C::GetEditTextColor, nullptr, &C::SetEditTextColor,
                                     CColor(0, 0, 0, 1));
    RegisterPointerProperty<CWindow, C>(ci, "Window", "CWindow", &C::m_window, &C::GetWindow, nullptr, &C::SetWindow)
        ->SetSaved(false);
}

CHudEditBitmap::CHudEditBitmap() { BRISKO_CONSTRUCT_CLASS(); }

CHudEditBitmap::~CHudEditBitmap() {
    m_editFont.Reset();
    m_window.Reset();
}

CFont* CHudEditBitmap::GetEditFont() const { return static_cast<CFont*>(m_editFont.Get()); }
CWindow* CHudEditBitmap::GetWindow() const { return static_cast<CWindow*>(m_window.Get()); }

// The control takes width and height together, so the stored height is sent along. Before
// Initialize the value is only stored. SetEditHeight mirrors this.
void CHudEditBitmap::SetEditWidth(int32_t v) {
    m_editWidth = v;
    if (m_editControl) m_editControl->SetSize(m_editWidth, m_editHeight);
}

void CHudEditBitmap::SetEditHeight(int32_t v) {
    m_editHeight = v;
    if (m_editControl) m_editControl->SetSize(m_editWidth, m_editHeight);
}

void CHudEditBitmap::SetVerticalAlignement(EEditVerticalAlign v) {
    m_verticalAlign = v;
    if (m_editControl) m_editControl->SetVerticalAlignment(v);
}

void CHudEditBitmap::SetHorizontalAlignement(EEditHorizontalAlign v) {
    m_horizontalAlign = v;
    if (m_editControl) m_editControl->SetHorizontalAlignment(v);
}

void CHudEditBitmap::SetReadOnly(bool v) {
    m_readOnly = v;
    if (!m_editControl) return;
    m_editControl->readOnly = v;
    m_editControl->SetBackgroundColor(EditBackground());
}

void CHudEditBitmap::SetIsSelectable(bool v) {
    m_isSelectable = v;
    if (m_editControl) m_editControl->selectable = v;
}

// Line handling lives in two places, the control's multiLine field and the word wrap flag of its
// text buffer. Both must change together here and in Initialize.
void CHudEditBitmap::SetMultiLine(bool v) {
    m_multiLine = v;
    if (!m_editControl) return;
    m_editControl->multiLine = v;
    SetTextFlag(m_editControl->Text(), CTextBuffer::kWordWrap, v);
}

void CHudEditBitmap::SetMasked(bool v) {
    m_masked = v;
    if (m_editControl) SetTextFlag(m_editControl->Text(), CTextBuffer::kPassword, v);
}

void CHudEditBitmap::SetFillingEditArea(bool v) {
    m_fillingEditArea = v;
    if (m_editControl) m_editControl->SetFillBackground(v);
}

void CHudEditBitmap::SetEditTextColor(const CColor& v) {
    m_editTextColor = v;
    if (m_editControl) m_editControl->Text().textColor = v;
}

void CHudEditBitmap::SetEditFont(CFont* font) {
    m_editFont.Set(font);
    if (m_editControl && font) ApplyFont();
}

// Needs both a font and a control and otherwise does nothing, so Initialize can call it whether or
// not a font was set. The text buffer is handed a pointer to the member m_face, so the font has to
// be put into the face first.
void CHudEditBitmap::ApplyFont() {
    CFont* font = GetEditFont();
    if (!font || !m_editControl) return;
    m_face.SetFont(font);
    CTextBuffer& text = m_editControl->Text();
    text.SetFont(&m_face);
    // The fixed width is that of the asterisk, looked up only if the font's character range
    // includes it. A range of 32 to 126 contains '*' (42); a font starting at 48 gets 0.
    text.fixedCharWidth = font->GetFirstAscii() <= '*' && '*' <= font->GetLastAscii() ? m_face.Advance('*') : 0;
}

void CHudEditBitmap::SetWindow(CWindow* window) {
    // Only a window is accepted; none changes nothing.
    if (!window) return;
    m_window.Set(window);
    // The control is attached only if it exists by now, so SetWindow has to come after Initialize
    // for the control to become a child.
    if (m_editControl) window->AddChild(m_editControl, false);
}

// If the base class fails, no control is created and the setters go on just storing values. From
// the creation on, m_editControl is set, which ApplyFont relies on further down.
Result CHudEditBitmap::Initialize() {
    if (Failed(CHudBitmap::Initialize())) return kGenericFailure;
    m_editControl = static_cast<CEdit*>(CEdit::CreateInstance());
    m_editControl->selectable = m_isSelectable;
    m_editControl->font = GetEditFont();
    m_editControl->Initialize();
    ApplyFont();
    m_editControl->SetFillBackground(m_fillingEditArea);
    m_editControl->multiLine = m_multiLine;
    SetTextFlag(m_editControl->Text(), CTextBuffer::kWordWrap, m_multiLine);
    m_editControl->readOnly = m_readOnly;
    m_editControl->SetBackgroundColor(EditBackground());
    m_editControl->SetDecoratorType(DECORATOR_None);
    m_editControl->OnResize(m_editControl->Width(), m_editControl->Height());
    m_editControl->SetVerticalAlignment(m_verticalAlign);
    m_editControl->SetHorizontalAlignment(m_horizontalAlign);
    m_editControl->Text().textColor = m_editTextColor;
    m_editControl->SetVisible(true);
    // Render2d draws the text itself, so the control's own drawing is turned off to keep it from
    // appearing a second time.
    m_editControl->SetSkipOwnDrawing(true);
    m_editControl->SetSize(m_editWidth, m_editHeight);
    // A first placement from the last known rectangle; Render2d works it out again with the
    // window's client area taken into account.
    m_editControl->SetPosition(m_editPositionX + DrawnRect.left, m_editPositionY + DrawnRect.top);
    SetTextFlag(m_editControl->Text(), CTextBuffer::kPassword, m_masked);
    return kOk;
}

// Detaches the control from its parent before shutting it down, so the window no longer lists it.
// The pointer is then cleared, which turns the setters back into plain stores, makes Render2d skip
// the text and lets a second call pass through.
Result CHudEditBitmap::Uninitialize() {
    if (m_editControl) {
        if (CWindow* parent = m_editControl->GetParent()) parent->RemoveChild(m_editControl);
        m_editControl->Uninitialize();
        m_editControl = nullptr;
    }
    return CHudItem::Uninitialize();
}

Result CHudEditBitmap::Render2d() {
    CHudBitmap::Render2d();
    if (VisibilityState == HUD_STATE_Hidden || !m_editControl) return kOk;
    DrawnRect = GetScreenRect();
    m_editControl->SetSize(m_editWidth, m_editHeight);
    int32_t x = DrawnRect.left, y = DrawnRect.top;
    // Turns screen coordinates into coordinates relative to the window's client area. With the
    // item at x 300, the client area at 100 and EditPositionX 8, the control goes to 208. Without
    // a window the screen position is used as it is.
    if (CWindow* window = GetWindow()) {
        CIntRect client;
        window->GetClientRect(client);
        x -= client.left;
        y -= client.top;
    }
    m_editControl->SetPosition(x + m_editPositionX, y + m_editPositionY);
    // The second argument is true only for a writable control that is in the focus chain, so a
    // read-only text is drawn without it even when focused.
    m_editControl->Text().Draw(m_isSelectable, !m_readOnly && m_editControl->IsInFocusChain(), m_collapsed);
    return kOk;
}

}  // namespace brisko
