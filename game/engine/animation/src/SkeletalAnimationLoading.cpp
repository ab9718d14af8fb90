/*
 * Turns the keys of an animation file into animation data with one track for the mesh transform,
 * added first, and one for each bone in file order. Loading reads the file and hands the reader to
 * the builder. A failed read, a missing key type or a track that can't create its keys yields
 * null, never partly filled data.
 */
#include "animation/SkeletalAnimationLoading.h"

#include "animation/AnimationKinds.h"
#include "mesh/CMeshFileReader.h"

namespace brisko {
namespace {

bool FillTrack(CAnimationTrack& track, const std::vector<AnimKey>& keys, const CVector3& scale) {
    // A bone without keys counts as success and keeps its empty track.
    if (keys.empty()) return true;
    if (!track.CreateKeys(static_cast<uint32_t>(keys.size()))) return false;
    CAnimationKey* k = track.GetFirstKey();
    for (const AnimKey& in : keys) {
        // The cast holds because the builder creates its tracks with the PosRotScale key type.
        auto* key = static_cast<CPosRotScaleKey*>(k);
        key->time = in.Time;
        // The import scale applies to the position alone: x = 2 with a factor of 3 is stored as 6.
        key->position = {in.Translation.x * scale.x, in.Translation.y * scale.y, in.Translation.z * scale.z};
        key->rotation = {in.Rotation.x, in.Rotation.y, in.Rotation.z, in.Rotation.w};
        key->scale = {in.Scale.x, in.Scale.y, in.Scale.z};
        k = k->next;
    }
    // The file order is kept, so the length is the last key's time, not the largest.
    track.length = keys.back().Time;
    return true;
}

}  // namespace

std::unique_ptr<CAnimationData> BuildSkeletalAnimation(const CMeshFileReader& reader,
                                                               const CVector3& importScale) {
    const CAnimationKeyType* keys = GetAnimationKeyType(EAnimationKind::PosRotScale);
    if (!keys) return nullptr;
    auto data = std::make_unique<CAnimationData>();
    data->Reserve(reader.bones.size() + 1);
    if (!FillTrack(*data->AddTrack("", keys), reader.meshTransformKeys, importScale)) return nullptr;
    for (const FileBone& bone : reader.bones)
        if (!FillTrack(*data->AddTrack(bone.Name, keys), bone.keys, importScale)) return nullptr;
    return data;
}

std::unique_ptr<CAnimationData> LoadSkeletalAnimationFromFile(const std::string& fileName,
                                                                      const CVector3& importScale) {
    CMeshFileReader reader;
    if (Failed(reader.ReadAnimation(fileName))) return nullptr;
    return BuildSkeletalAnimation(reader, importScale);
}

}  // namespace brisko
