#include "boards/CBoard.h"

#include <algorithm>

#include "boards/CBoardTransition.h"
#include "boards/IBoardManagerAccess.h"
#include "core/CLevelSelector.h"
#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "hud/CSceneFrame2d.h"
#include "pipeline/CRenderPipelineStep.h"
#include "render/CShaderEffect.h"
#include "scene/CSceneNode.h"

namespace brisko {

namespace {

IBoardManagerAccess* g_boardManager = nullptr;
BoardManagerFactory g_boardManagerFactory = nullptr;

// The global board manager, made by the installed factory when the game has not made one yet (a
// game without boards of its own still loads packages that hold boards).
IBoardManagerAccess* BoardManagerOrWarn() {
    static bool warned = false;
    if (!g_boardManager && g_boardManagerFactory) g_boardManagerFactory();
    if (!g_boardManager && !warned) {
        warned = true;
        Warn("CBoardManager is missing: boards run without a board manager (no controls, no board list)");
    }
    return g_boardManager;
}

// Makes `parent` the node's parent unless it already is; a null parent leaves the node detached.
void AttachUnder(CSceneNode* node, CSceneNode* parent) {
    if (!node || node->GetParent() == parent) return;
    if (CSceneNode* old = node->GetParent()) old->RemoveChild(node);
    if (parent) parent->AddChild(node);
}

void Detach(CSceneNode* node) {
    if (node && node->GetParent()) node->GetParent()->RemoveChild(node);
}

}  // namespace

IBoardManagerAccess* GetBoardManagerAccess() { return g_boardManager; }
void SetBoardManagerAccess(IBoardManagerAccess* manager) { g_boardManager = manager; }
void SetBoardManagerFactory(BoardManagerFactory factory) { g_boardManagerFactory = factory; }

const CStringConverterEnum& BoardTransitionStateConverter() {
    static const CStringConverterEnum c(
        "BOARD_TRANSITION_STATE_",
        {{"BOARD_TRANSITION_STATE_Stop", BOARD_TRANSITION_STATE_Stop},
         {"BOARD_TRANSITION_STATE_PlayEntryTransition", BOARD_TRANSITION_STATE_PlayEntryTransition},
         {"BOARD_TRANSITION_STATE_EntryTransitionDone", BOARD_TRANSITION_STATE_EntryTransitionDone},
         {"BOARD_TRANSITION_STATE_PlayExitTransition", BOARD_TRANSITION_STATE_PlayExitTransition},
         {"BOARD_TRANSITION_STATE_ExitTransitionDone", BOARD_TRANSITION_STATE_ExitTransitionDone}});
    return c;
}
const CSerializerEnum& BoardTransitionStateSerializer() {
    static const CSerializerEnum s(BoardTransitionStateConverter());
    return s;
}

BRISKO_IMPLEMENT_CLASS(CBoard, CBaseClass, false)

void CBoard::RegisterProperties(CClassInfo* ci) {
    using C = CBoard;
    RegisterPointerProperty<CBoardTransition, C>(ci, "EntryTransition", "CBoardTransition", &C::m_entryTransition,
                                                 &C::GetEntryTransition, nullptr, &C::SetEntryTransition);
    RegisterPointerProperty<CBoardTransition, C>(ci, "ExitTransition", "CBoardTransition", &C::m_exitTransition,
                                                 &C::GetExitTransition, nullptr, &C::SetExitTransition);
    // The board scene class comes with the board manager; the link is typed by name.
    RegisterPointerProperty<CBaseClass, C>(ci, "BoardScene", "CBoardScene", &C::m_boardScene, &C::GetBoardScene,
                                           nullptr, &C::SetBoardScene);
    CPropertyInfo* p = RegisterPointerProperty<CSceneNode, C>(ci, "ParentNode3d", "CSceneNode", &C::m_parentNode3d,
                                                              &C::GetParentNode3d, nullptr, &C::SetParentNode3d);
    p->SetSaved(false);
    p->SetEditorVisibility(0);
    p = RegisterPointerProperty<CSceneNode, C>(ci, "ParentNode2d", "CSceneNode", &C::m_parentNode2d,
                                               &C::GetParentNode2d, nullptr, &C::SetParentNode2d);
    p->SetSaved(false);
    p->SetEditorVisibility(0);
    p = RegisterPointerProperty<CLevelSelector, C>(ci, "LevelSelector", "CLevelSelector", &C::m_levelSelector,
                                                   &C::GetLevelSelector, nullptr, &C::SetLevelSelector);
    p->SetSaved(false);
    p->SetEditorVisibility(0);
    RegisterPointerProperty<CSceneNode, C>(ci, "BoardRootNode3d", "CSceneNode", &C::m_boardRootNode3d,
                                           &C::GetBoardRootNode3d, nullptr, &C::SetBoardRootNode3d)
        ->SetSaved(false);
    RegisterPointerProperty<CSceneFrame2d, C>(ci, "BoardRootFrame2d", "CSceneFrame2d", &C::m_boardRootFrame2d,
                                              &C::GetBoardRootFrame2d, nullptr, &C::SetBoardRootFrame2d)
        ->SetSaved(false);
    RegisterValueProperty<bool, C>(ci, "UseFillColor", &C::GetUseFillColor, nullptr, &C::SetUseFillColor, false);
    RegisterValueProperty<CColor, C>(ci, "FillColor", &C::GetFillColor, nullptr, &C::SetFillColor,
                                     CColor(1.0f, 1.0f, 1.0f, 1.0f));
    // The camera controller class comes with the wall game; the link is typed by name.
    p = RegisterPointerProperty<CBaseClass, C>(ci, "GameCameraController", "CGameCameraController",
                                               &C::m_gameCameraController, &C::GetGameCameraController, nullptr,
                                               &C::SetGameCameraController);
    p->SetSaved(false);
    p->SetEditorVisibility(0);
    RegisterPointerProperty<CRenderPipelineStep, C>(ci, "FillColorStep", "CRenderPipelineStep", &C::m_fillColorStep,
                                                    &C::GetFillColorStep, nullptr, &C::SetFillColorStep)
        ->SetSaved(false);
    RegisterPointerProperty<CShaderEffect, C>(ci, "FillColorEffect", "CShaderEffect", &C::m_fillColorEffect,
                                              &C::GetFillColorEffect, nullptr, &C::SetFillColorEffect)
        ->SetSaved(false);
    RegisterEnumProperty<EBoardTransitionState, C>(ci, "TransitionState", "EBoardTransitionState",
                                                   BoardTransitionStateConverter(), BoardTransitionStateSerializer(),
                                                   &C::GetTransitionState, nullptr, &C::SetTransitionState,
                                                   BOARD_TRANSITION_STATE_Stop)
        ->SetSaved(false);
    RegisterValueProperty<bool, C>(ci, "FreezeTransitionState", &C::GetFreezeTransitionState, nullptr,
                                   &C::SetFreezeTransitionState, false)
        ->SetSaved(false);
}

CBoard::CBoard() { BRISKO_CONSTRUCT_CLASS(); }

CBoard::~CBoard() {
    m_entryTransition.Reset();
    m_exitTransition.Reset();
    m_boardScene.Reset();
    m_parentNode3d.Reset();
    m_parentNode2d.Reset();
    m_levelSelector.Reset();
    m_boardRootNode3d.Reset();
    m_boardRootFrame2d.Reset();
    m_gameCameraController.Reset();
    m_fillColorStep.Reset();
    m_fillColorEffect.Reset();
}

CBoardTransition* CBoard::GetEntryTransition() const { return static_cast<CBoardTransition*>(m_entryTransition.Get()); }
void CBoard::SetEntryTransition(CBoardTransition* t) { m_entryTransition.Set(t); }
CBoardTransition* CBoard::GetExitTransition() const { return static_cast<CBoardTransition*>(m_exitTransition.Get()); }
void CBoard::SetExitTransition(CBoardTransition* t) { m_exitTransition.Set(t); }
CSceneNode* CBoard::GetParentNode3d() const { return static_cast<CSceneNode*>(m_parentNode3d.Get()); }
void CBoard::SetParentNode3d(CSceneNode* node) { m_parentNode3d.Set(node); }
CSceneNode* CBoard::GetParentNode2d() const { return static_cast<CSceneNode*>(m_parentNode2d.Get()); }
void CBoard::SetParentNode2d(CSceneNode* node) { m_parentNode2d.Set(node); }
CLevelSelector* CBoard::GetLevelSelector() const { return static_cast<CLevelSelector*>(m_levelSelector.Get()); }
void CBoard::SetLevelSelector(CLevelSelector* selector) { m_levelSelector.Set(selector); }
CSceneNode* CBoard::GetBoardRootNode3d() const { return static_cast<CSceneNode*>(m_boardRootNode3d.Get()); }
void CBoard::SetBoardRootNode3d(CSceneNode* node) { m_boardRootNode3d.Set(node); }
CSceneFrame2d* CBoard::GetBoardRootFrame2d() const { return static_cast<CSceneFrame2d*>(m_boardRootFrame2d.Get()); }
void CBoard::SetBoardRootFrame2d(CSceneFrame2d* frame) { m_boardRootFrame2d.Set(frame); }
CRenderPipelineStep* CBoard::GetFillColorStep() const {
    return static_cast<CRenderPipelineStep*>(m_fillColorStep.Get());
}
void CBoard::SetFillColorStep(CRenderPipelineStep* step) { m_fillColorStep.Set(step); }
CShaderEffect* CBoard::GetFillColorEffect() const { return static_cast<CShaderEffect*>(m_fillColorEffect.Get()); }
void CBoard::SetFillColorEffect(CShaderEffect* effect) { m_fillColorEffect.Set(effect); }

void CBoard::OnUpdate(float) {}
void CBoard::OnEntryTransitionDone() {}
void CBoard::OnExitTransitionDone() {}
void CBoard::OnOpen() {}
void CBoard::OnClose() {}
void CBoard::ActivateControls() {}
void CBoard::DeactivateControls() {}
void CBoard::OnPause() {}
void CBoard::OnResume() {}
Result CBoard::Render() { return kOk; }
void CBoard::ReservedBoardHook(int32_t, int32_t) {}

void CBoard::BindToId(const char* property, const char* id) {
    if (CPropertyInfo* p = FindProperty(property)) CObjectIdTable::Global().GetEntry(id)->AddReference(this, p);
}

Result CBoard::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    m_transitionState = BOARD_TRANSITION_STATE_Stop;
    BindToId("GameCameraController", "ID_GAME_CAMERA_CONTROLLER");
    BindToId("ParentNode3d", "ID_SCENE_ROOT_3D");
    BindToId("ParentNode2d", "ID_SCENE_ROOT_2D");
    BindToId("LevelSelector", "ID_LEVEL_SELECTOR");
    BindToId("FillColorStep", "ID_FILLCOLOR_STEP");
    BindToId("FillColorEffect", "ID_FILLCOLOR_SHADER");

    auto* root3d = static_cast<CSceneNode*>(CSceneNode::CreateInstance());
    SetBoardRootNode3d(root3d);
    root3d->Initialize();
    root3d->SetName("BoardRootNode3d");
    root3d->SetProcessChildren(false);

    auto* root2d = static_cast<CSceneFrame2d*>(CSceneFrame2d::CreateInstance());
    SetBoardRootFrame2d(root2d);
    root2d->Initialize();
    root2d->SetProcessChildren(true);
    root2d->SetPickable(false);
    root2d->SetWidth(0);
    root2d->SetHeight(0);
    root2d->SetPercentageWidth(100.0f);
    root2d->SetPercentageHeight(100.0f);
    root2d->SetPercentageX(50.0f);
    root2d->SetPercentageY(50.0f);
    root2d->SetHorizontalAlignment(FRAME_2D_HORIZONTAL_ALIGNMENT_Center);
    root2d->SetVerticalAlignment(FRAME_2D_VERTICAL_ALIGNMENT_Center);
    root2d->SetName("BoardRootFrame2d");

    m_manager = BoardManagerOrWarn();
    if (m_manager) m_manager->Boards().push_back(this);
    return kOk;
}

Result CBoard::Uninitialize() {
    if (m_open) Close(true);
    // A closed board can still be current (until the manager resets it); it must not stay there.
    if (m_manager && m_manager->GetCurrentBoard() == this) m_manager->SetCurrentBoard(nullptr);
    if (m_manager) {
        // The list does not own the board; a freed board must not stay listed.
        std::vector<CBoard*>& boards = m_manager->Boards();
        boards.erase(std::remove(boards.begin(), boards.end(), this), boards.end());
    }
    if (CSceneFrame2d* root2d = GetBoardRootFrame2d()) {
        root2d->Uninitialize();
        SetBoardRootFrame2d(nullptr);
    }
    if (CSceneNode* root3d = GetBoardRootNode3d()) {
        root3d->Uninitialize();
        SetBoardRootNode3d(nullptr);
    }
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

void CBoard::StartTransition(CBoardTransition* transition) {
    if (!transition) return;
    transition->Board = this;
    transition->Elapsed = 0.0f;
    transition->Start();
}

void CBoard::Open(bool immediately) {
    CSceneNode* root3d = GetBoardRootNode3d();
    if (root3d) root3d->SetProcessChildren(true);
    if (!m_open) {
        // A board without its roots (not initialised) has nothing to attach.
        AttachUnder(root3d, GetParentNode3d());
        AttachUnder(GetBoardRootFrame2d(), GetParentNode2d());
        OnOpen();
        m_open = true;
        if (m_manager && m_manager->GetControlsActive()) ActivateControls();
    }
    if (immediately) {
        m_transitionState = BOARD_TRANSITION_STATE_EntryTransitionDone;
        OnEntryTransitionDone();
        return;
    }
    m_transitionState = BOARD_TRANSITION_STATE_PlayEntryTransition;
    StartTransition(GetEntryTransition());
}

void CBoard::WriteFillColor() {
    if (CShaderEffect* effect = GetFillColorEffect()) {
        const float color[4] = {m_fillColor.r, m_fillColor.g, m_fillColor.b, m_fillColor.a};
        effect->SetVectorByName("Color", color);
    }
}

void CBoard::Close(bool immediately) {
    if (m_manager) m_manager->BoardClosingNotification()();
    if (!immediately) {
        m_transitionState = BOARD_TRANSITION_STATE_PlayExitTransition;
        StartTransition(GetExitTransition());
        return;
    }
    if (m_transitionState == BOARD_TRANSITION_STATE_Stop) return;
    m_transitionState = BOARD_TRANSITION_STATE_ExitTransitionDone;
    if (CSceneNode* root3d = GetBoardRootNode3d()) root3d->SetProcessChildren(false);
    if (CBoardTransition* exit = GetExitTransition()) exit->Stop();
    WriteFillColor();
    if (CRenderPipelineStep* step = GetFillColorStep()) step->SetIsActive(false);
    Detach(GetBoardRootNode3d());
    Detach(GetBoardRootFrame2d());
    if (m_manager && m_manager->GetControlsActive()) DeactivateControls();
    OnClose();
    m_open = false;
}

bool CBoard::AdvanceTransition(CBoardTransition* transition, float dt) {
    if (transition) {
        transition->Elapsed = std::min(transition->Elapsed + dt, transition->GetDuration());
        transition->Update(dt);
    }
    if (m_freezeTransitionState) return false;
    return !transition || transition->GetProgress() == 1.0f;
}

void CBoard::Update(float dt) {
    if (CRenderPipelineStep* step = GetFillColorStep()) step->SetIsActive(m_useFillColor);
    if (m_useFillColor) WriteFillColor();
    switch (m_transitionState) {
    case BOARD_TRANSITION_STATE_PlayEntryTransition:
        if (AdvanceTransition(GetEntryTransition(), dt)) Open(true);
        break;
    case BOARD_TRANSITION_STATE_PlayExitTransition:
        if (AdvanceTransition(GetExitTransition(), dt)) {
            m_transitionState = BOARD_TRANSITION_STATE_ExitTransitionDone;
            OnExitTransitionDone();
            Close(true);
            return;
        }
        break;
    case BOARD_TRANSITION_STATE_ExitTransitionDone: return;
    default: break;
    }
    OnUpdate(dt);
    if (auto* scene = dynamic_cast<IBoardSceneUpdate*>(GetBoardScene())) scene->UpdateBoardScene(dt);
}

}  // namespace brisko
