/*
 * Shows a loading screen while the selected level is built behind it, then closes itself.
 * LoadingState drives the run: ActivateControls puts it back to 0, and OnUpdate moves it at most
 * one step per call through building the level, waiting out the minimum duration, fading the
 * bitmaps and closing. The scene whose level is built arrives through an object id bound in
 * Initialize, and without it the screen still runs its course with LevelBuilt left false. Render
 * draws the linked bitmaps and the one tip that ActivateControls picked at random.
 */
#include "levelscreens/CLoadingBoard.h"

#include <algorithm>

#include "core/CLevelSelector.h"
#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "hud/CSceneFrame2d.h"
#include "levelscreens/LevelScreenServices.h"
#include "platform/os/Random.h"
#include "render/CTextureAsset.h"
#include "wallgame/CBoardManager.h"
#include "wallgame/GameStateProbe.h"

namespace brisko {

CLoadingBoard::TipListener CLoadingBoard::s_tipListener;

namespace {

// The tip the current loading board draws, for the state probe.
std::string DescribeLoadingTip() {
    const CBoardManager* boards = CBoardManager::Get();
    CBaseClass* board = boards ? boards->GetCurrentBoard() : nullptr;
    // The kind test must come before the static_cast, because the current board can be of another
    // class; the probe then gets an empty string.
    if (!board || !board->IsKindOf("CLoadingBoard")) return {};
    return "loading.tip=" + std::to_string(static_cast<const CLoadingBoard*>(board)->TipIndex) + "\n";
}

}  // namespace

BRISKO_IMPLEMENT_CLASS(CLoadingBoard, CBoard, false)

void CLoadingBoard::RegisterProperties(CClassInfo* ci) {
    using C = CLoadingBoard;
    BRISKO_WALL_REGISTER_LINK(CHudBitmap, Background);
    BRISKO_WALL_REGISTER_LINK(CHudBitmap, Loading);
    BRISKO_WALL_REGISTER_LINK(CHudBitmap, LoadingCircle);
    ArrayOperations<C, CHudBitmap*> ops;
    ops.add = &C::AddLoadingTips;
    ops.clear = &C::ClearLoadingTips;
    ops.getCount = &C::GetLoadingTipsCount;
    ops.getAt = &C::GetLoadingTipsAt;
    ops.insert = &C::InsertLoadingTips;
    ops.removeAt = &C::RemoveLoadingTipsAt;
    ops.reserve = &C::ReserveLoadingTips;
    ops.setAt = &C::SetLoadingTipsAt;
    RegisterArrayProperty<CHudBitmap*>(ci, "LoadingTips", ops, "CHudBitmap");
    BRISKO_WALL_REGISTER_LINK(CSceneNode, SceneGraphRoot);
    // Initialize binds this link by object id, so it is not stored with the board's own data.
    CPropertyInfo* scene = BRISKO_WALL_REGISTER_LINK(CQuillmoorLevelBoardScene, LevelBoardScene);
    scene->SetSaved(false);
    scene->SetEditorFlag(0);
    BRISKO_WALL_REGISTER_VALUE(float, LoadingMinimumDuration, 4.0f);
}

CLoadingBoard::CLoadingBoard() {
    BRISKO_CONSTRUCT_CLASS();
    ResetLoadingState();
}

CLoadingBoard::~CLoadingBoard() {
    for (CObjectRef* link : {&m_Background, &m_Loading, &m_LoadingCircle, &m_SceneGraphRoot, &m_LevelBoardScene})
        link->Reset();
    m_tips.Clear();
}

CHudBitmap* CLoadingBoard::GetLoadingTipsAt(int32_t index) const {
    return static_cast<CHudBitmap*>(levelscreens::ArrayAt(m_tips, index, "CHudBitmap"));
}
void CLoadingBoard::SetLoadingTipsAt(int32_t index, CHudBitmap* o) { levelscreens::ArraySetAt(m_tips, index, o); }
void CLoadingBoard::InsertLoadingTips(int32_t index, CHudBitmap* o) { levelscreens::ArrayInsert(m_tips, index, o); }
void CLoadingBoard::RemoveLoadingTipsAt(int32_t index) { levelscreens::ArrayRemoveAt(m_tips, index); }

Result CLoadingBoard::Initialize() {
    if (Failed(CBoard::Initialize())) return kGenericFailure;
    if (CSceneFrame2d* root = GetBoardRootFrame2d()) {
        root->SetName("LoadingBoardFrame2d");
        root->SetId("ID_LOADING_BOARD_SCENE_FRAME_2D");
    }
    CObjectIdTable& ids = CObjectIdTable::Global();
    ids.GetEntry("ID_SCENEGRAPH_ROOT")->AddReference(this, FindProperty("SceneGraphRoot"));
    ids.GetEntry("ID_BOARD_SCENE_LEVEL")->AddReference(this, FindProperty("LevelBoardScene"));
    // The flag is shared by all loading boards, so the section is added once however often boards
    // are initialized. One entry is enough because the function looks up the current board at each
    // call.
    static bool probeAdded = false;
    if (!probeAdded) {
        AddGameStateProbeSection(&DescribeLoadingTip);
        probeAdded = true;
    }
    return kOk;
}

Result CLoadingBoard::Uninitialize() { return Failed(CBoard::Uninitialize()) ? kGenericFailure : kOk; }

// When LoadingState is already 0 the bitmaps are left as they are and only the tip index goes back
// to 0.
void CLoadingBoard::ResetLoadingState() {
    if (LoadingState != 0) {
        LoadingState = 0;
        if (CHudBitmap* background = GetBackground()) background->Show(true);
        if (CHudBitmap* loading = GetLoading()) loading->Show(false);
        if (CHudBitmap* circle = GetLoadingCircle()) circle->Show(false);
    }
    TipIndex = 0;
}

void CLoadingBoard::ActivateControls() {
    LevelBuilt = false;
    // Taken before the level is built, so building time counts towards the minimum. With a minimum
    // of 4.0, a build of 3 seconds leaves about 1 second to wait, while one of 6 seconds lets
    // state 1 pass at its first check.
    StartTime = levelscreens::NowSeconds();
    CSceneFrame2d* root = GetBoardRootFrame2d();
    for (CHudBitmap* item : {GetBackground(), GetLoading(), GetLoadingCircle()}) {
        if (!item) continue;
        item->Hide(true);
        // The item leaves its old parent before it joins the board's root frame, so it is not a
        // child of two nodes. Without a root frame it stays where it is.
        if (root && item->GetParent() != root) {
            if (CSceneNode* parent = item->GetParent()) parent->RemoveChild(item);
            root->AddChild(item);
        }
        item->SetInteractsWithCursor(false);
    }
    if (CHudBitmap* background = GetBackground()) {
        CLevelSelector* selector = GetLevelSelector();
        CLevelSelectorEntry* entry = selector ? selector->GetSelectedLevelEntry() : nullptr;
        if (entry) {
            CBaseClass* texture = entry->GetTexture();
            // A texture object of another kind clears the background, so the picture of an earlier
            // level does not remain. With no selected entry the background keeps its texture.
            background->SetTexture(texture && texture->IsKindOf("CTextureAsset") ? static_cast<CTextureAsset*>(texture)
                                                                                  : nullptr);
        }
    }
    // The max keeps the modulo off zero. With 5 tips a random value of 17 gives index 2; with no
    // tips the index is 0.
    TipIndex = os::Rand() % std::max(1, GetLoadingTipsCount());
    // A board opened again still holds state 3 from its last run, which OnUpdate ignores. Going
    // back to 0 is what makes the level build again.
    if (LoadingState != 0) {
        LoadingState = 0;
        if (CHudBitmap* background = GetBackground()) background->Show(true);
        if (CHudBitmap* loading = GetLoading()) loading->Show(false);
        if (CHudBitmap* circle = GetLoadingCircle()) circle->Show(false);
    }
}

void CLoadingBoard::OnUpdate(float dt) {
    CHudBitmap* loading = GetLoading();
    if (loading) loading->Update(dt);
    if (CHudBitmap* circle = GetLoadingCircle()) circle->Update(dt);
    // An unlinked "loading" bitmap is neither appearing nor disappearing.
    const int32_t state = loading ? loading->VisibilityState : HUD_STATE_Hidden;
    switch (LoadingState) {
    case 0:
        // The build waits until the loading bitmap has finished appearing. The state moves on
        // before the build, so it is tried once even without a scene. The level is loaded before
        // the scene enters game mode.
        if (state != HUD_STATE_Appearing) {
            LoadingState = 1;
            if (CQuillmoorLevelBoardScene* scene = GetLevelBoardScene()) {
                if (CLevelSelector* selector = scene->GetLevelSelector()) selector->LoadSelectedLevel();
                scene->OnEnterGameMode();
                LevelBuilt = true;
            }
        }
        break;
    case 1:
        if (levelscreens::NowSeconds() > StartTime + GetLoadingMinimumDuration()) {
            LoadingState = 2;
            if (loading) loading->Hide(false);
            if (CHudBitmap* circle = GetLoadingCircle()) circle->Hide(false);
            levelscreens::ForceDepthUIPointerDeactivation();
        }
        break;
    case 2:
        // The visibility was read before the switch, so the Hide calls of state 1 are first judged
        // on the next update. State 3 has no case, which keeps Close to a single call per run.
        if (state != HUD_STATE_Disappearing) {
            LoadingState = 3;
            Close(false);
        }
        break;
    default: break;
    }
}

// Items are drawn in list order, so the background comes first and the tip goes on top.
Result CLoadingBoard::Render() {
    for (CHudBitmap* item : {GetBackground(), GetLoading(), GetLoadingCircle()})
        if (item) item->Render2d();
    // No tip is drawn from an empty list.
    if (CHudBitmap* tip = GetLoadingTipsAt(TipIndex)) tip->Render2d();
    return kOk;
}

}  // namespace brisko
