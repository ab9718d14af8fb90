/*
 * Keeps pairs of object and member callback, and calls them when the asset is uninitialised,
 * before the base class does its own part.
 */
#include "render/CTextureBaseAsset.h"

#include <algorithm>

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CTextureBaseAsset, CAsset, false)
void CTextureBaseAsset::RegisterProperties(CClassInfo*) {}

void CTextureBaseAsset::AddListener(CBaseClass* object, Callback callback) {
    // Duplicates are kept: a pair added twice is called twice, and RemoveListener takes out only
    // the first match.
    m_listeners.push_back(Listener{object, callback});
}

void CTextureBaseAsset::RemoveListener(CBaseClass* object, Callback callback) {
    auto it = std::find_if(m_listeners.begin(), m_listeners.end(),
                           [&](const Listener& l) { return l.object == object && l.callback == callback; });
    if (it != m_listeners.end()) m_listeners.erase(it);
}

bool CTextureBaseAsset::HasListener(CBaseClass* object, Callback callback) const {
    return std::any_of(m_listeners.begin(), m_listeners.end(),
                       [&](const Listener& l) { return l.object == object && l.callback == callback; });
}

Result CTextureBaseAsset::Uninitialize() {
    // A listener may remove itself while it is told: walk a copy.
    std::vector<Listener> listeners = m_listeners;
    // Because the copy is fixed, a listener removed by an earlier callback is still called in this
    // round, so its object must outlive the loop.
    for (const Listener& l : listeners)
        if (l.object && l.callback) (l.object->*l.callback)(this);
    return CAsset::Uninitialize();
}

}  // namespace brisko
