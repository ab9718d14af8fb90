// The game program's process entry.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>

#include "ProgramClasses.h"
#include "RendererServices.h"
#include "SceneServices.h"
#include "app/CApplication.h"
#include "app/CGameStartupPolicy.h"
#include "app/WinMain.h"
#include "core/ReportingHooks.h"
#include "toolkit/GuiServices.h"
#include "toolkit/ToolkitClasses.h"

namespace {

// Warning and error boxes need a display; without one the text goes to the error stream only.
bool ShowMessageBox(const char* caption, const char* text, bool isError) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) return false;
    const Uint32 flags = isError ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_WARNING;
    return SDL_ShowSimpleMessageBox(flags, caption, text, nullptr) == 0;
}

// Until the wall game is part of the program, the start-up policy runs the sample game.
std::unique_ptr<brisko::IGameStartupPolicy> MakePolicy() {
    return std::make_unique<brisko::CGameStartupPolicy>("MY_GAME");
}

}  // namespace

int main(int argc, char** argv) {
    brisko::RegisterProgramClasses();
    brisko::InstallRendererServices();
    brisko::InstallSceneServices();
    brisko::RegisterToolkitClasses();
    brisko::InstallGuiServices();
    brisko::SetMessageBoxFunction(&ShowMessageBox);
    brisko::CApplication::SetPolicyFactory(&MakePolicy);
    return brisko::WinMain(brisko::CommandLineText(argc, argv));
}
