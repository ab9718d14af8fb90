#include "ProgramClasses.h"

#include <cstddef>

#include "shell/CApplication.h"
#include "app/CApplicationSettings.h"
#include "app/CCursor.h"
#include "app/CDisplay.h"
#include "shell/CGame.h"
#include "shell/CMyCheckSceneGame.h"
#include "shell/CMyGame.h"
#include "app/CPlatformMouse.h"
#include "app/CProfiler.h"
#include "shell/EngineSingletons.h"
#include "sound/SoundClasses.h"
#include "core/CAsset.h"
#include "core/CDirectoryBrowsing.h"
#include "core/CDependencyManager.h"
#include "core/CFileIntegrityChecker.h"
#include "core/CFileSystem.h"
#include "core/CLevelSelector.h"
#include "core/CPackage.h"
#include "core/CPackageList.h"
#include "core/CPackageManager.h"
#include "core/CPackedStorage.h"
#include "core/ClassRegistration.h"
#include "decorations/DecorationClasses.h"
#include "levelscreens/LevelScreenClasses.h"
#include "animation/SceneAnimationClasses.h"
#include "filters/FilterClasses.h"
#include "meshloading/MeshLoadingClasses.h"
#include "particles/ParticleClasses.h"
#include "wall/WallClasses.h"
#include "widgets/WidgetClasses.h"
#include "menus/MenuClasses.h"
#include "wallavatar/AvatarVisualClasses.h"
#include "wallgame/WallGameClasses.h"
#include "wallobjects/WallObjectClasses.h"
#include "wallscore/ScoreVisualClasses.h"
#include "wallgems/GemObjectClasses.h"
#include "startboards/StartBoardClasses.h"
#include "calibration/CalibrationBoardClasses.h"
#include "tracking/TrackingClasses.h"
#include "render/CAssetDictionary.h"
#include "render/CAssetLoaderContext.h"
#include "render/CRenderStates.h"
#include "render/CRenderer.h"
#include "render/TextureLoader.h"
#include "sceneobjects/CDrawPrimitives.h"

namespace brisko {

namespace {

// The application's singletons of the renderer and primitive drawing, which sit below the shell
// and cannot name themselves to it (the toolkit, HUD, particles and editor name theirs).
void InstallSubsystemSingletons() {
    SubsystemSingletons& s = GetSubsystemSingletons();
    s.assetLoaderContext = CAssetLoaderContext::kClassName;
    s.platform = CPlatform::kClassName;
    s.assetDictionary = CAssetDictionary::kClassName;
    s.textureLoader = CTextureLoader::kClassName;
    s.renderStates = CRenderStates::kClassName;
    s.drawPrimitives = CDrawPrimitives::kClassName;
    s.renderer = CRenderer::kClassName;
}

}  // namespace

void RegisterProgramClasses() {
    static const ClassInfoGetter table[] = {
        &CBaseClass::GetClassInfo,
        &CLevelSelectorEntry::GetClassInfo,
        &CGame::GetClassInfo,
        &CApplication::GetClassInfo,
        &CFileSystem::GetClassInfo,
        &CAsset::GetClassInfo,
        &CApplicationSettings::GetClassInfo,
        &CLevelSelector::GetClassInfo,
        &CDirectoryBrowsing::GetClassInfo,
        &CPackageList::GetClassInfo,
        &CDisplay::GetClassInfo,
        &CDependencyManager::GetClassInfo,
        &CPackageManager::GetClassInfo,
        &CPackage::GetClassInfo,
        &CMyGame::GetClassInfo,
        &CMyCheckSceneGame::GetClassInfo,
        &CFileIntegrityChecker::GetClassInfo,
        &CProfiler::GetClassInfo,
        &CPackedStorage::GetClassInfo,
        &CCursor::GetClassInfo,
        &CPlatformMouse::GetClassInfo,
        &CProfilerTimer::GetClassInfo,
    };
    RegisterClassTable(table, sizeof table / sizeof table[0]);
    // The scene classes, then the meshes, primitive drawing and the mesh asset.
    RegisterMeshLoadingClasses();
    RegisterSceneAnimationClasses();
    RegisterFilterClasses();
    RegisterParticleClasses();
    RegisterSoundClasses();
    RegisterWallClasses();
    RegisterWallObjectClasses();
    RegisterAvatarVisualClasses();
    RegisterScoreVisualClasses();
    RegisterDecorationClasses();
    RegisterGemObjectClasses();
    RegisterScreenWidgetClasses();
    RegisterWallGameClasses();
    RegisterLevelScreenClasses();
    RegisterStartBoardClasses();
    RegisterCalibrationBoardClasses();
    RegisterTrackingClasses();
    RegisterMenuScreenClasses();
    InstallSubsystemSingletons();
}

}  // namespace brisko
