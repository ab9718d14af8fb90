/*
 * Appends named tracks that the data object owns, handing back a plain pointer that stays valid as
 * further tracks are added.
 */
#include "animation/CAnimationData.h"

namespace brisko {

CAnimationTrack* CAnimationData::AddTrack(const std::string& name, const CAnimationKeyType* keyType) {
    m_tracks.emplace_back(name, std::make_unique<CAnimationTrack>(keyType));
    return m_tracks.back().second.get();
}

}  // namespace brisko
