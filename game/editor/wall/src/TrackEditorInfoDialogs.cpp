/*
 * Shows two panels of the track editor: the tempo, length and start offset of the level's track,
 * and the beat selected in the timeline, whose time offset and colour can be changed. Both get
 * their data through properties linked to ids and hide their panel while there is nothing to show.
 * Refresh copies data into the controls, and edits go back through handlers bound in Initialize. A
 * typed offset is limited to its beat before it is stored. Colours come from a popup under the
 * root window, tracked by m_popup and m_popupHeld.
 */
#include "editorwall/TrackEditorInfoDialogs.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "app/CPlatformKeyboard.h"
#include "core/Converters.h"
#include "core/IStringConverter.h"
#include "core/PropertyRegistration.h"
#include "TrackItems.h"
#include "editorwall/CTrackEditorBeatButton.h"
#include "toolkit/CColorPopup.h"
#include "toolkit/CEdit.h"
#include "toolkit/CLabel.h"
#include "toolkit/CSlider.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"
#include "wall/CLevelData.h"
#include "wallgems/CBumperManager.h"
#include "wallgems/CPickupManager.h"
#include "wallgems/CSplineGemManager.h"
#include "wallobjects/WallObjectHooks.h"
#include "wallobjects/WallTracks.h"

namespace brisko {

namespace {

// The text read as a float; 0 when it does not read as a number.
float ReadFloat(const std::string& text) {
    float v = 0.0f;
    // Reading stops at the first character that does not fit, so "0.25s" gives 0.25. "nan" and
    // "inf" count as numbers here, so the caller has to deal with them.
    if (std::sscanf(text.c_str(), "%f", &v) != 1) return 0.0f;
    return v;
}

template <typename T>
T* MakeChildControl(CWindow* parent) {
    auto* c = static_cast<T*>(T::CreateInstance());
    c->Initialize();
    parent->AddChild(c, false);
    return c;
}

CLabel* MakeLabel(CWindow* parent, const char* text) {
    auto* label = MakeChildControl<CLabel>(parent);
    label->SetText(text);
    return label;
}

CTrackEditorWindow* MakePanel(CTrackEditorWindow* dialog) {
    auto* panel = static_cast<CTrackEditorWindow*>(CTrackEditorWindow::CreateInstance());
    // The editor is passed on before Initialize, so the panel already has it there. The panel
    // stays hidden until Refresh finds something to show.
    panel->SetEditor(dialog->GetEditor());
    panel->Initialize();
    panel->SetVisible(false);
    dialog->AddChild(panel, false);
    return panel;
}

template <typename T>
void Release(T*& window) {
    if (!window) return;
    // The caller's field is cleared before the window is torn down, so a handler that runs
    // meanwhile finds null there and can return, as OnTimeOffsetValidated does for TimeOffsetEdit.
    CWindow* w = window;
    window = nullptr;
    w->Uninitialize();
}

}  // namespace

// ---- Track information

BRISKO_IMPLEMENT_CLASS(CTrackEditorTrackInformationDialog, CTrackEditorWindow, false)

void CTrackEditorTrackInformationDialog::RegisterProperties(CClassInfo* ci) {
    using C = CTrackEditorTrackInformationDialog;
    RegisterPointerProperty<CLevelData, C>(ci, "LevelData", "CLevelData", &C::m_levelData, &C::GetLevelData,
                                           &C::SetLevelData, &C::SetLevelData);
}

CTrackEditorTrackInformationDialog::CTrackEditorTrackInformationDialog() { BRISKO_CONSTRUCT_CLASS(); }

CLevelData* CTrackEditorTrackInformationDialog::GetLevelData() const {
    return static_cast<CLevelData*>(m_levelData.Get());
}
void CTrackEditorTrackInformationDialog::SetLevelData(CLevelData* data) {
    m_levelData.Set(data);
    Refresh();
}

Result CTrackEditorTrackInformationDialog::Initialize() {
    if (Failed(CTrackEditorWindow::Initialize())) return kGenericFailure;
    // If linking delivers the data at once, SetLevelData calls Refresh while Panel is still null
    // and nothing is shown. The Refresh at the end of this method makes up for that.
    LinkPropertyToId(this, "LevelData", "ID_LEVEL_DATA");
    Panel = MakePanel(this);
    const char* names[3] = {"Beats Per Minute : ", "Song Duration : ", "Start Time Offset : "};
    for (int32_t i = 0; i < 3; ++i) {
        // Captions take the even slots and values the odd ones: i = 1 puts "Song Duration : " in
        // Labels[2] and leaves Labels[3] for the value that Refresh writes.
        Labels[static_cast<size_t>(2 * i)] = MakeLabel(Panel, names[i]);
        Labels[static_cast<size_t>(2 * i + 1)] = MakeLabel(Panel, "");
    }
    Refresh();
    return kOk;
}

Result CTrackEditorTrackInformationDialog::Uninitialize() {
    for (CLabel*& label : Labels) Release(label);
    Release(Panel);
    return CTrackEditorWindow::Uninitialize() & kGenericFailure;
}

void CTrackEditorTrackInformationDialog::Refresh() {
    if (!Panel) return;
    const CLevelData* data = GetLevelData();
    if (!data) {
        Panel->SetVisible(false);
        return;
    }
    Labels[1]->SetText(FloatText(data->GetTrackBPM()));
    Labels[3]->SetText(FloatText(data->GetTrackLength()));
    Labels[5]->SetText(FloatText(data->GetTrackOffsetStartTime()));
    Panel->SetVisible(true);
}

void CTrackEditorTrackInformationDialog::OnResize(int32_t width, int32_t height) {
    if (!Panel) return;
    Panel->SetSize(width, height);
    for (int32_t i = 0; i < 3; ++i) {
        // Rows are 25 apart, so the captions sit at y 5, 30 and 55, with the values in a second
        // column from x 155.
        Labels[static_cast<size_t>(2 * i)]->SetPosition(5, 5 + 25 * i);
        Labels[static_cast<size_t>(2 * i)]->SetSize(150, 20);
        Labels[static_cast<size_t>(2 * i + 1)]->SetPosition(155, 5 + 25 * i);
        Labels[static_cast<size_t>(2 * i + 1)]->SetSize(150, 20);
    }
}

// ---- Beat data

BRISKO_IMPLEMENT_CLASS(CTrackEditorBeatDataDialog, CWindow, false)

void CTrackEditorBeatDataDialog::RegisterProperties(CClassInfo* ci) {
    using C = CTrackEditorBeatDataDialog;
    RegisterValueProperty<float, C>(ci, "BeatsPerMinute", &C::GetBeatsPerMinute, &C::SetBeatsPerMinute,
                                    &C::SetBeatsPerMinute, 90.0f);
    RegisterPointerProperty<CLevelData, C>(ci, "LevelData", "CLevelData", &C::m_levelData, &C::GetLevelData,
                                           &C::SetLevelData, &C::SetLevelData);
    RegisterPointerProperty<CWallTrackData, C>(ci, "WallTrackData", "CWallTrackData", &C::m_wallTrackData,
                                               &C::GetWallTrackData, &C::SetWallTrackData, &C::SetWallTrackData);
}

CTrackEditorBeatDataDialog::CTrackEditorBeatDataDialog() { BRISKO_CONSTRUCT_CLASS(); }

CLevelData* CTrackEditorBeatDataDialog::GetLevelData() const { return static_cast<CLevelData*>(m_levelData.Get()); }
void CTrackEditorBeatDataDialog::SetLevelData(CLevelData* data) {
    m_levelData.Set(data);
    // The tempo is copied, so a later change in the level data is not seen until this setter runs
    // again. Null data leaves the last tempo in place, and that tempo goes on limiting typed
    // offsets.
    if (data) m_beatsPerMinute = data->GetTrackBPM();
}
CWallTrackData* CTrackEditorBeatDataDialog::GetWallTrackData() const {
    return static_cast<CWallTrackData*>(m_wallTrackData.Get());
}
void CTrackEditorBeatDataDialog::SetWallTrackData(CWallTrackData* track) { m_wallTrackData.Set(track); }
CColorPopup* CTrackEditorBeatDataDialog::GetPopup() const { return static_cast<CColorPopup*>(m_popup.Get()); }
CTrackEditorTimeline* CTrackEditorBeatDataDialog::Timeline() const {
    return static_cast<CTrackEditorTimeline*>(m_timeline.Get());
}
CTrackEditorBeatButton* CTrackEditorBeatDataDialog::SelectedBeat() const {
    CTrackEditorTimeline* timeline = Timeline();
    return timeline ? timeline->GetSelectedBeat() : nullptr;
}

void* CTrackEditorBeatDataDialog::QueryInterface(const std::string& interfaceName) {
    // The cast to the interface comes before the conversion to void*, because the interface part
    // may lie at another address than the object itself. The receiver must cast the pointer back
    // to that same interface type.
    if (interfaceName == kTrackEditorBeatDataInterface) return static_cast<ITrackEditorBeatData*>(this);
    return CTrackEditorWindow::QueryInterface(interfaceName);
}

Result CTrackEditorBeatDataDialog::Initialize() {
    if (Failed(CTrackEditorWindow::Initialize())) return kGenericFailure;
    LinkPropertyToId(this, "LevelData", "ID_LEVEL_DATA");
    LinkPropertyToId(this, "WallTrackData", "ID_WALL_TRACK_DATA");
    Panel = MakePanel(this);
    BeatNumberLabel = MakeLabel(Panel, "Beat Number : ");
    BeatNumberValue = MakeLabel(Panel, "");
    TimeOffsetLabel = MakeLabel(Panel, "Time Offset : ");
    TimeOffsetEdit = MakeChildControl<CEdit>(Panel);
    // Enter and loss of focus both store the typed offset, while Escape first compares it with the
    // stored one.
    TimeOffsetEdit->onEnter.Bind(this, &CTrackEditorBeatDataDialog::OnTimeOffsetValidated);
    TimeOffsetEdit->onKillFocus.Bind(this, &CTrackEditorBeatDataDialog::OnTimeOffsetValidated);
    TimeOffsetEdit->onEscape.Bind(this, &CTrackEditorBeatDataDialog::OnTimeOffsetCancelled);
    TimeOnTrackLabel = MakeLabel(Panel, "Time On Track : ");
    TimeOnTrackValue = MakeLabel(Panel, "");
    ColorLabel = MakeLabel(Panel, "Timeline Color : ");
    Swatch = MakeChildControl<CPicture>(Panel);
    Swatch->SetDecoratorType(DECORATOR_SunkenThick);
    Swatch->onClick.Bind(this, &CTrackEditorBeatDataDialog::OnSwatchClicked);
    return kOk;
}

Result CTrackEditorBeatDataDialog::Uninitialize() {
    // The popup is a child of the root window, so releasing the panel would not remove it. Its
    // delegates are reset first, because they are bound to this dialog and could otherwise call it
    // during teardown.
    if (CColorPopup* popup = GetPopup()) {
        m_popup.Reset();
        popup->onClosed.Reset();
        popup->onColorChanged.Reset();
        if (CWindow* parent = popup->GetParent()) parent->RemoveChild(popup);
        popup->Uninitialize();
    }
    m_popupHeld = false;
    Release(BeatNumberLabel);
    Release(BeatNumberValue);
    Release(TimeOffsetLabel);
    Release(TimeOffsetEdit);
    Release(TimeOnTrackLabel);
    Release(TimeOnTrackValue);
    Release(ColorLabel);
    Release(Swatch);
    Release(Panel);
    return CTrackEditorWindow::Uninitialize() & kGenericFailure;
}

void CTrackEditorBeatDataDialog::OnResize(int32_t width, int32_t height) {
    if (!Panel) return;
    Panel->SetPosition(0, 0);
    Panel->SetSize(width, height);
    CWindow* rows[3][2] = {{BeatNumberLabel, BeatNumberValue},
                           {TimeOffsetLabel, TimeOffsetEdit},
                           {TimeOnTrackLabel, TimeOnTrackValue}};
    for (int32_t i = 0; i < 3; ++i) {
        rows[i][0]->SetPosition(5, 5 + 25 * i);
        rows[i][0]->SetSize(150, 20);
        rows[i][1]->SetPosition(155, 5 + 25 * i);
        // The value column starts at 155 and leaves 5 on the right: a width of 400 gives 240,
        // ending at 395.
        rows[i][1]->SetSize(width - 160, 20);
    }
    ColorLabel->SetPosition(5, 80);
    ColorLabel->SetSize(150, 20);
    Swatch->SetPosition(155, 80);
    Swatch->SetSize(40, 20);
}

void CTrackEditorBeatDataDialog::Refresh() {
    if (!Panel) return;
    const CTrackEditorBeatButton* beat = SelectedBeat();
    if (!beat) {
        Panel->SetVisible(false);
        return;
    }
    Panel->SetVisible(true);
    TimeOnTrackValue->SetText(FloatText(beat->GetTime()));
    Swatch->tint = beat->GetBackgroundColor();
    char text[64];
    // Beat 4 starting at 2.5 seconds reads "4 (at 2.50s)".
    std::snprintf(text, sizeof text, "%i (at %.2fs)", beat->GetBeatVectorIndex(),
                  static_cast<double>(beat->GetBeatStartTime()));
    BeatNumberValue->SetText(text);
    // A beat without an item still shows its time and colour but has no offset to edit, so the
    // edit is hidden and keeps its old text.
    CBaseClass* item = beat->GetItemType() != TRACK_EDITOR_ITEM_TYPE_None ? beat->GetItem() : nullptr;
    if (item) TimeOffsetEdit->SetText(FloatText(ItemTimeOffset(item)));
    TimeOffsetEdit->SetVisible(item != nullptr);
}

void CTrackEditorBeatDataDialog::OnTimeOffsetValidated() {
    if (!TimeOffsetEdit) return;
    CWallTrackData* track = GetWallTrackData();
    CTrackEditorBeatButton* beat = SelectedBeat();
    CBaseClass* item = beat && beat->GetItemType() != TRACK_EDITOR_ITEM_TYPE_None ? beat->GetItem() : nullptr;
    // Without the wall track, a beat with an item, or a usable tempo the offset is left as typed.
    if (!track || !item || !std::isfinite(m_beatsPerMinute) || !(m_beatsPerMinute > 0.0f)) return;
    float v = ReadFloat(TimeOffsetEdit->Text().GetText());
    // The bound is one beat in seconds less a millisecond, which keeps the item ahead of the next
    // beat. At 120 beats per minute it is 1 / 2 - 0.001 = 0.499, so a typed 0.7 becomes 0.499.
    const float bound = 1.0f / (m_beatsPerMinute / 60.0f) - 0.001f;
    // The negated comparison also catches NaN, for which v >= 0 is false. Positive infinity falls
    // to the bound.
    if (!(v >= 0.0f)) v = 0.0f;
    else if (v > bound) v = bound;
    if (beat->GetBeatVectorIndex() == 0) v = 0.0f;
    TimeOffsetEdit->SetText(FloatText(v));
    // The offset has to be in the item before the walls are sorted and before Refresh reads it
    // back.
    SetItemTimeOffset(item, v);
    track->SortWalls();
    Refresh();
    if (!m_dataChanged.IsEmpty()) m_dataChanged();
}

void CTrackEditorBeatDataDialog::OnTimeOffsetCancelled() {
    if (!TimeOffsetEdit) return;
    CTrackEditorBeatButton* beat = SelectedBeat();
    CBaseClass* item = beat && beat->GetItemType() != TRACK_EDITOR_ITEM_TYPE_None ? beat->GetItem() : nullptr;
    if (!item) return;
    // Escape does not put the stored offset back. Text that reads as another value is validated
    // and stored as with Enter: with 0.25 stored, "0.3" is applied. An equal value causes no sort
    // and no change notification.
    if (ReadFloat(TimeOffsetEdit->Text().GetText()) != ItemTimeOffset(item)) OnTimeOffsetValidated();
}

void CTrackEditorBeatDataDialog::OnSwatchClicked() {
    // A set flag means that a popup is open or was just closed by focus moving to the swatch. The
    // click then only clears the flag, so the swatch works as a toggle and opens no second popup.
    if (m_popupHeld) {
        m_popupHeld = false;
        m_popup.Reset();
        return;
    }
    const CTrackEditorBeatButton* beat = SelectedBeat();
    CWindowManager* manager = CWindowManager::Instance();
    CWindow* root = manager ? manager->GetRootWindow() : nullptr;
    if (!beat || !root || !Swatch) return;
    auto* popup = static_cast<CColorPopup*>(CColorPopup::CreateInstance());
    popup->SetBackgroundColor(CColor(0.75f, 0.75f, 0.75f, 1.0f));
    popup->Initialize();
    // The colour is set before onColorChanged is bound below, so this first value is not written
    // back to the beat.
    popup->SetColor(beat->GetBackgroundColor());
    const CIntRect& r = Swatch->GetRelativeRect();
    popup->SetPosition(r.right, r.top);
    popup->SetSize(240, 120);
    root->AddChild(popup, false);
    manager->SetFocusWindow(popup);
    m_popup.Set(popup);
    m_popupHeld = true;
    popup->onColorChanged.Bind(this, &CTrackEditorBeatDataDialog::ApplyPopupColour);
    popup->onClosed.Bind(this, &CTrackEditorBeatDataDialog::OnPopupClosing);
}

void CTrackEditorBeatDataDialog::ApplyPopupColour() {
    CColorPopup* popup = GetPopup();
    CTrackEditorBeatButton* beat = SelectedBeat();
    if (!popup || !beat) return;
    const CColor c = popup->color;
    if (Swatch) Swatch->tint = c;
    beat->SetBackgroundColor(c);
    // The timeline stores the colour of its selected beat, so the button gets the new colour
    // before this call.
    if (CTrackEditorTimeline* timeline = Timeline()) timeline->StoreSelectedBeatColor();
}

void CTrackEditorBeatDataDialog::OnPopupClosing() {
    CColorPopup* popup = GetPopup();
    // Closing with Shift held returns the beat to the default colour. This must happen while
    // m_popup is still set, because ApplyPopupColour takes the colour from that popup.
    if (popup && CPlatformKeyboard::Get()->IsKeyDown(kKeyShift)) {
        popup->SetColor(CTrackEditorTimeline::DefaultBeatColor());
        ApplyPopupColour();
    }
    CWindowManager* manager = CWindowManager::Instance();
    // When focus went to the swatch, the flag and the reference stay for the click that follows,
    // and OnSwatchClicked clears them. Otherwise they are cleared here, so that the next click
    // opens a new popup.
    if (!manager || !Swatch || manager->GetFocusWindow() != Swatch) {
        m_popupHeld = false;
        m_popup.Reset();
    }
}

}  // namespace brisko
