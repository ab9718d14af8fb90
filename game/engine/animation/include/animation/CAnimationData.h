#pragma once
// A loaded animation: named tracks in file order, owned.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "animation/CAnimationTrack.h"

namespace brisko {

class CAnimationData {
public:
    CAnimationData() = default;
    ~CAnimationData() { Clear(); }
    CAnimationData(const CAnimationData&) = delete;
    CAnimationData& operator=(const CAnimationData&) = delete;

    void Reserve(size_t n) { m_tracks.reserve(n); }
    // A new empty track of that key type, appended under the name.
    CAnimationTrack* AddTrack(const std::string& name, const CAnimationKeyType* keyType);
    void Clear() { m_tracks.clear(); }

    size_t GetTrackCount() const { return m_tracks.size(); }
    const std::string& GetTrackName(size_t i) const { return m_tracks[i].first; }
    CAnimationTrack* GetTrack(size_t i) const { return m_tracks[i].second.get(); }

private:
    std::vector<std::pair<std::string, std::unique_ptr<CAnimationTrack>>> m_tracks;
};

}  // namespace brisko
