/*
 * Builds the window in which walls, gems, spline gems and bumpers are placed on the beats of a
 * track, and carries edits from its parts to the level. The selector decides which dialogs are
 * visible, the timeline supplies the selected beat, and RefreshDialogs hands that beat to the
 * dialogs. Edits go through the beat button, which changes the level's records, and a wall placed
 * here is followed by RebuildLevelWalls. Initialize creates the parts and Uninitialize releases
 * them; a dialog that could not be created stays null, so the code in between checks before use.
 * Update passes the game's playing position to the timeline.
 */
#include "editorwall/CTrackEditor.h"

#include <cmath>

#include "TrackItems.h"

#include "core/CObjectRegistry.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "editorwall/TrackEditorDialogs.h"
#include "editorwall/TrackEditorWindows.h"
#include "levelscreens/CLevelBoard.h"
#include "wallgame/CBoardScene.h"
#include "walllevel/CLevelEdition.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"
#include "wall/CLevelData.h"
#include "wallgame/CQuillmoorGame.h"
#include "wallgems/CBumperManager.h"
#include "wallgems/CPickupManager.h"
#include "wallgems/CSplineGemManager.h"
#include "walllevel/CLevel.h"
#include "wallobjects/WallObjectHooks.h"
#include "wallobjects/WallTracks.h"

namespace brisko {

namespace {

// The order is part of the logic: ShowFor takes row 0 as walls and rows 1 to 3 as the gem, spline
// gem and bumper dialogs, and OnBeatSelected gets a row by subtracting one from the item type.
// Moving a row means changing both.
constexpr const char* kItemRows[4] = {"Walls", "Gems", "SplinesGems", "Bumpers"};

// Slot is used directly as an index, so it must lie between 0 and DIALOG_Count - 1, and the table
// must follow the order of the DIALOG_ constants.
const char* DialogClass(int32_t slot) {
    static constexpr const char* kClasses[CTrackEditor::DIALOG_Count] = {
        CTrackEditor::kTrackInformationClass, CTrackEditor::kBeatDataClass,     CTrackEditor::kShapeListClass,
        CTrackEditor::kGemDialogClass,        CTrackEditor::kSplineGemDialogClass, CTrackEditor::kBumperDialogClass};
    return kClasses[slot];
}

CColor DefaultWindowColor() { return CWindowShared::Get()->panelBackground; }

}  // namespace

BRISKO_IMPLEMENT_CLASS(CTrackEditor, CWindow, false)

void CTrackEditor::RegisterProperties(CClassInfo* ci) {
    using C = CTrackEditor;
    RegisterValueProperty<float, C>(ci, "SongDuration", &C::GetSongDuration, &C::SetSongDuration,
                                    &C::SetSongDuration, 90.0f);
    RegisterValueProperty<float, C>(ci, "StartTime", &C::GetStartTime, &C::SetStartTime, &C::SetStartTime, 0.0f);
    // These three pointers are the ones that Initialize links to Ids, under the same property
    // names; a renamed property has to be renamed there too.
    RegisterPointerProperty<CLevelData, C>(ci, "LevelData", "CLevelData", &C::m_levelData, &C::GetLevelData,
                                           &C::SetLevelData, &C::SetLevelData);
    RegisterPointerProperty<CLevelBoard, C>(ci, "LevelBoard", "CLevelBoard", &C::m_levelBoard, &C::GetLevelBoard,
                                            &C::SetLevelBoard, &C::SetLevelBoard);
    RegisterPointerProperty<CQuillmoorGame, C>(ci, "Game", "CQuillmoorGame", &C::m_game, &C::GetGame, &C::SetGame,
                                               &C::SetGame);
}

CTrackEditor::CTrackEditor() {
    BRISKO_CONSTRUCT_CLASS();
    Reset();
}

CTrackEditor::~CTrackEditor() = default;

// Serves both the constructor and Uninitialize. It only forgets the child pointers and releases
// nothing, so Uninitialize has to release the children before calling it. The clipboard is emptied
// as well, while the level data, board and game references are left as they are.
void CTrackEditor::Reset() {
    m_selector = nullptr;
    m_timeline = nullptr;
    m_container = nullptr;
    m_leftColumn = nullptr;
    m_mesh = nullptr;
    m_dialogs.fill(nullptr);
    m_copiedType = TRACK_EDITOR_ITEM_TYPE_None;
    m_copiedCategory.clear();
    m_copiedShapeName.clear();
    m_copiedX = m_copiedY = 0.0f;
    m_copiedVisual.Reset();
    m_copiedGemCount = 0;
    m_copiedTimeBetweenTwoGems = 0.0f;
    m_copiedColorGradient = false;
    m_copiedAnimationScale = CVector3(0.0f, 0.0f, 0.0f);
    m_copiedGemScale = 0.0f;
    m_copiedAnimation.Reset();
    m_rebuildRequested = false;
}

CLevelData* CTrackEditor::GetLevelData() const { return static_cast<CLevelData*>(m_levelData.Get()); }
void CTrackEditor::SetLevelData(CLevelData* v) { m_levelData.Set(v); }
CLevelBoard* CTrackEditor::GetLevelBoard() const { return static_cast<CLevelBoard*>(m_levelBoard.Get()); }
void CTrackEditor::SetLevelBoard(CLevelBoard* v) { m_levelBoard.Set(v); }
CQuillmoorGame* CTrackEditor::GetGame() const { return static_cast<CQuillmoorGame*>(m_game.Get()); }
void CTrackEditor::SetGame(CQuillmoorGame* v) { m_game.Set(v); }

void* CTrackEditor::QueryInterface(const std::string& interfaceName) {
    // The cast to the interface comes before the conversion to void*, because the interface part
    // of the object may lie at another address than the object itself. A caller must cast the
    // result back to exactly ITrackEditorEdits*.
    if (interfaceName == kTrackEditorEditsInterface) return static_cast<ITrackEditorEdits*>(this);
    return CWindow::QueryInterface(interfaceName);
}

// Creates the dialog by class name through the registry, so the editor also starts when a dialog's
// class is not available. On failure it returns null and adds the class name to missing; two
// failures read "A, B". Size, docking and parent are left to the caller, since they differ from
// slot to slot.
CTrackEditorWindow* CTrackEditor::MakeDialog(int32_t slot, std::string& missing) {
    const char* className = DialogClass(slot);
    CBaseClass* made = CObjectRegistry::Get()->CreateObject(className);
    // The beat data dialog is reflected under CWindow: the panel base is checked by type.
    auto* dialog = dynamic_cast<CTrackEditorWindow*>(made);
    if (!dialog) {
        // An object of an unsuitable type will not be kept in a slot, so it is shut down here,
        // while there is still a pointer to it.
        if (made) made->Uninitialize();
        missing += missing.empty() ? className : std::string(", ") + className;
        return nullptr;
    }
    // The editor is set first, so that the dialog already knows it while its Initialize runs.
    dialog->SetEditor(this);
    dialog->Initialize();
    dialog->SetBackgroundColor(DefaultWindowColor());
    return dialog;
}

// Builds the window from the outside in: selector and timeline, then the container, then the
// dialogs and the mesh inside it. Only a failure of the base class stops it, before any child
// exists. Missing dialogs are collected and reported in one warning, and the result is still kOk.
Result CTrackEditor::Initialize() {
    if (Failed(CWindow::Initialize())) return kGenericFailure;
    LinkPropertyToId(this, "LevelData", "ID_LEVEL_DATA");
    LinkPropertyToId(this, "LevelBoard", "ID_LEVEL_BOARD");
    LinkPropertyToId(this, "Game", "ID_GAME");
    const CColor background = DefaultWindowColor();

    m_selector = static_cast<CComboBox*>(CComboBox::CreateInstance());
    m_selector->Initialize();
    m_selector->maxVisibleRows = 4;
    m_selector->SetSize(300, 20);
    m_selector->onSelectionChanged.Bind(this, &CTrackEditor::OnItemTypeChanged);
    for (int32_t i = 0; i < 4; ++i) m_selector->AddItem(-1, kItemRows[i], static_cast<uintptr_t>(i));
    // Docked before it joins the editor, so that it keeps its height (as the timeline below).
    m_selector->SetDockMode(DOCK_Top, nullptr, false);
    AddChild(m_selector, false);

    m_timeline = static_cast<CTrackEditorTimeline*>(CTrackEditorTimeline::CreateInstance());
    m_timeline->SetBackgroundColor(background);
    m_timeline->SetEditor(this);
    m_timeline->CreateArea();
    m_timeline->Initialize();
    m_timeline->SetDecoratorType(DECORATOR_SunkenThin);
    m_timeline->SetOwnMinSize(40, 40);
    m_timeline->SetPosition(0, 0);
    m_timeline->SetSize(1090, 55);
    // Docked before it joins the editor, so that it keeps its height (docking a child resizes it
    // to its minimum size, too short for the ruler's labels above the scroll bar).
    m_timeline->SetDockMode(DOCK_Bottom, nullptr, false);
    m_timeline->BeatSelected.Bind(this, &CTrackEditor::OnBeatSelected);
    AddChild(m_timeline, false);

    // Joins the parent first and docks afterwards, the reverse of the selector and the timeline.
    // Docking a child brings it to its minimum size, which does no harm to a window that fills its
    // parent.
    auto plain = [&](CWindow* parent, int32_t dock) {
        auto* w = static_cast<CTrackEditorWindow*>(CTrackEditorWindow::CreateInstance());
        w->SetEditor(this);
        w->Initialize();
        w->SetBackgroundColor(background);
        w->SetDecoratorType(DECORATOR_SunkenThick);
        w->SetPosition(0, 0);
        parent->AddChild(w, false);
        w->SetDockMode(dock, nullptr, false);
        return w;
    };
    m_container = plain(this, DOCK_Fill);
    m_container->SetFillBackground(true);
    m_leftColumn = plain(m_container, DOCK_Left);
    // The width is set after docking, because docking inside the parent has just reduced the
    // column to its minimum size.
    m_leftColumn->SetSize(370, m_leftColumn->Height());

    std::string missing;
    // The slot is assigned inside the condition, so it holds either the dialog or null by the time
    // the body runs or is skipped.
    if (CTrackEditorWindow* info = m_dialogs[DIALOG_TrackInformation] = MakeDialog(DIALOG_TrackInformation, missing)) {
        info->SetDecoratorType(DECORATOR_SunkenThin);
        info->SetSize(300, 75);
        info->SetOwnMinSize(300, 75);
        m_leftColumn->AddChild(info, false);
        info->SetDockMode(DOCK_Top, nullptr, false);
    }
    if (CTrackEditorWindow* beatData = m_dialogs[DIALOG_BeatData] = MakeDialog(DIALOG_BeatData, missing)) {
        beatData->SetDecoratorType(DECORATOR_SunkenThin);
        // BeatData looks the dialog up in m_dialogs, so this works only after the slot has been
        // filled. The handler goes straight to RebuildLevelWalls: a change of the beat data needs
        // no new selection.
        if (ITrackEditorBeatData* data = BeatData()) {
            CDelegate<void()> changed;
            changed.Bind(this, &CTrackEditor::RebuildLevelWalls);
            data->SetDataChangedHandler(changed);
            data->SetTimeline(m_timeline);
        }
        m_leftColumn->AddChild(beatData, false);
        beatData->SetDockMode(DOCK_Fill, nullptr, false);
    }
    // The three dialogs take the same docked area of the container. They start hidden, and ShowFor
    // later makes at most one of them visible.
    for (int32_t slot : {DIALOG_Gem, DIALOG_SplineGem, DIALOG_Bumper})
        if (CTrackEditorWindow* dialog = m_dialogs[static_cast<size_t>(slot)] = MakeDialog(slot, missing)) {
            dialog->SetDecoratorType(DECORATOR_None);
            dialog->SetPosition(5, 5);
            dialog->SetSize(370, dialog->Height());
            dialog->SetVisible(false);
            m_container->AddChild(dialog, false);
            dialog->SetDockMode(DOCK_Fill, nullptr, false);
        }
    if (CTrackEditorWindow* shapes = m_dialogs[DIALOG_ShapeList] = MakeDialog(DIALOG_ShapeList, missing)) {
        shapes->SetDecoratorType(DECORATOR_None);
        shapes->SetPosition(5, 5);
        if (IShapeList* list = ShapeList()) {
            CDelegate<void()> chosen;
            chosen.Bind(this, &CTrackEditor::OnShapeSelected);
            list->SetShapeChosenHandler(chosen);
        }
        shapes->SetSize(370, shapes->Height());
        // Docked before it joins the container, so that it keeps its width.
        shapes->SetDockMode(DOCK_Left, nullptr, false);
        m_container->AddChild(shapes, false);
    }
    // Created after the shape list, which takes the left side of the container while the mesh
    // fills it. The list gets the mesh as its preview only now, since there was nothing to pass
    // when the list was built.
    m_mesh = static_cast<CTrackEditorMesh*>(CTrackEditorMesh::CreateInstance());
    m_mesh->Initialize();
    m_container->AddChild(m_mesh, false);
    m_mesh->SetDockMode(DOCK_Fill, nullptr, false);
    if (IShapeList* list = ShapeList()) list->SetPreview(m_mesh);
    if (!missing.empty()) Warn(("Track editor: " + missing + " missing; the editor runs without them.").c_str());

    // Selected last, when the dialogs and the mesh exist. ShowFor skips null members, so a
    // selection handled earlier would leave the windows created later with their visibility not
    // matched to the row.
    m_selector->SetSelection(0, true);
    PlaceOnDesktop();
    return kOk;
}

// The brisko:: prefix is needed: inside the class the plain name finds this method, which hides
// the free function.
void CTrackEditor::PlaceOnDesktop() { brisko::PlaceOnDesktop(this, kCaption, 20, 40, 1100, 500); }

// Clears the caller's pointer before shutting the window down, so that code running during
// Uninitialize finds null and not a window that is half gone. Null is accepted and ignored.
void CTrackEditor::ReleaseChild(CWindow*& child) {
    if (!child) return;
    CWindow* w = child;
    child = nullptr;
    w->Uninitialize();
}

Result CTrackEditor::Uninitialize() {
    // ReleaseChild takes a CWindow*&, to which a pointer to a derived class cannot bind. The
    // lambda therefore copies the pointer to a CWindow* and clears the typed member itself.
    auto release = [this](auto*& child) {
        CWindow* w = child;
        child = nullptr;
        ReleaseChild(w);
    };
    // Users and children go before what they depend on: the beat data dialog before the timeline
    // it was given, and the dialogs, shape list and mesh before the column and container that hold
    // them. Keep this order when adding a window.
    release(m_mesh);
    for (int32_t slot : {DIALOG_Bumper, DIALOG_Gem, DIALOG_SplineGem, DIALOG_TrackInformation, DIALOG_BeatData})
        release(m_dialogs[static_cast<size_t>(slot)]);
    release(m_timeline);
    release(m_dialogs[DIALOG_ShapeList]);
    release(m_leftColumn);
    release(m_container);
    release(m_selector);
    Reset();
    return CWindow::Uninitialize() & kGenericFailure;
}

// Returns null both when the dialog is missing and when it does not offer the interface, so
// callers make one check. The cast from void* is valid only if the dialog's QueryInterface
// returned a pointer of exactly this interface type; the same holds for BeatData and BeatDialog.
IShapeList* CTrackEditor::ShapeList() const {
    CTrackEditorWindow* w = m_dialogs[DIALOG_ShapeList];
    return w ? static_cast<IShapeList*>(w->QueryInterface(kShapeListInterface)) : nullptr;
}

ITrackEditorBeatData* CTrackEditor::BeatData() const {
    CTrackEditorWindow* w = m_dialogs[DIALOG_BeatData];
    return w ? static_cast<ITrackEditorBeatData*>(w->QueryInterface(kTrackEditorBeatDataInterface)) : nullptr;
}

ITrackEditorBeatDialog* CTrackEditor::BeatDialog(int32_t slot) const {
    CTrackEditorWindow* w = m_dialogs[static_cast<size_t>(slot)];
    return w ? static_cast<ITrackEditorBeatDialog*>(w->QueryInterface(kTrackEditorBeatDialogInterface)) : nullptr;
}

void CTrackEditor::OnMouseMove(int32_t, int32_t, uint32_t) {}

void CTrackEditor::OnKeyDown(uint32_t key, uint32_t) {
    if (key == kKeyDelete) DeleteSelectedItem();
}

// Without a game the method returns before it looks at m_rebuildRequested, so a request stays
// pending until a game is set.
void CTrackEditor::Update(float elapsed) {
    CWindow::Update(elapsed);
    CQuillmoorGame* game = GetGame();
    if (!game) return;
    if (m_rebuildRequested && m_timeline) {
        // Cleared before the rebuild, so that a request made while it runs is kept for the next
        // Update.
        m_rebuildRequested = false;
        m_timeline->RebuildFromLevelData();
    }
    int32_t beat = 0;
    float fraction = 0.0f;
    PlayPosition(game->GetTrackTime(), GetLevelData(), beat, fraction);
    if (m_timeline) m_timeline->SetCurrentBeat(beat, fraction);
}

// Converts a time in seconds to a whole beat and the part of the next one. At 120 BPM with an
// offset of 0.5, a track time of 2.25 gives (2.25 - 0.5) * 2 = 3.5, so beat 3 and fraction 0.5.
// Rounding goes toward zero: time 0.25 gives -0.5, which is beat 0 with fraction -0.5, so before
// the offset the fraction can be negative.
void CTrackEditor::PlayPosition(float trackTime, const CLevelData* data, int32_t& beat, float& fraction) {
    beat = 0;
    fraction = 0.0f;
    if (!data) return;
    const double x = (static_cast<double>(trackTime) - data->GetTrackOffsetStartTime()) * (data->GetTrackBPM() / 60.0);
    // Converting a double that does not fit into int32_t is undefined; the limit of 1.0e9 stays
    // well below the maximum of 2147483647. NaN needs the isfinite test, as comparing it with the
    // limit yields false. Beat and fraction then stay 0.
    if (!std::isfinite(x) || std::fabs(x) > 1.0e9) return;
    const double whole = std::trunc(x);
    beat = static_cast<int32_t>(whole);
    fraction = static_cast<float>(x - whole);
}

// Row 0 shows the shape list and the mesh; row i + 1 shows entry i of the array, so row 2 shows
// the spline gem dialog and hides the rest. A row outside 0 to 3, such as -1 for no selection,
// hides them all. The new layout comes last because it depends on which children are visible.
void CTrackEditor::ShowFor(int32_t row) {
    const bool walls = row == 0;
    if (CTrackEditorWindow* shapes = m_dialogs[DIALOG_ShapeList]) shapes->SetVisible(walls);
    if (m_mesh) m_mesh->SetVisible(walls);
    const int32_t dialogs[3] = {DIALOG_Gem, DIALOG_SplineGem, DIALOG_Bumper};
    for (int32_t i = 0; i < 3; ++i)
        if (CTrackEditorWindow* d = m_dialogs[static_cast<size_t>(dialogs[i])]) d->SetVisible(row == i + 1);
    if (m_container) m_container->LayoutDockedChildren();
}

void CTrackEditor::OnItemTypeChanged() {
    if (m_selector) ShowFor(m_selector->GetSelection());
}

void CTrackEditor::OnBeatSelected(CTrackEditorBeatButton* beat) {
    if (beat && m_selector) {
        const ETrackEditorItemType type = beat->GetItemType();
        // Needs the item types after None to be numbered from 1 in the order of kItemRows. A beat
        // without an item leaves the row alone, so the user can go on placing the same kind on
        // empty beats.
        if (type != TRACK_EDITOR_ITEM_TYPE_None) m_selector->SetSelection(static_cast<int32_t>(type) - 1, true);
    }
    RefreshDialogs(true);
}

// Brings all dialogs in line with the timeline's selected beat, or with null if there is none.
// Pass syncShape as true when the beat is what changed, so that the list follows it.
// OnShapeSelected passes false, because there the list is the source, and DeleteSelectedItem does
// so because it has already cleared the list.
void CTrackEditor::RefreshDialogs(bool syncShape) {
    CTrackEditorBeatButton* beat = m_timeline ? m_timeline->GetSelectedBeat() : nullptr;
    for (int32_t slot : {DIALOG_Gem, DIALOG_SplineGem, DIALOG_Bumper})
        if (ITrackEditorBeatDialog* dialog = BeatDialog(slot)) dialog->SetBeat(beat);
    // Must come before the mesh is set, which reads the asset of whatever shape the list has
    // selected at that moment.
    if (syncShape) SyncShapeSelection(beat);
    if (m_mesh) {
        IShapeList* list = ShapeList();
        m_mesh->SetMesh(list ? list->GetSelectedMeshAsset() : nullptr);
    }
    if (ITrackEditorBeatData* data = BeatData()) data->Refresh();
}

void CTrackEditor::SyncShapeSelection(CTrackEditorBeatButton* beat) {
    IShapeList* list = ShapeList();
    if (!list) return;
    CBaseClass* item = beat && beat->GetItemType() == TRACK_EDITOR_ITEM_TYPE_Wall ? beat->GetItem() : nullptr;
    // A category and shape name exist only on this kind of wall. Other walls, other items and
    // empty beats clear the list, so it does not go on showing the shape of the beat selected
    // before.
    if (item && item->IsKindOf("CShortWallTrackData")) {
        auto* wall = static_cast<CShortWallTrackData*>(item);
        list->SelectShape(wall->GetCategory(), wall->GetShapeName());
    } else {
        list->ClearSelection();
    }
}

void CTrackEditor::OnShapeSelected() {
    CTrackEditorBeatButton* beat = m_timeline ? m_timeline->GetSelectedBeat() : nullptr;
    std::string category, shapeName;
    if (IShapeList* list = ShapeList()) list->GetSelectedShape(category, shapeName);
    // With no beat selected a click on a shape only updates the preview through RefreshDialogs.
    // With one, SetWall replaces whatever item the beat holds, and the level is rebuilt only if
    // that succeeded.
    if (!category.empty() && !shapeName.empty() && beat) {
        if (beat->SetWall(category, shapeName)) RebuildLevelWalls();
    }
    RefreshDialogs(false);
}

void CTrackEditor::DeleteSelectedItem() {
    if (m_timeline) m_timeline->RemoveSelectedItem();
    if (IShapeList* list = ShapeList()) list->ClearSelection();
    // Runs whatever kind of item was removed, and also when nothing was selected.
    RebuildLevelWalls();
    RefreshDialogs(false);
}

// Copies the values out of the record and keeps no pointer to the record itself, so the source may
// be deleted before pasting. The visual and the animation are kept as references to the objects.
// Time is not copied, since the beat pasted to supplies its own. With no beat or an empty one the
// clipboard becomes empty.
void CTrackEditor::CopySelectedItem() {
    m_copiedType = TRACK_EDITOR_ITEM_TYPE_None;
    CTrackEditorBeatButton* beat = m_timeline ? m_timeline->GetSelectedBeat() : nullptr;
    if (!beat) return;
    m_copiedType = beat->GetItemType();
    CBaseClass* item = beat->GetItem();
    if (!item) {
        m_copiedType = TRACK_EDITOR_ITEM_TYPE_None;
        return;
    }
    switch (m_copiedType) {
    case TRACK_EDITOR_ITEM_TYPE_Wall:
        // Only a shape wall can be placed again; any other wall leaves the clipboard empty
        // rather than pasting the shape of an earlier copy.
        if (item->IsKindOf(CShortWallTrackData::kClassName)) {
            auto* wall = static_cast<CShortWallTrackData*>(item);
            m_copiedCategory = wall->GetCategory();
            m_copiedShapeName = wall->GetShapeName();
        } else {
            m_copiedType = TRACK_EDITOR_ITEM_TYPE_None;
        }
        break;
    case TRACK_EDITOR_ITEM_TYPE_Gem: {
        // The casts in this switch are unchecked and rely on the button's item type matching the
        // class of its record.
        auto* gem = static_cast<CPickupData*>(item);
        m_copiedX = gem->GetPositionX();
        m_copiedY = gem->GetPositionY();
        m_copiedVisual.Set(gem->GetPickupVisual());
        break;
    }
    case TRACK_EDITOR_ITEM_TYPE_Spline_Gem: {
        auto* spline = static_cast<CSplineGemData*>(item);
        // Gem, spline gem and bumper share m_copiedX and m_copiedY; m_copiedType tells which of
        // them the numbers belong to.
        m_copiedX = spline->GetStartPositionX();
        m_copiedY = spline->GetStartPositionY();
        m_copiedVisual.Set(spline->GetPickupVisual());
        m_copiedGemCount = spline->GetGemCount();
        m_copiedTimeBetweenTwoGems = spline->GetTimeBetweenTwoGems();
        m_copiedColorGradient = spline->GetColorGradient();
        m_copiedAnimationScale = spline->GetAnimationScale();
        m_copiedGemScale = spline->GetGemScale();
        m_copiedAnimation.Set(spline->GetSplineGemAnimation());
        break;
    }
    case TRACK_EDITOR_ITEM_TYPE_Bumper: {
        auto* bumper = static_cast<CBumperData*>(item);
        m_copiedX = bumper->GetPositionX();
        m_copiedY = bumper->GetPositionY();
        break;
    }
    default:
        break;
    }
}

// The Set methods of the button replace the beat's item with a new record that carries the beat's
// time; the copied values are then written into that record through GetItem. If the button
// refuses, nothing is written. The clipboard is kept, so one copy can be pasted many times.
void CTrackEditor::PasteItem() {
    CTrackEditorBeatButton* beat = m_timeline ? m_timeline->GetSelectedBeat() : nullptr;
    if (!beat) return;
    switch (m_copiedType) {
    case TRACK_EDITOR_ITEM_TYPE_Wall:
        PlaceWall(m_copiedCategory, m_copiedShapeName, beat);
        break;
    case TRACK_EDITOR_ITEM_TYPE_Gem:
        if (beat->SetPickup()) {
            auto* gem = static_cast<CPickupData*>(beat->GetItem());
            gem->SetPositionX(m_copiedX);
            gem->SetPositionY(m_copiedY);
            gem->SetPickupVisual(static_cast<CPickupVisual*>(m_copiedVisual.Get()));
        }
        break;
    case TRACK_EDITOR_ITEM_TYPE_Spline_Gem:
        if (beat->SetSplineGem()) {
            auto* spline = static_cast<CSplineGemData*>(beat->GetItem());
            spline->SetStartPositionX(m_copiedX);
            spline->SetStartPositionY(m_copiedY);
            spline->SetPickupVisual(static_cast<CPickupVisual*>(m_copiedVisual.Get()));
            spline->SetGemCount(m_copiedGemCount);
            spline->SetTimeBetweenTwoGems(m_copiedTimeBetweenTwoGems);
            spline->SetColorGradient(m_copiedColorGradient);
            spline->SetAnimationScale(m_copiedAnimationScale);
            spline->SetGemScale(m_copiedGemScale);
            spline->SetSplineGemAnimation(static_cast<CSplineGemAnimation*>(m_copiedAnimation.Get()));
        }
        break;
    case TRACK_EDITOR_ITEM_TYPE_Bumper:
        if (beat->SetBumper()) {
            auto* bumper = static_cast<CBumperData*>(beat->GetItem());
            bumper->SetPositionX(m_copiedX);
            bumper->SetPositionY(m_copiedY);
        }
        break;
    default:
        break;
    }
    // Runs after the values are written, so the dialogs read the finished record, and it turns the
    // selector to the kind just pasted.
    OnBeatSelected(beat);
}

// Leaves the dialogs as they are; the caller refreshes them, as PasteItem does through
// OnBeatSelected.
void CTrackEditor::PlaceWall(const std::string& category, const std::string& shapeName, CTrackEditorBeatButton* beat) {
    if (!beat) return;
    if (beat->SetWall(category, shapeName)) RebuildLevelWalls();
}

// Returns null without a board, or when no level is running and the scene is not a level scene;
// callers must expect that.
CLevelCommon* CTrackEditor::EditedLevel() const {
    CLevelBoard* board = GetLevelBoard();
    if (!board) return nullptr;
    // The level the game runs; in edit mode, the one the board's scene edits.
    if (CLevel* running = board->GetLevel()) return running;
    CBaseClass* scene = board->GetBoardScene();
    return scene && scene->IsKindOf(CQuillmoorLevelBoardScene::kClassName)
               ? static_cast<CQuillmoorLevelBoardScene*>(scene)->GetLevelEdition()
               : nullptr;
}

// Also bound as the change handler of the beat data dialog, so it may run with no level at hand
// and then does nothing.
void CTrackEditor::RebuildLevelWalls() {
    if (CLevelCommon* level = EditedLevel()) level->RebuildWallList();
}

}  // namespace brisko
