// brisko-fontgen DATA_FOLDER: builds the countdown screens' message font and the track editor's
// timeline font (metrics and glyph sheets) under the data folder with the renderer's bitmap-font builder, from the face fontconfig matches.
// Files already there are rebuilt.
#include <cstdio>
#include <filesystem>
#include <string>

#include "calibration/CCalibrationBoard.h"
#include "core/CFilename.h"
#include "core/ClassRegistration.h"
#include "editorwall/CTrackEditorTimeline.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/os/Files.h"
#include "render/RenderClasses.h"
#include "render/RenderDevice.h"
#include "scene/SceneClasses.h"
#include "sceneobjects/CFont.h"
#include "sceneobjects/RenderMeshClasses.h"

int main(int argc, char** argv) {
    using namespace brisko;
    if (argc != 2) {
        std::fprintf(stderr, "usage: brisko-fontgen DATA_FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    if (folder.back() != '/') folder += '/';
    RegisterCoreClasses();
    RegisterRenderClasses();
    RegisterSceneClasses();
    RegisterRenderMeshClasses();
    gfx::D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = params.BackBufferHeight = 16;
    gfx::RecordingDevice device(params);
    SetD3DDevice(&device);
    CFilename::SetDataDirectory(folder);

    // Each font is removed first, then built again by initialising it.
    auto build = [&](const std::string& base, CFont* font) {
        std::vector<std::filesystem::path> files;
        for (const char* extension : {".fnt", ".png"}) {
            files.emplace_back(os::DataPathToNative(folder + base + extension));
            std::filesystem::remove(files.back());
        }
        const bool built = !Failed(font->Initialize()) && std::filesystem::exists(files[0]) &&
                           std::filesystem::exists(files[1]);
        font->Uninitialize();
        if (!built) std::fprintf(stderr, "brisko-fontgen: cannot build %s\n", files[0].c_str());
        return built;
    };
    const bool built = build(CCalibrationBoard::kMessageFontPath, CCalibrationBoard::MakeMessageFont()) &&
                       build(CTrackEditorTimeline::kFontPath, CTrackEditorTimeline::MakeFont());
    SetD3DDevice(nullptr);
    return built ? 0 : 1;
}
