#pragma once
// A HUD bitmap that shows one texture of a list, selected by the integer Toggle at each drawing.
#include <cstdint>

#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "hud/CHudBitmap.h"
#include "render/CTextureAsset.h"

namespace brisko {

class CTextureAsset;

class CToggleBitmap : public CHudBitmap {
    BRISKO_REFLECTED_CLASS(CToggleBitmap, CHudBitmap)
public:
    CToggleBitmap() { BRISKO_CONSTRUCT_CLASS(); }
    ~CToggleBitmap() override;

    Result Render2d() override;
    virtual void AdvanceToggle();

    int32_t GetToggle() const { return m_toggle; }
    void SetToggle(int32_t v) { m_toggle = v; }

    // The Textures array property's operations.
    int32_t GetTextureCount() const { return static_cast<int32_t>(m_textures.Count()); }
    CTextureAsset* GetTextureAt(int32_t index) const;
    void AddTexture(CTextureAsset* texture) { m_textures.Add(texture); }
    void InsertTextureAt(int32_t index, CTextureAsset* texture);
    void RemoveTextureAt(int32_t index);
    void SetTextureAt(int32_t index, CTextureAsset* texture);
    void ClearTextures() { m_textures.Clear(); }
    void ReserveTextures(int32_t count);

private:
    int32_t m_toggle = 0;
    CObjectRefArray m_textures{this, nullptr};
};

}  // namespace brisko
