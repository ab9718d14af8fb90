// One depth player's frame on the game thread: the skeleton animation with its applier posing the
// generated tracking figure, and the marker avatar's update.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MeshFileWriter.h"
#include "SampleAssets.h"
#include "core/CFilename.h"
#include "core/CPackageManager.h"
#include "core/ObjectSerialization.h"
#include "meshloading/CMeshAsset.h"
#include "meshloading/MeshLoadingClasses.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/CRenderer.h"
#include "render/RenderClasses.h"
#include "render/RenderDevice.h"
#include "sceneobjects/CBone.h"
#include "core/CObjectRegistry.h"
#include "core/ClassRegistration.h"
#include "core/FilePaths.h"
#include "tracking/CUlvoAnimation.h"
#include "tracking/CUlvoAnimationApplier.h"
#include "tracking/CUlvoAvatar.h"
#include "tracking/CUlvoBridge.h"
#include "tracking/CUlvoInitParameters.h"
#include "tracking/CUlvoPlayer.h"
#include "tracking/TrackingClasses.h"

namespace brisko {
namespace {

// The library may call this function several times while it settles the iteration count, so each
// call builds the whole scene and tears it down again. Only the two Update calls and the matrix
// read are inside the timed loop.
void BM_AnimationApplierAndAvatarForOnePlayer(benchmark::State& state) {
    RegisterCoreClasses();
    RegisterRenderClasses();
    InstallObjectSerialization();
    RegisterMeshLoadingClasses();
    RegisterTrackingClasses();
    // The process id keeps the directories of two benchmark processes apart, so the remove_all of
    // one cannot delete the figure of the other.
    const std::string dir = std::filesystem::temp_directory_path().string() + "/brisko_avatar_bench_" +
                            std::to_string(static_cast<long>(::getpid())) + "/";
    std::filesystem::create_directories(dir + "Figure");
    CFilename::SetDataDirectory(dir);
    tools::SaveFile(dir + "Figure/Figure.3DO", tools::WriteMeshFile(tools::MakeTrackingFigure(), {}));
    gfx::D3DPRESENT_PARAMETERS pp;
    // The loop updates objects and draws nothing, so a small back buffer is enough.
    pp.BackBufferWidth = pp.BackBufferHeight = 64;
    pp.BackBufferFormat = gfx::D3DFMT_A8R8G8B8;
    auto device = std::make_unique<gfx::RecordingDevice>(pp);
    SetD3DDevice(device.get());
    auto* renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
    renderer->Initialize();
    CPackageManager::Get();

    // Clears the variable for this process before the bridge initialises, so a value from the
    // calling shell cannot reach it.
    unsetenv("ULVO_BIN_DIR");
    CUlvoBridge* bridge = CUlvoBridge::GetInstance();
    bridge->Initialize();
    bridge->StartTracking();
    CUlvoPlayer* player = bridge->GetPlayer(0);
    player->active = true;
    CUlvoPlayerData* data = player->GetData();
    std::vector<MV::Vector3> raw(21);
    // Spreads the 21 points along a line from (-0.3, 2.0, 0) at i = 0 to (0.3, 2.2, 1.6) at i =
    // 20, so no two joints coincide and no segment has zero length.
    for (int i = 0; i < 21; ++i) raw[static_cast<size_t>(i)] = MV::Vector3(0.03f * i - 0.3f, 2.0f + 0.01f * i, 0.08f * i);
    data->CopySkeleton(MV::Array<MV::Vector3>(raw));
    data->dataReady = true;

    auto* asset = static_cast<CMeshAsset*>(CMeshAsset::CreateInstance());
    asset->Initialize();
    asset->SetGenerateTangentSpace(false);
    asset->SetAssetFilename(MakeFilename("Figure\\Figure.3DO", kFolderData));
    auto* applier = static_cast<CUlvoAnimationApplier*>(CUlvoAnimationApplier::CreateInstance());
    applier->LinkMeshAsset(asset);
    applier->Initialize();
    auto* animation = static_cast<CUlvoAnimation*>(CUlvoAnimation::CreateInstance());
    animation->Initialize();
    // These three switches are off by default; turning them on brings the optional steps into the
    // measured time.
    animation->UseUlvoJointsPosition = true;
    animation->UseHandsLimits = true;
    animation->RecomputeJointsPosition = true;
    animation->SetApplier(applier);
    auto* avatar = static_cast<CUlvoAvatar*>(CUlvoAvatar::CreateInstance());
    avatar->Initialize();
    // One bone is expected for each of the applier's 22 names. After SkipWithError the loop body
    // does not run, so the index 9 below is never used on a short list, while the teardown still
    // happens.
    if (applier->GetBones().size() != 22) state.SkipWithError("the figure did not load");
    for (auto _ : state) {
        animation->Update(1.0f / 60);
        avatar->Update(1.0f / 60);
        benchmark::DoNotOptimize(applier->GetBones()[9]->GetLocalMatrix());
    }
    // Objects are shut down before the things they use: the animation before its applier, the
    // applier before its mesh asset, and the renderer before its device.
    avatar->Uninitialize();
    animation->Uninitialize();
    applier->Uninitialize();
    asset->Uninitialize();
    bridge->StopTracking();
    bridge->Uninitialize();
    CPackageManager::DestroyInstance();
    renderer->Uninitialize();
    // The device is destroyed when this function returns, so the global pointer must be cleared
    // first or it would dangle into the next call.
    SetD3DDevice(nullptr);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AnimationApplierAndAvatarForOnePlayer);

}  // namespace
}  // namespace brisko
