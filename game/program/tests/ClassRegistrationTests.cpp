// The program's whole class registration: exactly the listed classes, in the list's order, each
// parent's children in that order, and classes the program keeps no descriptor of unknown by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ProgramClasses.h"
#include "core/CClassInfo.h"
#include "core/CObjectRegistry.h"

namespace brisko {
namespace {

// Each parent with its children, in the order they join its child list.
const std::map<std::string, std::vector<std::string>>& ExpectedTree() {
    // Built on the first call and shared by later ones. The map sorts the parents by name, so the
    // order of the entries here means nothing, but the order inside each child list is what the
    // test compares. A class without children has no entry. Deep lines are spread over several
    // entries: CHighlightedGaugeButton is reached through CSceneNode, CSceneFrame2d, CHudItem,
    // CHudBitmap and CHighlightedBitmap. A new class goes into its direct parent's list only, at
    // the place where it joins, and also changes the counts in the tests below.
    static const std::map<std::string, std::vector<std::string>> tree = {
        {"CBaseClass",
         {"CHudPointingDevice",
          "VyrUIPointingDeviceParams",
          "CBoard",
          "CSceneNode",
          "CWallData",
          "CWallShapeData",
          "CWallShapeGameData",
          "CWallShapeManager",
          "CWallTrackData",
          "CWallTrackManager",
          "CPauseMenuData",
          "CTrackSelectionSet",
          "CAvatarManagerData",
          "CBattleWallGameData",
          "CCompletionData",
          "CGameData",
          "CDecorationAnimation",
          "CInvasionGroup",
          "CInvasionObjectManager",
          "CPhysicalObject",
          "CBattleWallManager",
          "CWindow",
          "CTrackEditorBeatButton",
          "CTrackEditorTimelineBeatColor",
          "CTrackEditorTimelineBeatColors",
          "CPickupData",
          "CPickupVisual",
          "CSplineGemAnimation",
          "CSplineGemData",
          "CSplineGemManager",
          "CLevelSelectorEntry",
          "CPlayerScore",
          "CScoreVisualText",
          "CBatchBufferManager",
          "CBatchBufferSwapData",
          "CBatchData",
          "CBatchRenderBuffer",
          "CHudComponent",
          "CMenuManager",
          "CTutorialItem",
          "CColorArrayShaderParameter",
          "CUpdateChecker",
          "CBumperData",
          "CBumperManager",
          "CBumperTouchData",
          "CAvatarManager",
          "CCalibrationHelper",
          "CCameraControllerData",
          "CFirstRunManager",
          "CFlashManager",
          "CHighScoreManager",
          "CHitEffect",
          "CHitEffectManager",
          "CLanguageManager",
          "CLevelCommon",
          "CLevelData",
          "CLevelSelectionManager",
          "CPulseData",
          "CGame",
          "CBoardScene",
          "CSnapshotManager",
          "CSoundLevel",
          "CSuccessTextManager",
          "CTutorialData",
          "CTutorialManager",
          "CApplication",
          "CShader",
          "CRenderer",
          "CTextureBase",
          "CVertexBuffer",
          "CFileSystem",
          "CAsset",
          "CMesh",
          "CApplicationSettings",
          "CAnimationControllerBase",
          "CEditionInterface",
          "CFont",
          "CDrawPrimitives",
          "CShaderGroup",
          "CVertexDeclaration",
          "CIndexBuffer",
          "CSkeletalAnimationController",
          "CWindowShared",
          "CLevelSelector",
          "CWindowManager",
          "CDirectoryBrowsing",
          "CSceneGraph",
          "CCamera",
          "CPackageList",
          "CViewport",
          "CValueHistory",
          "CBoardManager",
          "CEditionContext",
          "CDisplay",
          "CDependencyManager",
          "CPackageManager",
          "CPackage",
          "CHudManager",
          "CHudCursorData",
          "CBoardTransition",
          "CPlatform",
          "CRenderStates",
          "CTextureLoader",
          "CAssetDictionary",
          "CAssetLoaderContext",
          "CParticleEngine",
          "CActionsManager",
          "CFileIntegrityChecker",
          "CProfiler",
          "CTaylorSeriesPositionFilter",
          "CPhysicalFilter",
          "CPhysicalControllerBase",
          "CGameSpecificVisualTuning",
          "CVisualTuning",
          "CFogTuning",
          "CParticleRenderer",
          "CParticleEmitterShape",
          "CRenderPipelineTarget",
          "CRenderQueue",
          "CShaderEffectTechnique",
          "CRenderPipeline",
          "CLightingContext",
          "CRenderPipelineStep",
          "CPackedStorage",
          "CPrimitiveSet",
          "CMeshMorphingInfo",
          "CMeshSkinningInfo",
          "CEditionPreferences",
          "CBookmarksCollection",
          "CUserSettingsManager",
          "CMeshSkeletonInfo",
          "CCursor",
          "CBitmapFrame",
          "CPlatformMouse",
          "CRenderPipelineViewport",
          "CGridContext",
          "CDesktopManager",
          "CActionMode",
          "CContextualPopup",
          "CSnapContext",
          "CProfilerTimer",
          "CParticlePool",
          "CRenderItem",
          "CSceneGraphFilterCollection",
          "CClipboard",
          "CBookmark",
          "CCameraManager",
          "CPropertyGraphData",
          "CPropertyActionUI",
          "CPropertyValueBoolUI",
          "CPropertyValueTextUI",
          "CPropertyValueSliderUI",
          "CPropertyValueFilenameUI",
          "CPropertyValueColorUI",
          "CPropertyValueVector3UI",
          "CPropertyValueMatrixUI",
          "CPropertyValueEnumUI",
          "CPropertyValuePtrUI",
          "CPropertyValueArrayUI",
          "CPropertyValueRenderStateUI",
          "CUlvoBridge",
          "CUlvoData",
          "CUlvoPlayer",
          "CUlvoInitParameters",
          "CUlvo3Bridge",
          "CUlvoUIGestureParameters",
          "CUlvoAnimationApplier",
          "CSynchronizedUlvoImage",
          "CSound",
          "CSoundEngine",
          "CSoundLowPassFilter",
          "CSoundPitchShiftFilter",
          "CSoundHighPassFilter",
          "CMutex"}},
        {"CHudPointingDevice",
         {"VyrUIPointingDevice", "CMousePointingDevice", "CUlvoUIPointingDevice", "CUlvoRemotePointingDevice"}},
        {"CBoard",
         {"CCalibrationMenuBaseBoard", "CBoardQXL", "CDepthMapBoard", "CLevelBoard", "CLoadingBoard",
          "CReturnToGameBoard", "CScoreBoard", "CScoreResultsBoard", "CShowImageBoard", "CSimpleStartBoard",
          "CSnapshotBoard", "CVideoSplashScreen", "CCalibrationBoard", "CMouseBoard"}},
        {"CCalibrationMenuBaseBoard",
         {"CCalibrationMenuVyrBoard", "CCalibrationMenuBackgroundBoard", "CCalibrationMenuCameraBoard",
          "CCalibrationMenuTPoseBoard"}},
        {"CSceneNode",
         {"CSceneFrame", "CSceneFrame2d", "CScoreVisualGame", "CBatchRenderBufferContainer", "CVisualAvatar3D",
          "CVisualAvatarDepthMap"}},
        {"CSceneFrame",
         {"CPassedWallScoreVisualization",
          "CShortWallScoreVisualization",
          "CBatchObjects",
          "CTrackObject",
          "CDecorationType",
          "CInvasionObject",
          "CPhysicalObjectsManager",
          "CPickupManager",
          "CFreeObject",
          "CCameraController",
          "CMeshInstance",
          "CGameAvatar",
          "CDiscoLight",
          "CDebugPrimitive",
          "CParticleEmitter",
          "CParticleAttractor",
          "CBone",
          "CSceneLight",
          "CSceneCamera",
          "CBuildingBlock",
          "CGrid",
          "CUlvoAnimation",
          "CUlvoAvatar"}},
        {"CShortWallScoreVisualization", {"CShortWallScoreDebugVisualization"}},
        {"CWallData", {"CShortWallTrackData", "CBattleWallData"}},
        {"CShortWallTrackData", {"CLongWallTrackData"}},
        {"CSceneFrame2d", {"CHudItem"}},
        {"CHudItem",
         {"CHudBitmap", "CHudCirclingBitmap", "CHudHandHelper", "CHudText", "CHudStars", "CHudGauge", "CHudViewport",
          "CHudButton", "CHudQuad", "CHudBackgroundColor"}},
        {"CHudBitmap",
         {"CAnimatedSnapshot", "CCoolButton", "CHudCustomShaderBitmap", "CHudDepthMap", "CDirectShowPlayer",
          "CHudCursor", "CHudBitmapLerper", "CHudEditBitmap", "CToggleBitmap", "CHighlightedBitmap"}},
        {"CBoardQXL",
         {"CConfirmationBoard", "CCreditsBoard", "CExitBoard", "CGameTypeSelectionQXLBoard", "CHelpQXLBoard",
          "CLanguageSelectionBoard", "CMainMenuQXLBoard", "CPauseQXLBoard", "CSetupQXLBoard", "CThemeSelectionQXLBoard",
          "CTrackSelectionQXLBoard", "CTutorialBoard"}},
        {"CConfirmationBoard", {"CLanguageConfirmationBoard"}},
        {"CCalibrationBoard",
         {"CCalibrationBackgroundLearningBoard", "CCalibrationStartBoard", "CCalibrationTPoseBoard"}},
        {"CDecorationAnimation",
         {"CDecorationAnimationColor", "CDecorationAnimationFloat", "CDecorationAnimationHardSkinned",
          "CDecorationAnimationPosition", "CDecorationAnimationRotation"}},
        {"CTrackObject", {"CDecorationObject", "CWallBasedObject", "CPickupObject"}},
        {"CWallBasedObject", {"CWallObject", "CBattleWall"}},
        {"CWindow",
         {"CCopyPropertyDialog",
          "CLevelSelectorDialog",
          "CMultiClonageDialog",
          "CTrackEditorWindow",
          "CTrackEditor",
          "CTrackEditorBeatDataDialog",
          "CTrackEditorBumperEditionDialog",
          "CLabel",
          "CViewportWindow",
          "CScrollView",
          "CScrollArea",
          "CButton",
          "CEdit",
          "CComboBox",
          "CListBox",
          "CPicture",
          "CColorPopup",
          "CSlider",
          "CSceneGraphBrowser",
          "CObjectBrowser",
          "CPackageBrowser",
          "CAssetBrowser",
          "CScrollBar",
          "CToolbar",
          "CColorRingHSV",
          "CPropertyWindow",
          "CSceneGraphFilterBar",
          "CButtonsBar",
          "CFileDialog",
          "CBookmarksWindow",
          "CBuildingBlockEditor",
          "CRenderPipelineBrowser",
          "CPropertyGraph",
          "CPropertyBrowseBar",
          "CPropertyActionBar",
          "CBookmarkLineUI"}},
        {"CLevelSelectorDialog", {"CLevelEditor"}},
        {"CTrackEditorWindow",
         {"CShapeSelectionDialog", "CTrackEditorGemEditionDialog", "CTrackEditorPositionEdition",
          "CTrackEditorSplineGemEditionDialog", "CTrackEditorTrackInformationDialog"}},
        {"CLabel", {"CTrackEditorLabel", "CPropertyLabel"}},
        {"CViewportWindow", {"CTrackEditorMesh"}},
        {"CScrollView", {"CTrackEditorTimeline", "CBookmarksScrollView"}},
        {"CScrollArea", {"CTrackEditorTimelineArea"}},
        {"CLevelSelectorEntry", {"CQuillmoorLevelSelectorEntry"}},
        {"CCoolButton", {"CLevelButton"}},
        {"CHudCustomShaderBitmap", {"CHudMenuRing"}},
        {"CHudComponent",
         {"CHudScoreBumpComponent", "CHudSizeComponent", "CHudScoreComponent", "CHudTranslationComponent"}},
        {"CHudText", {"CHudScoreText"}},
        {"CFreeObject", {"CBumperObject"}},
        {"CMeshInstance", {"CDecorationMeshInstance"}},
        {"CLevelCommon", {"CLevel", "CLevelEdition"}},
        {"CGame", {"CQuillmoorGame", "CMyGame", "CMyCheckSceneGame"}},
        {"CBoardScene", {"CLevelBoardScene"}},
        {"CLevelBoardScene", {"CQuillmoorLevelBoardScene", "CQuillmoorMenuBoardScene"}},
        {"CShader", {"CShaderEffectBase"}},
        {"CShaderEffectBase", {"CParameteredShaderEffect"}},
        {"CParameteredShaderEffect", {"CShaderEffect"}},
        {"CTextureBase", {"CTexture", "CTextureCube"}},
        {"CAsset", {"CMeshAsset", "CTextureBaseAsset", "CShaderEffectAsset", "CSoundAsset"}},
        {"CMeshAsset", {"CBuildingBlockAsset"}},
        {"CAnimationControllerBase", {"CAnimationController"}},
        {"CSkeletalAnimationController", {"CSkeletalAnimationBlender", "CSkeletalAnimationClipController"}},
        {"CButton", {"CActionButton"}},
        {"CEdit", {"CPropertyValuePtrUIEdit", "CBookmarkEdit"}},
        {"CTextureBaseAsset", {"CTextureAsset", "CTextureCubeAsset"}},
        {"CBoardTransition",
         {"CTransitionScrollOut", "CTransitionScrollIn", "CTransitionFadeOut", "CTransitionFadeIn"}},
        {"CPhysicalFilter", {"CPhysicalOrientationFilter", "CPhysicalPositionFilter", "CPhysicalValueFilter"}},
        {"CGameSpecificVisualTuning", {"CStandardRenderPipelineTuning"}},
        {"CParticleRenderer", {"CParticleRendererTrails", "CParticleRendererSprite"}},
        {"CParticleEmitterShape",
         {"CParticleEmitterShapeSphere", "CParticleEmitterShapeQuad", "CParticleEmitterShapePoint",
          "CParticleEmitterShapeLine", "CParticleEmitterShapeDisc", "CParticleEmitterShapeCylindricalHelix",
          "CParticleEmitterShapeCurve", "CParticleEmitterShapeCube", "CParticleEmitterShapeCapsuleHelix"}},
        {"CParticleAttractor", {"CParticleAttractorWorld", "CParticleAttractorSphere", "CParticleAttractorCylinder"}},
        {"CActionMode", {"CActionModeLinkToParent", "CActionModeBuildMesh", "CActionModeBuildGeneric"}},
        {"CUlvoData",
         {"CUlvoPlayerMaskData", "CUlvoImageData", "CUlvoSourcePointsData", "CUlvoUIPointerData", "CUlvoPlayerData"}},
        {"CHighlightedBitmap", {"CHighlightedGaugeButton"}},
    };
    // The reference stays valid for the rest of the run, so callers may keep iterators into the
    // tree, as the child test does.
    return tree;
}

// The tests share one registration, made before the first of them runs, and only read the registry
// afterwards. They can therefore run in any order or one at a time.
class ProgramClassRegistration : public ::testing::Test {
protected:
    // Registration fills the registry that CObjectRegistry::Get hands to each test, so it runs
    // once for the suite and not once per test. What it reports is kept rather than checked here,
    // so that the first test can turn each problem into a failure of its own.
    static void SetUpTestSuite() { problems = new std::vector<std::string>(RegisterAllProgramClasses()); }
    // Frees the list after the suite's last test. The registered classes stay in the registry;
    // nothing here takes them out again.
    static void TearDownTestSuite() {
        delete problems;
        problems = nullptr;
    }
    // Static because the suite's set-up and tear-down are static functions, and since gtest makes
    // a new fixture object for each test. Valid from the set-up to the tear-down, null outside of
    // that.
    static std::vector<std::string>* problems;
};
std::vector<std::string>* ProgramClassRegistration::problems = nullptr;

// Checks the list in three steps: its length, a few positions typed by hand, and then the
// registry's whole order against it. The hand-typed rows are needed because the last comparison
// alone would accept a wrong list that was registered faithfully.
TEST_F(ProgramClassRegistration, RegistersExactlyTheListedClassesInTheListsOrder) {
    // Non-fatal, so all problems are shown together, and the checks after them still run and tell
    // what the registry ended up with.
    for (const std::string& problem : *problems) ADD_FAILURE() << problem;
    const CObjectRegistry* registry = CObjectRegistry::Get();
    // The registry's own count, taken apart from the list's length below: a class registered from
    // outside the list would raise this one alone. Both numbers change together when a class is
    // added or removed.
    EXPECT_EQ(registry->GetClasses().size(), 392u);
    const std::vector<std::string>& names = ProgramClassNames();
    // Fatal, unlike the check before it: the rows below index the list up to 391, its last entry,
    // and would read past the end of a shorter one.
    ASSERT_EQ(names.size(), 392u);
    // Row starts of the list, typed apart from it.
    const std::pair<size_t, const char*> rows[] = {
        {0, "CBaseClass"},    {28, "CDepthMapBoard"},        {56, "CCalibrationStartBoard"},
        {140, "CBumperData"}, {224, "CMousePointingDevice"}, {364, "CUlvoBridge"},
        {391, "CMutex"}};
    // Compares the text, as one side is a std::string. A class inserted into the list moves the
    // rows behind it: one put in at 100 makes 140, 224, 364 and 391 each one larger, while 0, 28
    // and 56 stay. The printed index tells which row was hit first, and so roughly where the list
    // shifted.
    for (const auto& [at, name] : rows) EXPECT_EQ(names[at], name) << at;
    // The names are gathered into a plain vector so that one comparison covers missing, extra,
    // repeated and swapped classes, and so that the loop below can look up positions in it.
    std::vector<std::string> order;
    for (const CClassInfo* info : registry->GetRegistrationOrder()) order.push_back(info->GetClassName());
    EXPECT_EQ(order, names);
    // Ancestors first; only the root has no factory.
    for (const CClassInfo* info : registry->GetRegistrationOrder()) {
        // The position of the class in the registration order. The search is linear for each class
        // and again for its parent, which is of no account with 392 names.
        const auto at = std::find(order.begin(), order.end(), info->GetClassName());
        // A parent has to stand earlier than its child: CMutex at 391 passes with CBaseClass at 0.
        // A parent that is not in the order at all fails too, since the search then gives the end,
        // which is not before any position. The else belongs to this if although there are no
        // braces, because gtest's macros are built to stand in such a place. A class without a
        // parent is accepted only if it is the root.
        if (const CClassInfo* parent = info->GetParent())
            EXPECT_LT(std::find(order.begin(), order.end(), parent->GetClassName()), at) << info->GetClassName();
        else
            EXPECT_EQ(info->GetClassName(), "CBaseClass");
        // Compares two truth values, so it checks both directions at once: the root must have no
        // factory, and any other class must have one. A class that lost its factory fails here
        // with its name.
        EXPECT_EQ(info->GetFactory() == nullptr, info->GetClassName() == "CBaseClass") << info->GetClassName();
    }
}

// Goes through the registered classes, not through the expected tree, so that a class expected to
// have no children is checked as well. Each list must match in content and in order.
TEST_F(ProgramClassRegistration, EveryParentListsItsChildrenInOrder) {
    const CObjectRegistry* registry = CObjectRegistry::Get();
    // Adds up the children found in the registry, independently of the expected tree, for the
    // total at the end.
    size_t children = 0;
    for (const CClassInfo* info : registry->GetRegistrationOrder()) {
        std::vector<std::string> got;
        for (const CClassInfo* child : info->GetChildren()) got.push_back(child->GetClassName());
        // A class missing from the tree counts as one with no children. For CMutex the search
        // finds nothing and an empty list is expected; for CWallData it finds CShortWallTrackData
        // and CBattleWallData, in this order.
        const auto it = ExpectedTree().find(info->GetClassName());
        // The class name in the message is needed to find the place, since the lists themselves
        // print only the children. As the check is non-fatal, one wrong parent doesn't hide the
        // others.
        EXPECT_EQ(got, it == ExpectedTree().end() ? std::vector<std::string>{} : it->second) << info->GetClassName();
        children += got.size();
    }
    // Every class but the root is the child of one parent, so the total is 392 - 1 = 391. This
    // catches a class that is missing both from its parent's children and from the expected tree,
    // which the comparison above would let pass because the two agree. It has to follow the class
    // count in the test before.
    EXPECT_EQ(children, 391u);
}

// These names must stay unknown even after the full registration. That is why the test belongs to
// this suite: with an empty registry it would hold for any name and prove nothing.
TEST_F(ProgramClassRegistration, ClassesWithoutADescriptorAreUnknownByName) {
    CObjectRegistry* registry = CObjectRegistry::Get();
    // If one of these classes is given a descriptor, its name has to leave this list and join the
    // expected tree and the counts.
    for (const char* name : {"CManipulator", "CEditorStatusPanel", "CModeToolbar", "CPropertyUI"}) {
        // Both ways by name are tried: looking up the descriptor and creating an object. Each must
        // answer an unknown name with null, and the creation must do so without a descriptor to
        // work from.
        EXPECT_EQ(registry->FindClass(name), nullptr) << name;
        EXPECT_EQ(registry->CreateObject(name), nullptr) << name;
    }
}

}  // namespace
}  // namespace brisko
