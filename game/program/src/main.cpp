// The game program's process entry.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "AssetServices.h"
#include "EditorWiring.h"
#include "MainViewServices.h"
#include "ProgramClasses.h"
#include "RendererServices.h"
#include "SceneServices.h"
#include "TerminationSignals.h"
#include "WallServices.h"
#include "walldiagnostics/CGameDiagnostics.h"
#include "shell/CApplication.h"
#include "shell/WinMain.h"
#include "boards/BoardClasses.h"
#include "core/ReportingHooks.h"
#include "hud/HudClasses.h"
#include "hud/HudServices.h"
#include "pipeline/PipelineClasses.h"
#include "platform/gfx/TextureFile.h"
#include "render/CShaderEffectAsset.h"
#include "toolkit/GuiServices.h"
#include "toolkit/ToolkitClasses.h"
#include "wallgame/CQuillmoorGameStartup.h"
#include "wallgame/GameStateProbe.h"

namespace {

// Decoded textures are kept under the user's cache folder between runs.
void UseTextureCache() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    std::string folder;
    if (cache && *cache) folder = cache;
    else if (home && *home) folder = std::string(home) + "/.cache";
    else return;
    gfx::SetTextureCacheFolder(folder + "/brisko/textures");
}

// The wall game; an ini file naming "MY_GAME" or "MY_CHECK_SCENE_GAME" runs a sample game instead.
std::unique_ptr<brisko::IGameStartupPolicy> MakePolicy() { return std::make_unique<brisko::CQuillmoorGameStartup>(); }

// The state probe counts the game's frames (the probe is written once a frame): tests bound their
// waits by the frames the program has drawn, which a loaded machine draws later.
void CountFramesInTheProbe() {
    brisko::AddGameStateProbeSection([] {
        static uint64_t frames = 0;
        return "program.frames=" + std::to_string(++frames) + "\n";
    });
}

}  // namespace

int main(int argc, char** argv) {
    brisko::InstallTerminationSignals();
    for (const std::string& problem : brisko::RegisterAllProgramClasses()) brisko::Warn(problem.c_str());
    brisko::InstallRendererServices();
    UseTextureCache();
    // The data set ships compiled effects; a source without its compiled form stops the program.
    brisko::CShaderEffectAsset::SetExpectCompiled(true);
    brisko::InstallSceneServices();
    brisko::InstallRenderPipelineHooks();
    brisko::InstallMainViewServices();
    brisko::InstallAssetServices();
    brisko::InstallWallObjectServices();
    brisko::InstallGameDiagnostics();
    brisko::InstallGuiServices();
    brisko::InstallHudServices();
    brisko::InstallEditor();
    CountFramesInTheProbe();
    brisko::SetMessageBoxFunction(&brisko::ShowMessageBox);
    brisko::CApplication::SetPolicyFactory(&MakePolicy);
    return brisko::WinMain(brisko::CommandLineText(argc, argv));
}
