// A clip of 60 PosRotScale tracks of 100 keys, advanced frame by frame.
#include <benchmark/benchmark.h>

#include "animation/AnimationKinds.h"
#include "animation/CAnimationTrackPlayer.h"
#include "animation/CSkeletalAnimationClip.h"

namespace brisko {
namespace {

// Measures one 60 Hz Advance of a looping clip, with all keys and channels built before the timed
// loop. The players hold plain pointers to their tracks, so the vectors keep tracks and bound
// targets alive while the clip runs. Each iteration counts as 60 items, so the reported rate is in
// tracks.
void BM_ClipAdvance(benchmark::State& state) {
    RegisterAnimationChannelTypes();
    std::vector<std::unique_ptr<CAnimationTrack>> tracks;
    std::vector<std::unique_ptr<CAnimatedValue>> targets;
    CSkeletalAnimationClip clip;
    for (int t = 0; t < 60; ++t) {
        auto track = std::make_unique<CAnimationTrack>(GetAnimationKeyType(EAnimationKind::PosRotScale));
        track->CreateKeys(100);
        float time = 0;
        for (CAnimationKey* k = track->GetFirstKey(); k; k = k->next) {
            k->time = time;
            static_cast<CPosRotScaleKey*>(k)->rotation = {0, 0.6f, 0, 0.8f};
            time += 1.0f / 30;
        }
        // Keys stand 1/30 second apart, so the last of 100 is at 99/30 = 3.3 seconds. At 1/60 per
        // step the clip wraps after about 198 iterations.
        track->length = track->GetLastKey()->time;
        CBoundChannel bound = CreateChannelForTrack(track.get());
        targets.push_back(std::move(bound.target));
        clip.AddChannel(std::make_unique<CAnimationTrackPlayer>(track.get(), std::move(bound.channel)), "bone");
        tracks.push_back(std::move(track));
    }
    clip.SetLooping(true);
    for (auto _ : state) clip.Advance(1.0f / 60);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 60);
    clip.Initialize();
    tracks.clear();
    UnregisterAnimationChannelTypes();
}
BENCHMARK(BM_ClipAdvance);

}  // namespace
}  // namespace brisko

BENCHMARK_MAIN();
