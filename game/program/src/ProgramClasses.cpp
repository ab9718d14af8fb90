/*
 * Fills the class registry module by module, then compares it with the program's class list in
 * both directions and puts it in the list's order. The registry is the shared state: the
 * registration calls write to it, and the comparison and the ordering work on what they left
 * there. Comparison and ordering must therefore come after the last registration call. A mismatch
 * does not stop the run; it comes back to the caller as a line of text.
 */
#include "ProgramClasses.h"

#include <algorithm>
#include <cstddef>

#include "animation/SceneAnimationClasses.h"
#include "app/CApplicationSettings.h"
#include "app/CCursor.h"
#include "app/CDisplay.h"
#include "app/CPlatformMouse.h"
#include "app/CProfiler.h"
#include "boards/BoardClasses.h"
#include "calibration/CalibrationBoardClasses.h"
#include "core/CAsset.h"
#include "core/CDependencyManager.h"
#include "core/CDirectoryBrowsing.h"
#include "core/CFileIntegrityChecker.h"
#include "core/CFileSystem.h"
#include "core/CLevelSelector.h"
#include "core/CObjectRegistry.h"
#include "core/CPackage.h"
#include "core/CPackageList.h"
#include "core/CPackageManager.h"
#include "core/CPackedStorage.h"
#include "core/ClassRegistration.h"
#include "decorations/DecorationClasses.h"
#include "editorbrowsers/EditorBrowserClasses.h"
#include "editorcore/EditorServices.h"
#include "editorproperties/PropertyClasses.h"
#include "editorwall/EditorWallClasses.h"
#include "editorwindows/EditorWindowClasses.h"
#include "filters/FilterClasses.h"
#include "hud/HudClasses.h"
#include "levelscreens/LevelScreenClasses.h"
#include "menus/MenuClasses.h"
#include "meshloading/MeshLoadingClasses.h"
#include "particles/ParticleClasses.h"
#include "pipeline/PipelineClasses.h"
#include "render/CAssetDictionary.h"
#include "render/CAssetLoaderContext.h"
#include "render/CRenderStates.h"
#include "render/CRenderer.h"
#include "render/TextureLoader.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "shell/CApplication.h"
#include "shell/CGame.h"
#include "shell/CMyCheckSceneGame.h"
#include "shell/CMyGame.h"
#include "shell/EngineSingletons.h"
#include "sound/SoundClasses.h"
#include "startboards/StartBoardClasses.h"
#include "toolkit/ToolkitClasses.h"
#include "tracking/TrackingClasses.h"
#include "wall/WallClasses.h"
#include "wallavatar/AvatarVisualClasses.h"
#include "wallgame/WallGameClasses.h"
#include "wallgems/GemObjectClasses.h"
#include "wallobjects/WallObjectClasses.h"
#include "wallscore/ScoreVisualClasses.h"
#include "widgets/WidgetClasses.h"

namespace brisko {

namespace {

// The application's singletons of the renderer and primitive drawing, which sit below the shell
// and cannot name themselves to it (the toolkit, HUD, particles and editor name theirs).
void InstallSubsystemSingletons() {
    // Taken by reference, so the assignments below land in the shared record and not in a local
    // copy. Only class names are stored here; this function creates no object.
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

// Registers the local table first, then calls each module's own registration function, and names
// the renderer singletons last. It covers only part of the program; RegisterAllProgramClasses
// calls it first and adds the remaining modules.
void RegisterProgramClasses() {
    // Each entry is the address of a getter, not the class information itself, so building the
    // table calls none of them. A class that has no module function of its own to register it
    // needs a row here; if it is listed but left out, RegisterAllProgramClasses reports it.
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
    // The count comes from the array itself, so adding or removing a row needs no other edit.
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

const std::vector<std::string>& ProgramClassNames() {
    // The macro turns each entry of the included list into a quoted string and a comma, so
    // BRISKO_PROGRAM_CLASS(CGame) becomes "CGame", in the initializer. The vector is built once,
    // on the first call, and keeps the order of the list, on which OrderClasses depends.
    static const std::vector<std::string> names = {
#define BRISKO_PROGRAM_CLASS(name) #name,
#include "ProgramClassList.inc"
#undef BRISKO_PROGRAM_CLASS
    };
    return names;
}

// With a list of A, B and a registry of B, C, the result holds two lines: A is not registered, and
// C is registered but not listed. Lines about listed classes come first, in list order.
std::vector<std::string> RegisterAllProgramClasses() {
    RegisterProgramClasses();
    RegisterPipelineClasses();
    RegisterToolkitClasses();
    RegisterHudClasses();
    RegisterBoardClasses();
    RegisterEditorCoreClasses();
    RegisterEditorBrowserClasses();
    RegisterEditorPropertyClasses();
    RegisterEditorWindowClasses();
    RegisterEditorWallClasses();
    CObjectRegistry* registry = CObjectRegistry::Get();
    const std::vector<std::string>& names = ProgramClassNames();
    std::vector<std::string> problems;
    for (const std::string& name : names)
        if (!registry->FindClass(name)) problems.push_back("The class " + name + " is not registered.");
    // The opposite direction: this catches a class that was added to a module but not to the list.
    // Each lookup is a linear search through the names.
    for (const auto& [name, info] : registry->GetClasses())
        if (std::find(names.begin(), names.end(), name) == names.end())
            problems.push_back("The class " + name + " is registered but not in the program's class list.");
    // Runs whether or not problems were found, so a mismatch does not leave the registry without
    // its ordering step.
    registry->OrderClasses(names);
    return problems;
}

}  // namespace brisko
