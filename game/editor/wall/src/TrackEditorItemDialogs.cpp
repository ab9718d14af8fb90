#include "editorwall/TrackEditorItemDialogs.h"

#include "core/CObjectRegistry.h"
#include "core/PropertyRegistration.h"
#include "editorwall/CTrackEditor.h"
#include "editorwall/CTrackEditorPositionEdition.h"
#include "pipeline/CViewport.h"
#include "scene/CCamera.h"
#include "scene/CSceneGraph.h"
#include "toolkit/CButton.h"
#include "toolkit/CComboBox.h"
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
    m.m[3][2] = z;
    node->SetLocalMatrix(m);
}

// ---- The shared frame

CTrackEditorItemDialog::CTrackEditorItemDialog() = default;

void* CTrackEditorItemDialog::QueryInterface(const std::string& interfaceName) {
    if (interfaceName == kTrackEditorBeatDialogInterface) return static_cast<ITrackEditorBeatDialog*>(this);
    return CTrackEditorWindow::QueryInterface(interfaceName);
}

CBaseClass* CTrackEditorItemDialog::GetRecord() const {
    CTrackEditorBeatButton* beat = GetBeat();
    if (!beat || beat->GetItemType() != ItemType()) return nullptr;
    CBaseClass* item = beat->GetItem();
    return item && item->IsKindOf(RecordClass()) ? item : nullptr;
}

void CTrackEditorItemDialog::DropNode(CSceneNode* node) {
    if (!node) return;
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

void CTrackEditorItemDialog::ShowManagerFace() {
    m_beat.Reset();
    const bool managed = Manager() != nullptr;
    if (NoManagerLabel) NoManagerLabel->SetVisible(!managed);
    if (!managed) {
        if (AddPanel) AddPanel->SetVisible(false);
        if (EditPanel) EditPanel->SetVisible(false);
    }
}

void CTrackEditorItemDialog::ReleaseFrame() {
    m_beat.Reset();
    Release(NoManagerLabel);
    Release(AddButton);
    Release(PreviewViewport);
    if (CSceneGraph* scene = PreviewScene) {
        PreviewScene = nullptr;
        scene->Uninitialize();
    }
}

void CTrackEditorItemDialog::SetBeat(CTrackEditorBeatButton* beat) {
    m_beat.Set(beat);
    if (!NoManagerLabel) return;
    if (!Manager()) {
        NoManagerLabel->SetVisible(true);
        AddPanel->SetVisible(false);
        EditPanel->SetVisible(false);
        return;
    }
    NoManagerLabel->SetVisible(false);
    if (!beat) return;
    if (beat->GetItemType() == ItemType()) {
        AddPanel->SetVisible(false);
        EditPanel->SetVisible(true);
        ShowItem();
    } else {
        AddPanel->SetVisible(true);
        EditPanel->SetVisible(false);
    }
}

void CTrackEditorItemDialog::ShowItem() {
    if (PositionPanel) PositionPanel->Refresh();
    if (PreviewViewport) PreviewViewport->BringToFront();
}

void CTrackEditorItemDialog::GetItemPosition(float& x, float& y) {
    CBaseClass* record = GetRecord();
    if (!record) return;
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
    switch (ItemType()) {
        case TRACK_EDITOR_ITEM_TYPE_Gem: placed = beat->SetPickup(); break;
        case TRACK_EDITOR_ITEM_TYPE_Spline_Gem: placed = beat->SetSplineGem(); break;
        case TRACK_EDITOR_ITEM_TYPE_Bumper: placed = beat->SetBumper(); break;
        default: break;
    }
    CWindow* editor = GetEditor();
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
    LinkPropertyToId(this, "PickupManager", CTrackEditorBeatButton::kPickupManagerId);
    return kOk;
}

Result CTrackEditorGemEditionDialog::Uninitialize() {
    CPickupObject* preview = m_preview;
    m_preview = nullptr;
    m_manager.Reset();
    m_visuals.clear();
    ReleaseFrame();
    DropNode(preview);
    Release(VisualList);
    Release(PositionPanel);
    Release(LeftColumn);
    Release(EditPanel);
    Release(AddPanel);
    return CTrackEditorWindow::Uninitialize() & kGenericFailure;
}

void CTrackEditorGemEditionDialog::SetManager(CPickupManager* manager) {
    if (CPickupObject* preview = m_preview) {
        m_preview = nullptr;
        DropNode(preview);
    }
    m_manager.Set(manager);
    if (manager && PreviewScene && PreviewScene->GetRoot()) {
        m_preview = manager->CreatePickupObject();
        PreviewScene->GetRoot()->AddChild(m_preview);
    }
    ShowManagerFace();
    FillVisualList();
}

void CTrackEditorGemEditionDialog::FillVisualList() {
    if (!VisualList) return;
    VisualList->Clear();
    m_visuals.clear();
    CObjectRefArray live = CObjectRegistry::Get()->GetObjectsOfClass(CPickupVisual::kClassName);
    for (size_t i = 0; i < live.Count(); ++i)
        if (CBaseClass* visual = live[i]) {
            m_visuals.emplace_back(visual);
            VisualList->AddItem(-1, visual->GetName(), 0);
        }
}

void CTrackEditorGemEditionDialog::ReadPosition(CBaseClass* record, float& x, float& y) {
    auto* gem = static_cast<CPickupData*>(record);
    x = gem->GetPositionX();
    y = gem->GetPositionY();
    int32_t row = -1;
    for (size_t i = 0; i < m_visuals.size(); ++i)
        if (gem->GetPickupVisual() && m_visuals[i].Get() == gem->GetPickupVisual()) {
            row = static_cast<int32_t>(i);
            break;
        }
    if (VisualList) VisualList->SetSelection(row, false);
}

void CTrackEditorGemEditionDialog::WritePosition(CBaseClass* record, float x, float y) {
    auto* gem = static_cast<CPickupData*>(record);
    gem->SetPositionX(x);
    gem->SetPositionY(y);
}

void CTrackEditorGemEditionDialog::OnVisualChosen() {
    if (!GetBeat() || !VisualList) return;
    auto* gem = static_cast<CPickupData*>(GetRecord());
    const int32_t row = VisualList->GetSelection();
    if (gem && row >= 0 && static_cast<size_t>(row) < m_visuals.size())
        if (CBaseClass* visual = m_visuals[static_cast<size_t>(row)].Get())
            gem->SetPickupVisual(static_cast<CPickupVisual*>(visual));
    UpdatePreview();
}

void CTrackEditorGemEditionDialog::UpdatePreview() {
    auto* gem = static_cast<CPickupData*>(GetRecord());
    if (!m_preview || !gem) return;
    m_preview->SetupFromData(*gem);
    m_preview->InvalidateTransform();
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
    PositionPanel = MakePositionPanel(EditPanel, DOCK_Left, 370, 60);
    BuildPreview(kPreviewName, kPreviewName, kPreviewName, CVector3(0.0f, 1.45f, 0.0f), CVector3(0.0f, 3.0f, -4.5f));
    LinkPropertyToId(this, "BumperManager", CTrackEditorBeatButton::kBumperManagerId);
    return kOk;
}

Result CTrackEditorBumperEditionDialog::Uninitialize() {
    CBumperObject* preview = m_preview;
    m_preview = nullptr;
    m_manager.Reset();
    ReleaseFrame();
    DropNode(preview);
    Release(PositionPanel);
    Release(EditPanel);
    Release(AddPanel);
    return CTrackEditorWindow::Uninitialize() & kGenericFailure;
}

void CTrackEditorBumperEditionDialog::SetManager(CBumperManager* manager) {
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
    SetLocalDepth(m_preview, 0.0f);
}

}  // namespace brisko
