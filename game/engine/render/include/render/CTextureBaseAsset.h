#pragma once
// Base of the texture assets: keeps the listeners (effects with texture parameters) that are told,
// in order, when the asset is uninitialised.
#include <vector>

#include "core/CAsset.h"
#include "core/ClassMacros.h"

namespace brisko {

class CTextureBaseAsset : public CAsset {
    BRISKO_REFLECTED_CLASS(CTextureBaseAsset, CAsset)
public:
    using Callback = void (CBaseClass::*)(CTextureBaseAsset* asset);
    struct Listener {
        CBaseClass* object;
        Callback callback;
    };

    CTextureBaseAsset() { BRISKO_CONSTRUCT_CLASS(); }

    // Calls every listener with the asset, in list order, then the asset teardown.
    Result Uninitialize() override;

    void AddListener(CBaseClass* object, Callback callback);
    // Removes the first entry with the same object and callback.
    void RemoveListener(CBaseClass* object, Callback callback);
    bool HasListener(CBaseClass* object, Callback callback) const;
    const std::vector<Listener>& GetListeners() const { return m_listeners; }

private:
    std::vector<Listener> m_listeners;
};

}  // namespace brisko
