/*
 * Turns a level's tempo and length into a row of beat buttons, hangs the track's walls, gems,
 * spline gems and bumpers on the nearest beats, and draws the row. Replacing a bound source only
 * sets m_rebuildPending; the next Update after Initialize then rebuilds all the buttons, attaches
 * the items and applies the colour marks. The scrolled area passes mouse and key input back to the
 * timeline, which keeps the selected beat and hands copy, cut, paste and delete on to the editor.
 * Colour marks are kept sorted by beat, and each one colours the beats up to the next mark.
 */
#include "editorwall/CTrackEditorTimeline.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "core/CObjectRegistry.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/FilePaths.h"
#include "core/PropertyRegistration.h"
#include "editorwall/CTrackEditorBeatButton.h"
#include "render/CTexture.h"
#include "render/CTextureAsset.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "sceneobjects/CFont.h"
#include "toolkit/CWindowShared.h"
#include "wallgems/CBumperManager.h"
#include "wallgems/CPickupManager.h"
#include "wallgems/CSplineGemManager.h"
#include "wallobjects/WallObjectHooks.h"
#include "wallobjects/WallTracks.h"

namespace brisko {

namespace {

// Start time and time offset of a track item, whichever kind it is.
struct ItemTimes {
    // Plain function pointers let AttachItems handle every kind of item with one routine. The
    // casts behind them are unchecked, so a table must only be used with items of the type it was
    // made for.
    float (*start)(CBaseClass*);
    float (*offset)(CBaseClass*);
    void (*setStart)(CBaseClass*, float);
    void (*setOffset)(CBaseClass*, float);
};

template <typename R>
ItemTimes StartTimeItem() {
    return {[](CBaseClass* o) { return static_cast<R*>(o)->GetStartTime(); },
            [](CBaseClass* o) { return static_cast<R*>(o)->GetTimeOffset(); },
            [](CBaseClass* o, float v) { static_cast<R*>(o)->SetStartTime(v); },
            [](CBaseClass* o, float v) { static_cast<R*>(o)->SetTimeOffset(v); }};
}

// Walls keep their start in GetTime and SetTime, where the other kinds use GetStartTime and
// SetStartTime, so they need a table of their own.
ItemTimes WallItem() {
    return {[](CBaseClass* o) { return static_cast<CWallData*>(o)->GetTime(); },
            [](CBaseClass* o) { return static_cast<CWallData*>(o)->GetTimeOffset(); },
            [](CBaseClass* o, float v) { static_cast<CWallData*>(o)->SetTime(v); },
            [](CBaseClass* o, float v) { static_cast<CWallData*>(o)->SetTimeOffset(v); }};
}

}  // namespace

// ---- Colour marks

BRISKO_IMPLEMENT_CLASS(CTrackEditorTimelineBeatColor, CBaseClass, false)

void CTrackEditorTimelineBeatColor::RegisterProperties(CClassInfo* ci) {
    using C = CTrackEditorTimelineBeatColor;
    RegisterValueProperty<int32_t, C>(ci, "BeatIndex", &C::GetBeatIndex, &C::SetBeatIndex, &C::SetBeatIndex, -1);
    RegisterValueProperty<CColor, C>(ci, "BeatBackgroundColor", &C::GetBeatBackgroundColor,
                                     &C::SetBeatBackgroundColor, &C::SetBeatBackgroundColor,
                                     CColor(1.0f, 1.0f, 1.0f, 1.0f));
}

CTrackEditorTimelineBeatColor::CTrackEditorTimelineBeatColor() { BRISKO_CONSTRUCT_CLASS(); }

CTrackEditorTimelineBeatColors::EntryListener CTrackEditorTimelineBeatColors::s_entryListener;

BRISKO_IMPLEMENT_CLASS(CTrackEditorTimelineBeatColors, CBaseClass, false)

void CTrackEditorTimelineBeatColors::RegisterProperties(CClassInfo* ci) {
    using C = CTrackEditorTimelineBeatColors;
    ArrayOperations<C, CTrackEditorTimelineBeatColor*> ops;
    ops.add = &C::AddBeatColor;
    ops.clear = &C::ClearBeatColor;
    ops.getCount = &C::GetBeatColorCount;
    ops.getAt = &C::GetBeatColorAt;
    ops.insert = &C::InsertBeatColor;
    ops.removeAt = &C::RemoveBeatColorAt;
    ops.reserve = &C::ReserveBeatColor;
    ops.setAt = &C::SetBeatColorAt;
    RegisterArrayProperty<CTrackEditorTimelineBeatColor*, C>(ci, "BeatColor", ops, "CTrackEditorTimelineBeatColor");
}

CTrackEditorTimelineBeatColors::CTrackEditorTimelineBeatColors() { BRISKO_CONSTRUCT_CLASS(); }

// Returns null for an index outside the list, and an entry inside it can be null as well until
// SortByBeatIndex has dropped such entries.
CTrackEditorTimelineBeatColor* CTrackEditorTimelineBeatColors::GetBeatColorAt(int32_t index) const {
    if (index < 0 || index >= GetBeatColorCount()) return nullptr;
    return static_cast<CTrackEditorTimelineBeatColor*>(m_colors[static_cast<size_t>(index)]);
}
void CTrackEditorTimelineBeatColors::SetBeatColorAt(int32_t index, CTrackEditorTimelineBeatColor* mark) {
    if (index >= 0 && index < GetBeatColorCount()) m_colors.SetAt(static_cast<size_t>(index), mark);
}
void CTrackEditorTimelineBeatColors::AddBeatColor(CTrackEditorTimelineBeatColor* mark) { m_colors.Add(mark); }
// An index outside the list is pulled to the nearest end instead of being refused: in a list of 3,
// index -5 inserts at the front and index 10 appends.
void CTrackEditorTimelineBeatColors::InsertBeatColor(int32_t index, CTrackEditorTimelineBeatColor* mark) {
    m_colors.Insert(static_cast<size_t>(std::clamp(index, 0, GetBeatColorCount())), mark);
}
void CTrackEditorTimelineBeatColors::RemoveBeatColorAt(int32_t index) {
    if (index >= 0 && index < GetBeatColorCount()) m_colors.RemoveAt(static_cast<size_t>(index));
}

// Rebuilds the list from its non-null entries in ascending beat order. The sort is stable, so
// marks on the same beat keep their relative order, and ApplyBeatColors relies on this to let the
// later one win.
void CTrackEditorTimelineBeatColors::SortByBeatIndex() {
    std::vector<CTrackEditorTimelineBeatColor*> marks;
    for (int32_t i = 0; i < GetBeatColorCount(); ++i)
        if (CTrackEditorTimelineBeatColor* m = GetBeatColorAt(i)) marks.push_back(m);
    std::stable_sort(marks.begin(), marks.end(), [](const auto* a, const auto* b) {
        return a->GetBeatIndex() < b->GetBeatIndex();
    });
    m_colors.Clear();
    for (CTrackEditorTimelineBeatColor* m : marks) m_colors.Add(m);
}

// ---- Scrolled content

BRISKO_IMPLEMENT_CLASS(CTrackEditorTimelineArea, CScrollArea, false)
void CTrackEditorTimelineArea::RegisterProperties(CClassInfo*) {}
CTrackEditorTimelineArea::CTrackEditorTimelineArea() { BRISKO_CONSTRUCT_CLASS(); }

void CTrackEditorTimelineArea::SetTimeline(CTrackEditorTimeline* timeline) { m_timeline.Set(timeline); }
CTrackEditorTimeline* CTrackEditorTimelineArea::GetTimeline() const {
    return static_cast<CTrackEditorTimeline*>(m_timeline.Get());
}

Result CTrackEditorTimelineArea::Uninitialize() {
    m_timeline.Reset();
    return CScrollArea::Uninitialize();
}

// Input that lands on the area is handled by the timeline, which owns the selection. Without a
// linked timeline it is dropped.
void CTrackEditorTimelineArea::OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t flags) {
    if (CTrackEditorTimeline* t = GetTimeline()) t->OnMouseDown(x, y, button, flags);
}
void CTrackEditorTimelineArea::OnKeyDown(uint32_t key, uint32_t flags) {
    if (CTrackEditorTimeline* t = GetTimeline()) t->OnKeyDown(key, flags);
}
void CTrackEditorTimelineArea::OnChar(uint32_t character) {
    if (CTrackEditorTimeline* t = GetTimeline()) t->OnChar(character);
}

// ---- Timeline

BRISKO_IMPLEMENT_CLASS(CTrackEditorTimeline, CScrollView, false)

void CTrackEditorTimeline::RegisterProperties(CClassInfo* ci) {
    using C = CTrackEditorTimeline;
    CPropertyInfo* selected = RegisterValueProperty<int32_t, C>(ci, "SelectedBeatIndex", &C::GetSelectedBeatIndex,
                                                                &C::SetSelectedBeatIndex, &C::SetSelectedBeatIndex, -1);
    // The selection belongs to the editing session and is kept out of saved data.
    selected->SetSaved(false);
    selected->SetEditorFlag(0);
    RegisterPointerProperty<CWallTrackData, C>(ci, "WallTrackData", "CWallTrackData", &C::m_wallTrackData,
                                               &C::GetWallTrackData, &C::SetWallTrackData, &C::SetWallTrackData);
    RegisterPointerProperty<CLevelData, C>(ci, "LevelData", "CLevelData", &C::m_levelData, &C::GetLevelData,
                                           &C::SetLevelData, &C::SetLevelData);
    RegisterPointerProperty<CPickupManager, C>(ci, "PickupManager", "CPickupManager", &C::m_pickupManager,
                                               &C::GetPickupManager, &C::SetPickupManager, &C::SetPickupManager);
    RegisterPointerProperty<CSplineGemManager, C>(ci, "SplineGemManager", "CSplineGemManager", &C::m_splineGemManager,
                                                  &C::GetSplineGemManager, &C::SetSplineGemManager,
                                                  &C::SetSplineGemManager);
    RegisterPointerProperty<CBumperManager, C>(ci, "BumperManager", "CBumperManager", &C::m_bumperManager,
                                               &C::GetBumperManager, &C::SetBumperManager, &C::SetBumperManager);
    RegisterPointerProperty<CTrackEditorTimelineBeatColors, C>(ci, "BeatColors", "CTrackEditorTimelineBeatColors",
                                                               &C::m_beatColors, &C::GetBeatColors, &C::SetBeatColors,
                                                               &C::SetBeatColors);
}

CTrackEditorTimeline::CTrackEditorTimeline() { BRISKO_CONSTRUCT_CLASS(); }
CTrackEditorTimeline::~CTrackEditorTimeline() = default;

// Defines a getter and setter for each linked object. The setters all go through Bind, so none of
// them can swap a source without asking for a rebuild.
#define BRISKO_TIMELINE_LINK(T, Name, member)                                              \
    T* CTrackEditorTimeline::Get##Name() const { return static_cast<T*>(member.Get()); } \
    void CTrackEditorTimeline::Set##Name(T* v) { Bind(member, v); }
BRISKO_TIMELINE_LINK(CWallTrackData, WallTrackData, m_wallTrackData)
BRISKO_TIMELINE_LINK(CLevelData, LevelData, m_levelData)
BRISKO_TIMELINE_LINK(CPickupManager, PickupManager, m_pickupManager)
BRISKO_TIMELINE_LINK(CSplineGemManager, SplineGemManager, m_splineGemManager)
BRISKO_TIMELINE_LINK(CBumperManager, BumperManager, m_bumperManager)
BRISKO_TIMELINE_LINK(CTrackEditorTimelineBeatColors, BeatColors, m_beatColors)
#undef BRISKO_TIMELINE_LINK

// Binding or replacing any source of the beats (a dying target included) asks for a rebuild.
void CTrackEditorTimeline::Bind(CObjectRef& ref, CBaseClass* target) {
    // Only a change of target is noticed here. Setting the same object again, after its tempo for
    // example has changed, does not raise the flag.
    if (ref.Get() != target) m_rebuildPending = true;
    ref.Set(target);
}

// This colour also stands for "no colour of its own": StoreSelectedBeatColor deletes an existing
// mark when it is chosen, and DrawContent lets such a beat take the colour before it.
CColor CTrackEditorTimeline::DefaultBeatColor() { return CWindowShared::Get()->panelBackground; }

CFont* CTrackEditorTimeline::MakeFont() {
    auto* font = static_cast<CFont*>(CFont::CreateInstance());
    font->SetFontName(kFontFace);
    font->SetFontSize(kFontSize);
    font->SetMetricsFilename(MakeFilename(std::string(kFontPath) + ".fnt", kFolderData));
    font->SetBitmapFilename(MakeFilename(std::string(kFontPath) + ".png", kFolderData));
    return font;
}

// A second call keeps the existing area. Both m_area and area refer to the same object; m_area
// only spares the casts to the derived type.
void CTrackEditorTimeline::CreateArea() {
    if (m_area) return;
    m_area = static_cast<CTrackEditorTimelineArea*>(CTrackEditorTimelineArea::CreateInstance());
    m_area->Initialize();
    m_area->SetTimeline(this);
    area = m_area;
}

Result CTrackEditorTimeline::Initialize() {
    if (Failed(CScrollView::Initialize())) return kGenericFailure;
    LinkPropertyToId(this, "LevelData", "ID_LEVEL_DATA");
    LinkPropertyToId(this, "WallTrackData", "ID_WALL_TRACK_DATA");
    LinkPropertyToId(this, "PickupManager", "ID_PICKUP_MANAGER");
    LinkPropertyToId(this, "SplineGemManager", "ID_SPLINE_GEM_MANAGER");
    LinkPropertyToId(this, "BumperManager", "ID_BUMPER_MANAGER");
    LinkPropertyToId(this, "BeatColors", "ID_TRACK_EDITOR_TIMELINE_BEAT_COLORS");
    for (size_t i = 0; i < m_textures.size(); ++i) {
        auto* texture = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
        texture->StoreAssetFilename(MakeFilename(kTexturePaths[i], kFolderData));
        texture->StoreMipMaps(1);
        texture->Initialize();
        m_textures[i] = texture;
    }
    m_font = MakeFont();
    m_font->Initialize();
    SetFocusable(false);
    m_currentBeat = 0;
    m_beatFraction = 0.0f;
    m_initialized = true;
    // Set whether or not a link above found its object, so the first Update either builds the
    // beats or hides the timeline.
    m_rebuildPending = true;
    return kOk;
}

Result CTrackEditorTimeline::Uninitialize() {
    // Cleared first so that an Update during or after the shutdown cannot build new beats. The
    // font and texture pointers are likewise nulled before their objects are shut down, and the
    // drawing code tests them for null.
    m_initialized = false;
    if (CFont* font = m_font) {
        m_font = nullptr;
        font->Uninitialize();
    }
    for (int32_t i : {TEXTURE_Red, TEXTURE_Green, TEXTURE_Yellow, TEXTURE_Default})
        if (CTextureAsset* texture = m_textures[static_cast<size_t>(i)]) {
            m_textures[static_cast<size_t>(i)] = nullptr;
            texture->Uninitialize();
        }
    ClearBeats();
    m_editor.Reset();
    m_area = nullptr;
    return CScrollView::Uninitialize() & kGenericFailure;
}

void CTrackEditorTimeline::Update(float elapsed) {
    CScrollView::Update(elapsed);
    // Rebuilding here and not in Bind means that several sources replaced between two updates cost
    // one rebuild.
    if (m_initialized && m_rebuildPending) RebuildFromLevelData();
}

void CTrackEditorTimeline::RebuildFromLevelData() {
    m_rebuildPending = false;
    const CLevelData* data = GetLevelData();
    if (!data || !GetBeatColors()) {
        ClearBeats();
        SetVisible(false);
        return;
    }
    const float bpm = data->GetTrackBPM();
    const float length = data->GetTrackLength();
    const float offset = data->GetTrackOffsetStartTime();
    // A tempo that is not a positive number, a length or start that is not finite, or a count
    // out of range gives no beats.
    const double bps = static_cast<double>(bpm) / 60.0;
    // The length counts from the start of the track, so the offset is taken off first. At 120 BPM,
    // length 60 and offset 2, bps is 2, the period 0.5 and the count (60 - 2) * 2 = 116.
    const double beats = (static_cast<double>(length) - offset) * bps;
    // The negated test !(bpm > 0.0f) also catches NaN. The count is checked while still a double,
    // because converting an out-of-range value to int32_t is undefined. A track shorter than one
    // beat passes and gives a visible row with no beats.
    if (!std::isfinite(bpm) || !(bpm > 0.0f) || !std::isfinite(length) || !std::isfinite(offset) ||
        !std::isfinite(beats) || beats < 0.0 || std::trunc(beats) > kMaxBeatCount) {
        ClearBeats();
        SetVisible(false);
        return;
    }
    BuildBeats(static_cast<float>(1.0 / bps), offset, static_cast<int32_t>(std::trunc(beats)));
    SetVisible(true);
}

// Creates the buttons so that a button's place in m_beats equals its beat vector index, which
// selection and colour marks depend on. Items and colours come after the loop because both look
// beats up in m_beats.
void CTrackEditorTimeline::BuildBeats(float period, float offset, int32_t count) {
    ClearBeats();
    count = std::clamp(count, 0, kMaxBeatCount);
    m_beats.reserve(static_cast<size_t>(count));
    const CColor background = DefaultBeatColor();
    for (int32_t i = 0; i < count; ++i) {
        auto* beat = static_cast<CTrackEditorBeatButton*>(CTrackEditorBeatButton::CreateInstance());
        beat->Initialize();
        beat->SetBackgroundColor(background);
        beat->SetBeatVectorIndex(i);
        beat->SetBeatPeriod(period);
        beat->SetLevelStartTimeOffset(offset);
        m_beats.push_back(beat);
    }
    AttachItems(period, offset);
    ApplyBeatColors();
    SetContentSize(kBeatWidth * count + 38, kContentHeight, true);
}

// Places each item on the beat nearest its start time. A time offset of one period or more is
// moved into the start time, which changes the item itself; with a smaller offset, the item's
// times stay untouched.
void CTrackEditorTimeline::AttachItems(float period, float offset) {
    const int32_t count = GetBeatCount();
    const double end = offset + static_cast<double>(count) * period;
    auto attach = [&](CBaseClass* item, const ItemTimes& times, ETrackEditorItemType type) {
        if (!item) return;
        const float t = times.start(item), o = times.offset(item);
        // Written as a negated range test so that a NaN time fails it and never reaches the
        // integer conversions below.
        if (!(offset <= t && t + o < end)) return;
        // Rounds to the nearest beat. With offset 2 and period 0.5, a start of 3.6 gives floor(3.2
        // + 0.5) = 3, the beat at 3.5. With 10 beats from offset 0, a start of 4.8 gives 10, one
        // past the last.
        const int32_t l = static_cast<int32_t>(std::floor((t - offset) / period + 0.5f));
        int32_t m = l;
        const bool movePeriods = o >= period;
        if (movePeriods) m = l + static_cast<int32_t>(std::floor(o / period));
        // The nearest beat can lie one past the last: such an item is left as it is.
        if (m < 0 || m >= count) return;
        // Continuing the first example with a time offset of 1.2: two whole periods fit, so m is 3
        // + 2 = 5, the start becomes 2 + 5 * 0.5 = 4.5 and the remaining offset is 0.2.
        if (movePeriods) {
            times.setStart(item, offset + static_cast<float>(m) * period);
            times.setOffset(item, std::fmod(o, period));
        }
        m_beats[static_cast<size_t>(m)]->AttachItem(type, item);
    };
    if (CWallTrackData* track = GetWallTrackData()) {
        track->SortWalls();
        const ItemTimes times = WallItem();
        for (int32_t i = 0; i < track->GetWallDataCount(); ++i)
            attach(track->GetWallDataAt(i), times, TRACK_EDITOR_ITEM_TYPE_Wall);
    }
    if (CPickupManager* pickups = GetPickupManager()) {
        pickups->SortPickupsData();
        const ItemTimes times = StartTimeItem<CPickupData>();
        for (int32_t i = 0; i < pickups->GetPickupsDataCount(); ++i)
            attach(pickups->GetPickupsDataAt(i), times, TRACK_EDITOR_ITEM_TYPE_Gem);
    }
    if (CSplineGemManager* splines = GetSplineGemManager()) {
        splines->SortSplineGemsData();
        const ItemTimes times = StartTimeItem<CSplineGemData>();
        for (int32_t i = 0; i < splines->GetSplineGemsDataCount(); ++i)
            attach(splines->GetSplineGemsDataAt(i), times, TRACK_EDITOR_ITEM_TYPE_Spline_Gem);
    }
    if (CBumperManager* bumpers = GetBumperManager()) {
        bumpers->SortBumperData();
        const ItemTimes times = StartTimeItem<CBumperData>();
        for (int32_t i = 0; i < bumpers->GetBumpersDataCount(); ++i)
            attach(bumpers->GetBumpersDataAt(i), times, TRACK_EDITOR_ITEM_TYPE_Bumper);
    }
}

void CTrackEditorTimeline::ClearBeats() {
    std::vector<CTrackEditorBeatButton*> beats;
    // The buttons are moved to a local list first, so m_beats is already empty if shutting one
    // down leads back into the timeline.
    beats.swap(m_beats);
    for (CTrackEditorBeatButton* beat : beats) beat->Uninitialize();
}

// Each mark colours from its own beat up to the next mark, and the last one runs to the end. With
// marks at 4 and 10 and 16 beats, the first covers 4 to 9 and the second 10 to 15; beats 0 to 3
// keep the background they have. Of two marks on one beat the earlier gets an empty range.
// Negative indices start at 0.
void CTrackEditorTimeline::ApplyBeatColors() {
    CTrackEditorTimelineBeatColors* colors = GetBeatColors();
    if (!colors) return;
    // The sort also drops null entries, so the loop can use each mark without a test.
    colors->SortByBeatIndex();
    const int32_t n = colors->GetBeatColorCount();
    const int32_t count = GetBeatCount();
    for (int32_t e = 0; e < n; ++e) {
        const CTrackEditorTimelineBeatColor* mark = colors->GetBeatColorAt(e);
        const int32_t from = std::max(mark->GetBeatIndex(), 0);
        const int32_t to = e + 1 < n ? std::min(colors->GetBeatColorAt(e + 1)->GetBeatIndex(), count) : count;
        for (int32_t i = from; i < to; ++i) m_beats[static_cast<size_t>(i)]->SetBackgroundColor(mark->GetBeatBackgroundColor());
    }
}

CTrackEditorBeatButton* CTrackEditorTimeline::GetBeat(int32_t index) const {
    return index >= 0 && index < GetBeatCount() ? m_beats[static_cast<size_t>(index)] : nullptr;
}

CTrackEditorBeatButton* CTrackEditorTimeline::GetSelectedBeat() const { return GetBeat(m_selectedBeatIndex); }

void CTrackEditorTimeline::RemoveSelectedItem() {
    CTrackEditorBeatButton* beat = GetSelectedBeat();
    if (!beat || beat->GetItemType() == TRACK_EDITOR_ITEM_TYPE_None) return;
    // If the item could not be removed, the beat stays selected.
    if (!beat->RemoveItem()) return;
    BeatSelected(nullptr);
    beat->SetSelected(false);
}

// Saves the selected button's background as a mark, so the button must have its new colour before
// this is called. An existing mark for the beat is updated, or deleted if the colour is the
// default; otherwise a new mark is added.
void CTrackEditorTimeline::StoreSelectedBeatColor() {
    CTrackEditorTimelineBeatColors* colors = GetBeatColors();
    const CTrackEditorBeatButton* beat = GetSelectedBeat();
    if (!colors || !beat) return;
    const int32_t index = beat->GetBeatVectorIndex();
    const CColor c = beat->GetBackgroundColor();
    for (int32_t e = 0; e < colors->GetBeatColorCount(); ++e) {
        CTrackEditorTimelineBeatColor* mark = colors->GetBeatColorAt(e);
        if (!mark || mark->GetBeatIndex() != index) continue;
        if (c == DefaultBeatColor()) {
            // The mark leaves the list before it is shut down, so the list never holds a dead
            // entry. The function returns soon after, as the loop's indices no longer match.
            colors->RemoveBeatColorAt(e);
            mark->Uninitialize();
        } else {
            mark->SetBeatBackgroundColor(c);
        }
        ApplyBeatColors();
        return;
    }
    auto* mark = static_cast<CTrackEditorTimelineBeatColor*>(CTrackEditorTimelineBeatColor::CreateInstance());
    mark->Initialize();
    // The new mark joins the package of the colour list, or the default package if the list has
    // none. With neither, it is left without a package.
    CBaseClass* package = colors->GetPackage();
    if (!package) {
        CPackageManager* packages = CPackageManager::Get();
        package = packages ? packages->GetDefaultPackage() : nullptr;
    }
    if (package) mark->SetPackage(package);
    mark->SetBeatBackgroundColor(c);
    mark->SetBeatIndex(index);
    colors->AddBeatColor(mark);
    colors->SortByBeatIndex();
    ApplyBeatColors();
}

void CTrackEditorTimeline::OnMouseDown(int32_t x, int32_t, int32_t, uint32_t) {
    if (CTrackEditorBeatButton* old = GetSelectedBeat()) old->SetSelected(false);
    // Integer division rounds toward zero, so without this test a click just left of the first
    // slot would select beat 0.
    if (x <= 19) {
        m_selectedBeatIndex = -1;
        BeatSelected(nullptr);
        return;
    }
    const int32_t i = (x - 19) / kBeatWidth;
    if (CTrackEditorBeatButton* beat = GetBeat(i)) {
        // The index is stored before BeatSelected is raised, so a listener that calls
        // GetSelectedBeat gets the new beat.
        m_selectedBeatIndex = i;
        BeatSelected(beat);
        beat->SetSelected(true);
    } else {
        m_selectedBeatIndex = -1;
        BeatSelected(nullptr);
    }
}

void CTrackEditorTimeline::OnKeyDown(uint32_t key, uint32_t flags) {
    if (key != kKeyDelete) return;
    if (CWindow* editor = GetEditor()) editor->OnKeyDown(key, flags);
}

void CTrackEditorTimeline::OnChar(uint32_t character) {
    CWindow* editor = GetEditor();
    if (!editor) return;
    auto* edits = static_cast<ITrackEditorEdits*>(editor->QueryInterface(kTrackEditorEditsInterface));
    if (!edits) return;
    if (character == kCharCopy) {
        edits->CopySelectedItem();
    } else if (character == kCharCut) {
        // The copy has to come first, since the item is no longer there to copy once it is
        // deleted.
        edits->CopySelectedItem();
        edits->DeleteSelectedItem();
    } else if (character == kCharPaste) {
        edits->PasteItem();
    }
}

void CTrackEditorTimeline::DrawContent() {
    const int32_t n = GetBeatCount();
    CDrawPrimitives* draw = CDrawPrimitives::Get();
    if (n == 0 || !draw || !m_area) return;
    const int32_t L = m_area->contentRect.left, T = m_area->contentRect.top, W = m_area->contentWidth;
    // Only the beats near the visible part of the area are drawn (two beats more on each side
    // cover the tick labels, which reach past their slot).
    const CIntRect& shown = m_area->GetAbsoluteRect();
    // shown.left - L is how far the content is scrolled. Clamping first to 0..n and last to
    // first..n keeps the loops within m_beats even when the area lies wholly off the beats.
    const int32_t first = std::clamp((shown.left - L - 18) / kBeatWidth - 2, 0, n);
    const int32_t last = std::clamp((shown.right - L - 18) / kBeatWidth + 3, first, n);
    draw->SetCurrentTexture(nullptr);
    draw->SetColor(CColor(0, 0, 0, 1));
    draw->DrawRect2d(L + 18, T, L + W - 15, T + 1, 0);
    // A beat in the default colour takes the last other colour before it.
    const CColor d = DefaultBeatColor();
    CColor current = d;
    // Starts at beat 0 and not at first, because the colour of the first visible beat may come
    // from one far to its left. Beats before first only update current.
    for (int32_t i = 0; i < last; ++i) {
        const CColor c = m_beats[static_cast<size_t>(i)]->GetBackgroundColor();
        if (!(c == d)) current = c;
        if (i < first || current == d) continue;
        draw->SetColor(current);
        draw->DrawRect2d(L + 18 + kBeatWidth * i, T + 1, L + 36 + kBeatWidth * i, T + 17, 0);
    }
    draw->SetColor(CColor(0, 0, 0, 1));
    // The loop below draws the tick at the right end of each slot, numbered i + 1, so the tick at
    // the left end of beat 0 needs its own call.
    if (first == 0) DrawBeatTick(0, L + 18, T + 1);
    // Buttons and ticks get a second pass after all the colour strips, so that a neighbour's strip
    // does not paint over a label that reaches past its slot.
    for (int32_t i = first; i < last; ++i) {
        DrawBeatButton(m_beats[static_cast<size_t>(i)], L + 22 + kBeatWidth * i, T + 3);
        DrawBeatTick(i + 1, L + 36 + kBeatWidth * i, T + 1);
    }
    // Marks the current position, with the fraction spread over the 18 pixels of a slot. Halfway
    // through beat 3, x is L + 4 * kBeatWidth + 9.
    const int32_t x = L + kBeatWidth * (m_currentBeat + 1) + static_cast<int32_t>(std::trunc(18.0f * m_beatFraction));
    draw->SetColor(CColor(0, 0, 1, 1));
    draw->DrawRect2d(x, T, x + 1, T + 35, 0);
    draw->SetColor(CColor(1, 1, 1, 1));
}

void CTrackEditorTimeline::DrawBeatTick(int32_t k, int32_t x, int32_t y) {
    CDrawPrimitives* draw = CDrawPrimitives::Get();
    if (!draw) return;
    int32_t height = 8;
    // Every fourth tick, 0 included, is twice as tall and carries its number. The shift roughly
    // centres the label by digit count: 3 for "8", 6 for "12", 11 for "100".
    if (k % 4 == 0) {
        height = 16;
        if (m_font) {
            const std::string label = std::to_string(k);
            const int32_t shift = k < 10 ? 3 : k < 100 ? 6 : 11;
            // Halving the limits keeps right minus left within an int: 1073741823 + 1073741824 is
            // exactly INT_MAX.
            const CTextClip unclipped{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
            m_font->DrawText(label.c_str(), x - shift, y + 15, CColor(0.75f, 0.75f, 0.75f, 1.0f), unclipped);
        }
    }
    // Text drawn just above may leave a font texture current, and the tick must be a plain black
    // line.
    draw->SetCurrentTexture(nullptr);
    draw->SetColor(CColor(0, 0, 0, 1));
    draw->DrawRect2d(x, y, x + 1, y + height, 0);
}

void CTrackEditorTimeline::DrawBeatButton(const CTrackEditorBeatButton* beat, int32_t x, int32_t y) {
    CDrawPrimitives* draw = CDrawPrimitives::Get();
    if (!draw || !beat) return;
    draw->SetColor(CColor(1, 1, 1, 1));
    // Walls and empty beats share the default texture; the frame chosen below tells them apart.
    int32_t which = TEXTURE_Default;
    switch (beat->GetItemType()) {
    case TRACK_EDITOR_ITEM_TYPE_Gem: which = TEXTURE_Green; break;
    case TRACK_EDITOR_ITEM_TYPE_Spline_Gem: which = TEXTURE_Yellow; break;
    case TRACK_EDITOR_ITEM_TYPE_Bumper: which = TEXTURE_Red; break;
    default: break;
    }
    CTextureAsset* asset = m_textures[static_cast<size_t>(which)];
    CTexture* texture = asset ? asset->GetTexture() : nullptr;
    const bool empty = beat->GetItemType() == TRACK_EDITOR_ITEM_TYPE_None;
    struct Frame {
        int32_t left, top, right, bottom, dx0, dy0, dx1, dy1;
    };
    // The four states lie side by side in the texture: empty, filled, selected with an item,
    // selected and empty. The first four numbers are the source rectangle in pixels, the rest the
    // target relative to x and y. Selected frames reach out one pixel to the left and top and two
    // more to the right and bottom.
    static constexpr Frame kFrames[4] = {{1, 1, 12, 14, 0, 0, 11, 13},
                                         {13, 1, 24, 14, 0, 0, 11, 13},
                                         {25, 0, 38, 15, -1, -1, 13, 15},
                                         {39, 0, 52, 15, -1, -1, 13, 15}};
    const Frame& f = kFrames[beat->GetSelected() ? (empty ? 3 : 2) : (empty ? 0 : 1)];
    CTextureRegion region;
    region.texture = texture;
    // Pixel positions become fractions of the texture size, so on a texture 64 wide a left edge of
    // 13 gives about 0.203. The size test avoids a division by zero, and without a usable texture
    // the region keeps its initial coordinates.
    if (texture && texture->GetWidth() > 0 && texture->GetHeight() > 0) {
        const float w = static_cast<float>(texture->GetWidth()), h = static_cast<float>(texture->GetHeight());
        region.left = f.left / w;
        region.top = f.top / h;
        region.right = f.right / w;
        region.bottom = f.bottom / h;
    }
    draw->DrawTexturedRect2d(x + f.dx0, y + f.dy0, x + f.dx1, y + f.dy1, region, 0.0f, 0);
    draw->SetCurrentTexture(nullptr);
}

}  // namespace brisko
