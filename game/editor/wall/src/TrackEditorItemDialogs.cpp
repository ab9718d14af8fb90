/*
 * Runs the dialogs that add and edit a gem, bumper or spline gem on a timeline beat, each with a
 * small 3D preview. The shared base builds three faces, for a missing manager, a beat without the
 * dialog's type of item and a beat that has one, and SetBeat chooses between them. GetRecord looks
 * up and checks the beat's item; handlers write straight into that record and update the preview.
 * Managers arrive through linked properties, so each Initialize links last. A new manager replaces
 * the preview objects and drops the beat, so SetBeat must follow before editing goes on.
 */
#include "editorwall/TrackEditorItemDialogs.h"

#include "TrackItems.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

#include "core/CObjectRegistry.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "editorwall/CTrackEditor.h"
#include "editorwall/CTrackEditorPositionEdition.h"
#include "pipeline/CViewport.h"
#include "scene/CCamera.h"
#include "scene/CSceneGraph.h"
#include "toolkit/CButton.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CEdit.h"
#include "toolkit/CSlider.h"
#include "wall/CLevelData.h"
#include "wallgems/CSplineGemManager.h"
#include "toolkit/CLabel.h"
#include "toolkit/CViewportWindow.h"
#include "toolkit/CWindowShared.h"
#include "wallgems/CBumperManager.h"
#include "wallgems/CPickupManager.h"
#include "wallgems/CPickupObject.h"
#include "scene/CSceneFrame.h"
#include "wallobjects/WallObjectHooks.h"

namespace brisko {

void SetLocalDepth(CSceneFrame* node, float z) {
    CMatrix m = node->GetLocalMatrix();
    // Element [3][2] holds the z translation, so rotation, scale, x and y stay as they were.
    m.m[3][2] = z;
    node->SetLocalMatrix(m);
}

namespace {

// The live objects of the class, one row each by Name, the references kept in row order.
void FillObjectList(CComboBox* list, const char* className, std::vector<CObjectRef>& refs) {
    list->Clear();
    refs.clear();
    CObjectRefArray live = CObjectRegistry::Get()->GetObjectsOfClass(className);
    for (size_t i = 0; i < live.Count(); ++i)
        if (CBaseClass* o = live[i]) {
            // The reference and its row are added together and null entries are skipped for both,
            // so row n stands for refs[n]. If the second of three entries is null, rows 0 and 1
            // are the first and third object.
            refs.emplace_back(o);
            list->AddItem(-1, o->GetName(), 0);
        }
}

// Selects, without notification, the first row whose reference is the object; -1 when none.
void SelectObjectRow(CComboBox* list, const std::vector<CObjectRef>& refs, const CBaseClass* object) {
    if (!list) return;
    int32_t row = -1;
    for (size_t i = 0; object && i < refs.size(); ++i)
        if (refs[i].Get() == object) {
            row = static_cast<int32_t>(i);
            break;
        }
    // A notification here would run the handler meant for the user's choice, which writes to the
    // record and updates the preview while the dialog is still loading it.
    list->SetSelection(row, false);
}

// The reference of the selected row; none when the row is past the references.
CBaseClass* ChosenObject(const CComboBox* list, const std::vector<CObjectRef>& refs) {
    const int32_t row = list->GetSelection();
    // A negative row, as after SelectObjectRow found no match, gives null. The callers then keep
    // the object the record already has.
    return row >= 0 && static_cast<size_t>(row) < refs.size() ? refs[static_cast<size_t>(row)].Get() : nullptr;
}

}  // namespace

// ---- The shared frame

CTrackEditorItemDialog::CTrackEditorItemDialog() = default;

void* CTrackEditorItemDialog::QueryInterface(const std::string& interfaceName) {
    // The void pointer carries the address of the interface part, so the receiver may cast it back
    // only to ITrackEditorBeatDialog.
    if (interfaceName == kTrackEditorBeatDialogInterface) return static_cast<ITrackEditorBeatDialog*>(this);
    return CTrackEditorWindow::QueryInterface(interfaceName);
}

CBaseClass* CTrackEditorItemDialog::GetRecord() const {
    CTrackEditorBeatButton* beat = GetBeat();
    // This check and the class check below guard the derived dialogs, which cast the result to
    // their own record class without another test. A beat that holds another type of item gives
    // null, on which the handlers change no record.
    if (!beat || beat->GetItemType() != ItemType()) return nullptr;
    CBaseClass* item = beat->GetItem();
    return item && item->IsKindOf(RecordClass()) ? item : nullptr;
}

void CTrackEditorItemDialog::DropNode(CSceneNode* node) {
    if (!node) return;
    // The node leaves its parent before it is torn down, so the scene does not keep a child that
    // is already uninitialized.
    if (CSceneNode* parent = node->GetParent()) parent->RemoveChild(node);
    node->Uninitialize();
}

CTrackEditorWindow* CTrackEditorItemDialog::MakePanel(CWindow* parent, int32_t dock) {
    auto* panel = static_cast<CTrackEditorWindow*>(CTrackEditorWindow::CreateInstance());
    panel->SetEditor(GetEditor());
    panel->Initialize();
    parent->AddChild(panel, false);
    panel->SetDockMode(dock, nullptr, false);
    return panel;
}

// The three faces fill the same area and all start hidden until SetBeat or ShowManagerFace picks
// one. Derived dialogs call this before they build anything else, because their columns and
// previews go into EditPanel.
void CTrackEditorItemDialog::BuildFaces(const char* addCaption) {
    NoManagerLabel = static_cast<CLabel*>(CLabel::CreateInstance());
    NoManagerLabel->Initialize();
    NoManagerLabel->SetText(kNoManagerText);
    NoManagerLabel->SetVisible(false);
    AddChild(NoManagerLabel, false);
    NoManagerLabel->SetDockMode(DOCK_Fill, nullptr, false);
    AddPanel = MakePanel(this, DOCK_Fill);
    AddPanel->SetVisible(false);
    EditPanel = MakePanel(this, DOCK_Fill);
    EditPanel->SetVisible(false);

    AddButton = static_cast<CButton*>(CButton::CreateInstance());
    if (const CWindowShared* shared = CWindowShared::Instance()) AddButton->ApplyStyle(shared->pushButton);
    AddButton->Initialize();
    AddButton->SetText(addCaption);
    AddButton->onClick.Bind(this, &CTrackEditorItemDialog::OnAddClicked);
    AddPanel->AddChild(AddButton, false);
    // Docking takes the minimum size: the size follows it.
    AddButton->SetDockMode(DOCK_Centre, nullptr, false);
    AddButton->SetSize(AddButton->Text().GetFirstLineWidth() + 20, AddButton->Text().LineHeight() + 20);
}

CTrackEditorPositionEdition* CTrackEditorItemDialog::MakePositionPanel(CWindow* parent, int32_t dock, int32_t width,
                                                                       int32_t height) {
    auto* panel = static_cast<CTrackEditorPositionEdition*>(CTrackEditorPositionEdition::CreateInstance());
    panel->SetEditor(GetEditor());
    CTrackEditorPositionEdition::PositionDelegate source;
    source.Bind(this, &CTrackEditorItemDialog::GetItemPosition);
    CTrackEditorPositionEdition::PositionDelegate changed;
    // The delegate passes x and y by reference while SetItemPosition takes values, so a lambda
    // joins the two. It holds a bare pointer to this dialog, which must therefore outlive the
    // panel's calls.
    changed.BindFunction([this](float& x, float& y) { SetItemPosition(x, y); });
    panel->SetPositionSource(source);
    panel->SetPositionChanged(changed);
    panel->Initialize();
    parent->AddChild(panel, false);
    if (dock == DOCK_None) panel->SetPosition(0, 0);
    else panel->SetDockMode(dock, nullptr, false);
    panel->SetSize(width, height);
    panel->OnResize(width, height);
    return panel;
}

void CTrackEditorItemDialog::BuildPreview(const char* sceneName, const char* rootName, const char* viewportName,
                                          const CVector3& target, const CVector3& position) {
    PreviewScene = static_cast<CSceneGraph*>(CSceneGraph::CreateInstance());
    PreviewScene->Initialize();
    PreviewScene->SetName(sceneName);
    if (CSceneNode* root = PreviewScene->GetRoot()) root->SetName(rootName);
    PreviewViewport = static_cast<CViewportWindow*>(CViewportWindow::CreateInstance());
    // The viewport gets its scene before Initialize, and its camera is looked up only afterwards.
    // If there is no camera, the given target and position are simply not used.
    PreviewViewport->SetSceneGraph(PreviewScene);
    PreviewViewport->Initialize();
    PreviewViewport->SetName(viewportName);
    if (CViewport* viewport = PreviewViewport->GetViewport())
        if (CCamera* camera = viewport->GetCamera()) {
            camera->SetTarget(target);
            camera->SetPosition(position);
        }
    EditPanel->AddChild(PreviewViewport, false);
    PreviewViewport->SetDockMode(DOCK_Fill, nullptr, false);
}

// Called by each SetManager once the new manager is stored. The beat is forgotten, so GetRecord
// gives null until the next SetBeat. With a manager present the add and edit panels are left as
// they are, since the choice between them depends on a beat.
void CTrackEditorItemDialog::ShowManagerFace() {
    m_beat.Reset();
    const bool managed = Manager() != nullptr;
    if (NoManagerLabel) NoManagerLabel->SetVisible(!managed);
    if (!managed) {
        if (AddPanel) AddPanel->SetVisible(false);
        if (EditPanel) EditPanel->SetVisible(false);
    }
}

// Releases what the shared frame built except the add and edit panels. EditPanel also holds
// controls of the derived dialogs, so those dialogs release their controls first and then both
// panels. The viewport goes before the scene it shows.
void CTrackEditorItemDialog::ReleaseFrame() {
    m_beat.Reset();
    ReleaseWindow(NoManagerLabel);
    ReleaseWindow(AddButton);
    ReleaseWindow(PreviewViewport);
    if (CSceneGraph* scene = PreviewScene) {
        PreviewScene = nullptr;
        scene->Uninitialize();
    }
}

void CTrackEditorItemDialog::SetBeat(CTrackEditorBeatButton* beat) {
    // The beat is stored first, because the record shown on the edit face is looked up through it.
    m_beat.Set(beat);
    if (!NoManagerLabel) return;
    if (!Manager()) {
        NoManagerLabel->SetVisible(true);
        AddPanel->SetVisible(false);
        EditPanel->SetVisible(false);
        return;
    }
    NoManagerLabel->SetVisible(false);
    // A null beat hides the label but leaves both panels as they were. There is no record then, so
    // their handlers have nothing to change.
    if (!beat) return;
    if (beat->GetItemType() == ItemType()) {
        AddPanel->SetVisible(false);
        EditPanel->SetVisible(true);
        ShowItem();
    } else {
        // A beat that holds an item of another type comes here too, not just an empty one.
        AddPanel->SetVisible(true);
        EditPanel->SetVisible(false);
    }
}

void CTrackEditorItemDialog::ShowItem() {
    // Refreshing the position panel comes first, so the values shown belong to the new beat when
    // the preview is raised.
    if (PositionPanel) PositionPanel->Refresh();
    if (PreviewViewport) PreviewViewport->BringToFront();
}

void CTrackEditorItemDialog::GetItemPosition(float& x, float& y) {
    CBaseClass* record = GetRecord();
    if (!record) return;
    // Without a record x and y keep what the caller put there, so the caller must give them a
    // value beforehand. Reading a position also updates the preview, and in the gem dialog the
    // selected visual as well.
    ReadPosition(record, x, y);
    UpdatePreview();
}

void CTrackEditorItemDialog::SetItemPosition(float x, float y) {
    CBaseClass* record = GetRecord();
    if (!record) return;
    WritePosition(record, x, y);
    UpdatePreview();
}

void CTrackEditorItemDialog::OnAddClicked() {
    CTrackEditorBeatButton* beat = GetBeat();
    if (!beat) return;
    bool placed = false;
    // The dialog's own type decides which kind of item the beat is asked to make, and the beat
    // reports whether it was placed.
    switch (ItemType()) {
        case TRACK_EDITOR_ITEM_TYPE_Gem: placed = beat->SetPickup(); break;
        case TRACK_EDITOR_ITEM_TYPE_Spline_Gem: placed = beat->SetSplineGem(); break;
        case TRACK_EDITOR_ITEM_TYPE_Bumper: placed = beat->SetBumper(); break;
        default: break;
    }
    CWindow* editor = GetEditor();
    // The class is checked before the cast because the editor is held here as a plain CWindow. A
    // track editor refreshes its dialogs whether or not the item was placed.
    if (editor && editor->IsKindOf(CTrackEditor::kClassName)) static_cast<CTrackEditor*>(editor)->RefreshDialogs(false);
    // Without an editor to refresh it, the dialog switches by itself.
    else if (placed) SetBeat(beat);
}

// ---- Gem dialog

BRISKO_IMPLEMENT_CLASS(CTrackEditorGemEditionDialog, CTrackEditorWindow, false)

void CTrackEditorGemEditionDialog::RegisterProperties(CClassInfo* ci) {
    using C = CTrackEditorGemEditionDialog;
    RegisterPointerProperty<CPickupManager, C>(ci, "PickupManager", "CPickupManager", &C::m_manager,
                                               &C::GetPickupManager, &C::SetManager, &C::SetManager);
}

CTrackEditorGemEditionDialog::CTrackEditorGemEditionDialog() { BRISKO_CONSTRUCT_CLASS(); }
CTrackEditorGemEditionDialog::~CTrackEditorGemEditionDialog() { m_manager.Reset(); }

const char* CTrackEditorGemEditionDialog::RecordClass() const { return CPickupData::kClassName; }

CPickupManager* CTrackEditorGemEditionDialog::GetPickupManager() const {
    return static_cast<CPickupManager*>(m_manager.Get());
}

Result CTrackEditorGemEditionDialog::Initialize() {
    if (Failed(CTrackEditorWindow::Initialize())) return kGenericFailure;
    BuildFaces("Add Gem");
    LeftColumn = MakePanel(EditPanel, DOCK_Left);
    LeftColumn->SetSize(370, LeftColumn->Height());
    VisualList = static_cast<CComboBox*>(CComboBox::CreateInstance());
    VisualList->Initialize();
    VisualList->onSelectionChanged.Bind(this, &CTrackEditorGemEditionDialog::OnVisualChosen);
    LeftColumn->AddChild(VisualList, false);
    VisualList->SetDockMode(DOCK_Top, nullptr, false);
    VisualList->SetSize(370, 20);
    PositionPanel = MakePositionPanel(LeftColumn, DOCK_Fill, 370, 60);
    BuildPreview(kPreviewName, kPreviewName, kPreviewName, CVector3(0.0f, 1.45f, 0.0f), CVector3(0.0f, 3.0f, -4.5f));
    // Linking comes last: SetManager can make a preview object only once PreviewScene exists, and
    // fill the list only once VisualList does. Linked earlier, a manager delivered at once would
    // leave both empty.
    LinkPropertyToId(this, "PickupManager", CTrackEditorBeatButton::kPickupManagerId);
    return kOk;
}

Result CTrackEditorGemEditionDialog::Uninitialize() {
    CPickupObject* preview = m_preview;
    // The field is emptied first, so UpdatePreview returns at once while the rest is torn down.
    // Further down, the list and the position panel go before the column that holds them, and the
    // column before EditPanel.
    m_preview = nullptr;
    m_manager.Reset();
    m_visuals.clear();
    ReleaseFrame();
    DropNode(preview);
    ReleaseWindow(VisualList);
    ReleaseWindow(PositionPanel);
    ReleaseWindow(LeftColumn);
    ReleaseWindow(EditPanel);
    ReleaseWindow(AddPanel);
    return CTrackEditorWindow::Uninitialize() & kGenericFailure;
}

void CTrackEditorGemEditionDialog::SetManager(CPickupManager* manager) {
    // The old preview object was made by the previous manager, so it is dropped before the new
    // manager is stored.
    if (CPickupObject* preview = m_preview) {
        m_preview = nullptr;
        DropNode(preview);
    }
    m_manager.Set(manager);
    // Without a manager or a scene no preview object is made, and UpdatePreview then does nothing.
    if (manager && PreviewScene && PreviewScene->GetRoot()) {
        m_preview = manager->CreatePickupObject();
        PreviewScene->GetRoot()->AddChild(m_preview);
    }
    ShowManagerFace();
    FillVisualList();
}

void CTrackEditorGemEditionDialog::FillVisualList() {
    if (!VisualList) return;
    FillObjectList(VisualList, CPickupVisual::kClassName, m_visuals);
}

void CTrackEditorGemEditionDialog::ReadPosition(CBaseClass* record, float& x, float& y) {
    auto* gem = static_cast<CPickupData*>(record);
    x = gem->GetPositionX();
    y = gem->GetPositionY();
    // The list follows the record on every position read, so it shows the right visual after a
    // change of beat. A visual that is missing or not in the list clears the selection.
    SelectObjectRow(VisualList, m_visuals, gem->GetPickupVisual());
}

void CTrackEditorGemEditionDialog::WritePosition(CBaseClass* record, float x, float y) {
    auto* gem = static_cast<CPickupData*>(record);
    gem->SetPositionX(x);
    gem->SetPositionY(y);
}

void CTrackEditorGemEditionDialog::OnVisualChosen() {
    if (!GetBeat() || !VisualList) return;
    auto* gem = static_cast<CPickupData*>(GetRecord());
    // A row without a live object leaves the gem's visual as it is instead of setting it to null.
    if (CBaseClass* visual = ChosenObject(VisualList, m_visuals); gem && visual)
        gem->SetPickupVisual(static_cast<CPickupVisual*>(visual));
    UpdatePreview();
}

void CTrackEditorGemEditionDialog::UpdatePreview() {
    auto* gem = static_cast<CPickupData*>(GetRecord());
    if (!m_preview || !gem) return;
    m_preview->SetupFromData(*gem);
    m_preview->InvalidateTransform();
    // The record's data goes in first and the depth is overwritten last. The gem then stands at z
    // 0, where the preview camera is aimed, wherever its beat lies on the track.
    SetLocalDepth(m_preview, 0.0f);
}

// ---- Bumper dialog

BRISKO_IMPLEMENT_CLASS(CTrackEditorBumperEditionDialog, CWindow, false)

void CTrackEditorBumperEditionDialog::RegisterProperties(CClassInfo* ci) {
    using C = CTrackEditorBumperEditionDialog;
    RegisterPointerProperty<CBumperManager, C>(ci, "BumperManager", "CBumperManager", &C::m_manager,
                                               &C::GetBumperManager, &C::SetManager, &C::SetManager);
}

CTrackEditorBumperEditionDialog::CTrackEditorBumperEditionDialog() { BRISKO_CONSTRUCT_CLASS(); }
CTrackEditorBumperEditionDialog::~CTrackEditorBumperEditionDialog() { m_manager.Reset(); }

const char* CTrackEditorBumperEditionDialog::RecordClass() const { return CBumperData::kClassName; }

CBumperManager* CTrackEditorBumperEditionDialog::GetBumperManager() const {
    return static_cast<CBumperManager*>(m_manager.Get());
}

Result CTrackEditorBumperEditionDialog::Initialize() {
    if (Failed(CTrackEditorWindow::Initialize())) return kGenericFailure;
    BuildFaces("Add Bumper");
    // There is no list of visuals here and so no left column; the position panel docks directly in
    // EditPanel.
    PositionPanel = MakePositionPanel(EditPanel, DOCK_Left, 370, 60);
    BuildPreview(kPreviewName, kPreviewName, kPreviewName, CVector3(0.0f, 1.45f, 0.0f), CVector3(0.0f, 3.0f, -4.5f));
    // The link needs the finished preview scene, as SetManager would otherwise make no bumper
    // object.
    LinkPropertyToId(this, "BumperManager", CTrackEditorBeatButton::kBumperManagerId);
    return kOk;
}

Result CTrackEditorBumperEditionDialog::Uninitialize() {
    CBumperObject* preview = m_preview;
    m_preview = nullptr;
    m_manager.Reset();
    ReleaseFrame();
    DropNode(preview);
    ReleaseWindow(PositionPanel);
    ReleaseWindow(EditPanel);
    ReleaseWindow(AddPanel);
    return CTrackEditorWindow::Uninitialize() & kGenericFailure;
}

void CTrackEditorBumperEditionDialog::SetManager(CBumperManager* manager) {
    // The bumper of the old manager goes before the new manager is stored and makes its own.
    // ShowManagerFace then drops the beat, so the new object gets a record's data only after the
    // next SetBeat.
    if (CBumperObject* preview = m_preview) {
        m_preview = nullptr;
        DropNode(preview);
    }
    m_manager.Set(manager);
    if (manager && PreviewScene && PreviewScene->GetRoot()) {
        m_preview = manager->CreateBumperObject();
        PreviewScene->GetRoot()->AddChild(m_preview);
    }
    ShowManagerFace();
}

void CTrackEditorBumperEditionDialog::ReadPosition(CBaseClass* record, float& x, float& y) {
    auto* bumper = static_cast<CBumperData*>(record);
    x = bumper->GetPositionX();
    y = bumper->GetPositionY();
}

void CTrackEditorBumperEditionDialog::WritePosition(CBaseClass* record, float x, float y) {
    auto* bumper = static_cast<CBumperData*>(record);
    bumper->SetPositionX(x);
    bumper->SetPositionY(y);
}

void CTrackEditorBumperEditionDialog::UpdatePreview() {
    auto* bumper = static_cast<CBumperData*>(GetRecord());
    if (!m_preview || !bumper) return;
    m_preview->SetFromData(*bumper);
    m_preview->InvalidateTransform();
    // The depth again comes after the record's data, so that the bumper ends up at the z of the
    // camera's target.
    SetLocalDepth(m_preview, 0.0f);
}

// ---- Spline gem dialog

namespace {

// The text read as a float; 0 when it does not read as a finite number.
float ReadNumber(const std::string& text) {
    float v = 0.0f;
    // Non-finite input also becomes 0, which keeps "nan" and "inf" typed into these boxes out of
    // the record and the camera distance. Trailing characters are ignored, so "1.5x" reads as 1.5.
    if (std::sscanf(text.c_str(), "%f", &v) != 1 || !std::isfinite(v)) return 0.0f;
    return v;
}

std::string NumberText(float v) {
    char text[64];
    // %g keeps up to six significant digits and drops trailing zeros: 0.10 becomes "0.1" and 1.0
    // becomes "1".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

}  // namespace

BRISKO_IMPLEMENT_CLASS(CTrackEditorSplineGemEditionDialog, CTrackEditorWindow, false)

void CTrackEditorSplineGemEditionDialog::RegisterProperties(CClassInfo* ci) {
    using C = CTrackEditorSplineGemEditionDialog;
    RegisterPointerProperty<CSplineGemManager, C>(ci, "SplineGemManager", "CSplineGemManager", &C::m_manager,
                                                  &C::GetSplineGemManager, &C::SetManager, &C::SetManager);
    RegisterPointerProperty<CLevelData, C>(ci, "LevelData", "CLevelData", &C::m_levelData, &C::GetLevelData,
                                           &C::SetLevelData, &C::SetLevelData);
}

CTrackEditorSplineGemEditionDialog::CTrackEditorSplineGemEditionDialog() { BRISKO_CONSTRUCT_CLASS(); }
CTrackEditorSplineGemEditionDialog::~CTrackEditorSplineGemEditionDialog() {
    m_manager.Reset();
    m_levelData.Reset();
}

const char* CTrackEditorSplineGemEditionDialog::RecordClass() const { return CSplineGemData::kClassName; }

CSplineGemManager* CTrackEditorSplineGemEditionDialog::GetSplineGemManager() const {
    return static_cast<CSplineGemManager*>(m_manager.Get());
}
CLevelData* CTrackEditorSplineGemEditionDialog::GetLevelData() const {
    return static_cast<CLevelData*>(m_levelData.Get());
}
void CTrackEditorSplineGemEditionDialog::SetLevelData(CLevelData* data) { m_levelData.Set(data); }

int32_t CTrackEditorSplineGemEditionDialog::GemLimit() const {
    const CSplineGemManager* manager = GetSplineGemManager();
    if (!manager) return 0;
    // The manager's limit is held between 0 and kGemCountBound, so a negative one counts as 0.
    // Having no manager also gives 0, which Apply has to tell apart from a real limit.
    return std::clamp(manager->GetMaxGemPerSplineGem(), 0, CSplineGemData::kGemCountBound);
}

void CTrackEditorSplineGemEditionDialog::AddLabel(const char* text, int32_t y) {
    auto* label = static_cast<CLabel*>(CLabel::CreateInstance());
    label->Initialize();
    label->SetText(text);
    LeftColumn->AddChild(label, false);
    label->SetPosition(5, y);
    label->SetSize(100, 20);
    // The label is kept so that Uninitialize can release it with the others.
    Labels.push_back(label);
}

CEdit* CTrackEditorSplineGemEditionDialog::AddEdit(const char* text, int32_t x, int32_t y, int32_t width,
                                                   void (CTrackEditorSplineGemEditionDialog::*handler)()) {
    auto* edit = static_cast<CEdit*>(CEdit::CreateInstance());
    edit->Initialize();
    edit->SetText(text);
    // Enter and Escape run the same handler, so Escape applies the typed text too. Loss of focus
    // is bound separately, for the gem count.
    edit->onEnter.Bind(this, handler);
    edit->onEscape.Bind(this, handler);
    LeftColumn->AddChild(edit, false);
    edit->SetPosition(x, y);
    edit->SetSize(width, 20);
    return edit;
}

CSlider* CTrackEditorSplineGemEditionDialog::AddSlider(int32_t y, float minimum, float maximum, float step,
                                                       float value,
                                                       void (CTrackEditorSplineGemEditionDialog::*handler)(float)) {
    auto* slider = static_cast<CSlider*>(CSlider::CreateInstance());
    slider->Initialize();
    slider->orientation = 0;
    slider->SetMinimum(minimum);
    slider->SetMaximum(maximum);
    slider->SetStep(step);
    slider->SetValue(value);
    // The handler is bound after the limits and the start value, so this set-up does not run it
    // while other controls are still missing.
    slider->onValueChanged.Bind(this, handler);
    LeftColumn->AddChild(slider, false);
    slider->SetPosition(195, y);
    slider->SetSize(170, 20);
    return slider;
}

Result CTrackEditorSplineGemEditionDialog::Initialize() {
    if (Failed(CTrackEditorWindow::Initialize())) return kGenericFailure;
    BuildFaces("Add Spline Gem");
    LeftColumn = MakePanel(EditPanel, DOCK_Left);
    LeftColumn->SetSize(370, LeftColumn->Height());
    using C = CTrackEditorSplineGemEditionDialog;
    AddLabel("Gem Visual", 5);
    AddLabel("Spline Animation", 25);
    // Both lists are built alike, so the loop takes the address of each field together with its
    // row and handler and fills the field through that pointer.
    for (auto [list, y, handler] : {std::tuple{&VisualList, 5, &C::OnVisualChosen},
                                    std::tuple{&AnimationList, 25, &C::OnAnimationChosen}}) {
        *list = static_cast<CComboBox*>(CComboBox::CreateInstance());
        (*list)->Initialize();
        (*list)->onSelectionChanged.Bind(this, handler);
        LeftColumn->AddChild(*list, false);
        (*list)->SetPosition(105, y);
        (*list)->SetSize(260, 20);
    }
    AddLabel("Gem Count", 45);
    GemCountEdit = AddEdit("1", 105, 45, 85, &C::OnGemCountEdited);
    GemCountEdit->onKillFocus.Bind(this, &C::OnGemCountEdited);
    GemCountSlider = AddSlider(45, 1.0f, 20.0f, 1.0f, 1.0f, &C::OnGemCountSlid);
    AddLabel("Time between", 65);
    TimeBetweenEdit = AddEdit("0.10", 105, 65, 85, &C::OnTimeBetweenEdited);
    TimeBetweenSlider = AddSlider(65, 0.01f, 2.0f, 0.01f, 0.1f, &C::OnTimeBetweenSlid);
    AddLabel("Gem Scale", 85);
    GemScaleEdit = AddEdit("1.0", 105, 85, 85, &C::OnGemScaleEdited);
    GemScaleSlider = AddSlider(85, 0.01f, 3.0f, 0.01f, 1.0f, &C::OnGemScaleSlid);
    AddLabel("Animation Scale", 105);
    AnimationScaleEdits[0] = AddEdit("1.0", 105, 105, 85, &C::OnAnimationScaleEdited);
    AnimationScaleEdits[1] = AddEdit("1.0", 195, 105, 85, &C::OnAnimationScaleEdited);
    AnimationScaleEdits[2] = AddEdit("1.0", 285, 105, 80, &C::OnAnimationScaleEdited);
    AddLabel("Color gradient", 125);
    ColorGradientBox = MakeCheckBox();
    ColorGradientBox->onClick.Bind(this, &C::Apply);
    LeftColumn->AddChild(ColorGradientBox, false);
    ColorGradientBox->SetPosition(105, 125);
    ColorGradientBox->SetSize(20, 20);
    PositionPanel = MakePositionPanel(LeftColumn, DOCK_None, 370, 60);
    // An undocked position panel starts at 0, 0. It is moved below the colour row, which ends at
    // 125 + 20 = 145.
    PositionPanel->SetPosition(0, 145);
    // The camera looks along the x axis, from 4.5 towards 0, so gems spaced in z appear side by
    // side. RebuildPreview later moves it to fit the row.
    BuildPreview(kSceneName, kRootName, kViewportName, CVector3(0.0f, 1.0f, 0.0f), CVector3(4.5f, 1.0f, 0.0f));
    // One record serves as scratch space: RebuildPreview fills it anew for each gem and copies it
    // into that gem. Uninitialize gives it up again.
    m_template = static_cast<CPickupData*>(CPickupData::CreateInstance());
    m_template->Initialize();
    // The links wait until the scene and both lists exist, since SetManager puts its gems into the
    // one and fills the others.
    LinkPropertyToId(this, "SplineGemManager", CTrackEditorBeatButton::kSplineGemManagerId);
    LinkPropertyToId(this, "LevelData", "ID_LEVEL_DATA");
    return kOk;
}

void CTrackEditorSplineGemEditionDialog::DropGems() {
    std::vector<CPickupObject*> gems;
    // The swap empties m_gems before a node is dropped, so code that runs meanwhile finds no gem
    // that is going away.
    gems.swap(m_gems);
    for (CPickupObject* gem : gems) DropNode(gem);
}

Result CTrackEditorSplineGemEditionDialog::Uninitialize() {
    // The gems are taken out while their scene still exists; ReleaseFrame tears it down
    // afterwards.
    DropGems();
    m_manager.Reset();
    m_levelData.Reset();
    m_visuals.clear();
    m_animations.clear();
    ReleaseFrame();
    ReleaseWindow(VisualList);
    ReleaseWindow(AnimationList);
    ReleaseWindow(GemCountEdit);
    ReleaseWindow(GemCountSlider);
    ReleaseWindow(TimeBetweenEdit);
    ReleaseWindow(TimeBetweenSlider);
    ReleaseWindow(GemScaleEdit);
    ReleaseWindow(GemScaleSlider);
    for (CEdit*& edit : AnimationScaleEdits) ReleaseWindow(edit);
    ReleaseWindow(ColorGradientBox);
    for (CLabel*& label : Labels) ReleaseWindow(label);
    Labels.clear();
    ReleaseWindow(PositionPanel);
    ReleaseWindow(LeftColumn);
    ReleaseWindow(EditPanel);
    ReleaseWindow(AddPanel);
    if (CPickupData* record = m_template) {
        m_template = nullptr;
        record->Uninitialize();
    }
    return CTrackEditorWindow::Uninitialize() & kGenericFailure;
}

void CTrackEditorSplineGemEditionDialog::SetManager(CSplineGemManager* manager) {
    DropGems();
    m_manager.Set(manager);
    if (manager && PreviewScene && PreviewScene->GetRoot()) {
        // GemLimit reads m_manager, so the new manager must be stored by now. A limit of 10 makes
        // 10 hidden gems, which RebuildPreview shows, moves and hides. The number of gems stays
        // the same until this setter runs again, even if the manager's limit changes.
        const int32_t count = GemLimit();
        for (int32_t i = 0; i < count; ++i) {
            auto* gem = static_cast<CPickupObject*>(CPickupObject::CreateInstance());
            gem->Initialize();
            gem->SetDistanceForCollision(manager->GetDistanceForCollision());
            gem->SetHidden(true);
            PreviewScene->GetRoot()->AddChild(gem);
            m_gems.push_back(gem);
        }
    }
    ShowManagerFace();
    // The lists are filled even without a manager, because their objects come from the object
    // registry.
    if (VisualList) FillObjectList(VisualList, CPickupVisual::kClassName, m_visuals);
    if (AnimationList) FillObjectList(AnimationList, CSplineGemAnimation::kClassName, m_animations);
}

void CTrackEditorSplineGemEditionDialog::ReadPosition(CBaseClass* record, float& x, float& y) {
    auto* spline = static_cast<CSplineGemData*>(record);
    // The position panel edits the start of the spline. Where the single gems stand is worked out
    // by FillPickupData during RebuildPreview.
    x = spline->GetStartPositionX();
    y = spline->GetStartPositionY();
}

void CTrackEditorSplineGemEditionDialog::WritePosition(CBaseClass* record, float x, float y) {
    auto* spline = static_cast<CSplineGemData*>(record);
    spline->SetStartPositionX(x);
    spline->SetStartPositionY(y);
}

void CTrackEditorSplineGemEditionDialog::NormalizeEdit(CEdit* edit, CSlider* slider) {
    const float v = ReadNumber(edit->Text().GetText());
    // The text is rewritten as the number it was read as: "abc" turns into "0" and "2.50x" into
    // "2.5". The slider only follows, since Apply reads the edits.
    edit->SetText(NumberText(v));
    slider->SetValue(v);
}

void CTrackEditorSplineGemEditionDialog::OnGemCountEdited() {
    NormalizeEdit(GemCountEdit, GemCountSlider);
    Apply();
}
void CTrackEditorSplineGemEditionDialog::OnGemCountSlid(float value) {
    // The slider goes through the edit, so both ways of setting the count share one path. Rounding
    // down turns 7.6 into "7".
    GemCountEdit->SetText(NumberText(std::floor(value)));
    OnGemCountEdited();
}
void CTrackEditorSplineGemEditionDialog::OnTimeBetweenEdited() {
    NormalizeEdit(TimeBetweenEdit, TimeBetweenSlider);
    Apply();
}
void CTrackEditorSplineGemEditionDialog::OnTimeBetweenSlid(float value) {
    // The record gets the number read back from this text, so it carries the six digits of
    // NumberText and not the slider's full precision.
    TimeBetweenEdit->SetText(NumberText(value));
    OnTimeBetweenEdited();
}
void CTrackEditorSplineGemEditionDialog::OnGemScaleEdited() {
    NormalizeEdit(GemScaleEdit, GemScaleSlider);
    Apply();
}
void CTrackEditorSplineGemEditionDialog::OnGemScaleSlid(float value) {
    GemScaleEdit->SetText(NumberText(value));
    OnGemScaleEdited();
}
void CTrackEditorSplineGemEditionDialog::OnAnimationScaleEdited() {
    // The three boxes share this handler, so all of them are rewritten whichever one was edited.
    for (CEdit* edit : AnimationScaleEdits) edit->SetText(NumberText(ReadNumber(edit->Text().GetText())));
    Apply();
}

// Copies the number boxes and the gradient box into the record together, whichever of them
// changed. The two lists and the position are left out, because their own handlers write them.
void CTrackEditorSplineGemEditionDialog::Apply() {
    auto* spline = static_cast<CSplineGemData*>(GetRecord());
    if (!spline) return;
    int32_t count = 0;
    // The count is read as a whole number, so "2.7" gives 2. A negative or unreadable count gives
    // 0.
    if (std::sscanf(GemCountEdit->Text().GetText().c_str(), "%d", &count) != 1 || count < 0) count = 0;
    // Without a manager GemLimit is 0 and would cut each count to nothing, so the limit applies
    // only when there is one. With a limit of 10, a typed 15 brings the warning and is stored as
    // 10.
    if (GetSplineGemManager() && count > GemLimit()) {
        char text[200];
        std::snprintf(text, sizeof text, CSplineGemManager::kTooManyGemsText, GemLimit());
        Warn(text);
        count = GemLimit();
    }
    spline->SetGemCount(count);
    spline->SetGemScale(ReadNumber(GemScaleEdit->Text().GetText()));
    spline->SetAnimationScale(CVector3(ReadNumber(AnimationScaleEdits[0]->Text().GetText()),
                                       ReadNumber(AnimationScaleEdits[1]->Text().GetText()),
                                       ReadNumber(AnimationScaleEdits[2]->Text().GetText())));
    spline->SetTimeBetweenTwoGems(ReadNumber(TimeBetweenEdit->Text().GetText()));
    spline->SetColorGradient(ColorGradientBox->down);
    RebuildPreview();
}

// Works the opposite way to Apply: the record fills the controls. GemCountEdit stands for the
// other edits and sliders in the check below, as Initialize makes them after it and Uninitialize
// releases it before them.
void CTrackEditorSplineGemEditionDialog::LoadItem() {
    if (PositionPanel) PositionPanel->Refresh();
    auto* spline = static_cast<CSplineGemData*>(GetRecord());
    if (!spline || !GemCountEdit) return;
    GemCountEdit->SetText(std::to_string(spline->GetGemCount()));
    GemCountSlider->SetValue(static_cast<float>(spline->GetGemCount()));
    GemScaleEdit->SetText(NumberText(spline->GetGemScale()));
    GemScaleSlider->SetValue(spline->GetGemScale());
    const CVector3 scale = spline->GetAnimationScale();
    AnimationScaleEdits[0]->SetText(NumberText(scale.x));
    AnimationScaleEdits[1]->SetText(NumberText(scale.y));
    AnimationScaleEdits[2]->SetText(NumberText(scale.z));
    TimeBetweenEdit->SetText(NumberText(spline->GetTimeBetweenTwoGems()));
    TimeBetweenSlider->SetValue(spline->GetTimeBetweenTwoGems());
    ColorGradientBox->down = spline->GetColorGradient();
    SelectObjectRow(VisualList, m_visuals, spline->GetPickupVisual());
    SelectObjectRow(AnimationList, m_animations, spline->GetSplineGemAnimation());
    RebuildPreview();
}

void CTrackEditorSplineGemEditionDialog::OnVisualChosen() {
    auto* spline = static_cast<CSplineGemData*>(GetRecord());
    if (!spline || !VisualList) return;
    // A row without a live object keeps the record's visual, and the preview is rebuilt either
    // way.
    if (CBaseClass* visual = ChosenObject(VisualList, m_visuals))
        spline->SetPickupVisual(static_cast<CPickupVisual*>(visual));
    RebuildPreview();
}

void CTrackEditorSplineGemEditionDialog::OnAnimationChosen() {
    auto* spline = static_cast<CSplineGemData*>(GetRecord());
    if (!spline || !AnimationList) return;
    if (CBaseClass* animation = ChosenObject(AnimationList, m_animations))
        spline->SetSplineGemAnimation(static_cast<CSplineGemAnimation*>(animation));
    RebuildPreview();
}

// Reuses the gems made by SetManager: the first n are placed along z and shown, the others hidden,
// and the camera is then moved back far enough for the row. Without a record, a manager or the
// scratch record the preview stays as it was.
void CTrackEditorSplineGemEditionDialog::RebuildPreview() {
    auto* spline = static_cast<CSplineGemData*>(GetRecord());
    CSplineGemManager* manager = GetSplineGemManager();
    if (!spline || !manager || !m_template) return;
    // The preview has the gems made for the manager's limit; a record above it shows those.
    const int32_t n = std::clamp(spline->GetGemCount(), 0, static_cast<int32_t>(m_gems.size()));
    const float s = spline->GetGemScale();
    const float between = spline->GetTimeBetweenTwoGems();
    // Without level data there is no track speed: the gems stand in one place.
    const float speed = GetLevelData() ? GetLevelData()->GetTrackSpeed() : 0.0f;
    CCamera* camera = nullptr;
    if (PreviewViewport && PreviewViewport->GetViewport()) camera = PreviewViewport->GetViewport()->GetCamera();
    // Without a camera the gems are still placed, with the aspect taken as 1. The method returns
    // before the field of view is needed.
    const float aspect = camera ? camera->GetAspect() : 1.0f;
    const float fov = camera ? camera->GetFOV() : 0.0f;
    // FillPickupData is given the manager's visuals below, so an empty list is collected first.
    if (manager->GetVisuals().empty()) manager->CollectPickupVisuals();
    float deviation = 0.0f;
    for (int32_t h = 0; h < n; ++h) {
        spline->FillPickupData(h, *m_template, manager->GetVisuals());
        // Keeps the largest distance of a gem from the start position, with height weighted by the
        // aspect. At an aspect of 1.5, a gem 0.5 aside and 0.6 up gives max(0.5, 0.9) = 0.9.
        deviation = std::max({deviation, std::fabs(m_template->GetPositionX() - spline->GetStartPositionX()),
                              std::fabs(m_template->GetPositionY() - spline->GetStartPositionY()) * aspect});
        CPickupObject* gem = m_gems[static_cast<size_t>(h)];
        gem->SetupFromData(*m_template);
        // The scale comes after SetupFromData, so the manager's general scale times the record's
        // scale is what the preview uses. The bounding box takes the record's scale as well.
        gem->SetGemScale(manager->GetGeneralScale() * s);
        gem->SetBoundingBoxSize(manager->GetBoundingBoxSize() * s);
        gem->InvalidateTransform();
        // A gem's depth is the distance the track covers up to its turn: gem 3, with 0.1 between
        // gems and a speed of 10, stands at 3 * 0.1 * 10 = 3.
        SetLocalDepth(gem, static_cast<float>(h) * between * speed);
        gem->SetHidden(false);
    }
    // An earlier rebuild may have shown more gems, so those from n on have to be hidden again.
    for (size_t h = static_cast<size_t>(n); h < m_gems.size(); ++h) m_gems[h]->SetHidden(true);
    // This is half the length of the row: five gems with 0.1 between them at speed 10 span 4, so
    // the middle is 2. A single gem gives 0.
    const float middle = n >= 1 ? static_cast<float>(n - 1) * 0.5f * between * speed : 0.0f;
    if (!camera) return;
    camera->SetTarget(CVector3(0.0f, 1.0f, middle));
    const float tangent = std::tan(fov);
    // The distance grows with half the row: a middle of 2, a tangent of 1 and an aspect of 1.5
    // give 3. A tangent that is zero, negative or not finite yields no usable distance, so d is
    // then 0 and the two minimums below decide.
    float d = std::isfinite(tangent) && tangent > 0.0f ? middle / tangent * aspect : 0.0f;
    // The camera stays at least 2 units more than the gem's scale away, and at least twice the
    // largest deviation. With both scales 1 and a deviation of 2, the minimums are 3 and 4, so d
    // is at least 4.
    d = std::max(d, manager->GetGeneralScale() * s + 2.0f);
    d = std::max(d, 2.0f * deviation);
    // Camera and target share y and z, so the view runs straight along x, across the row.
    camera->SetPosition(CVector3(d, 1.0f, middle));
}

}  // namespace brisko
